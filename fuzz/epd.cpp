// The first line of a test-position file, read as the menu's test position reads it, then
// handed to the engine as that item does: no check on kings or pawns, so the engine must
// cope with whatever the placement holds.
#include <cstring>

#include "engine/game_state.h"
#include "engine/keys.h"
#include "engine/perft.h"
#include "game/test_positions.h"
#include "search/evaluate.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/ttable.h"
#include "support.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (generateRandomTable(), allocateTable(1u << 19), true);
    (void)once;
    const ParsedPosition p = parseTestPosition(data, size);
    if (!p.ok) return 0;
    fuzz::check(p.idLength >= 0 && p.idLength <= IdTextSize, "id length");
    for (int s = 0; s < 120; ++s)
        if (!isPlayingSquare(s)) fuzz::check(p.Board[s] == EmptyBoard[s], "a byte outside a8..h1 was written");
    // No byte of the id is a line end or a quote: it is the quoted text of the first line.
    for (int i = 0; i < p.idLength; ++i) fuzz::check(p.id[i] != '"' && p.id[i] != '\n' && p.id[i] != '\r', "id byte");

    core = Core{};
    std::memcpy(core.Board, p.Board, 120);
    core.SideToMove = p.whiteToMove ? WhiteToMove : BlackToMove;
    core.WhiteCastled = core.BlackCastled = p.finalSquare;
    recomputePositionState();
    computePositionKey();
    perftDivide(2);
    evaluate();
    clearTable();
    search = SearchState{};
    resetSearchState();
    searchToDepth(3);
    return 0;
}
