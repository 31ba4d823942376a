#include "platform/sdl/renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/media_check.h"
#include "platform/sdl/sdl_files.h"

namespace rf::platform {

namespace {
// At equal sorting orders effects draw first, under the sprites and labels of that order.
enum Kind { kEffect = 0, kSprite = 1, kLabel = 2 };

Uint8 channel(float c) {
    if (!(c > 0)) return 0;  // also NaN
    if (c >= 1) return 255;
    return static_cast<Uint8>(std::lround(c * 255.0f));
}

// A sprite or label is shown only while every parent up its chain is active too.
bool parents_active(const Scene& scene, ObjectRef parent) {
    const auto& sprites = scene.sprites();
    for (int depth = 0; parent != kNull && depth < 16; ++depth) {
        if (parent < 0 || parent >= static_cast<int>(sprites.size())) return true;
        const SpriteObject& p = sprites[static_cast<std::size_t>(parent)];
        if (!p.active) return false;
        parent = p.parent;
    }
    return true;
}

// The image with every pixel made white, alpha kept: the flash draws it under a colour mod.
SDL_Surface* make_silhouette(SDL_Surface* argb) {
    SDL_Surface* s = SDL_DuplicateSurface(argb);
    if (s == nullptr) return nullptr;
    if (SDL_LockSurface(s) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) row[x] |= 0x00FFFFFFu;  // ARGB8888: keep A, white RGB
    }
    SDL_UnlockSurface(s);
    return s;
}
// Narrows a scaled copy along one axis to the source pixels that reach the view, keeping the
// same mapping from source to view: the software renderer scales a copy that crosses the edge
// of its target through a scratch surface of the copy's whole size, and a backdrop at 200 %
// would cost tens of megabytes a frame. [lo, hi) is the copy's extent in view pixels, n its
// source pixels starting at first (a sheet of density 2 has two per natural unit); mirrored,
// the view's first pixels show the last source ones.
void clip_to_view(float& lo, float& hi, int n, bool mirrored, int view, int& first, int& count) {
    if (lo >= 0 && hi <= static_cast<float>(view)) return;
    float k = (hi - lo) / static_cast<float>(n);  // view pixels per source pixel
    int u0 = std::max(0, static_cast<int>(std::floor((std::max(lo, 0.0f) - lo) / k)));
    int u1 = std::min(n, static_cast<int>(std::ceil((std::min(hi, static_cast<float>(view)) - lo) / k)));
    if (u1 <= u0) return;
    float start = lo;
    lo = std::round(start + static_cast<float>(u0) * k);
    hi = std::round(start + static_cast<float>(u1) * k);
    first += mirrored ? n - u1 : u0;
    count = u1 - u0;
}
}  // namespace

bool read_label_font(FileSource& files, LabelFont& font, std::string& error) {
    const char* own = "fonts/DejaVuSans.ttf";
    font.name = files.where(own);
    if (files.read(own, font.bytes)) return true;
    SdlFiles system("/usr/share/fonts/truetype/dejavu");
    if (system.read("DejaVuSans.ttf", font.bytes)) {
        font.name = system.where("DejaVuSans.ttf");
        return true;
    }
    // The message names the file the build should have copied.
    error = "cannot load '" + font.name + "': missing or unreadable";
    return false;
}

bool SceneRenderer::init(SDL_Renderer* renderer, const FileResources& resources,
                         std::string& error) {
    renderer_ = renderer;
    resources_ = &resources;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        error = std::string("cannot start the PNG loader: ") + IMG_GetError();
        return false;
    }
    LabelFont font;
    if (!read_label_font(resources.files(), font, error)) return false;
    if (!text_.init(renderer, std::move(font), error)) return false;
    items_.reserve(1024);
    // Small sheets (units, buttons, bars) are uploaded now, so that a battle never waits for
    // them; the few large ones (backdrop tiles, full-view menus, the logo) on their first use
    // and released again when idle, so that only the screen in play takes their memory.
    for (const SheetInfo& info : resources.sheets()) {
        Sheet sheet;
        sheet.large = static_cast<long>(info.width) * info.height > kEagerSheetPixels;
        if (!sheet.large && !load_image(info, sheet, error)) return false;
        sheets_.push_back(sheet);
    }
    return true;
}

