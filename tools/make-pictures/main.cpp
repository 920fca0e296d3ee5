// make-pictures OUTDIR [ICON...]: writes the program's pictures and zufzahl.txt into OUTDIR, and
// the desktop icon (128 x 128) to each ICON: a PNG, or a Windows icon file for a name ending in
// ".ico".
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "fonts.h"
#include "image.h"
#include "pictures.h"
#include "pieces.h"

using namespace pictures;

namespace {

// Gathers the numbers in memory and writes them in one call, four bytes each and with no
// separators, so 3168 numbers make 12672 bytes. 0x12345678 goes out as 78 56 34 12.
void writeNumbers(const std::string& path) {
    std::string bytes;
    for (uint32_t n : positionKeyNumbers())
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(n >> shift));  // little-endian
    // Binary mode despite the .txt name: in text mode Windows would put a carriage return before
    // each byte of value 10 and shift all that follows.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // reports buffered data that fails to reach the disk.
    if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

// Gives the stem of a piece's file name; main adds W for White or S for Black, as in KnightS.bmp.
const char* pieceName(PieceType t) {
    switch (t) {
        case PieceType::King: return "King";
        case PieceType::Queen: return "Queen";
        case PieceType::Rook: return "Rook";
        case PieceType::Bishop: return "Bishop";
        case PieceType::Knight: return "Knight";
        case PieceType::Pawn: return "Pawn";
    }
    return "";
}

}  // namespace

// Returns 2 for a missing OUTDIR, 1 for an exception and 0 on success. The first exception ends
// the run, and pictures already written stay.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-pictures OUTDIR [ICON...]\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    try {
        Fonts fonts;
        PieceRenderer pieces(fonts);
        writeJpeg(dir + "Back.jpg", drawSplash(fonts, pieces), 90);
        writeJpeg(dir + "Board.jpg", drawBoard(), 92);
        for (PieceType t : AllPieceTypes) {
            writeBmp(dir + pieceName(t) + "W.bmp", drawPiece(pieces, t, Side::White));
            writeBmp(dir + pieceName(t) + "S.bmp", drawPiece(pieces, t, Side::Black));
        }
        writeBmp(dir + "Cursor.bmp", drawBoardPointer());
        writeBmp(dir + "Umwandlungw.bmp", drawPromotion(pieces, Side::White));
        writeBmp(dir + "Umwandlungs.bmp", drawPromotion(pieces, Side::Black));
        writeBmp(dir + "CursorM.bmp", drawMenuPointer());
        writeBmp(dir + "Menue.bmp", drawMenu(fonts));
        writeBmp(dir + "Menueback.bmp", drawMenuBack());
        writeBmp(dir + "Stellein.bmp", drawPalette(fonts, pieces));
        writeBmp(dir + "Stback.bmp", drawPaletteBack());
        writeNumbers(dir + "zufzahl.txt");
        // Icon paths are used as given, not placed under OUTDIR.
        for (int i = 2; i < argc; ++i) writeIcon(argv[i], pieces, 128);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
