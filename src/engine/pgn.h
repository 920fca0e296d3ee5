// The game record as PGN: every stored half-move in standard algebraic notation with English
// piece letters, read from the record lines (the position before and after each half-move),
// never from the German text on screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct PgnTags {
    std::string event = "?", site = "?", date = "????.??.??", round = "-";
    std::string white = "?", black = "?";
    std::string timeControl;  // left out when empty
};

struct PgnHalfMove {
    int line;         // record line of the position after the half-move
    bool white;       // the mover
    std::string san;  // "e4", "Nbd7", "exd6", "O-O-O", "e8=Q+", "Qh5#"
};

// A stretch of the record in which White and Black take turns. The menu can hand the move to
// the other side without a move; the record then goes on in a new stretch, which PGN can only
// hold as a game of its own.
struct PgnStretch {
    std::string fen;   // the position it starts from; empty for the standard start position
    int startPly = 0;  // 2 x (move number - 1), + 1 when Black moves first
    std::vector<PgnHalfMove> moves;
};

struct RecordAsPgn {
    std::vector<PgnStretch> stretches;
    int halfMoves = 0;
    bool mate = false;        // the side to move after the latest half-move is mated
    bool whiteToMove = true;  // after the latest half-move
};

// Reads record lines 0 .. MoveRecordOffset / 144 - 1. The engine core serves for the legal
// moves and is restored afterwards, so this may run from inside a search.
RecordAsPgn readRecordAsPgn();

// The PGN text of the record: one game per stretch (the earlier ones end unfinished), each
// with the Seven Tag Roster, TimeControl, and SetUp/FEN when it does not begin at the start
// position. `comments[line]`, when given and not empty, follows the half-move of that line in
// braces. Ends with a blank line, ready to be appended to a file.
std::string pgnText(const RecordAsPgn& record, const PgnTags& tags, std::string_view result,
                    const std::vector<std::string>& comments = {});

}  // namespace korvane
