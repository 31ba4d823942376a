#include "platform/sdl/renderer.h"

#include <SDL_image.h>

#include <cstring>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/media_check.h"
#if defined(RUSHFIELD_PNG_ROWS)
#include "platform/sdl/png_rows.h"
#endif
#include "platform/sdl/sdl_files.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

// ARGB8888 pixels with every pixel made white, alpha kept: the flash draws them under a
// colour mod.
void whiten(const void* from, int from_pitch, void* to, int to_pitch, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from) + y * from_pitch);
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(to) + y * to_pitch);
        for (int x = 0; x < w; ++x) out[x] = in[x] | 0x00FFFFFFu;
    }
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
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    items_.reserve(1024);
    // Only the screen in play takes the memory of its sheets: none is decoded yet.
    add_sheet_slots();
    return true;
}

void SceneRenderer::add_sheet_slots() {
    while (sheets_.size() < resources_->sheets().size()) {
        const SheetInfo& info = resources_->sheets()[sheets_.size()];
        Sheet sheet;
        sheet.split = software_ && static_cast<long>(info.width) * info.height > kSplitSheetPixels;
        if (sheet.split) {
            sheet.parts.assign(info.frames.size(), nullptr);
            sheet.part_wanted.assign(info.frames.size(), -1);
            sheet.part_tried.assign(info.frames.size(), 0);
        }
        sheets_.push_back(std::move(sheet));
    }
}

SceneRenderer::~SceneRenderer() {
    for (Sheet& s : sheets_) release(s);
    if (flash_ != nullptr) SDL_DestroyTexture(flash_);
}

