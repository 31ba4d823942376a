#pragma once
// Small pieces of scene for the renderer's tests.

#include "platform/assets.h"
#include "platform/scene.h"

namespace rf::test {

// A shown sprite of the frame at the centre of the view.
inline platform::SpriteObject& show_at_centre(platform::Scene& scene, const platform::SpriteFrame& frame) {
    platform::SpriteObject& s = scene.sprite(scene.instantiate_sprite(scene.plane_template(), 0, 0, 0));
    s.parent = scene.folder();
    s.active = true;
    s.has_frame = true;
    s.frame = frame;
    return s;
}

}  // namespace rf::test
