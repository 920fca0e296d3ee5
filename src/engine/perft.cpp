/*
 * Counts legal move sequences by playing each pseudo-legal move, testing the mover's king and
 * taking the move back. perft returns the total and perftDivide the share of each root move, both
 * with the plain hints in place while they run. moveToUci turns a move word into text.
 */
#include "engine/perft.h"

#include "engine/movegen.h"

namespace korvane {

namespace {

// The list of every ply is generated with both stages and no ordering hints that could
// differ between runs: the search's hints are set aside while perft runs.
class WithoutSearchHints {
public:
    WithoutSearchHints() : saved_(orderingHints) { orderingHints = NoOrderingHints; }
    ~WithoutSearchHints() { orderingHints = saved_; }
    WithoutSearchHints(const WithoutSearchHints&) = delete;
    WithoutSearchHints& operator=(const WithoutSearchHints&) = delete;

private:
    OrderingHints saved_;
};

void prepareNode() {
    // A request left in this slot would put a null move into the list and into the count.
    core.NullMoveSlot = NullMoveNotAsked;
    generateCapturesForSideToMove();
}

uint64_t countLeaves(int depth) {
    prepareNode();
    uint64_t nodes = 0;
    while (pickMoveForSideToMove()) {
        if (!moverLeftKingInCheck()) nodes += depth == 1 ? 1 : countLeaves(depth - 1);
        unmakeLastMove();
    }
    return nodes;
}

}  // namespace

uint64_t perft(int depth) {
    if (depth <= 0) return 1;
    const WithoutSearchHints plain;
    return countLeaves(depth);
}

std::vector<std::pair<Move, uint64_t>> perftDivide(int depth) {
    std::vector<std::pair<Move, uint64_t>> result;
    if (depth <= 0) return result;
    const WithoutSearchHints plain;
    prepareNode();
    const int p = core.Ply;
    while (pickMoveForSideToMove()) {
        // pickMove has raised ListBase by ListSize and left the cursor one past the move it
        // played, so both are taken back here to find its word.
        const Move m = core.MoveListArea[core.ListBase - ListSize + core.PickCursor[p] - 1];
        if (!moverLeftKingInCheck()) result.emplace_back(m, depth == 1 ? 1 : countLeaves(depth - 1));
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
