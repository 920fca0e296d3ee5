// The two chess clocks and the engine's game time, counted by the per-second step.
#pragma once

namespace korvane {

// One second more on the clock of the side to move, drawn at its place.
void tickClocks();

// One second less of the engine's game time (on its turn, in every mode); it stays at 0.
void countDownEngineTime();

// Whether the engine's search has reached its hard limit: the engine's turn, not idle, a timed
// mode, and ThinkSeconds at MoveTimeHard.
bool checkTimeLimit();

// Adds one second to an "hh:mm:ss" text; 99:59:59 turns to 00:00:00.
void addSecond(char* clock);

}  // namespace korvane
