#include "engine/perft.h"

#include "engine/movegen.h"
#include "search/search_state.h"

namespace korvane {

namespace {

// The list of every ply is generated with both stages and no ordering hints that could
// differ between runs: positive depth, no null move.
void prepareNode() {
    search.Depth[core.Ply] = 1;
    core.NullMoveSlot = 0;
    generateCapturesForSideToMove();
}

}  // namespace

uint64_t perft(int depth) {
    if (depth <= 0) return 1;
    prepareNode();
    uint64_t nodes = 0;
    while (pickMoveForSideToMove()) {
        if (!moverLeftKingInCheck()) nodes += depth == 1 ? 1 : perft(depth - 1);
        unmakeLastMove();
    }
    return nodes;
}

std::vector<std::pair<Move, uint64_t>> perftDivide(int depth) {
    std::vector<std::pair<Move, uint64_t>> result;
    if (depth <= 0) return result;
    prepareNode();
    const int p = core.Ply;
    while (pickMoveForSideToMove()) {
        const Move m = core.MoveListArea[core.ListBase - ListSize + core.PickCursor[p] - 1];
        if (!moverLeftKingInCheck()) result.emplace_back(m, perft(depth - 1));
        unmakeLastMove();
    }
    return result;
}

std::string moveToUci(Move m, Colour mover) {
    if (m == NullMove) return "0000";
    const Square from = moveFrom(m);
    const DecodedTo to = decodeToByte(from, moveToByte(m), mover);
    auto name = [](Square s) { return std::string{char('a' + fileOf(s) - 1), char('0' + rankOf(s))}; };
    std::string text = name(from) + name(to.destination);
    if (to.promotion) text += " pnbrqk"[to.promotion];
    return text;
}

}  // namespace korvane
