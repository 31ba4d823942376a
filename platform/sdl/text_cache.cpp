#include "platform/sdl/text_cache.h"

#include <algorithm>
#include <string>
#include <functional>

namespace rf::platform {

namespace {
// Sizes outside this range are clamped: a stray size must not ask for a giant texture.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 300;

std::uint64_t text_hash(std::string_view text, int size, TextAlign align) {
    std::uint64_t h = std::hash<std::string_view>{}(text);
    h ^= (static_cast<std::uint64_t>(size) << 2 | static_cast<std::uint64_t>(align)) +
         0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}
}  // namespace

TextCache::~TextCache() {
    for (Entry& e : entries_)
        if (e.value.texture != nullptr) SDL_DestroyTexture(e.value.texture);
    for (auto& f : fonts_) TTF_CloseFont(f.second);
    if (ttf_started_) TTF_Quit();
}

bool TextCache::init(SDL_Renderer* renderer, LabelFont label_font, std::string& error) {
    renderer_ = renderer;
    font_ = std::move(label_font);
    if (!ttf_started_) {
        if (TTF_Init() != 0) {
            error = std::string("cannot start the font renderer: ") + TTF_GetError();
            return false;
        }
        ttf_started_ = true;
    }
    if (font(30) == nullptr) {
        error = "cannot load '" + font_.name + "': " + TTF_GetError();
        return false;
    }
    entries_.reserve(capacity_);
    return true;
}

TTF_Font* TextCache::font(int size) {
    for (auto& f : fonts_)
        if (f.first == size) return f.second;
    TTF_Font* f = TTF_OpenFontRW(
        SDL_RWFromConstMem(font_.bytes.data(), static_cast<int>(font_.bytes.size())), 1, size);
    if (f == nullptr) return nullptr;
    fonts_.emplace_back(size, f);
    return f;
}

const TextCache::Text* TextCache::get(std::string_view text, int font_size, TextAlign align) {
    if (text.empty() || renderer_ == nullptr) return nullptr;
    font_size = std::clamp(font_size, kMinFontSize, kMaxFontSize);
    ++clock_;
    std::uint64_t h = text_hash(text, font_size, align);
    for (Entry& e : entries_) {
        if (e.hash == h && e.font_size == font_size && e.align == align && e.text == text) {
            e.last_used = clock_;
            return &e.value;
        }
    }

    Text value;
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

bool TextCache::rasterise(std::string_view text, int size, TextAlign align, Text& out) {
    TTF_Font* f = font(size);
    if (f == nullptr) {
        if (!reported_font_error_ && log_ != nullptr) {
            log_->line("cannot open the label font at size " + std::to_string(size) + ": " +
                       TTF_GetError());
            reported_font_error_ = true;
        }
        return false;
    }
    ++rasterisations_;

    // One surface per line; an empty line still takes its height.
    std::vector<SDL_Surface*> lines;
    std::string line;
    int width = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view part =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
        SDL_Surface* s = nullptr;
        if (!part.empty()) {
            line.assign(part);
            s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
        }
        if (s != nullptr) width = std::max(width, s->w);
        lines.push_back(s);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }

    out = Text{};
    int skip = TTF_FontLineSkip(f);
    int height = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(f);
    if (width > 0 && height > 0) {
        SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
        if (all != nullptr) {
            SDL_FillRect(all, nullptr, 0);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                SDL_Surface* s = lines[i];
                if (s == nullptr) continue;
                int x = 0;
                if (align == TextAlign::UpperCenter) x = (width - s->w) / 2;
                if (align == TextAlign::UpperRight) x = width - s->w;
                SDL_Rect at{x, static_cast<int>(i) * skip, s->w, s->h};
                // Copy coverage as it is: the lines do not overlap.
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(s, nullptr, all, &at);
            }
            out.texture = SDL_CreateTextureFromSurface(renderer_, all);
            if (out.texture != nullptr) {
                ++textures_created_;
                SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
                out.w = width;
                out.h = height;
            }
            SDL_FreeSurface(all);
        }
    }
    for (SDL_Surface* s : lines)
        if (s != nullptr) SDL_FreeSurface(s);
    // A text of blank lines is cached too, as nothing to show.
    return true;
}

}  // namespace rf::platform
