#include "game/loop.h"

#include <optional>
#include <string>

#include "engine/game_record.h"
#include "engine/game_state.h"
#include "engine/keys.h"
#include "game/frame.h"
#include "game/game_control.h"
#include "game/menu.h"
#include "game/move_entry.h"
#include "game/pgn_log.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "search/ttable.h"
#include "ui/board_view.h"
#include "ui/draw.h"
#include "ui/info_panel.h"
#include "ui/layout.h"
#include "ui/notation.h"
#include "ui/presentation.h"
#include "ui/startup.h"

namespace korvane {

void passTurn() {
    core.SideToMove = toggledFlag(core.SideToMove);
    game.HumanTurn = toggledFlag(game.HumanTurn);
}

namespace {

// Shown when a game outgrows its record; the game ends there.
constexpr const char* RecordFullText = "Partie zu lang      ";
constexpr const char* RepetitionAfterHumanText = "Remis 3x            ";

// The game has ended: the engine halts, the clocks stand (the per-second step), and the
// status line shows the score field and `message`. Unless the figures of the search belong to
// the final position, the move list, the line and the window go blank: they would describe
// the position before.
Step endGame(const std::string& message = "", uint32_t colour = 0, bool figuresOfFinalPosition = false) {
    control.GameOver = true;
    game.haltEngine();
    if (!figuresOfFinalPosition) clearSearchFigures();
    showGameEndStatus(message, colour);
    pgnGameEnded();
    return {idleLoop};
}

// Blanks the StatusField to the screen edge: the status message, a mate announcement and the
// search's fields of the status line, whatever their widths.
void clearStatusMessage(const char* blanks) {
    drawFieldTwice(StatusField, blanks, BlackColour, true);
    forgetMateAnnouncement();
}

// Play starts again after a game's end: its message goes.
void leaveGameEnd() {
    if (!control.GameOver) return;
    control.GameOver = false;
    clearStatusMessage("");
}

// Where the engine's search ended.
Step afterThinking(const ThinkResult& result) {
    switch (result.end) {
        case ThinkEnd::MovePlayed:
            // A move played without a search (the opening move, a single legal move, the instant
            // reply, a move of an announced mate) left the saved line where it was: one ply
            // behind the game from now on.
            if (!gameSearchHost().lineSaved()) advanceSavedLine();
            // The piece letter or the castling text, then the move on the game board.
            if (writePieceLetter()) playGameMove(game.GameMoveFrom, game.GameMoveTo, 0);
            else playEngineMove();
            return {completeMove};
        case ThinkEnd::Idle: return {idleLoop};
        case ThinkEnd::Checkmate: markMate(); return endGame();
        case ThinkEnd::Stalemate:
            markStalemate();
            // A stalemate is a draw: the score of the position before would tell otherwise.
            showScore(ScoreEqual);
            return endGame();
        case ThinkEnd::MaterialDraw: return endGame(MaterialDrawText, MaterialDrawColour);
        case ThinkEnd::RepetitionDraw:
            // The claim's list, line and window are the final position's own.
            return endGame(RepetitionDrawText, RepetitionDrawColour, true);
    }
    return endGame();
}

// No line is left for the next half-move. A mate or stalemate made by the last half-move is
// still that; otherwise the game ends as too long, and take-back still works.
Step endFullRecord() {
    recomputePositionState();
    if (const std::optional<ThinkEnd> end = prepareRoot()) return afterThinking({*end});
    blankScoreText();
    return endGame(RecordFullText);
}

// The threefold repetition after the human's move: the game ends drawn unless the engine
// thought itself better at its last look.
bool drawnByRepetition() {
    game.RepetitionCount = uint8_t(countRepetitions());
    if (game.RepetitionCount < 3 || search.EngineViewScore > ScoreEqual) return false;
    showScore(ScoreEqual);
    showStatusMessage(RepetitionAfterHumanText);
    drawPointer();
    return true;
}

void drawPanelFromRecord(int r) {
    int i = r;
    for (int k = 0; k < PanelLines; ++k) {
        setPanelLine(k, recordLine(i) + RecordPanelOffset);
        if (k + 1 < PanelLines) setPanelLine(k + 1, nullptr);
        drawPanelLine(k, true);
        if (k == 9) break;
        if (i < 2) {
            // The blanked line below is drawn too: the screen would otherwise go on showing the
            // taken-back half-move there until the panel next scrolls.
            drawPanelLine(k + 1, true);
            break;
        }
        i -= 2;
        if (k == 0 && (game.GamePly & 1)) i += 1;
    }
}

}  // namespace

[[noreturn]] void continueWith(Step next) {
    StepAbandoned s;
    s.step = next;
    throw s;
}

void runGame(Step first) {
    Step next = first;
    while (next.run) {
        try {
            next = next.run();
        } catch (const StepAbandoned& s) {
            next = s.step;
        }
    }
}

void runKorvane(GameSearchHost* host) {
    useGameSearchHost(host);
    installSearchHost(&gameSearchHost());
    runGame({startFromBoard});
}

Step startNewGame() {
    unwindSearch();
    setUpStartPosition();
    return {startFromBoard};
}

Step startFromBoard() {
    pgnGameStarting();
    clearStatusMessage("                ");
    computePositionKey();
    game.MenuAction = MenuReturn;
    game.ReversibleMoveCount = 0;
    game.letEngineSearch();
    control.GameOver = false;
    search.forgetLinesAndKillers();
    driver.forgetSavedLine();
    clearLastMoveAndClocks();
    core.LastMoveFrom = core.LastMoveTo = 0;
    blankScoreText();
    recomputePositionState();
    for (int k = 0; k < PanelLines; ++k) setPanelLine(k, nullptr);
    scrollMovePanel();
    drawFieldsTwice({{&TopClockField, "00:00:00"}, {&BottomClockField, "00:00:00"}}, DarkBlueColour);
    flipBuffers();
    drawBoard();
    placePointer();
    flipBuffers();
    drawBoard();
    clearTable();
    startRecord(presentation.MovePanel[0]);
    writeFirstMoveNumber();
    return {beginNotationLine};
}

Step beginNotationLine() {
    writeNotationLineStart();
    recomputePositionState();
    return {startThinkingStep};
}

Step startThinkingStep() {
    // The search builds a new root list for the position on the board.
    leaveGameEnd();
    return afterThinking(startThinking());
}

Step haltSearch() {
    unwindSearch();
    return {idleLoop};
}

Step moveNowStep() {
    unwindSearch();
    // After the game's end the root list may belong to an earlier position (or be empty).
    if (control.GameOver || driver.RootMoveCount == 0) return {idleLoop};
    if (game.HumanTurn != EngineToPlay) return {startThinkingStep};  // no engine move to play: think on
    return afterThinking(playBestRootMove());
}

Step completeMove() {
    flipBuffers();
    refreshBoard();
    placePointer();
    flipBuffers();
    drawBoard();
    game.GamePly = uint16_t(game.GamePly + 1);
    recordHalfMove(core.LastMoveFrom, core.LastMoveTo, presentation.MovePanel[0]);
    pgnHalfMoveRecorded();

    if (game.HumanTurn != EngineToPlay && game.GamePly > 5 && drawnByRepetition()) {
        passTurn();
        return endGame(RepetitionAfterHumanText);
    }
    passTurn();
    if (recordFull()) return endFullRecord();
    if (core.SideToMove == BlackToMove) {
        recomputePositionState();
        return {startThinkingStep};
    }
    scrollMovePanel();
    return {beginNotationLine};
}

Step idleLoop() {
    for (;;)
        if (!frameStep()) delay(1);
}

bool takeBack() {
    if (game.MoveRecordOffset <= RecordLineSize) return false;
    unwindSearch();
    // On the human's turn the engine has just moved: its move goes, and the human's before it,
    // so that the human has their own move back. Taking back the engine's move alone would give
    // it the move again, and it would play at once what it had found (a mate, a quick reply).
    // With no half-move before the engine's (it opened the game, or began from a test
    // position), its move alone goes and it thinks again.
    const bool humansMoveToo = game.HumanTurn != EngineToPlay && game.MoveRecordOffset >= 3 * RecordLineSize;
    int r = takeBackHalfMove();
    passTurn();
    if (humansMoveToo) {
        r = takeBackHalfMove();
        passTurn();
    }
    game.letEngineSearch();
    leaveGameEnd();
    game.JustTookBack = TookBack;
    drawPanelFromRecord(r);
    copyBoardToDisplay();
    drawBoardTwice();
    return true;
}

Step continueAfterTakeBack() {
    if (core.SideToMove == BlackToMove) {
        recomputePositionState();
        return {startThinkingStep};
    }
    scrollMovePanel();
    return {beginNotationLine};
}

}  // namespace korvane
