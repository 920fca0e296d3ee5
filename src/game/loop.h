// The game control's steps and the one loop that runs them. Each step returns the step that
// follows; a frame step inside a running search continues with another step by throwing
// (continueWith), which the loop catches. So no stack grows from move to move.
//
// For a menu dispatcher: every step below may be handed to continueWith from inside a frame
// step (openMenuFromFrame), whether a search runs or not.
#pragma once

#include "search/host.h"

namespace korvane {

struct Step {
    using Fn = Step (*)();
    Fn run = nullptr;
};

// Thrown out of a frame step: the search (if one runs) is abandoned and the loop continues
// with `step`. Steps that need the game position call unwindSearch first themselves.
struct StepAbandoned : SearchAbandoned {
    Step step;
};

[[noreturn]] void continueWith(Step next);

// Runs the steps from `first` on. Returns only when a step returns the empty step; the
// program ends through endProgram (ESC, the menu's exit) otherwise.
void runGame(Step first);

class GameSearchHost;

// korvane after its start-up: installs the game's search host (or `host`, derived from it)
// and runs the steps from startFromBoard. Ends through endProgram.
void runKorvane(GameSearchHost* host = nullptr);

// --- steps ------------------------------------------------------------------------------
// New game from the start position (the menu's new game, after setting CustomStart := StandardStart).
Step startNewGame();
// A game from the position in Board, SideToMove, GamePly, EngineColour and HumanTurn as they
// stand: key, counters, clocks, panel, board, table, record line 0.
Step startFromBoard();
// A new move-panel line 0 for the next move number, then startThinking.
Step beginNotationLine();
// The engine-move driver on the current position, whoever is to move (the menu's colour and
// side-to-move items continue here after their own unwindSearch).
Step startThinkingStep();
// Move now (the menu's MenuMoveNow) and the hard time limit: unwindSearch, then the engine plays
// its best root move. Refused after the game has ended.
Step moveNowStep();
// After a half-move: the board, the record line, the threefold test after the human's move,
// the turn passed, the next search.
Step completeMove();
// Frames until a step takes over.
Step idleLoop();
// A search started while the engine is halted (EngineIdle = EngineHalted) goes no further: it is taken
// back and the frames go on in the idle loop.
Step haltSearch();
// After a successful takeBack (the menu's MenuTookBack).
Step continueAfterTakeBack();

// The turn goes to the other side: SideToMove and HumanTurn toggled together.
void passTurn();

// Take-back for the menu: false (nothing changed) when only the start line is stored.
// Otherwise the latest half-move is taken back, and on the human's turn the human's half-move
// before it too (when there is one), so that the human is to move again; the menu then closes
// with continueAfterTakeBack.
bool takeBack();

}  // namespace korvane
