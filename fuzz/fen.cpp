// FEN as "position fen" gives it: any text either loads or is refused with the model as it
// was; a loaded position writes out as a FEN that loads into the same position again.
#include <cstring>
#include <string_view>

#include "engine/fen.h"
#include "engine/keys.h"
#include "engine/perft.h"
#include "search/evaluate.h"
#include "support.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (generateRandomTable(), true);
    (void)once;
    setStartPosition();
    computePositionKey();
    const Core before = core;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int ply = -1, clock = -1;
    const std::string error = loadFen(text, &ply, &clock);
    if (!error.empty()) {
        fuzz::check(std::memcmp(&before, &core, sizeof core) == 0, "a refused FEN changed the model: " + error);
        return 0;
    }
    fuzz::check(ply >= 0 && clock >= 0, "counters of a loaded FEN");
    const std::string written = toFen(ply);
    const Core loaded = core;
    int ply2 = -1;
    const std::string again = loadFen(written, &ply2);
    fuzz::check(again.empty(), "the written FEN " + written + " is refused: " + again);
    fuzz::check(toFen(ply2) == written, "the written FEN " + written + " reads back as " + toFen(ply2));
    fuzz::check(std::memcmp(loaded.Board, core.Board, sizeof core.Board) == 0, "the board of " + written);
    fuzz::check(loaded.PositionKey.low == core.PositionKey.low && loaded.PositionKey.high == core.PositionKey.high,
                "the key of " + written);
    // The engine must cope with every position the command accepts.
    perftDivide(2);
    evaluate();
    return 0;
}
