// What the font backends (FreeType here, GDI on Windows) share with the drawing state: the
// face names, the symbol faces' glyphs, and the state the drawing calls set.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/common/internal.h"
#include "platform/platform.h"

namespace korvane::detail {

std::string lower(std::string_view s);

enum class SymbolSet { None, Symbol, Wingdings };

// "Palatino Linotype Fett Kursiv" split into the family and its style words.
struct FaceName {
    std::string family;
    bool bold = false;
    bool italic = false;
};
FaceName parseFace(std::string_view face);
SymbolSet symbolSetOf(std::string_view face);
// The Unicode character a byte stands for in a face of this set.
char32_t glyphIn(SymbolSet set, unsigned char byte);

// Families that draw a face where it is not installed, best first; a heavy face asks for bold.
std::vector<std::string> fontCandidates(const std::string& family, bool& bold);

// The em height in pixels of a size in points at 96 dots per inch.
int pixelsForPoints(int size);

// The fonts a backend has made, one per face name and size; a handle is the index + 1.
template <class Font>
class FontRegistry {
public:
    Font* of(FontHandle h) const {
        if (h <= 0 || h > static_cast<int>(all_.size())) return nullptr;
        return all_[static_cast<std::size_t>(h - 1)].get();
    }
    // The font made for this face and size, 0 when none is.
    FontHandle find(std::string_view face, int size) const {
        const auto it = byName_.find({std::string(face), size});
        return it == byName_.end() ? 0 : it->second;
    }
    FontHandle add(std::string_view face, int size, std::unique_ptr<Font> font) {
        all_.push_back(std::move(font));
        const auto h = static_cast<FontHandle>(all_.size());
        byName_[{std::string(face), size}] = h;
        return h;
    }
    template <class Release>
    void clear(Release release) {
        for (auto& f : all_) release(*f);
        all_.clear();
        byName_.clear();
    }

private:
    std::vector<std::unique_ptr<Font>> all_;
    std::map<std::pair<std::string, int>, FontHandle> byName_;
};

struct DrawingState {
    int mode = DrawOpaque;
    RgbColour front = 0xFFFFFF;
    RgbColour back = 0;
    FontHandle font = 0;
    bool drawing = false;
    TextObserver observer = nullptr;
};
DrawingState& drawState();

// The back buffer's pixels, and a clipped fill of them.
Pixel* backPixels();
void fillRect(int x, int y, int w, int h, Pixel p);

// Tells the observer (if any) about a drawText call.
void notifyText(int x, int y, std::string_view text, std::string_view face, int size);

}  // namespace korvane::detail
