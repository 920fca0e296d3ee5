// The game's own counters and record, read by the engine-move driver (draw claims, the
// root repetition test), the notation and the game control, which owns them.
#pragma once

#include <cstdint>

#include "engine/core.h"

namespace korvane {

constexpr int RecordLines = 500;
constexpr int RecordLineSize = 144;

// Byte offsets inside a GameRecord line.
constexpr int RecordMoveOffset = 0;    // line 0: start GamePly (16-bit LE); else from, to
constexpr int RecordBoardOffset = 2;   // PlayingSpan Board bytes, a8 to h1
constexpr int RecordPanelOffset = 80;  // 38 bytes: move panel line 0
constexpr int RecordKeyLowOffset = 118;
constexpr int RecordKeyHighOffset = 122;
constexpr int RecordHumanClockOffset = 126;
constexpr int RecordEngineClockOffset = 134;

// The values of the GameState flags below.
// EngineColour: the engine's colour, as a side to move.
constexpr uint8_t EnginePlaysWhite = WhiteToMove;
constexpr uint8_t EnginePlaysBlack = BlackToMove;
// HumanTurn: whose move it is (toggled by adding 0x80).
constexpr uint8_t EngineToPlay = 0x00;
constexpr uint8_t HumanToPlay = 0x80;
// EngineIdle: any value other than these two is the distance of an announced mate: the driver
// plays it without a further iteration (the line's next move at once when the human answered
// as the line expected).
constexpr uint8_t EngineMaySearch = 0x00;
constexpr uint8_t EngineHalted = 0xFF;
// TimeMode: any value but the two timed ones is analysis; the program sets only TimeAnalysis.
constexpr uint8_t TimePerMove = 0xFE;
constexpr uint8_t TimePerGame = 0xFF;
constexpr uint8_t TimeAnalysis = 0x20;
constexpr bool isTimed(uint8_t timeMode) { return timeMode == TimePerMove || timeMode == TimePerGame; }
// InfoOff and SoundOff: 0 is on.
constexpr uint8_t InfoShown = 0x00;
constexpr uint8_t InfoHidden = 0x80;
constexpr uint8_t SoundOn = 0x00;
constexpr uint8_t SoundMuted = 0x80;
// CustomStart: whether the game began from the start position (only then the opening move
// may be played by chance).
constexpr uint8_t StandardStart = 0x00;
constexpr uint8_t CustomPosition = 0x80;
// JustTookBack: set by a take-back, cleared by the driver that reads it.
constexpr uint8_t NoTakeBack = 0x00;
constexpr uint8_t TookBack = 0xFF;
// EnPassantDone: set by the game-board move that took a pawn en passant, cleared once the
// move panel shows "e.p.".
constexpr uint8_t NoEnPassant = 0x00;
constexpr uint8_t EnPassantTaken = 0x80;
// MenuAction: besides the menu's results, what writePieceLetter leaves after a castling text.
constexpr uint8_t CastlingTextWritten = 0x52;

// The game control owns this state (in korvane-uci, the UCI front end that plays its part): it
// starts and ends games, sets the options and the time control and passes the turn. The
// engine keeps the state and the operations below so that every layer can call them; a unit
// outside the game control writes a field only through one of them or through one operation
// of its own where the game itself happens there. Every writer, by field:
// - GameRecord, MoveRecordOffset: the game record (game_record.h): startRecord,
//   recordHalfMove, discardOldestRecordLines, takeBackHalfMove; the marks of markCheck,
//   markMate and markStalemate (notation) through writeRecordMark;
// - GamePly: beginStandardGame (start-up's setUpStartPosition, also korvane's new game),
//   takeBackHalfMove (one less), completeMove (one more), loadTestPosition (0 or 1), the
//   menu's chooseSideToMove (the parity); korvane-uci's startGameRecord and
//   playRecordedGameMove;
// - HumanTurn: beginStandardGame, passTurn (with SideToMove), chooseEngineColour (toggled),
//   loadTestPosition and korvane-uci's prepareEngineTurn (EngineToPlay); playGameMove sets
//   EngineToPlay for the move it plays and puts the old value back;
// - EngineColour: chooseEngineColour, loadTestPosition, prepareEngineTurn;
// - ReversibleMoveCount: playGameMove and executeGameMove (the game-board move),
//   startFromBoard (0), startGameRecord (the position's clock);
// - GameMoveFrom/To: playGameMove, executeGameMove (the castling rook's squares), the
//   driver's handOver (the engine's move);
// - EnPassantDone: executeGameMove sets it after an en-passant capture; clearEnPassantDone,
//   by playGameMove before the move, writeMoveTextToPanel (notation) once "e.p." is written,
//   the human's move step and korvane-uci's playGameMove;
// - RepetitionCount: rootRepetitionTest (the driver's draw claim), drawnByRepetition (the
//   test after the human's move);
// - EngineIdle: haltEngine, letEngineSearch, announceMate. Halted at a game's end by the
//   driver (becomeIdle), markMate and markStalemate (notation), endGame and korvane-uci's
//   repetition claim; searching again after startFromBoard, takeBack, the human's move step
//   and prepareEngineTurn; announceMate by the driver's showScore;
// - MenuAction: the menu's items, startFromBoard (MenuReturn); writePieceLetter (notation)
//   leaves CastlingTextWritten after a castling text;
// - InfoOff, SoundOff: setInfo, setSound (options), prepareEngineTurn;
// - TimeMode, MoveTimeHard, MoveTimeSoft: setTimePerMove (start-up's 10 seconds a move,
//   korvane-uci's timed search), chooseAnalysis and allocateGameTime (options), korvane-uci's
//   untimed search and bench (analysis); the driver's reallocateMoveTime (the limits of a game
//   in N minutes);
// - GameTimeTotal: chooseGameTime; EngineTimeLeft: allocateGameTime, countDownEngineTime;
//   MovesToGo: allocateGameTime, reallocateMoveTime;
// - ThinkSeconds: the driver's startThinking resets it, the per-second step counts it;
// - HumanClockText, EngineClockText: resetClockTexts (start-up, clearLastMoveAndClocks),
//   takeBackHalfMove, tickClocks;
// - CustomStart: the menu's new game, the set-up editor's finish, loadTestPosition,
//   korvane-uci's search start and bench;
// - JustTookBack: takeBack sets it, the driver's startThinking clears it; korvane-uci's
//   carryOverPreviousSearch, search start and bench;
// - PvStableMove, PvStableSeconds: the per-second step follows the expected reply;
//   forgetExpectedReply, by that step, the driver (the reply used up) and prepareEngineTurn.
// korvane-uci also copies the whole struct aside after a "position" and puts it back
// (restoreGame) to continue or restore that game. Tests set state up directly; assigning a
// fresh struct resets it.
struct GameState {
    uint8_t GameRecord[RecordLines * RecordLineSize];
    uint16_t MoveRecordOffset;  // byte offset of the line the next half-move fills
    uint16_t GamePly;
    uint16_t ReversibleMoveCount;
    uint8_t HumanTurn;                        // EngineToPlay or HumanToPlay
    uint8_t EngineColour = EnginePlaysBlack;  // EnginePlaysWhite or EnginePlaysBlack
    uint8_t RepetitionCount;
    uint8_t GameMoveFrom, GameMoveTo;
    uint8_t EnPassantDone;

