// "zufzahl.txt", the random numbers of the position keys, read from a file as at start-up:
// any content (short, long, empty) gives a table with which the key kept move by move on the
// game board equals the key computed from the placement, through castling on both sides, en
// passant, captures and a promotion.
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_state.h"
#include "engine/keys.h"
#include "support.h"
#include "uci/replay.h"

using namespace korvane;

namespace {

constexpr const char* Game =
    "e2e4 d7d5 e4e5 f7f5 e5f6 a7a6 f1b5 c8d7 f6g7 b8c6 g7h8q e7e5 g1e2 d8e7 e1g1 e8c8 a2a3 d7h3 a3a4 e7g5";

std::string scratchFile() {
    char name[] = "/tmp/korvane-fuzz-zufzahl-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) fuzz::fail("no temporary file");
    ::close(fd);
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = scratchFile();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fuzz::fail("cannot write " + path);
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    // The game's moves do not depend on the keys: found once.
    static const std::vector<std::pair<std::string, Move>> moves = [] {
        std::vector<std::pair<std::string, Move>> found;
        game = GameState{};
        setStartPosition();
        startGameRecord(0, 0);
        std::istringstream words(Game);
        for (std::string text; words >> text;) {
            const Move m = findLegalMove(text);
            fuzz::check(m != 0, "not legal: " + text);
            found.emplace_back(text, m);
            playRecordedGameMove(m);
        }
        return found;
    }();
    game = GameState{};
    setStartPosition();
    fuzz::check(loadRandomTable(path.c_str()), "the file was not read");
    startGameRecord(0, 0);
    for (const auto& [text, m] : moves) {
        playRecordedGameMove(m);
        const KeyPair kept = core.PositionKey;
        computePositionKey();
        fuzz::check(kept.low == core.PositionKey.low && kept.high == core.PositionKey.high, "key after " + text);
    }
    return 0;
}
