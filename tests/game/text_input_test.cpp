// Typing on the German layout: one character per press, the three layers, Backspace and
// Delete, and a seeded random run of keyboard states.
#include "game/text_input.h"

#include <iterator>
#include <random>

#include "menu_fixture.h"

namespace korvane::testing {
namespace {

using TextInputTest = GameUnitTest;

// One keyboard reading with these keys down, then the text after it.
std::string pass(const std::string& text, std::initializer_list<int> keys) {
    headless::queueKeys(keys);
    examineKeyboard();
    return readTextInput(text);
}

// The German layout, row by row: key code, plain, with Shift, with AltGr (0: no character).
constexpr KeyMapping LayoutTable[] = {
    {0x39, 0x20, 0x20, 0},    {0x02, 0x31, 0x21, 0},    {0x03, 0x32, 0x22, 0xB2}, {0x04, 0x33, 0xA7, 0xB3},
    {0x05, 0x34, 0x24, 0},    {0x06, 0x35, 0x25, 0},    {0x07, 0x36, 0x26, 0},    {0x08, 0x37, 0x2F, 0x7B},
    {0x09, 0x38, 0x28, 0x5B}, {0x0A, 0x39, 0x29, 0x5D}, {0x0B, 0x30, 0x3D, 0x7D}, {0x0C, 0xDF, 0x3F, 0x5C},
    {0x0D, 0xB4, 0x60, 0},    {0x10, 0x71, 0x51, 0x40}, {0x11, 0x77, 0x57, 0},    {0x12, 0x65, 0x45, 0x80},
    {0x13, 0x72, 0x52, 0},    {0x14, 0x74, 0x54, 0},    {0x15, 0x7A, 0x5A, 0},    {0x16, 0x75, 0x55, 0},
    {0x17, 0x69, 0x49, 0},    {0x18, 0x6F, 0x4F, 0},    {0x19, 0x70, 0x50, 0},    {0x1A, 0xFC, 0xDC, 0},
    {0x1B, 0x2B, 0x2A, 0x7E}, {0x1E, 0x61, 0x41, 0},    {0x1F, 0x73, 0x53, 0},    {0x20, 0x64, 0x44, 0},
    {0x21, 0x66, 0x46, 0},    {0x22, 0x67, 0x47, 0},    {0x23, 0x68, 0x48, 0},    {0x24, 0x6A, 0x4A, 0},
    {0x25, 0x6B, 0x4B, 0},    {0x26, 0x6C, 0x4C, 0},    {0x27, 0xF6, 0xD6, 0},    {0x28, 0xE4, 0xC4, 0},
    {0x29, 0x5E, 0xB0, 0},    {0x2B, 0x23, 0x27, 0},    {0x2C, 0x79, 0x59, 0},    {0x2D, 0x78, 0x58, 0},
    {0x2E, 0x63, 0x43, 0},    {0x2F, 0x76, 0x56, 0},    {0x30, 0x62, 0x42, 0},    {0x31, 0x6E, 0x4E, 0},
    {0x32, 0x6D, 0x4D, 0xB5}, {0x33, 0x2C, 0x3B, 0},    {0x34, 0x2E, 0x3A, 0},    {0x35, 0x2D, 0x5F, 0},
    {0x56, 0x3C, 0x3E, 0x7C}, {0x37, 0x2A, 0, 0},       {0x47, 0x37, 0, 0},       {0x48, 0x38, 0, 0},
    {0x49, 0x39, 0, 0},       {0x4A, 0x2D, 0, 0},       {0x4B, 0x34, 0, 0},       {0x4C, 0x35, 0, 0},
    {0x4D, 0x36, 0, 0},       {0x4E, 0x2B, 0, 0},       {0x4F, 0x31, 0, 0},       {0x50, 0x32, 0, 0},
    {0x51, 0x33, 0, 0},       {0x52, 0x30, 0, 0},       {0x53, 0x2C, 0, 0},       {0xB5, 0x2F, 0, 0}};

TEST_F(TextInputTest, KeyMapFollowsTheLayoutTableInOrder) {
    static_assert(std::size(LayoutTable) == 64);
    ASSERT_EQ(textInput.KeyMapCount, 64);
    for (int i = 0; i < 64; ++i) {
        const KeyMapping& k = textInput.KeyMap[i];
        const KeyMapping& r = LayoutTable[i];
        EXPECT_EQ(k.keyCode, r.keyCode) << "row " << i + 1;
        EXPECT_EQ(k.plain, r.plain) << "row " << i + 1;
        EXPECT_EQ(k.shifted, r.shifted) << "row " << i + 1;
        EXPECT_EQ(k.altGr, r.altGr) << "row " << i + 1;
    }
    addKeyMapping(0x01, 'x', 'X', 0);  // a 65th row is not kept
    EXPECT_EQ(textInput.KeyMapCount, 64);
}

TEST_F(TextInputTest, AHeldKeyGivesOneCharacterPerPress) {
    std::string t;
    for (int i = 0; i < 5; ++i) t = pass(t, {0x1E});
    EXPECT_EQ(t, "a");
    t = pass(t, {});
    t = pass(t, {0x1E});
    EXPECT_EQ(t, "aa");
}

TEST_F(TextInputTest, LayersShiftAltGrAndKeysWithoutACharacter) {
    struct Case {
        std::initializer_list<int> keys;
        const char* typed;
    };
    const Case cases[] = {
        {{0x03}, "2"},
        {{KeyLeftShift, 0x03}, "\""},
        {{KeyRightShift, 0x03}, "\""},
        {{KeyRightAlt, 0x03}, "\xB2"},
        {{KeyLeftShift, KeyRightAlt, 0x03}, "\xB2"},  // AltGr wins
        {{KeyRightAlt, 0x11}, ""},                    // W has no AltGr character
        {{KeyLeftShift, 0x47}, ""},                   // nor a keypad key a shifted one
        {{0x15}, "z"},                                // the key named Y is the German z
        {{0x30, 0x1E}, "ab"},                         // table order, whatever the press order
        {{0x1C}, ""},                                 // Return
        {{KeyEscape}, ""},
        {{0xC8}, ""},  // cursor up
    };
    for (const Case& c : cases) {
        textInput.HeldKeyCount = 0;
        pass("", {});
        EXPECT_EQ(pass("", c.keys), c.typed);
    }
}

TEST_F(TextInputTest, BackspaceAndDelete) {
    EXPECT_EQ(pass("wac", {0x1E, KeyBackspace}), "wac");  // the a appended, then removed
    EXPECT_EQ(pass("wac", {}), "wac");
    EXPECT_EQ(pass("wac", {KeyBackspace}), "wa");
    EXPECT_EQ(pass("wa", {KeyBackspace}), "wa");  // held: once per press
    EXPECT_EQ(pass("", {}), "");
    EXPECT_EQ(pass("", {KeyBackspace}), "");
    EXPECT_EQ(pass("wac001", {KeyDelete}), "");
}

TEST_F(TextInputTest, KeyPressedOnceCountsAgainOnlyAfterARelease) {
    headless::queueKeys({0x10});
    examineKeyboard();
    EXPECT_TRUE(keyPressedOnce(0x10));
    EXPECT_FALSE(keyPressedOnce(0x10));
    EXPECT_FALSE(keyPressedOnce(0x11));  // not down
    pass("", {});                        // released: forgotten
    headless::queueKeys({0x10});
    examineKeyboard();
    EXPECT_TRUE(keyPressedOnce(0x10));
}

// Random keyboard states: the text grows by at most one character per newly pressed key,
// never holds a zero byte, and the held-key list stays a set of keys that are down.
TEST_F(TextInputTest, RandomKeyboardStates) {
    std::mt19937 random(20261218);
    std::vector<int> codes;
    for (int i = 0; i < KeyMapRows; ++i) codes.push_back(int(textInput.KeyMap[i].keyCode));
    for (int c : {KeyLeftShift, KeyRightShift, KeyRightAlt, KeyBackspace, KeyDelete, 0x1C, 0x01, 0xFF, 0x00})
        codes.push_back(c);
    std::string text;
    for (int n = 0; n < 100'000; ++n) {
        std::vector<int> down;
        const int count = int(random() % 5);
        for (int i = 0; i < count; ++i) down.push_back(codes[random() % codes.size()]);
        headless::queueKeys(down);
        examineKeyboard();
        const size_t before = text.size();
        text = readTextInput(text);
        ASSERT_LE(text.size(), before + size_t(count));
        ASSERT_EQ(text.find('\0'), std::string::npos);
        for (int i = 0; i < textInput.HeldKeyCount; ++i) {
            ASSERT_TRUE(keyDown(textInput.HeldKeys[i]));
            for (int j = 0; j < i; ++j) ASSERT_NE(textInput.HeldKeys[i], textInput.HeldKeys[j]);
        }
        if (text.size() > 1000) text.clear();
    }
}

}  // namespace
}  // namespace korvane::testing
