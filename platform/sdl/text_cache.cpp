/*
 * Turns label strings into SDL textures and keeps them, so a label drawn again with the same text,
 * size and alignment costs a lookup instead of a new rasterisation. init must succeed first, as it
 * hands over the renderer and the font bytes; get then clamps the size, searches the entries and,
 * on a miss, has the text drawn line by line with an outlined and a plain face and blended into
 * one surface. When the cache is full, the entry unused for longest gives up its slot. Textures
 * belong to the cache, so callers only borrow them.
 */
#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <functional>
#include <string>

namespace rf::platform {

namespace {
// Sizes outside this range are clamped: a stray size must not ask for a giant texture.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 300;

// Mixes size and alignment into the text's hash; size 30 shifted by two gives 120, leaving the low
// two bits for the alignment. Collisions do no harm, because get compares the full key as well.
std::uint64_t text_hash(std::string_view text, int size, TextAlign align) {
    std::uint64_t h = std::hash<std::string_view>{}(text);
    h ^= (static_cast<std::uint64_t>(size) << 2 | static_cast<std::uint64_t>(align)) +
         0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}
}  // namespace

// The textures go while their renderer still exists, and the faces are closed before TTF_Quit
// shuts down the library they depend on.
TextCache::~TextCache() {
    for (Entry& e : entries_)
        if (e.value.texture != nullptr) SDL_DestroyTexture(e.value.texture);
    for (Font& f : fonts_) {
        TTF_CloseFont(f.fill);
        TTF_CloseFont(f.outline);
    }
    if (ttf_started_) TTF_Quit();
}

bool TextCache::init(SDL_Renderer* renderer, LabelFont label_font, std::string& error) {
    renderer_ = renderer;
    font_ = std::move(label_font);
    // The flag keeps a repeated init from starting the library twice, so the destructor's single
    // TTF_Quit balances it.
    if (!ttf_started_) {
        if (TTF_Init() != 0) {
            error = std::string("cannot start the font renderer: ") + TTF_GetError();
            return false;
        }
        ttf_started_ = true;
    }
    if (font_.bytes.empty()) {
        error = "cannot load '" + font_.name + "': the file is empty, not a font";
        return false;
    }
    // Opening one size up front makes unreadable font data fail here, with a message, rather than
    // at the first label.
    if (font(30) == nullptr) {
        error = "cannot load '" + font_.name + "': " + TTF_GetError();
        return false;
    }
    // With the full capacity reserved, adding entries never moves the existing ones, so a pointer
    // returned by get survives later additions.
    entries_.reserve(capacity_);
    return true;
}

// Returns the pair of faces for a size, opening them on first request and keeping them until the
// destructor. Null means that a face could not be opened; nothing is stored then, so the next call
// tries again.
const TextCache::Font* TextCache::font(int size) {
    for (const Font& f : fonts_)
        if (f.size == size) return &f;
    auto open = [&] {
        // The stream reads font_.bytes in place without copying, so the bytes must stay put while
        // a face is open. The argument 1 lets the face close its stream itself.
        return TTF_OpenFontRW(
            SDL_RWFromConstMem(font_.bytes.data(), static_cast<int>(font_.bytes.size())), 1, size);
    };
    // Two faces per size: switching one face between plain and stroked would drop its glyph
    // cache every time.
    TTF_Font* fill = open();
    if (fill == nullptr) return nullptr;
    TTF_Font* outline = open();
    if (outline == nullptr) {
        TTF_CloseFont(fill);
        return nullptr;
    }
    TTF_SetFontOutline(outline, outline_width(size));
    fonts_.push_back(Font{size, fill, outline});
    return &fonts_.back();
}

// Null for empty text, before init, or when the font cannot be opened. The result stays the
// cache's own, and a later miss may reuse its slot for another text, so fetch it anew for each
// drawing.
const TextCache::Text* TextCache::get(std::string_view text, int font_size, TextAlign align) {
    if (text.empty() || renderer_ == nullptr) return nullptr;
    font_size = std::clamp(font_size, kMinFontSize, kMaxFontSize);
    // A counter of lookups rather than time: the smallest last_used marks the entry to evict.
    ++clock_;
    std::uint64_t h = text_hash(text, font_size, align);
    for (Entry& e : entries_) {
        if (e.hash == h && e.font_size == font_size && e.align == align && e.text == text) {
            e.last_used = clock_;
            return &e.value;
        }
    }

    Text value;
    // Rasterising comes before a slot is chosen, so a failure evicts nothing.
    if (!rasterise(text, font_size, align, value)) return nullptr;

    Entry* slot = nullptr;
    if (entries_.size() < capacity_) {
        slot = &entries_.emplace_back();
    } else {
        slot = &*std::min_element(entries_.begin(), entries_.end(),
                                  [](const Entry& a, const Entry& b) {
                                      return a.last_used < b.last_used;
                                  });
        if (slot->value.texture != nullptr) SDL_DestroyTexture(slot->value.texture);
    }
    slot->hash = h;
    slot->text.assign(text);
    slot->font_size = font_size;
    slot->align = align;
    slot->value = value;
    slot->last_used = clock_;
    return &slot->value;
}

namespace {
// The dark of the outline: a near black with a little blue, softer than pure black.
constexpr SDL_Color kOutline{16, 18, 28, 255};
constexpr SDL_Color kFill{255, 255, 255, 255};

// Takes ownership of its argument: the same surface comes back if the format already fits,
// otherwise a converted one, with the old one freed. Null passes through.
SDL_Surface* argb(SDL_Surface* s) {
    if (s == nullptr || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

// src over dst at (dx, dy), both straight-alpha ARGB8888.
void blend_over(SDL_Surface* dst, const SDL_Surface* src, int dx, int dy) {
    for (int y = 0; y < src->h; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= dst->h) continue;
        const auto* from =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= dst->w) continue;
            const Uint32 s = from[x], d = to[tx];
            const Uint32 sa = s >> 24, da = d >> 24;
            if (sa == 0) continue;
            // In 255ths: out alpha = sa + da (1 - sa); colours weighted by their alphas.
            const Uint32 keep = da * (255 - sa);  // dst's weight, in 255^2
            // For example, sa 128 over da 255 gives keep 32385 and a sum of 65025, so the out
            // alpha is 255; a white source over a channel of 16 mixes to 136. The largest product,
            // 255 * 65025, fits easily in 32 bits.
            const Uint32 oa255 = sa * 255 + keep;  // out alpha in 255^2
            if (oa255 == 0) continue;
            auto mix = [&](int shift) {
                const Uint32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                return ((sc * sa * 255 + dc * keep) + oa255 / 2) / oa255;
            };
            const Uint32 oa = (oa255 + 127) / 255;
            to[tx] = oa << 24 | mix(16) << 16 | mix(8) << 8 | mix(0);
        }
    }
}
}  // namespace

