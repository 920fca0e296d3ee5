// The engine-move driver: one search per half-move from the game position at Ply 0, and the
// hand-over of the engine's move to the game.
//
// The caller's part (game control in korvane, the protocol loop in korvane-uci):
//  - Set up the game position (Board, derived state, PositionKey, SideToMove, LastMoveFrom
//    and LastMoveTo of the last game move) and the GameState fields the driver reads:
//    HumanTurn, EngineColour, GamePly, CustomStart, JustTookBack, EngineIdle, TimeMode and
//    the limits, PvStableMove/PvStableSeconds, InfoOff, the record and ReversibleMoveCount.
//  - Install a SearchHost. Its poll() runs inside the search; to take control away (a move
//    of the human, a menu action, the hard time limit, "stop") it throws SearchAbandoned.
//    The catcher calls unwindSearch() and then, when the engine is to play now,
//    playBestRootMove().
//  - startThinking() returns how the search ended. For MovePlayed the driver has set
//    LastMoveFrom/LastMoveTo, GameMoveFrom/GameMoveTo, PromotionPiece (complete piece code,
//    or 0), the ply-0 move record and the PositionKey of the position after the move; the
//    Board is unchanged. The caller executes the move on the game board, stores the record
//    line, passes the turn and starts the next search. For the other ends nothing is played:
//    Checkmate and Stalemate go to the game-end marks (the check mark has already been asked
//    of the host), the draws and Idle leave EngineIdle at EngineHalted.
//  - The ply-0 move record (MoveFrom[0] ...) is read by the search as the last game move;
//    a fresh game clears it.
//  - Score displays outside a search (the mate mark, switching the information on) go
//    through showScore below, which keeps the score state before the host draws.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core.h"
#include "search/host.h"
#include "search/search_state.h"

namespace korvane {

constexpr int MaxRootMoves = 218;               // the most legal moves a chess position has
constexpr int RootListSize = MaxRootMoves + 2;  // with the two sentinels
constexpr int SavedPlies = 31;
constexpr int MaxSearchDepth = 32;  // never searched: the driver stops before it

// RootState values.
constexpr uint8_t RootSearching = 0x20;
constexpr uint8_t RootFailLowResearch = 0x01;
constexpr uint8_t RootFailHighResearch = 0x18;

// Root moves scoring at most this are proven lost and dropped from later iterations.
constexpr Score LostRootScore = 0x1000;

// Draw messages of the status line with their colours.
constexpr const char* MaterialDrawText = "Remis";
constexpr uint32_t MaterialDrawColour = 0x8C0000;
constexpr const char* RepetitionDrawText = "Remis 3x   ";
constexpr uint32_t RepetitionDrawColour = 0;

// The engine-move driver (search/) owns this state; it carries what one search leaves to the
// next. A unit above the search writes a field only through one operation below:
// - SavedPv, SavedCaptureKillers, SavedQuietKillers: forgetSavedLine, as a game starts from
//   the board (startFromBoard) and at korvane-uci's new game; advanceSavedLine, by
//   korvane-uci when the opponent played the reply the saved line expected;
// - RootState: forgetSavedLine (the next search may start deeper again); beginRootMove, by
//   korvane-uci's root of several lines as each root move is searched;
// - RootList: relocateRootMove, by the root of several lines, which brings each line's best
//   move forward with its score word;
// - the whole struct: startAfresh, by korvane-uci's new game and each bench position.
// Tests set up state directly.
struct DriverState {
    // Search order: low word = ordering score, bits 16-23 raw to-byte, bits 24-31 from-square.
    // Entry 0 is 0xFFFFFFFF, the entry after the last move 0.
    uint32_t RootList[RootListSize + 1];
    uint16_t RootMoveCount;
    uint16_t RootLiveCount;
    Score LastRootScore;
    int16_t LastRootDepth;
    uint16_t AspirationWidth;
    uint16_t ResumeIndex;
    uint8_t RootState;
    Move SavedPv[SavedPlies];
    Move SavedCaptureKillers[SavedPlies][2];
    Move SavedQuietKillers[SavedPlies][2];
    uint8_t ReusePv = 1;
    uint8_t InstantReply;
    int16_t HighlightIndex = -1;  // ply-0 list index of the move drawn in red, -1 for none
    bool SavedOnHumanTurn;        // the saved line is that of a search on the human's turn
    Move LastShownBestMove;       // first PV move of the last information panel

    void forgetSavedLine();
    void startAfresh() { *this = DriverState{}; }
};

extern DriverState driver;

enum class ThinkEnd : uint8_t {
    MovePlayed,      // the engine's move is ready for the game board (see above)
    Idle,            // the human's turn reached the depth limit; EngineIdle = EngineHalted
    MaterialDraw,    // "Remis": the material cannot win; EngineIdle = EngineHalted
    RepetitionDraw,  // "Remis 3x   " claimed; PvTable row 0 holds the move; EngineIdle = EngineHalted
    Checkmate,       // no legal move: the game-end handling of the side to move follows
    Stalemate,
};

struct ThinkResult {
    ThinkEnd end;
    Move move = 0;  // MovePlayed: the root list word played (raw to-byte)
};

// One search from the game position. May throw whatever the host's poll throws. A caller with
// a root search of its own passes it as `deepen`: it runs in place of the iterative deepening,
// with the root list built and everything before it done.
ThinkResult startThinking(ThinkResult (*deepen)() = nullptr);

// The root list of the game position and its attack map, the check mark asked of the host
// when the side to move is in check: Checkmate or Stalemate when there is no legal move.
std::optional<ThinkEnd> prepareRoot();

// Plays the first move of the ply-0 list, or `move` when given (the instant reply): the
// beep, the game-in-N budget, the hand-over. Also entered by the caller after unwindSearch
// when the engine must move at once (hard time limit, "move now", "stop").
ThinkResult playBestRootMove(Move move = 0);

// Takes the moves of an abandoned search back to the root.
void unwindSearch();

// The legal root moves, ordered, in RootList and mirrored into the ply-0 list; sets
// RootMoveCount and RootLiveCount. Leaves the position as it was.
void buildRootList();

// The ordering score of the move just made at Ply 1 (the opponent is to move), with the
// AttackMap of the position after the move.
Score rootOrderScore();

// Inserts a RootList entry by bisection over the scores (the tie order is part of the
// behaviour: equal scores A..E end up A, C, E, D, B).
void insertRootEntry(uint32_t entry, uint16_t count);

// The root move just picked at ply-0 list index `index` is searched normally: its ordering
// bonus for the evaluation, the deepest ply counted afresh, RootState RootSearching.
void beginRootMove(int index);

// Moves the root move at list index `from` to index `to`; the moves between shift by one
// place, their score words with them.
void relocateRootMove(int from, int to);

// The ply-0 list, ended by EndOfList.
inline const Move* rootMoves() { return core.MoveListArea; }

void saveRootLine();

// The score state of a root score, then the host's display: the mate distance into
// EngineIdle (and ReusePv cleared) when Alpha[0] is a mate for the side to move, the
// engine's view of a human-turn score into EngineViewScore while the information is shown.
void showScore(Score score);

// The game-in-N budget of the engine's next move (TimeMode = TimePerGame).
void reallocateMoveTime();

// Drops the first saved ply: used when the position has gone on by one more ply than the
// driver expects (a host that does not search on the opponent's turn and sees the expected
// reply played).
void advanceSavedLine();

}  // namespace korvane
