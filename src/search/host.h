// The search host: what the pure search and driver need from the program around them.
// korvane installs the game control and information panel; korvane-uci prints info lines.
// Every notification has a default that does nothing, so a test or a tool overrides only
// what it watches.
#pragma once

#include <cstdint>

#include "engine/core.h"
#include "engine/game_state.h"

namespace korvane {

// A host that takes control away from a running search throws this (or a type derived from
// it) out of poll(). The made moves stay recorded per ply; the catcher calls unwindSearch
// before it touches the position. A derived type carries what comes next (the game's step).
struct SearchAbandoned {};

class SearchHost {
public:
    virtual ~SearchHost() = default;

    // --- control -----------------------------------------------------------------------
    // The poll before move generation at a White-to-move node. The host runs a frame when at
    // least 25 ms have passed by its clock since the last one; it may abandon the search by
    // throwing, leaving the made moves for unwindSearch.
    virtual void poll() {}
    // The host's millisecond clock.
    virtual uint32_t elapsedMilliseconds() { return 0; }
    // The chance source of the opening move: the low byte of the millisecond clock unless
    // the host has a better one (tests fix it).
    virtual uint8_t randomByte() { return uint8_t(elapsedMilliseconds()); }
    // A search starts (ThinkSeconds has just been set to 0).
    virtual void searchStarted() {}
    // Time thought so far, in the unit of MoveTimeSoft and MoveTimeHard: whole seconds
    // counted by the main loop in korvane, milliseconds in korvane-uci.
    virtual uint32_t thinkTime() { return game.ThinkSeconds; }
    // Asked before an iteration of the given depth starts: true stops the search there as
    // the soft time limit does (a depth or node budget of the caller).
    virtual bool iterationLimitReached(int /*depth*/) { return false; }
    // Whether a legal move may go into the root list (a caller that restricts the search to
    // some moves; it allows at least one legal move).
    virtual bool rootMoveAllowed(Move /*m*/) { return true; }

    // --- displays (the engine-move driver's) ---------------------------------------------
    // The root moves in the engine's order, the ply-0 list ended by EndOfList, changed.
    virtual void drawMoveList(const Move* /*rootMoves*/) {}
    // The root window; drawn only while the information display is on.
    virtual void showWindow(Score /*alpha*/, Score /*beta*/) {}
    // Root move `place` (1-based) of `count` is being searched.
    virtual void showMoveCounter(int /*place*/, int /*count*/) {}
    // A new best move stands first: the counter shows place 1.
    virtual void showNewBestCounter() {}
    // The first root move failed low (down arrow) or a move failed high (up arrow).
    virtual void showFailLow() {}
    virtual void showFailHigh() {}
    // The red highlight moves from list index `previous` (-1: nothing highlighted, or the
    // old highlight was forgotten) to list index `index` (0-based, in the ply-0 list).
    virtual void highlightRootMove(int /*previous*/, int /*index*/) {}
    // The list was reordered under the highlight: it is forgotten, not redrawn.
    virtual void forgetHighlight() {}
    // The drawing part of showScore; the score state (mate distance, EngineViewScore,
    // ReusePv) has been updated by the driver before this is called.
    virtual void showScore(Score /*score*/) {}
    // The information panel after a root line was saved: PvTable row 0 (ended by 0), and
    // whether its first move differs from the one shown last.
    virtual void showSearchLine(const Move* /*pv*/, bool /*bestMoveChanged*/) {}
    // The side to move at the root is in check (the check mark of the notation).
    virtual void markCheck() {}
    // A draw message in the status line: "Remis" (colour 0x8C0000) or "Remis 3x   " (0).
    virtual void showDrawMessage(const char* /*text*/, uint32_t /*colour*/) {}
    // The engine plays its move: the beep when sound is on.
    virtual void beepIfSoundOn() {}

    // --- progress (for hosts that report the search, such as UCI) ------------------------
    // A root score is settled: the first move's result or a new best move after its
    // re-search. Alpha[0], Depth[0], PvTable row 0 and NodeCount hold the values.
    virtual void rootResult() {}
    // Every live root move of the iteration at Depth[0] has been searched.
    virtual void iterationFinished() {}
};

// Never null: a host that does nothing stands in until the program installs its own.
SearchHost& searchHost();
void installSearchHost(SearchHost* host);

}  // namespace korvane