bool TextCache::rasterise(std::string_view text, int size, TextAlign align, Text& out) {
    const Font* f = font(size);
    if (f == nullptr) {
        if (!reported_font_error_ && log_ != nullptr) {
            log_->line("cannot open the label font at size " + std::to_string(size) + ": " +
                       TTF_GetError());
            // Set only once a log has taken the line, so a failure before set_log can still be
            // reported later, and repeated failures do not flood the log.
            reported_font_error_ = true;
        }
        return false;
    }
    ++rasterisations_;
    const int pad = outline_width(size);

    // One plain and one stroked surface per line; an empty line still takes its height.
    struct Line {
        SDL_Surface* fill = nullptr;
        SDL_Surface* stroke = nullptr;
    };
    std::vector<Line> lines;
    std::string line;
    int width = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        // A trailing newline yields one more, empty line: "a\n" makes two. Stripping '\r' below
        // keeps Windows line ends from being drawn as a glyph.
        std::string_view part =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
        Line l;
        if (!part.empty()) {
            // SDL_ttf needs a terminated string, which a view into the text does not provide.
            line.assign(part);
            l.fill = argb(TTF_RenderUTF8_Blended(f->fill, line.c_str(), kFill));
            l.stroke = argb(TTF_RenderUTF8_Blended(f->outline, line.c_str(), kOutline));
        }
        if (l.fill != nullptr) width = std::max(width, l.fill->w);
        lines.push_back(l);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }

    out = Text{};
    int skip = TTF_FontLineSkip(f->fill);
    // The last line counts with its full height, the others with the line skip: three lines with
    // skip 35 and height 36 make 106.
    int height = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(f->fill);
    if (width > 0 && height > 0) {
        SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(0, width + 2 * pad, height + 2 * pad,
                                                          32, SDL_PIXELFORMAT_ARGB8888);
        if (all != nullptr) {
            SDL_FillRect(all, nullptr, 0);
            // Every outline first, then every fill: where the outlines of two lines meet, no
            // line's outline covers the letters of the other.
            for (int pass = 0; pass < 2; ++pass) {
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    const Line& l = lines[i];
                    if (l.fill == nullptr) continue;
                    int x = 0;
                    if (align == TextAlign::UpperCenter) x = (width - l.fill->w) / 2;
                    if (align == TextAlign::UpperRight) x = width - l.fill->w;
                    const int y = static_cast<int>(i) * skip;
                    if (pass == 0 && l.stroke != nullptr) {
                        // The stroked line is the plain one grown by the outline on every
                        // side; centred on it, it frames the letters evenly.
                        SDL_LockSurface(l.stroke);
                        blend_over(all, l.stroke, x + pad - (l.stroke->w - l.fill->w) / 2,
                                   y + pad - (l.stroke->h - l.fill->h) / 2);
                        SDL_UnlockSurface(l.stroke);
                    }
                    if (pass == 1) {
                        SDL_LockSurface(l.fill);
                        blend_over(all, l.fill, x + pad, y + pad);
                        SDL_UnlockSurface(l.fill);
                    }
                }
            }
            out.texture = SDL_CreateTextureFromSurface(renderer_, all);
            if (out.texture != nullptr) {
                ++textures_created_;
                SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
                // Width and height leave out the padding; the texture itself is larger by pad on
                // every side, so a drawer must shift by it to align the letters.
                out.w = width;
                out.h = height;
                out.line_h = TTF_FontHeight(f->fill);
                out.pad = pad;
            }
            SDL_FreeSurface(all);
        }
    }
    for (Line& l : lines) {
        if (l.fill != nullptr) SDL_FreeSurface(l.fill);
        if (l.stroke != nullptr) SDL_FreeSurface(l.stroke);
    }
    // A text of blank lines is cached too, as nothing to show.
    return true;
}

}  // namespace rf::platform