SceneRenderer::~SceneRenderer() {
    for (Sheet& s : sheets_) {
        if (s.image != nullptr) SDL_DestroyTexture(s.image);
        if (s.silhouette != nullptr) SDL_DestroyTexture(s.silhouette);
    }
}

namespace {
SDL_Surface* decode_argb(FileSource& files, const SheetInfo& info, std::string& error) {
    std::string bytes;
    if (!files.read(info.png, bytes)) {
        error = "cannot load '" + files.where(info.png) + "': missing or unreadable";
        return nullptr;
    }
    // The image loader is handed only a whole PNG: one cut short can keep it reading for ever.
    std::string why;
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        why = "the file is too large";
    else
        check_png(bytes, why);
    if (!why.empty()) {
        error = "cannot load '" + files.where(info.png) + "': " + why;
        return nullptr;
    }
    SDL_Surface* loaded = IMG_LoadTyped_RW(
        SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, "PNG");
    if (loaded == nullptr) {
        error = "cannot load '" + files.where(info.png) + "': " + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr)
        error = "cannot convert '" + files.where(info.png) + "': " + SDL_GetError();
    return argb;
}
}  // namespace

SDL_Texture* SceneRenderer::upload(SDL_Surface* surface, const SheetInfo& info,
                                   std::string& error) {
    SDL_Texture* t = surface != nullptr ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    if (t == nullptr) {
        error = "cannot upload '" + resources_->files().where(info.png) + "': " + SDL_GetError();
        return nullptr;
    }
    ++textures_created_;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

bool SceneRenderer::load_image(const SheetInfo& info, Sheet& sheet, std::string& error) {
    sheet.image_tried = true;
    SDL_Surface* argb = decode_argb(resources_->files(), info, error);
    if (argb == nullptr) return false;
    sheet.image = upload(argb, info, error);
    SDL_FreeSurface(argb);
    return sheet.image != nullptr;
}

// The silhouette is made the first time a sprite of the sheet flashes: most sheets never do.
bool SceneRenderer::load_silhouette(const SheetInfo& info, Sheet& sheet, std::string& error) {
    sheet.silhouette_tried = true;
    SDL_Surface* argb = decode_argb(resources_->files(), info, error);
    if (argb == nullptr) return false;
    SDL_Surface* white = make_silhouette(argb);
    SDL_FreeSurface(argb);
    if (white == nullptr) {
        error = "cannot make the flash of '" + resources_->files().where(info.png) +
                "': " + SDL_GetError();
        return false;
    }
    sheet.silhouette = upload(white, info, error);
    SDL_FreeSurface(white);
    return sheet.silhouette != nullptr;
}

SDL_Texture* SceneRenderer::image(std::size_t i) {
    Sheet& sheet = sheets_[i];
    if (sheet.image == nullptr && !sheet.image_tried) {
        std::string error;
        if (!load_image(resources_->sheets()[i], sheet, error) && log_ != nullptr)
            log_->line(error);
    }
    return sheet.image;
}

SDL_Texture* SceneRenderer::silhouette(std::size_t i) {
    Sheet& sheet = sheets_[i];
    if (sheet.silhouette == nullptr && !sheet.silhouette_tried) {
        std::string error;
        if (!load_silhouette(resources_->sheets()[i], sheet, error) && log_ != nullptr)
            log_->line(error);
    }
    return sheet.silhouette;
}

// Sheets the resources loaded after start-up are uploaded on their first use, like large ones.
void SceneRenderer::upload_new_sheets() {
    while (sheets_.size() < resources_->sheets().size()) {
        const SheetInfo& info = resources_->sheets()[sheets_.size()];
        Sheet sheet;
        sheet.large = static_cast<long>(info.width) * info.height > kEagerSheetPixels;
        sheets_.push_back(sheet);
    }
}

void SceneRenderer::release_idle_sheets() {
    for (Sheet& s : sheets_) {
        if (!s.large || frame_ - s.last_drawn <= kReleaseIdleFrames) continue;
        if (s.image != nullptr) SDL_DestroyTexture(s.image);
        if (s.silhouette != nullptr) SDL_DestroyTexture(s.silhouette);
        s.image = s.silhouette = nullptr;
        s.image_tried = s.silhouette_tried = false;
    }
}

void SceneRenderer::draw(const Scene& scene) {
    ++frame_;
    upload_new_sheets();
    release_idle_sheets();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    items_.clear();
    const auto& sprites = scene.sprites();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SpriteObject& s = sprites[i];
        if (s.active && s.has_frame && parents_active(scene, s.parent))
            items_.push_back({s.sorting_order, kSprite, static_cast<int>(i)});
    }
    const auto& labels = scene.labels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const TextLabel& l = labels[i];
        if (l.enabled && !l.text.empty() && parents_active(scene, l.parent))
            items_.push_back({l.sorting_order, kLabel, static_cast<int>(i)});
    }
    const auto& effects = scene.effects();
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const Effect& e = effects[i];
        if (e.alive && e.active) items_.push_back({e.sorting_order, kEffect, static_cast<int>(i)});
    }
    // Equal orders keep a fixed arrangement: effects, then sprites, then labels, each in the
    // scene's order. The comparison is total, so an unstable sort gives the same result as a
    // stable one without the stable sort's buffer.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.index < b.index;
    });

    for (const Item& it : items_) {
        auto i = static_cast<std::size_t>(it.index);
        switch (it.kind) {
            case kSprite: draw_sprite(sprites[i]); break;
            case kLabel: draw_label(labels[i]); break;
            case kEffect:
                if (effect_drawer_ != nullptr) effect_drawer_->draw(renderer_, scene, it.index);
                break;
        }
    }
    if (overlay_drawer_ != nullptr) overlay_drawer_->draw(renderer_, text_);
}

