// The information panel below the board: the root moves in the engine's order, the principal
// variation, nodes and seconds, the score and mate announcements, and the root-level displays
// of the engine-move driver (window, move counter, fail arrows, highlighted root move).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core.h"

namespace korvane {

// Rebuilds MoveListText from the root moves (the ply-0 list: move words ended by a from
// square of 0xFF) and shows it; nothing when Info is off.
void drawMoveList(const Move* rootMoves);
inline void drawMoveList() { drawMoveList(core.MoveListArea); }
// Shows MoveListText as it stands, whatever the Info option.
void redrawMoveList();
// The principal variation (entries ended by 0, at most 25 shown); when the best move changed
// also the node count and the seconds.
void showSearchLine(const Move* pv, bool bestMoveChanged);
void showSearchLine(bool bestMoveChanged);  // PvTable row 0
// The drawing part of showing a score: ScoreText in the ScoreField, black or red, and "Matt in "
// with EngineIdle - 1 in the StatusField while a mate is announced on the engine's turn; on the
// human's turn an announcement shown follows the score's mate distance or is blanked. The
// score state (mate distance, EngineViewScore) is the engine-move driver's, set before this.
void drawScore(Score score);
// At a game's end: the move list, the search line and the window shown blank, and the stored
// list too (Info switched on later shows nothing of the last search).
void clearSearchFigures();
// At a game's end: the status line holds the score field and `message` (in the StatusField) and
// nothing else; a mate announcement goes with the rest.
void showGameEndStatus(const std::string& message, uint32_t colour = 0);
// `count` digits of value (3, 5 or 6) into TextWorkBuffer positions 1..count, leading zeros
// as blanks while the character before is a blank (the caller sets position 0).
void formatDigits(uint32_t value, int count);
// TextWorkBuffer's first `length` bytes := `fill`, then the `textLength` bytes of `text` from
// position 0 (a test position's id is held there until it is shown).
void setTextWork(uint8_t fill, int length, const uint8_t* text = nullptr, int textLength = 0);
// ScoreText := seven blanks; nothing is drawn.
void blankScoreText();
// No mate announcement stands on screen any more (the status line was cleared).
void forgetMateAnnouncement();

// Driver displays, all on both buffers.
// "a = |alpha - 0x8000|" and "b = |beta - 0x8000|" in the AlphaField and the BetaField.
void showWindow(Score alpha, Score beta);
// The place k (1-based) of the root move being searched among `total`, in the MoveCounterField.
void showMoveCounter(int k, int total);
// A new best move now stands first: the MoveCounterField shows place 1 of the total it
// last showed (" 1 " before any).
void showNewBestCounter();
// The down (fail low) or up (fail high) arrow in the FailArrowField.
void showFailLow();
void showFailHigh();
// Moves the red highlight of the move list to the root move at list index i (0-based).
void highlightRootMove(int index);
// The highlight is forgotten (not redrawn) after the list was reordered.
void forgetHighlight();

}  // namespace korvane
