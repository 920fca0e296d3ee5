// The on/off options (information display, sound, null move), the time controls the menu
// offers, and the beep. Each item draws its state in the option panel and the menu stays open.
#pragma once

#include <cstdint>

#include "ui/layout.h"

namespace korvane {

// False when refused: a null move is active on the search path the menu froze.
bool setNullMove(bool on);
void setInfo(bool on);
void setSound(bool on);

void chooseAnalysis();
// 300 for "5Min.Blitz", 3600 for "60Min.Partie".
void chooseGameTime(uint16_t totalSeconds);
// Game mode for GameTimeTotal: 70 moves to go, the first move's limits.
void allocateGameTime();

void beepIfSoundOn();

// An option's state in its field, black, both buffers.
void drawOptionText(const TextField& field, const char* text);

}  // namespace korvane
