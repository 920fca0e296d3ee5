/*
 * Takes the program from nothing to a drawn board in one fixed sequence, and ends it again. Input
 * and table memory come before the screen opens, then pictures, board and texts are drawn. The
 * table size found on the way is kept as a text that the option panel draws, so it must be built
 * before the first texts. Failures of input, memory or screen end in a message box and exit code
 * 1.
 */
#include "ui/startup.h"

#include <cstring>
#include <string>

#include "engine/game_state.h"
#include "engine/keys.h"
#include "platform/platform.h"
#include "search/ttable.h"
#include "ui/board_view.h"
#include "ui/draw.h"
#include "ui/layout.h"
#include "ui/presentation.h"

namespace korvane {

namespace {

// The numbers must agree with SpriteNumber in presentation.h, by which the pictures are addressed.
// The background, number 0, is loaded separately in startUp.
struct PictureFile {
    int number;
    const char* file;
};

// clang-format off
constexpr PictureFile Pictures[] = {
    // picture number, file in the working directory
    {1,  "Board.jpg"},
    {3,  "KingW.bmp"},
    {4,  "KingS.bmp"},
    {5,  "QueenW.bmp"},
    {6,  "QueenS.bmp"},
    {7,  "RookW.bmp"},
    {8,  "RookS.bmp"},
    {9,  "BishopW.bmp"},
    {10, "BishopS.bmp"},
    {11, "KnightW.bmp"},
    {12, "KnightS.bmp"},
    {13, "PawnW.bmp"},
    {14, "PawnS.bmp"},
    {15, "Cursor.bmp"},
    {16, "Umwandlungw.bmp"},
    {17, "Umwandlungs.bmp"},
    {18, "CursorM.bmp"},
    {19, "Menue.bmp"},
    {20, "Menueback.bmp"},
    {21, "Stellein.bmp"},
    {22, "Stback.bmp"},
};
// clang-format on

std::string hashText;

[[noreturn]] void failStart(const std::string& text) {
    showMessageBox("Error", text);
    endProgram(1);
}

}  // namespace

// The pointer refers to hashText's own storage, so it holds only until that string is next
// changed.
const char* hashSizeText() { return hashText.c_str(); }

void drawFirstScreenTexts() {
    drawPassTwice([](int) {
        applyStyle({DrawTransparent, DarkBlueColour, GreyColour, "Arial Fett", 12});
        drawText(TopLabelField.x, TopLabelField.y, presentation.ProgramLabel);
        drawText(BottomLabelField.x, BottomLabelField.y, presentation.OpponentLabel);
        applyStyle({DrawTransparent, BlackColour, GreyColour, "Arial", 9});
        drawText(40, 8, HeaderLine);
        applyStyle({DrawTransparent, BlackColour, GreyColour, "Arial Fett", 10});
        // The option states are fixed words, not read from the options; a changed default must be
        // changed here too.
        drawText(InfoOptionField.x, InfoOptionField.y, "Info: Ein");
        drawText(SoundOptionField.x, SoundOptionField.y, "Sound: Aus");
        drawText(NullMoveOptionField.x, NullMoveOptionField.y, "Nullmove: Ein");
        // Drawn whole from x 800; later values replace only the part from x 880. The 10s must
        // match setTimePerMove(10) in startUp.
        drawText(OptionX, TimeControlY, "Bedenkzeit: 10s / Zug");
        drawText(OptionX, HashSizeY, hashText);
    });
}

void setUpStartPosition() {
    core.SideToMove = WhiteToMove;
    game.beginStandardGame();
    std::memcpy(core.Board, StartBoard.data(), 120);
    // The display copy drops the dark-square flag that the engine's Board keeps.
    for (int s = 0; s < 120; ++s) presentation.DisplayBoard[s] = StartBoard[s] & ~DarkSquareFlag;
}

void startUp() {
    // The three input and output systems in order; the first failure stops the chain.
    if (!initSprite()) failStart("Cannot open the screen: " + screenFailure());
    if (!initKeyboard() || !initMouse()) failStart("Cannot read the keyboard and the mouse");

    presentation.ProgramLabel = "KORVANE";
    presentation.OpponentLabel = "GEGNER ";

    // Falls back to smaller tiers when the chosen block cannot be had.
    if (!allocateTableForFreeMemory(freeMemory())) failStart("Not enough memory for the hash tables");
    // Taken after the allocation, because a smaller tier may have been chosen. The shift by 19
    // doubles the half and converts to MiB in one step: a half of 67108864 bytes gives 128.
    presentation.HashMegabytes = uint16_t(table.TTHalfSize >> 19);
    hashText = std::to_string(presentation.HashMegabytes) + " MB f\xFCr Hashtabellen";

    game.resetClockTexts();

    setUpStartPosition();

    // Opened only after the table memory is secured, so a memory failure ends the start before any
    // screen appears.
    if (!openScreen(1024, 768, 16, "Korvane")) failStart("Cannot open the screen: " + screenFailure());

    loadSprite(BackSprite, "Back.jpg");
    displaySprite(BackSprite, 0, 0);
    for (const PictureFile& p : Pictures) {
        loadSprite(p.number, p.file);
        setSpriteTransparentColour(p.number, 0);
    }

    // Clearing and drawing are done twice with a flip after each, so that both buffers hold the
    // same board.
    flipBuffers();
    clearScreen(GreyColour);
    drawBoard();
    flipBuffers();
    clearScreen(GreyColour);
    drawBoard();
    flipBuffers();

    // Must follow the clearing of both buffers, which would wipe the texts out.
    drawFirstScreenTexts();

    game.setTimePerMove(10);

    std::memset(presentation.MovePanel[0], ' ', PanelLineSize);

    recomputePositionState();
    if (!loadRandomTable(dataFilePath("zufzahl.txt").c_str())) showFileMissing();
}

[[noreturn]] void endProgram(int code) {
    // Has to come first, since exitProcess does not return.
    shutdownPlatform();
    exitProcess(code);
}

}  // namespace korvane