    // Game-control state and the options; the values are the start values.
    uint8_t EngineIdle;              // EngineMaySearch, EngineHalted, else an announced mate distance
    uint8_t MenuAction;              // a MenuResult, or CastlingTextWritten
    uint8_t InfoOff;                 // InfoShown: the search information is shown
    uint8_t SoundOff = SoundMuted;   // SoundOn: the engine's move beeps
    uint8_t TimeMode = TimePerMove;  // TimePerMove, TimePerGame (N minutes), else analysis
    // The limits and ThinkSeconds are in the search host's unit: seconds in korvane,
    // milliseconds in korvane-uci.
    uint32_t MoveTimeHard = 10, MoveTimeSoft = 10;
    uint32_t ThinkSeconds;
    char HumanClockText[8], EngineClockText[8];

    // Between game control and the engine-move driver.
    uint8_t CustomStart;       // StandardStart after a new game, CustomPosition after a set-up
    uint8_t JustTookBack;      // TookBack after a take-back; the driver reads and clears it
    uint16_t PvStableMove;     // on the human's turn: the engine's expected reply ...
    uint16_t PvStableSeconds;  // ... and for how many seconds it has stayed the same
    uint16_t GameTimeTotal;    // game in N minutes: seconds in all,
    uint16_t EngineTimeLeft;   // seconds left on the engine's clock,
    uint16_t MovesToGo;        // and the moves they are spread over

    void beginStandardGame() {  // from the start position: GamePly 0, White's move
        GamePly = 0;
        HumanTurn = EngineColour;
    }
    void haltEngine() { EngineIdle = EngineHalted; }
    void letEngineSearch() { EngineIdle = EngineMaySearch; }
    void announceMate(uint8_t moves) { EngineIdle = moves; }
    void clearEnPassantDone() { EnPassantDone = NoEnPassant; }
    void setTimePerMove(uint32_t limit) {
        TimeMode = TimePerMove;
        MoveTimeHard = MoveTimeSoft = limit;
    }
    void forgetExpectedReply() { PvStableMove = PvStableSeconds = 0; }
    void resetClockTexts();  // both clocks read "00:00:00"
};

extern GameState game;

}  // namespace korvane
