#pragma once
// The real renderer drawing into an offscreen 1280 x 720 surface with SDL's software renderer:
// no display and no GPU needed, and the same frame gives the same pixels on every machine.
// This header includes no SDL header so that the app can use it freely.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/platform.h"
#include "platform/scene.h"

namespace rf::platform {

class EffectDrawer;
class OverlayDrawer;

class OffscreenRenderer {
public:
    virtual ~OffscreenRenderer() = default;
    // Draws every active sprite, label and effect of the scene in sorting order.
    virtual void render(const Scene& scene) = 0;
    // Writes the last rendered frame as a PNG.
    virtual bool write_png(const std::string& file, std::string& error) = 0;
    // One pixel of the last rendered frame as 0xRRGGBBAA; 0 outside the frame.
    virtual std::uint32_t pixel(int x, int y) const = 0;
    // How many texts the label cache has rasterised so far.
    virtual long text_rasterisations() const = 0;
    // Who draws the particle effects (none: effects keep their place but show nothing).
    virtual void set_effect_drawer(EffectDrawer* drawer) = 0;
    // Who draws over the whole frame after the scene (none: nothing).
    virtual void set_overlay_drawer(OverlayDrawer* drawer) = 0;
    // Draws the effects with a particle drawer of its own, made and destroyed with it.
    virtual void show_particles() = 0;
    // Where the renderer reports what fails after it was made (a sheet on its first use).
    virtual void set_log(Log* log) = 0;
    // Textures made so far by the renderer, its label cache and its own particle drawer.
    virtual long textures_created() const = 0;

    // Null with a message when SDL or an asset cannot be set up.
    static std::unique_ptr<OffscreenRenderer> create(const FileResources& resources,
                                                     std::string& error);
};

}  // namespace rf::platform
