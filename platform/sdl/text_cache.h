#pragma once
// Text textures by content: a label whose text, size and alignment stay the same is rasterised
// once and drawn from the cache after that. The cache holds a bounded number of texts and
// drops the one used longest ago when it is full. Texts are white with a thin dark outline, so
// that they read over the bright sky and the dark ground alike.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/scene.h"

namespace rf::platform {

// A font file's contents: the font library reads its faces from them as long as it is open.
struct LabelFont {
    std::string bytes;
    std::string name;  // where it was read from, for messages
};

class TextCache {
public:
    struct Text {
        SDL_Texture* texture = nullptr;  // white text in a dark outline; null: nothing to show
        int w = 0, h = 0;                // the text's rectangle, pixels, outline not counted
        int line_h = 0;                  // the height of one line of it
        int pad = 0;  // the outline's width: the texture reaches this far beyond the rectangle
    };

    // The outline's width at a font size: 1 pixel for small texts, 2 from 24 pixels on.
    static int outline_width(int font_size) { return font_size >= 24 ? 2 : 1; }

    explicit TextCache(std::size_t capacity = 64) : capacity_(capacity == 0 ? 1 : capacity) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Keeps the font and opens it for each size on the size's first use; false with a message
    // if it is no font.
    bool init(SDL_Renderer* renderer, LabelFont label_font, std::string& error);

    // The text laid out in lines ("\n" breaks), each aligned within the widest; null for the
    // empty text and when the font fails.
    const Text* get(std::string_view text, int font_size, TextAlign align);

    // Where a font size that cannot be opened is reported, once; nowhere until set.
    void set_log(Log* log) { log_ = log; }

    long rasterisations() const { return rasterisations_; }  // texts rendered with the font so far
    long textures_created() const { return textures_created_; }
    std::size_t size() const { return entries_.size(); }
    std::size_t capacity() const { return capacity_; }

private:
    struct Entry {
        std::uint64_t hash = 0;
        std::string text;
        int font_size = 0;
        TextAlign align = TextAlign::UpperCenter;
        Text value;
        std::uint64_t last_used = 0;
    };

    struct Font {
        int size = 0;
        TTF_Font* fill = nullptr;
        TTF_Font* outline = nullptr;  // the same face, stroked
    };

    const Font* font(int size);
    bool rasterise(std::string_view text, int size, TextAlign align, Text& out);

    SDL_Renderer* renderer_ = nullptr;
    LabelFont font_;
    bool ttf_started_ = false;
    std::vector<Font> fonts_;
    std::vector<Entry> entries_;
    std::size_t capacity_;
    std::uint64_t clock_ = 0;
    long rasterisations_ = 0;
    long textures_created_ = 0;
    bool reported_font_error_ = false;
    Log* log_ = nullptr;
};

}  // namespace rf::platform
