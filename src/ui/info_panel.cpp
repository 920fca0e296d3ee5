#include "ui/info_panel.h"

#include <cstring>
#include <string>

#include "engine/game_state.h"
#include "platform/platform.h"
#include "search/search_state.h"
#include "ui/draw.h"
#include "ui/layout.h"
#include "ui/presentation.h"

namespace korvane {

namespace {

constexpr int MoveListY[3] = {665, 685, 705};
constexpr uint32_t FailLowColour = 0x0000DC;
constexpr uint32_t FailHighColour = 0x009000;
constexpr uint32_t HighlightColour = 0x0000C0;
constexpr int ShownMoves = 75;
// Root scores of the side to move when it is mated: 0x0ACF + 2M for a mate in M moves of the
// other side.
constexpr Score MatedScoreLow = 0x0ACF;
constexpr Score MatedScoreHigh = 0x0B00;

std::string bytes(const uint8_t* b, int n) { return textFromBytes(b, n); }

// A square name, or two blanks for a byte that names no playing square.
void writeName(uint8_t* out, Square s) {
    if (s < 120) writeSquareName(out, s);
    else out[0] = out[1] = ' ';
}

std::string announcement(int moves) { return "Matt in " + decimal(unsigned(moves)) + "   "; }

// How many moves of the engine's mate the announcement shows with this score, 0 for none.
int announcedMoves(Score score) {
    // EngineHalted is the halted engine, not a mate distance: after a game that ended on the engine's
    // turn, showing the score again must not announce "Matt in 254".
    if (game.HumanTurn == EngineToPlay)
        return game.EngineIdle > 1 && game.EngineIdle != EngineHalted ? game.EngineIdle - 1 : 0;
    // On the human's turn an announcement on screen follows the search, whose score (the
    // human's side) counts the engine's moves to mate after the human's reply. A search deep
    // enough to see the announced mate that no longer finds one takes it away; a shallower
    // one leaves it standing.
    const int shown = presentation.AnnouncedMate;
    if (shown == 0) return 0;
    if (score >= MatedScoreLow && score < MatedScoreHigh) return (score - MatedScoreLow) / 2;
    return search.Depth[0] > 2 * shown ? 0 : shown;
}

// Draws "Matt in " and the moves in the StatusField, or blanks over the announcement shown (0);
// the new text is padded to cover the old one, and the field is not cleared around it.
void showMateAnnouncement(int moves) {
    Presentation& v = presentation;
    // The engine's turn draws its announcement at every score, as it always has; the
    // human's turn only when the figure changes.
    if (moves == v.AnnouncedMate && (moves == 0 || game.HumanTurn != EngineToPlay)) return;
    std::string text = moves ? announcement(moves) : std::string();
    const std::string older = v.AnnouncedMate ? announcement(v.AnnouncedMate) : std::string();
    v.AnnouncedMate = uint8_t(moves);
    drawPassTwice([&](int round) {
        applyStyle(standardText(BlackColour));
        if (round == 0) {
            const int width = textWidth(older);
            for (int i = 0; i < 64 && textWidth(text) < width; ++i) text += ' ';
        }
        drawText(StatusField.x, StatusField.y, text);
    });
}

}  // namespace

void redrawMoveList() {
    const TextStyle style{DrawOpaque, DarkBlueColour, GreyColour, "Arial", 12};
    std::string lines[3];
    drawPassTwice([&](int round) {
        applyStyle(style);
        for (int l = 0; l < 3; ++l) {
            if (round == 0)
                lines[l] = blankFilled(bytes(presentation.MoveListText + MoveListLineSize * l, 124), "Arial", 12);
            drawText(10, MoveListY[l], lines[l]);
        }
        drawLine(10, 725, 1010, 0);
    });
}

void drawMoveList(const Move* rootMoves) {
    if (game.InfoOff) return;
    std::memset(presentation.MoveListText, ' ', MoveListSize);
    const Colour mover = core.SideToMove == WhiteToMove ? Colour::White : Colour::Black;
    int p = 0;
    for (int i = 0; i < ListSize; ++i) {
        const Move m = rootMoves[i];
        const Square from = moveFrom(m);
        if (from == 0xFF) break;
        writeName(presentation.MoveListText + p, from);
        writeName(presentation.MoveListText + p + 2, decodeToByte(from, moveToByte(m), mover).destination);
        p += 5;
        if (p >= 372) break;
    }
    redrawMoveList();
}

void showSearchLine(bool bestMoveChanged) { showSearchLine(search.PvTable[0], bestMoveChanged); }

void showSearchLine(const Move* pv, bool bestMoveChanged) {
    uint8_t* text = presentation.TextWorkBuffer;
    int p = 0;
    int moves = 0;
    bool full = false;
    for (int i = 0; i <= MaxPly && pv[i] != 0; ++i) {
        const Move m = pv[i];
        const Square from = moveFrom(m);
        writeName(text + p, from);
        // The line holds decoded destinations: no promotion code to take apart.
        writeName(text + p + 2, moveToByte(m));
        p += 4;
        if (++moves == 25) {
            full = true;
            break;
        }
        text[p++] = ' ';
    }
    // After 25 moves nothing more is written; a shorter line is blanked to the end.
    if (!full) std::memset(text + p, ' ', size_t(255 - p));

    if (game.InfoOff) return;
    drawTextTwice(10, 727, bytes(text, 129), standardText(DarkBlueColour), true);
    if (!bestMoveChanged) return;

    const std::string nodes = decimal(search.NodeCount) + " Kn                ";
    text[0] = ' ';
    formatDigits(game.ThinkSeconds, 6);
    const std::string seconds = bytes(text + 1, 6) + " s    ";
    drawFieldsTwice({{&SearchNodesField, nodes}, {&SearchSecondsField, seconds}}, DarkBlueColour);
}

void drawScore(Score score) {
    if (game.InfoOff) return;
    const int mateMoves = announcedMoves(score);

    uint32_t colour = BlackColour;
    char sign = '+';
    if (score == ScoreEqual) sign = ' ';
    else if (score < ScoreEqual) {
        sign = '-';
        colour = RedColour;
        score = Score(0x10000 - score);
    }
    const unsigned v = unsigned(score - ScoreEqual);
    uint8_t* t = presentation.ScoreText;
    t[0] = uint8_t(sign);
    t[1] = uint8_t('0' + v / 10000 % 10);
    t[2] = uint8_t('0' + v / 1000 % 10);
    t[3] = uint8_t('0' + v / 100 % 10);
    t[4] = '.';
    t[5] = uint8_t('0' + v / 10 % 10);
    t[6] = uint8_t('0' + v % 10);
    drawFieldTwice(ScoreField, bytes(t, 7) + "      ", colour);
    showMateAnnouncement(mateMoves);
}

void formatDigits(uint32_t value, int count) {
    uint32_t power = 1;
    for (int i = 1; i < count; ++i) power *= 10;
    uint8_t* buffer = presentation.TextWorkBuffer;
    for (int i = 1; i <= count; ++i, power /= 10) {
        unsigned digit = 0;
        while (value >= power && digit < 255) {
            value -= power;
            ++digit;
        }
        // A value of ten or more of the highest power runs past '9', as counted.
        const bool last = i == count;
        buffer[i] = (!last && digit == 0 && buffer[i - 1] == ' ') ? uint8_t(' ') : uint8_t('0' + digit);
    }
}

void showWindow(Score alpha, Score beta) {
    if (game.InfoOff) return;
    auto field = [](Score bound) {
        const unsigned d = bound >= ScoreEqual ? unsigned(bound - ScoreEqual) : unsigned(ScoreEqual - bound);
        return std::pair{decimal(d) + "         ", bound >= ScoreEqual ? BlackColour : RedColour};
    };
    // Pairs, not structured bindings: clang 14 (the fuzz build) cannot capture those.
    const auto a = field(alpha), b = field(beta);
    drawPassTwice([&](int) {
        applyStyle(fieldStyle(AlphaField, a.second));
        replaceText(AlphaField, "a = " + a.first);
        applyStyle(fieldStyle(BetaField, b.second));
        replaceText(BetaField, "b = " + b.first);
    });
}

void showMoveCounter(int k, int total) {
    presentation.CounterTotal = total;
    std::string s = k < 10 ? "  " : "";
    s += decimal(unsigned(k)) + " / " + decimal(unsigned(total)) + "   ";
    drawFieldTwice(MoveCounterField, s, DarkBlueColour);
}

// " 1 " over the place number leaves the "/ total" standing. The counter field is cleared as a
// whole before a text, so the whole counter is drawn again with place 1.
void showNewBestCounter() {
    if (presentation.CounterTotal > 0) showMoveCounter(1, presentation.CounterTotal);
    else drawFieldTwice(MoveCounterField, " 1 ", DarkBlueColour);
}

void showFailLow() {
    if (game.InfoOff) return;
    drawFieldTwice(FailArrowField, "\xEA", FailLowColour);
}

void showFailHigh() {
    if (game.InfoOff) return;
    drawFieldTwice(FailArrowField, "\xE9", FailHighColour);
}

void highlightRootMove(int index) {
    if (game.InfoOff != InfoShown || index < 0 || index >= ShownMoves) return;
    Presentation& v = presentation;
    const TextStyle style{DrawOpaque, DarkBlueColour, GreyColour, "Arial", 12};
    if (v.HighlightLength) drawTextTwice(v.HighlightX, v.HighlightY, bytes(v.HighlightText, v.HighlightLength), style);

    const int lineIndex = index / 25;
    const uint8_t* lineStart = v.MoveListText + MoveListLineSize * lineIndex;
    const int column = (index % 25) * 5;
    std::memcpy(v.HighlightText, lineStart + column, 4);
    v.HighlightLength = 4;
    v.HighlightY = MoveListY[lineIndex];
    const std::string text = bytes(v.HighlightText, 4);
    drawPassTwice([&](int round) {
        applyStyle({DrawOpaque, HighlightColour, GreyColour, "Arial", 12});
        if (round == 0) v.HighlightX = 10 + textWidth(bytes(lineStart, column));
        drawText(v.HighlightX, v.HighlightY, text);
    });
}

void forgetHighlight() { presentation.HighlightLength = 0; }

void setTextWork(uint8_t fill, int length, const uint8_t* text, int textLength) {
    std::memset(presentation.TextWorkBuffer, fill, size_t(length));
    if (text) std::memcpy(presentation.TextWorkBuffer, text, size_t(textLength));
}

void blankScoreText() { std::memset(presentation.ScoreText, ' ', sizeof presentation.ScoreText); }

void forgetMateAnnouncement() { presentation.AnnouncedMate = 0; }

void clearSearchFigures() {
    Presentation& v = presentation;
    std::memset(v.MoveListText, ' ', MoveListSize);
    v.HighlightLength = 0;
    const Move none = 0;
    showSearchLine(&none, false);
    if (game.InfoOff) return;
    redrawMoveList();
    drawFieldTwice(AlphaField, "", BlackColour, true);
}

void showGameEndStatus(const std::string& message, uint32_t colour) {
    Presentation& v = presentation;
    forgetMateAnnouncement();
    // Filled to the screen edge: no field of the search that went before stays in the line.
    if (!game.InfoOff)
        drawFieldTwice(ScoreField, bytes(v.ScoreText, 7), v.ScoreText[0] == '-' ? RedColour : BlackColour, true);
    drawFieldTwice(StatusField, message, colour, true);
}

}  // namespace korvane