namespace {
// The sheet's PNG file, whole: the decoders are handed only a whole PNG, since one cut short
// can keep a decoder reading for ever.
bool read_png_file(FileSource& files, const SheetInfo& info, std::string& bytes,
                   std::string& error) {
    if (!files.read(info.png, bytes)) {
        error = "cannot load '" + files.where(info.png) + "': " +
                (files.fault().empty() ? "missing or unreadable" : files.fault());
        return false;
    }
    std::string why;
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        why = "the file is too large";
    else
        check_png(bytes, why);
    if (!why.empty()) {
        error = "cannot load '" + files.where(info.png) + "': " + why;
        return false;
    }
    return true;
}

SDL_Surface* decode_png(FileSource& files, const SheetInfo& info, const std::string& bytes,
                        std::string& error) {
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

SDL_Surface* decode_argb(FileSource& files, const SheetInfo& info, std::string& error) {
    std::string bytes;
    if (!read_png_file(files, info, bytes, error)) return nullptr;
    return decode_png(files, info, bytes, error);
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

namespace {
// An ARGB8888 texture that can be written (and, with the software renderer, read) in place.
SDL_Texture* writable_texture(SDL_Renderer* renderer, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, w, h);
    if (t != nullptr) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}
}  // namespace

namespace {
// The sheet's pixels row by row in ARGB8888: straight from the file when it is a plain RGBA
// PNG (the asset tool writes nothing else), else through the general decoder.
// The file's bytes were read and checked first (read_png_file), before any texture is made
// for the size its header claims.
bool decode_rows(FileSource& files, const SheetInfo& info, std::string& bytes,
                 const std::function<bool(int, int)>& size,
                 const std::function<void(int, const std::uint32_t*)>& row, std::string& error) {
#if defined(RUSHFIELD_PNG_ROWS)
    switch (read_png_rows(bytes, files.where(info.png), size, row, error)) {
        case PngRows::Read: return true;
        case PngRows::Failed:
            if (error.empty()) error = "cannot load '" + files.where(info.png) + "': wrong size";
            return false;
        case PngRows::NotPlainRgba: break;
    }
#endif
    SDL_Surface* argb = decode_png(files, info, bytes, error);
    bytes = std::string();
    if (argb == nullptr) return false;
    bool ok = size(argb->w, argb->h);
    if (!ok) error = "cannot load '" + files.where(info.png) + "': wrong size";
    for (int y = 0; ok && y < argb->h; ++y)
        row(y, reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(argb->pixels) +
                                                      y * argb->pitch));
    SDL_FreeSurface(argb);
    return ok;
}

// A frame's pixel rectangle in its sheet, inside the sheet.
SDL_Rect pixel_rect(const SpriteFrame& f, int sheet_w, int sheet_h) {
    SDL_Rect r{f.x, f.y, f.pixel_w > 0 ? f.pixel_w : f.w, f.pixel_h > 0 ? f.pixel_h : f.h};
    r.x = std::clamp(r.x, 0, sheet_w);
    r.y = std::clamp(r.y, 0, sheet_h);
    r.w = std::clamp(r.w, 0, sheet_w - r.x);
    r.h = std::clamp(r.h, 0, sheet_h - r.y);
    return r;
}

// A texture being written row by row.
struct Writing {
    SDL_Texture* texture = nullptr;
    SDL_Rect from{};  // the rows and columns of the sheet it takes
    Uint8* pixels = nullptr;
    int pitch = 0;
};
}  // namespace

bool SceneRenderer::load_image(const SheetInfo& info, Sheet& sheet, std::string& error) {
    sheet.image_tried = true;
    if (software_) {
        // Decoded straight into the texture's own pixels, with no whole decoded image beside.
        std::string bytes;
        if (!read_png_file(resources_->files(), info, bytes, error)) return false;
        Writing w;
        auto size = [&](int width, int height) {
            if (width != info.width || height != info.height) return false;
            w.texture = writable_texture(renderer_, width, height);
            void* pixels = nullptr;
            if (w.texture == nullptr || SDL_LockTexture(w.texture, nullptr, &pixels, &w.pitch) != 0)
                return false;
            w.pixels = static_cast<Uint8*>(pixels);
            w.from = {0, 0, width, height};
            return true;
        };
        auto row = [&](int y, const std::uint32_t* argb) {
            std::memcpy(w.pixels + y * w.pitch, argb, static_cast<std::size_t>(w.from.w) * 4);
        };
        const bool ok = decode_rows(resources_->files(), info, bytes, size, row, error);
        if (w.pixels != nullptr) SDL_UnlockTexture(w.texture);
        if (!ok) {
            if (error.empty()) error = "cannot upload '" + resources_->files().where(info.png) + "': " + SDL_GetError();
            if (w.texture != nullptr) SDL_DestroyTexture(w.texture);
            return false;
        }
        ++textures_created_;
        sheet.image = w.texture;
        return true;
    }
    SDL_Surface* argb = decode_argb(resources_->files(), info, error);
    if (argb == nullptr) return false;
    sheet.image = upload(argb, info, error);
    SDL_FreeSurface(argb);
    return sheet.image != nullptr;
}

// Every frame of a split sheet that the frame being drawn shows and that is not there yet,
// from one pass over the file.
bool SceneRenderer::load_parts(const SheetInfo& info, Sheet& sheet, std::string& error) {
    std::string bytes;
    if (!read_png_file(resources_->files(), info, bytes, error)) {
        // Said once: none of its frames is tried again.
        std::fill(sheet.part_tried.begin(), sheet.part_tried.end(), 1);
        return false;
    }
    Writing open[64];
    int count = 0;
    int index[64];
    bool made = true;
    for (std::size_t k = 0; k < sheet.parts.size() && count < 64; ++k) {
        if (sheet.parts[k] != nullptr || sheet.part_wanted[k] != frame_ || sheet.part_tried[k]) continue;
        sheet.part_tried[k] = 1;
        const SDL_Rect r = pixel_rect(info.frames[k], info.width, info.height);
        if (r.w <= 0 || r.h <= 0) continue;
        Writing& w = open[count];
        w.texture = writable_texture(renderer_, r.w, r.h);
        void* pixels = nullptr;
        if (w.texture == nullptr || SDL_LockTexture(w.texture, nullptr, &pixels, &w.pitch) != 0) {
            if (w.texture != nullptr) SDL_DestroyTexture(w.texture);
            made = false;
            break;
        }
        w.pixels = static_cast<Uint8*>(pixels);
        w.from = r;
        index[count++] = static_cast<int>(k);
    }
    auto size = [&](int width, int height) {
        return made && width == info.width && height == info.height;
    };
    auto row = [&](int y, const std::uint32_t* argb) {
        for (int c = 0; c < count; ++c) {
            const Writing& w = open[c];
            if (y < w.from.y || y >= w.from.y + w.from.h) continue;
            std::memcpy(w.pixels + (y - w.from.y) * w.pitch, argb + w.from.x,
                        static_cast<std::size_t>(w.from.w) * 4);
        }
    };
    const bool ok = count > 0 && decode_rows(resources_->files(), info, bytes, size, row, error);
    for (int c = 0; c < count; ++c) {
        SDL_UnlockTexture(open[c].texture);
        if (ok) {
            sheet.parts[static_cast<std::size_t>(index[c])] = open[c].texture;
            ++textures_created_;
        } else {
            SDL_DestroyTexture(open[c].texture);
        }
    }
    if (!ok && count > 0 && error.empty())
        error = "cannot upload '" + resources_->files().where(info.png) + "': " + SDL_GetError();
    return ok || count == 0;
}

// The silhouette is made the first time a sprite of the sheet flashes: most sheets never do.
// (The software renderer's flashes share one texture instead: see shared_silhouette.)
bool SceneRenderer::load_silhouette(const SheetInfo& info, Sheet& sheet, std::string& error) {
    sheet.silhouette_tried = true;
    SDL_Surface* argb = decode_argb(resources_->files(), info, error);
    if (argb == nullptr) return false;
    if (SDL_LockSurface(argb) == 0) {
        whiten(argb->pixels, argb->pitch, argb->pixels, argb->pitch, argb->w, argb->h);
        SDL_UnlockSurface(argb);
    }
    sheet.silhouette = upload(argb, info, error);
    SDL_FreeSurface(argb);
    return sheet.silhouette != nullptr;
}

SDL_Texture* SceneRenderer::image(std::size_t i) {
    Sheet& sheet = sheets_[i];
    if (sheet.image == nullptr && !sheet.image_tried) {
        release_unwanted_sheets();
        std::string error;
        if (!load_image(resources_->sheets()[i], sheet, error) && log_ != nullptr)
            log_->line(error);
    }
    return sheet.image;
}

SDL_Texture* SceneRenderer::part(std::size_t i, int frame) {
    Sheet& sheet = sheets_[i];
    if (frame < 0 || frame >= static_cast<int>(sheet.parts.size())) return nullptr;
    const auto k = static_cast<std::size_t>(frame);
    if (sheet.parts[k] == nullptr && !sheet.part_tried[k]) {
        release_unwanted_sheets();
        std::string error;
        if (!load_parts(resources_->sheets()[i], sheet, error) && log_ != nullptr)
            log_->line(error);
    }
    return sheet.parts[k];
}

SDL_Texture* SceneRenderer::silhouette(std::size_t i) {
    Sheet& sheet = sheets_[i];
    if (sheet.silhouette == nullptr && !sheet.silhouette_tried) {
        release_unwanted_sheets();
        std::string error;
        if (!load_silhouette(resources_->sheets()[i], sheet, error) && log_ != nullptr)
            log_->line(error);
    }
    return sheet.silhouette;
}

SDL_Texture* SceneRenderer::shared_silhouette(SDL_Texture* picture, const SDL_Rect& src) {
    if (picture == nullptr || src.w <= 0 || src.h <= 0) return nullptr;
    if (src.w > flash_w_ || src.h > flash_h_) {
        if (flash_ != nullptr) SDL_DestroyTexture(flash_);
        flash_w_ = std::max(flash_w_, src.w);
        flash_h_ = std::max(flash_h_, src.h);
        flash_ = writable_texture(renderer_, flash_w_, flash_h_);
        if (flash_ == nullptr) {
            flash_w_ = flash_h_ = 0;
            return nullptr;
        }
        ++textures_created_;
    }
    // The scaler reads no pixel outside a copy's source rectangle, so the rectangle alone,
    // in another texture, gives the same picture as the sheet's own silhouette would.
    void* from = nullptr;
    void* to = nullptr;
    int from_pitch = 0, to_pitch = 0;
    const SDL_Rect at{0, 0, src.w, src.h};
    if (SDL_LockTexture(picture, &src, &from, &from_pitch) != 0) return nullptr;
    if (SDL_LockTexture(flash_, &at, &to, &to_pitch) != 0) {
        SDL_UnlockTexture(picture);
        return nullptr;
    }
    whiten(from, from_pitch, to, to_pitch, src.w, src.h);
    SDL_UnlockTexture(flash_);
    SDL_UnlockTexture(picture);
    return flash_;
}

// Sheets the resources loaded after start-up are uploaded on their first use, like the rest.
void SceneRenderer::upload_new_sheets() { add_sheet_slots(); }

namespace {
bool release_part(std::vector<SDL_Texture*>& parts, std::vector<char>& tried, std::size_t k) {
    tried[k] = 0;
    if (parts[k] == nullptr) return false;
    SDL_DestroyTexture(parts[k]);
    parts[k] = nullptr;
    return true;
}
}  // namespace

bool SceneRenderer::release(Sheet& s) {
    bool held = s.image != nullptr || s.silhouette != nullptr;
    if (s.image != nullptr) SDL_DestroyTexture(s.image);
    if (s.silhouette != nullptr) SDL_DestroyTexture(s.silhouette);
    s.image = s.silhouette = nullptr;
    s.image_tried = s.silhouette_tried = false;
    for (std::size_t k = 0; k < s.parts.size(); ++k) held |= release_part(s.parts, s.part_tried, k);
    return held;
}

namespace {
// The pixels of released sheets go back to the system. The allocator keeps blocks of a
// sheet's size in its heap once one has been freed, and would hold on to their pages.
void give_back_memory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
}  // namespace

void SceneRenderer::release_idle_sheets() {
    bool released = false;
    for (Sheet& s : sheets_) {
        if (frame_ - s.last_wanted > kReleaseIdleFrames) released |= release(s);
        for (std::size_t k = 0; k < s.parts.size(); ++k)
            if (frame_ - s.part_wanted[k] > kReleaseIdleFrames)
                released |= release_part(s.parts, s.part_tried, k);
    }
    if (released) give_back_memory();
}

void SceneRenderer::release_unwanted_sheets() {
    bool released = false;
    for (Sheet& s : sheets_) {
        if (s.last_wanted != frame_) released |= release(s);
        for (std::size_t k = 0; k < s.parts.size(); ++k)
            if (s.part_wanted[k] != frame_) released |= release_part(s.parts, s.part_tried, k);
    }
    if (released) give_back_memory();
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
        if (s.active && s.has_frame && parents_active(scene, s.parent)) {
            items_.push_back({s.sorting_order, kSprite, static_cast<int>(i)});
            // In use while a shown sprite has one of its frames, also when it lies outside the
            // view (the backdrop tile that scrolls in next).
            const int sheet = s.frame.sheet;
            if (sheet >= 0 && sheet < static_cast<int>(sheets_.size())) {
                Sheet& wanted = sheets_[static_cast<std::size_t>(sheet)];
                wanted.last_wanted = frame_;
                if (s.frame.index >= 0 && s.frame.index < static_cast<int>(wanted.parts.size()))
                    wanted.part_wanted[static_cast<std::size_t>(s.frame.index)] = frame_;
            }
        }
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
    auto copy = [&](SDL_Texture* t, const SDL_Rect& from) {
        if (flip == 0 && angle == 0)
            SDL_RenderCopyF(renderer_, t, &from, &dst);
        else
            SDL_RenderCopyExF(renderer_, t, &from, &dst, -angle, &centre,
                              static_cast<SDL_RendererFlip>(flip));
    };

    SDL_Texture* picture = nullptr;
    if (sheets_[sheet].split) {
        // The frame's own texture holds its pixels from its top-left corner on.
        picture = part(sheet, f.index);
        src.x -= f.x;
        src.y -= f.y;
    } else {
        picture = image(sheet);
    }
    if (picture == nullptr) return;
    SDL_SetTextureColorMod(picture, channel(s.tint.r), channel(s.tint.g), channel(s.tint.b));
    SDL_SetTextureAlphaMod(picture, alpha);
    copy(picture, src);

    // The flash blends the sprite towards its colour: a white silhouette under the colour,
    // faded in by the amount, over the sprite.
    float amount = std::clamp(std::isfinite(s.flash_amount) ? s.flash_amount : 0.0f, 0.0f, 1.0f);
    Uint8 flash_alpha = channel(amount * s.tint.a);
    if (flash_alpha > 0) {
        const SDL_Rect corner{0, 0, src.w, src.h};
        SDL_Texture* white = software_ ? shared_silhouette(picture, src) : silhouette(sheet);
        if (white != nullptr) {
            SDL_SetTextureColorMod(white, channel(s.flash_color.r), channel(s.flash_color.g),
                                   channel(s.flash_color.b));
            SDL_SetTextureAlphaMod(white, flash_alpha);
            copy(white, software_ ? corner : src);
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
