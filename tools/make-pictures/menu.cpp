// The menu strip: every item painted exactly where the program looks for its click, on the
// screen's own grey so that the prompts the program writes into the strip blend in.
#include <string>
#include <tuple>
#include <vector>

#include "layout.h"
#include "pictures.h"
#include "text.h"

namespace pictures {

namespace {

using layout::Span;

// Decides how drawMenu paints a zone: a Button gets a face with its text centred, a Caption gets
// text alone on the grey, and On and Off get a face with a mark in place of the text.
enum class Kind { Button, Caption, On, Off };

// The span is in screen coordinates with both ends included; row must be a valid index of
// MenuRows.
struct Zone {
    Span x;
    int row;  // 0..3
    std::string text;
    Kind kind = Kind::Button;
};

// Built once and returned by reference, so a zone keeps its address; drawMenu relies on that to
// skip a zone when comparing it with its neighbours.
const std::vector<Zone>& menuZones() {
    using namespace layout;
    static const std::vector<Zone> zones{
        {MenuColumnA, 0, "Menü schließen"},
        {{20, 39}, 1, "Weiß"},  // the program's colour
        {{40, 100}, 1, "Schwarz"},
        {MenuColumnA, 2, "Sofort ziehen"},
        {MenuColumnA, 3, "Beenden"},
        {MenuColumnB, 0, "Brett drehen"},
        {MenuColumnB, 1, "Aufstellung"},
        {MenuColumnC, 0, "Neue Partie"},
        {MenuColumnC, 2, "Zug zurück"},
        {{208, 221}, 3, "W"},  // side to move
        {{236, 245}, 3, "S"},
        {{248, 272}, 3, "zieht", Kind::Caption},
        {MenuColumnD, 0, "Teststellung laden"},
        {{409, 458}, 0, "Nullmove", Kind::Caption},
        {{463, 470}, 0, "", Kind::On},
        {{487, 496}, 0, "", Kind::Off},
        {{409, 430}, 1, "Info", Kind::Caption},
        {{434, 441}, 1, "", Kind::On},
        {{458, 466}, 1, "", Kind::Off},
        {{409, 448}, 2, "Sound", Kind::Caption},
        {{452, 459}, 2, "", Kind::On},
        {{476, 484}, 2, "", Kind::Off},
        {MenuColumnF, 0, "Analyse"},
        {MenuColumnF, 1, "5Min.Blitz"},
        {MenuColumnF, 2, "60Min.Partie"},
    };
    return zones;
}

// Moves spans from screen to strip coordinates. The ends stay inclusive, so 20..39 remains 20
// columns wide.
Box toPicture(Span x, Span y) {
    using namespace layout;
    return {x.first - MenuX, y.first - MenuY, x.last - MenuX, y.last - MenuY};
}

}  // namespace

Image drawMenu(Fonts& fonts) {
    using namespace layout;
    const Rgb face{232, 234, 240}, faceShade{212, 216, 226}, onColour{0, 120, 20}, offColour{190, 20, 20},
        help{56, 56, 64}, rule{140, 140, 156};
    Image img(MenuWidth, MenuHeight, ScreenGrey);
    FT_Face regular = fonts.face("Liberation Sans");
    FT_Face bold = fonts.face("Liberation Sans:bold");
    FT_Face symbols = fonts.face("DejaVu Sans:bold");

    // Labels in four sets, each at its own size: the items, the two colour choices of the first
    // column, the narrow side-to-move row, and the switch marks.
    std::vector<Label> labels, colours, sides, marks;
    // drawLabels gives one size to a whole set, so a tight label would shrink all the others in
    // it. Row and span pick the set, for captions as well as buttons.
    auto setFor = [&](const Zone& z) -> std::vector<Label>& {
        if (z.row == 1 && z.x.last <= MenuColumnA.last) return colours;
        if (z.row == 3 && z.x.first >= MenuColumnC.first && z.x.last <= MenuColumnC.last) return sides;
        return labels;
    };
    for (const Zone& z : menuZones()) {
        Box box = toPicture(z.x, MenuRows[z.row]);
        if (z.kind == Kind::Caption) {
            setFor(z).push_back({z.text, box, Align::Left, ProgramBlue});
            continue;
        }
        // Neighbouring zones keep a column of grey between their faces, taken from the wider one.
        for (const Zone& other : menuZones()) {
            if (&other == &z || other.row != z.row || other.kind == Kind::Caption) continue;
            const int width = z.x.last - z.x.first, otherWidth = other.x.last - other.x.first;
            // Only touching zones are trimmed, and just one of the two gives way. For 20..39
            // beside 40..100 the widths compare as 19 and 60: the left keeps its face and the
            // right one starts at 41, leaving column 40 grey. At equal widths, >= here and > below
            // make the left zone give way, so the gap stays one column.
            if (other.x.first == z.x.last + 1 && width >= otherWidth) --box.x1;
            if (other.x.last + 1 == z.x.first && width > otherWidth) ++box.x0;
        }
        // Set after the trimming, since it replaces x0 outright. Only the painted face moves; the
        // zone's span is untouched.
        if (z.x.first == MenuColumnA.first) box.x0 = MenuColumnAFaceFirst - MenuX;
        img.fill(box.x0, box.y0, box.x1, box.y1, face);
        // The shade goes over the face's last row and last column, so it must follow the fill.
        img.fill(box.x0, box.y1, box.x1, box.y1, faceShade);
        img.fill(box.x1, box.y0, box.x1, box.y1, faceShade);
        if (z.kind == Kind::Button) {
            setFor(z).push_back({z.text, box, Align::Centre, ProgramBlue});
        } else {
            const bool on = z.kind == Kind::On;
            marks.push_back({on ? "\u2713" : "\u2717", box, Align::Centre, on ? onColour : offColour, symbols});
        }
    }
    // All faces are down by now, so none can cover a label. Each call throws if its set does not
    // fit even at the smallest size.
    drawLabels(img, regular, labels, 12, 8);
    drawLabels(img, regular, colours, 12, 8);
    drawLabels(img, regular, sides, 12, 8);
    drawLabels(img, symbols, marks, 11, 7);

    // Column headings above the first row, where the pointer cannot go.
    struct Heading {
        Span x;
        const char* text;
    };
    const Heading headings[] = {{MenuColumnA, "KORVANE"},      {MenuColumnB, "Brett"},    {MenuColumnC, "Partie"},
                                {MenuColumnD, "Teststellung"}, {MenuColumnE, "Optionen"}, {MenuColumnF, "Bedenkzeit"}};
    std::vector<Label> heads;
    for (const Heading& h : headings)
        heads.push_back({h.text, toPicture(h.x, {2, 13}), Align::Left, ProgramBlue, bold});
    drawLabels(img, bold, heads, 12, 8);
    img.fill(MenuColumnA.first - MenuX, 15, MenuColumnF.last - MenuX, 15, rule);

    // A short key to the marks, right of the items, clear of the prompt line at y 80.
    const int helpX = 624 - MenuX;
    img.fill(helpX - 12, MenuRows[0].first, helpX - 12, MenuRows[3].last, rule);
    const int helpSize = 11;
    // Eight pixels below the row's top, measured within the strip, so each help line sits level
    // with a row of items.
    auto baseline = [&](int row) { return MenuRows[row].first - MenuY + 8; };
    drawText(img, regular, helpSize, "Menüpunkt mit der linken Maustaste wählen", helpX, baseline(0), help);
    drawText(img, regular, helpSize, "KORVANE Weiß / Schwarz: die Farbe des Programms", helpX, baseline(1), help);
    drawText(img, regular, helpSize, "W / S zieht: wer in der Stellung am Zug ist", helpX, baseline(2), help);
    int x = helpX;
    for (auto [mark, colour, text] :
         {std::tuple{"\u2713", onColour, " schaltet ein,   "}, std::tuple{"\u2717", offColour, " schaltet aus"}}) {
        drawText(img, symbols, helpSize - 1, mark, x, baseline(3), colour);
        x += textWidth(symbols, helpSize - 1, mark) + 1;
        drawText(img, regular, helpSize, text, x, baseline(3), help);
        // textWidth counts ink only and would lose the blanks at the ends of the text, so the pen
        // moves by the advance to keep the two entries apart.
        x += textAdvance(regular, text, helpSize);
    }

    img.frame(0, 0, img.width - 1, img.height - 1, ProgramBlue);
    img.fill(0, img.height - 2, img.width - 1, img.height - 1, ProgramBlue);
    return img;
}

Image drawMenuBack() { return Image(layout::MenuWidth, layout::MenuHeight, ScreenGrey); }

}  // namespace pictures