void SceneRenderer::draw_sprite(const SpriteObject& s, float angle) {
    const SpriteFrame& f = s.frame;
    if (f.sheet < 0 || f.sheet >= static_cast<int>(sheets_.size()) || f.w <= 0 || f.h <= 0) return;
    const std::size_t sheet = static_cast<std::size_t>(f.sheet);
    // In use while a shown sprite has one of its frames, also when it lies outside the view
    // (the backdrop tile that scrolls in next).
    sheets_[sheet].last_drawn = frame_;
    float kx = s.scale_x / 100.0f, ky = s.scale_y / 100.0f;
    if (!std::isfinite(kx) || !std::isfinite(ky) || !std::isfinite(s.x) || !std::isfinite(s.y))
        return;
    // A negative scale mirrors as well.
    bool flip_h = s.flip != (kx < 0);
    bool flip_v = ky < 0;
    kx = std::fabs(kx);
    ky = std::fabs(ky);
    Uint8 alpha = channel(s.tint.a);
    if (alpha == 0) return;

    // The pivot stays put when mirrored, so the mirrored frame hangs from w - pivot_x.
    float pivot_x = flip_h ? static_cast<float>(f.w) - f.pivot_x : f.pivot_x;
    float pivot_y = flip_v ? static_cast<float>(f.h) - f.pivot_y : f.pivot_y;
    float px = view_x(s.x), py = view_y(s.y);
    float left = px - pivot_x * kx, top = py - pivot_y * ky;
    float right = left + static_cast<float>(f.w) * kx, bottom = top + static_cast<float>(f.h) * ky;

    // The source is the frame's pixels, which a sheet of higher density has more of than
    // natural units; the destination is the natural size times the scale.
    SDL_FRect dst;
    SDL_Rect src{f.x, f.y, f.pixel_w > 0 ? f.pixel_w : f.w, f.pixel_h > 0 ? f.pixel_h : f.h};
    if (angle == 0) {
        // Whole pixels, edge by edge, so that neighbouring tiles meet without gaps and every
        // renderer lands on the same pixels.
        float l = std::round(left), t = std::round(top), r = std::round(right),
              b = std::round(bottom);
        if (r <= l || b <= t) return;
        if (r <= 0 || b <= 0 || l >= kViewWidth || t >= kViewHeight) return;
        clip_to_view(l, r, src.w, flip_h, kViewWidth, src.x, src.w);
        clip_to_view(t, b, src.h, flip_v, kViewHeight, src.y, src.h);
        dst = {l, t, r - l, b - t};
    } else {
        if (right - left <= 0 || bottom - top <= 0) return;
        dst = {left, top, right - left, bottom - top};
    }
    SDL_FPoint centre{px - dst.x, py - dst.y};
    int flip = (flip_h ? SDL_FLIP_HORIZONTAL : 0) | (flip_v ? SDL_FLIP_VERTICAL : 0);
    auto copy = [&](SDL_Texture* t) {
        if (flip == 0 && angle == 0)
            SDL_RenderCopyF(renderer_, t, &src, &dst);
        else
            SDL_RenderCopyExF(renderer_, t, &src, &dst, -angle, &centre,
                              static_cast<SDL_RendererFlip>(flip));
    };

    SDL_Texture* picture = image(sheet);
    if (picture == nullptr) return;
    SDL_SetTextureColorMod(picture, channel(s.tint.r), channel(s.tint.g), channel(s.tint.b));
    SDL_SetTextureAlphaMod(picture, alpha);
    copy(picture);

    // The flash blends the sprite towards its colour: a white silhouette under the colour,
    // faded in by the amount, over the sprite.
    float amount = std::clamp(std::isfinite(s.flash_amount) ? s.flash_amount : 0.0f, 0.0f, 1.0f);
    Uint8 flash_alpha = channel(amount * s.tint.a);
    if (flash_alpha > 0) {
        if (SDL_Texture* white = silhouette(sheet)) {
            SDL_SetTextureColorMod(white, channel(s.flash_color.r), channel(s.flash_color.g),
                                   channel(s.flash_color.b));
            SDL_SetTextureAlphaMod(white, flash_alpha);
            copy(white);
        }
    }
}

