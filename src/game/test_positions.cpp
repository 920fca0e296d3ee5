#include "game/test_positions.h"

#include <algorithm>
#include <cstring>

#include "engine/fen.h"
#include "engine/game_state.h"
#include "game/frame.h"
#include "game/options.h"
#include "game/text_input.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "ui/board_view.h"
#include "ui/draw.h"
#include "ui/info_panel.h"
#include "ui/layout.h"
#include "ui/presentation.h"

namespace korvane {

TestPositionState testPositions;

namespace {

constexpr int TestFile = 1;
constexpr TextStyle PromptStyle{DrawOpaque, BlackColour, GreyColour, "Arial Fett", 10};

PieceCode pieceFor(uint8_t c) {
    const int type = pieceTypeOfLetter(char(c));
    if (type == NoPiece) return WhiteFlag | King;  // and "K"
    return PieceCode((c >= 'a' ? BlackFlag : WhiteFlag) | type);
}

void drawPrompt() { drawTextTwice(350, 80, "Bitte Namen der Teststellung eingeben [RETURN]:", PromptStyle); }

std::string typeName() {
    std::string name;
    drawPrompt();
    for (;;) {
        examineKeyboard();
        if (quitRequested()) quitKorvane();
        name = readTextInput(std::move(name));
        // The menu picture wipes the shorter name off; in both buffers, or the other one
        // would keep showing the removed letters.
        if (keyDown(KeyBackspace) || keyDown(KeyDelete)) {
            flipBuffers();
            displayTransparentSprite(MenuSprite, MenuStripX, MenuStripY);
            flipBuffers();
            displayTransparentSprite(MenuSprite, MenuStripX, MenuStripY);
            drawPrompt();
            continue;
        }
        drawTexts({{680, 80, name}}, PromptStyle);
        flipBuffers();
        delay(5);
        if (keyDown(KeyReturn)) return name;
    }
}

}  // namespace

ParsedPosition parseTestPosition(const uint8_t* data, size_t length) {
    ParsedPosition r;
    std::memcpy(r.Board, EmptyBoard.data(), 120);
    // The position is the first line alone: a file of many EPD lines is read as its first,
    // and neither the placement nor the id runs on into the next line.
    size_t end = 0;
    while (end < length && data[end] != '\n' && data[end] != '\r') ++end;

    uint8_t s = 21;
    size_t p = 0;
    for (;; ++p) {
        if (p >= end) return r;  // no side to move: not a position
        const uint8_t c = data[p];
        if (c == ' ') break;
        if (c == '/') s = uint8_t(s + 2);
        else if (c <= '8') s = uint8_t(s + c - 0x30);
        else {
            if (isPlayingSquare(s)) r.Board[s] = PieceCode(pieceFor(c) | (EmptyBoard[s] & DarkSquareFlag));
            s = uint8_t(s + 1);
        }
    }
    ++p;
    if (p >= end) return r;
    r.whiteToMove = data[p] == 'w';
    r.finalSquare = s;
    r.ok = true;

    // The castling and en-passant fields are skipped unread; the id is the first quoted text.
    p += 4;
    size_t q = p + 1;
    while (q < end && data[q] != '"') ++q;
    for (++q; q < end && data[q] != '"' && r.idLength < IdTextSize; ++q) r.id[r.idLength++] = data[q];
    return r;
}

bool isPlainTestName(const std::string& name) {
    // A separator or a name of "." or ".." alone could lead out of "tests"; any other name,
    // dots included ("a..b"), is one file inside it.
    return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

bool loadTestPosition() {
    TestPositionState& t = testPositions;
    t.TestName = typeName();
    const std::string name = std::move(t.TestName);
    t.TestName.clear();

    size_t read = 0;
    int64_t length = 0;
    bool opened = isPlainTestName(name) && openFileForReading(TestFile, "tests\\" + name + ".epd");
    if (opened) {
        length = fileLength(TestFile);
        const size_t wanted = size_t(std::clamp<int64_t>(length, 0, int64_t(TestReadSize)));
        read = readData(TestFile, t.ReadBuffer, wanted);
        closeFile(TestFile);
        opened = read == wanted;
    }
    const ParsedPosition parsed = opened ? parseTestPosition(t.ReadBuffer, read) : ParsedPosition{};
    if (!parsed.ok) {
        showFileMissing();
        return false;
    }

    // The search the menu froze plays on this Board: take its moves back before replacing it.
    unwindSearch();
    game.CustomStart = CustomPosition;
    std::memcpy(core.Board, parsed.Board, 120);
    if (parsed.whiteToMove) {
        game.EngineColour = EnginePlaysWhite;
        core.SideToMove = WhiteToMove;
        game.GamePly = 0;
    } else {
        game.EngineColour = EnginePlaysBlack;
        core.SideToMove = BlackToMove;
        game.GamePly = 1;
    }
    setBoardFlipped(BoardTurned);
    game.HumanTurn = EngineToPlay;
    core.WhiteCastled = core.BlackCastled = parsed.finalSquare;

    t.IdLength = int(std::min<int64_t>(length, IdTextSize));
    setTextWork(' ', t.IdLength + 1, parsed.id, parsed.idLength);

    copyBoardToDisplay();
    drawPlayerLabels();
    // The menu item's label, whose blanks cover the longer "60Min.Partie  " and "5Min.Blitz    ".
    chooseAnalysis();
    return true;
}

void showTestId() {
    TestPositionState& t = testPositions;
    drawTextTwice(10, 35, textFromBytes(presentation.TextWorkBuffer, t.IdLength + 1),
                  {DrawOpaque, BlackColour, GreyColour, "Arial", 10});
    std::memset(core.MoveListArea, 0, std::min(sizeof core.MoveListArea, size_t(t.IdLength)));
    setTextWork(0, t.IdLength);
}

}  // namespace korvane
