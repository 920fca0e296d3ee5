// The name of a test position, typed at the menu's prompt: the input's bytes are key
// readings (a key code and Shift, AltGr or a second key held with it), then Return. Whatever
// is typed, the program reads test positions only from "tests" in the working directory:
// next to it lie positions whose id says where they are, and the loaded id must never be one
// of those.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/keys.h"
#include "game/game_control.h"
#include "game/test_positions.h"
#include "game/text_input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/search_state.h"
#include "support.h"
#include "ui/presentation.h"

using namespace korvane;
namespace fs = std::filesystem;

namespace {

const std::string Line = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - id \"";

void write(const fs::path& file, const std::string& id) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << Line << id << "\";\n";
}

// A working directory with tests/ and, around it, files the name must not reach.
void makeFolders() {
    const fs::path root = fs::temp_directory_path() / ("korvane-fuzz-names-" + std::to_string(::getpid()));
    fs::remove_all(root);
    write(root / "run" / "tests" / "a.epd", "inside");
    write(root / "run" / "tests" / "Wac001.EPD", "inside");
    write(root / "run" / "tests" / "sub" / "b.epd", "below");
    write(root / "run" / "outside.epd", "outside");
    write(root / "run" / "tests.epd", "outside");
    write(root / "secret.epd", "outside");
    fs::current_path(root / "run");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        makeFolders();
        headless::reset();
        if (!openScreen(1024, 768, 16, "Korvane")) fuzz::fail("no headless screen");
        generateRandomTable();
        return true;
    }();
    (void)once;
    headless::clearTextLog();
    headless::clearSpriteLog();
    game = GameState{};
    presentation = Presentation{};
    search = SearchState{};
    driver = DriverState{};
    textInput = TextInputState{};
    testPositions = TestPositionState{};
    control = GameControl{};
    fillKeyMap();
    setStartPosition();

    size_t at = 0;
    headless::setKeyboardFeeder([&](std::vector<int>& keys) {
        keys.clear();
        if (at + 1 >= size) {
            keys.push_back(KeyReturn);
            at = size + 1;  // Return, then keys up
            return true;
        }
        const uint8_t how = data[at], code = data[at + 1];
        at += 2;
        if (how & 1) keys.push_back(KeyLeftShift);
        if (how & 2) keys.push_back(KeyRightAlt);
        if (how & 4 && at < size) keys.push_back(data[at]);  // a key held with it
        keys.push_back(code);
        return true;
    });
    const bool loaded = loadTestPosition();
    headless::setKeyboardFeeder(nullptr);
    if (loaded) {
        const std::string id(reinterpret_cast<const char*>(presentation.TextWorkBuffer), 6);
        fuzz::check(id == "inside", "a test position from outside tests: \"" + id + "\"");
    }
    return 0;
}
