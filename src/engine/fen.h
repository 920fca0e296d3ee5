// FEN in and out, for tools and tests. Reading sets up the model by one fixed convention:
// dark-square flags everywhere, MovedFlag on pieces off their start squares and on kings and
// rooks whose castling rights the FEN denies, the en-passant square as the last double step.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// On success the model holds the position at Ply 0 and "" is returned; the game ply
// (2 x (move number - 1), + 1 with Black to move) and the halfmove clock go to the optional
// outputs. On failure the model is unchanged and the error is returned.
std::string loadFen(std::string_view fen, int* gamePly = nullptr, int* halfmoveClock = nullptr);
std::string toFen(int gamePly = 0);

// The piece type of a FEN letter of either case, NoPiece for any other character.
int pieceTypeOfLetter(char c);

}  // namespace korvane
