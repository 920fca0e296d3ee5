// Typing on the German layout: one character per press, the three layers, Backspace and
// Delete, and a seeded random run of keyboard states.
#include "game/text_input.h"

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

TEST_F(TextInputTest, KeyMapFollowsTheLayoutTableInOrder) {
    ASSERT_EQ(textInput.KeyMapCount, 64);
    struct Row {
        int index;
        KeyMapping row;
    };
    const Row rows[] = {
        {0, {0x39, 0x20, 0x20, 0}},   {2, {0x03, '2', '"', 0xB2}}, {11, {0x0C, 0xDF, '?', '\\'}},
        {15, {0x12, 'e', 'E', 0x80}}, {18, {0x15, 'z', 'Z', 0}},   {23, {0x1A, 0xFC, 0xDC, 0}},
        {38, {0x2C, 'y', 'Y', 0}},    {48, {0x56, '<', '>', '|'}}, {62, {0x53, ',', 0, 0}},
        {63, {0xB5, '/', 0, 0}},
    };
    for (const Row& r : rows) {
        const KeyMapping& k = textInput.KeyMap[r.index];
        EXPECT_EQ(k.keyCode, r.row.keyCode) << r.index;
        EXPECT_EQ(k.plain, r.row.plain) << r.index;
        EXPECT_EQ(k.shifted, r.row.shifted) << r.index;
        EXPECT_EQ(k.altGr, r.row.altGr) << r.index;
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
