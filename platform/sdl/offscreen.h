#pragma once
// The real renderer drawing into an offscreen 1280 x 720 surface with SDL's software renderer:
// no display and no GPU needed, and the same frame gives the same pixels on every machine.
// This header includes no SDL header so that the app can use it freely.

#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/scene.h"

namespace rf::platform {

class OffscreenRenderer {
public:
    virtual ~OffscreenRenderer() = default;
    // Draws every active sprite, label and effect of the scene in sorting order.
    virtual void render(const Scene& scene) = 0;
    // Writes the last rendered frame as a PNG.
    virtual bool write_png(const std::string& file, std::string& error) = 0;

    // Null with a message when SDL or an asset cannot be set up.
    static std::unique_ptr<OffscreenRenderer> create(const FileResources& resources,
                                                     std::string& error);
};

}  // namespace rf::platform
