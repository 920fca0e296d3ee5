/*
 * Writes each half-move into fixed byte columns of a 38-byte panel line, White's in the left half
 * and Black's in the right. The piece letter goes in first, while the piece still stands on its
 * from square; then MoveText is built, given its marks and copied behind the letter. Check, mate
 * and stalemate marks follow once SideToMove has changed, and also go to the record line.
 */
#include "ui/notation.h"

#include <cstring>

#include "engine/core.h"
#include "engine/game_record.h"
#include "engine/game_state.h"
#include "search/search_state.h"
#include "ui/draw.h"
#include "ui/info_panel.h"
#include "ui/presentation.h"

namespace korvane {

namespace {

uint8_t* line(int k) { return presentation.MovePanel[k]; }

void writeBytes(uint8_t* at, const char* text, int count) { std::memcpy(at, text, size_t(count)); }

// The six bytes of a mark into the panel and into the record line of the latest half-move.
void writeMark(const char* mark) {
    const bool whiteMovedLast = core.SideToMove != WhiteToMove;
    const int k = whiteMovedLast ? 0 : 1;
    const int column = whiteMovedLast ? 13 : 32;
    writeBytes(line(k) + column, mark, 6);
    writeRecordMark(latestRecordLine(), column, mark);
    drawPanelLine(k, true);
}

}  // namespace

void drawPanelLine(int k, bool fill) {
    drawTextTwice(700, 500 - 20 * k, textFromBytes(line(k), PanelLineSize), standardText(BlackColour), fill);
}

void scrollMovePanel() {
    // Runs from the oldest line upwards, so each line is copied before it is overwritten.
    for (int k = PanelLines - 1; k >= 1; --k) std::memcpy(line(k), line(k - 1), PanelLineSize);
    std::memset(line(0), ' ', PanelLineSize);
    for (int k = 0; k < PanelLines; ++k) drawPanelLine(k, true);
}

void writeNotationLineStart() {
    writeBytes(line(0) + 20, "...", 3);
    line(0)[3] = '.';
    if (core.SideToMove == WhiteToMove) {
        // The blank at position 0 lets formatDigits turn leading zeros into blanks: GamePly 24
        // gives 24 / 2 + 1 = 13, shown as " 13".
        presentation.TextWorkBuffer[0] = ' ';
        formatDigits(uint16_t(game.GamePly / 2 + 1), 3);
        std::memcpy(line(0), presentation.TextWorkBuffer + 1, 3);
    }
    drawPanelLine(0, false);
}

bool writePieceLetter() {
    // Black's columns lie 19 to the right of White's, so the letter goes to column 5 or 24.
    const int o = core.SideToMove == WhiteToMove ? 0 : 19;
    const Square from = core.LastMoveFrom, to = core.LastMoveTo;
    const int type = core.Board[from] & PieceTypeMask;
    if (type != King) {
        line(0)[5 + o] = uint8_t(PieceLetter[type]);
        return false;
    }
    // Tested by square values only, whichever colour moves.
    const bool kingStart = from == E1 || from == E8;
    const char* castling = nullptr;
    if (kingStart && (to == G1 || to == G8)) castling = "  0-0  ";
    else if (kingStart && (to == C1 || to == C8)) castling = " 0-0-0 ";
    if (!castling) {
        line(0)[5 + o] = 'K';
        return false;
    }
    // Seven bytes cover the letter column and the six of MoveText, which is why the caller must
    // not write MoveText afterwards.
    writeBytes(line(0) + 5 + o, castling, 7);
    drawPanelLine(0, false);
    game.MenuAction = CastlingTextWritten;
    return true;
}

void writeMoveTextToPanel() {
    // SideToMove must still be the mover's here, unlike in writeMark.
    const int column = core.SideToMove == WhiteToMove ? 6 : 25;
    std::memcpy(line(0) + column, presentation.MoveText, 6);
    if (game.EnPassantDone) {
        game.clearEnPassantDone();
        writeBytes(line(0) + column + 6, "e.p.", 4);
    }
    drawPanelLine(0, false);
}

void startMoveText(Square from, Square to) {
    uint8_t* text = presentation.MoveText;
    writeSquareName(text, from);
    text[2] = '-';
    writeSquareName(text + 3, to);
    text[5] = ' ';
}

void setMoveTextMarks(bool capture, char promotion) {
    presentation.MoveText[2] = capture ? ':' : '-';
    presentation.MoveText[5] = uint8_t(promotion);
}

void setPanelLine(int k, const uint8_t* text) {
    if (text) std::memcpy(line(k), text, PanelLineSize);
    else std::memset(line(k), ' ', PanelLineSize);
}

// Needed when Black moves first, since writeNotationLineStart gives a number only with White to
// move.
void writeFirstMoveNumber() { line(0)[2] = '1'; }

void playEngineMove() {
    startMoveText(game.GameMoveFrom, game.GameMoveTo);
    const bool taken = playGameMove(game.GameMoveFrom, game.GameMoveTo, core.PromotionPiece);
    const PieceCode promoted = core.PromotionPiece;
    // PromotionPiece is a complete piece code, so it is masked to its type before indexing
    // PieceLetter; type 5 gives 'D'.
    setMoveTextMarks(taken, promoted != 0 ? PieceLetter[promoted & PieceTypeMask] : ' ');
    writeMoveTextToPanel();
    // The panel has its copy by now; MoveText itself keeps the capture mark but loses the
    // promotion letter.
    setMoveTextMarks(taken, ' ');
}

void markCheck() { writeMark("Schach"); }

void markMate() {
    writeMark("Matt \0");
    // The status line shows +300.00 whoever was mated. The mate-distance part of showing a
    // score has nothing to do here: the driver marks before its first iteration, while the
    // root score is still minus infinity.
    if (game.InfoOff == InfoShown) {
        // The score state has to be set before drawScore. Scores are centred on 0x8000: 0xF530 -
        // 0x8000 = 30000, the 300.00 shown.
        if (game.HumanTurn != EngineToPlay) search.keepEngineViewScore(negate(0xF530));
        drawScore(0xF530);
    }
    game.haltEngine();
}

void markStalemate() {
    writeMark("Patt \0");
    game.haltEngine();
}

}  // namespace korvane