void SceneRenderer::draw_label(const TextLabel& l) {
    // Text is rasterised at the pixels the view is shown at, so that it stays crisp in a large
    // window or on a high-density screen; its rectangle in the view stays the same.
    float scale = 1;
    SDL_RenderGetScale(renderer_, &scale, nullptr);
    if (!(scale > 1.01f)) scale = 1;
    const int pixel_size = static_cast<int>(std::lround(static_cast<float>(l.font_size) * scale));
    const TextCache::Text* t = text_.get(l.text, pixel_size, l.align);
    if (t == nullptr || t->texture == nullptr) return;
    if (!std::isfinite(l.x) || !std::isfinite(l.y)) return;
    Uint8 alpha = channel(l.color.a);
    if (alpha == 0) return;
    // Texts are rasterised at the output's own pixel scale and drawn back at view size.
    const float w = static_cast<float>(t->w) / scale;
    const float h = static_cast<float>(t->h) / scale;
    const float line_h = static_cast<float>(t->line_h) / scale;
    // The pivot is a point of the label's rectangle, in fractions from its lower left. The
    // rectangle is one line tall and every alignment is an upper one, so the first line sits
    // where a one-line text would and further lines run on below it.
    float left = std::round(view_x(l.x) - l.pivot_x * w);
    float top = std::round(view_y(l.y) - (1.0f - l.pivot_y) * line_h);
    // The outline reaches beyond the text's rectangle and moves no letter.
    const float pad = static_cast<float>(t->pad) / scale;
    SDL_FRect dst{left - pad, top - pad, w + 2 * pad, h + 2 * pad};
    SDL_SetTextureColorMod(t->texture, channel(l.color.r), channel(l.color.g), channel(l.color.b));
    SDL_SetTextureAlphaMod(t->texture, alpha);
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
}

}  // namespace rf::platform
