/*
 * Runs the ordinary scene renderer against a plain memory surface, so a frame can be read back
 * pixel by pixel or saved as a PNG. One surface is shared by everything: the software renderer
 * draws into it, and the pixel reads and the PNG encoder take its memory directly. That is why
 * drawing ends with a flush. The factory hands out an object only after the whole setup has
 * succeeded, so the other methods use the surface and scene renderer without null checks.
 */
#include "platform/sdl/offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "platform/files.h"
#include "platform/sdl/particle_drawer.h"
#include "platform/sdl/renderer.h"

namespace rf::platform {

namespace {
// SDL's software renderer on a plain surface: it needs no video subsystem and no display, and
// its blitters give the same pixels wherever it runs.
class SoftwareOffscreen final : public OffscreenRenderer {
public:
    // Also runs after a setup that stopped halfway, hence the null checks. The resets are explicit
    // because members would otherwise be destroyed only after this body, when the renderer is
    // already gone.
    ~SoftwareOffscreen() override {
        particles_.reset();  // textures go before their renderer
        scene_.reset();
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
    }

    bool open(const FileResources& resources, std::string& error) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kViewWidth, kViewHeight, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        if (surface_ == nullptr) {
            error = std::string("cannot make the offscreen surface: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (renderer_ == nullptr) {
            error = std::string("cannot make the software renderer: ") + SDL_GetError();
            return false;
        }
        scene_ = std::make_unique<SceneRenderer>();
        if (!scene_->init(renderer_, resources, error)) return false;
        // A frame before the first render is the empty view, not garbage.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // SDL may queue draw commands; the flush carries them out so that the surface holds the
        // cleared pixels.
        SDL_RenderFlush(renderer_);
        return true;
    }

    void render(const Scene& scene) override {
        scene_->draw(scene);
        SDL_RenderFlush(renderer_);
    }

    bool write_png(const std::string& file, std::string& error) override {
        // Encoded in memory first, so that every write to the disk is checked.
        std::string png;
        SDL_RWops* rw = SDL_AllocRW();
        if (rw == nullptr) {
            error = "cannot write '" + file + "': " + SDL_GetError();
            return false;
        }
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &png;
        rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
        rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        // SDL expects the number of objects written, not bytes: 1 object of 8192 bytes appends
        // 8192 and returns 1.
        rw->write = [](SDL_RWops* ops, const void* from, size_t size, size_t n) -> size_t {
            static_cast<std::string*>(ops->hidden.unknown.data1)
                ->append(static_cast<const char*>(from), size * n);
            return n;
        };
        rw->close = [](SDL_RWops* ops) -> int {
            SDL_FreeRW(ops);
            return 0;
        };
        // The 1 lets the encoder close the stream, which frees the SDL_RWops; the bytes stay in
        // the local string.
        if (IMG_SavePNG_RW(surface_, rw, 1) != 0) {
            error = "cannot write '" + file + "': " + IMG_GetError();
            return false;
        }
        std::string why;
        if (!write_local_file(file, png, why)) {
            error = "cannot write '" + file + "': " + why;
            return false;
        }
        return true;
    }

    std::uint32_t pixel(int x, int y) const override {
        if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
        // The pitch counts bytes and may exceed the row's pixels, so the row is found before the
        // cast to 32-bit pixels.
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        Uint32 argb = reinterpret_cast<const Uint32*>(row)[x];
        // Rotates alpha from the top byte to the bottom: 0xFF112233 becomes 0x112233FF. A cleared
        // pixel thus reads 0x000000FF, distinct from the 0 given outside the frame.
        return (argb << 8) | (argb >> 24);
    }

    long text_rasterisations() const override { return scene_->text_cache().rasterisations(); }

    void set_effect_drawer(EffectDrawer* drawer) override { scene_->set_effect_drawer(drawer); }

    void set_log(Log* log) override { scene_->set_log(log); }

    void set_overlay_drawer(OverlayDrawer* drawer) override { scene_->set_overlay_drawer(drawer); }

    void show_particles() override {
        // Made once and kept even if another effect drawer is set later, so its texture count is
        // not lost.
        if (particles_ == nullptr) particles_ = std::make_unique<ParticleDrawer>();
        scene_->set_effect_drawer(particles_.get());
    }

    long textures_created() const override {
        return scene_->textures_created() +
               (particles_ != nullptr ? particles_->textures_created() : 0);
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<ParticleDrawer> particles_;
};
}  // namespace

// The scene renderer keeps a pointer to the resources, so they must outlive the returned object.
std::unique_ptr<OffscreenRenderer> OffscreenRenderer::create(const FileResources& resources,
                                                             std::string& error) {
    auto r = std::make_unique<SoftwareOffscreen>();
    if (!r->open(resources, error)) return nullptr;
    return r;
}

}  // namespace rf::platform
