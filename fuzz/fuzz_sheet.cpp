// A sprite sheet's PNG, damaged: the resource reader checks it against its manifest, then the
// SDL renderer decodes, uploads and draws it (and its flash silhouette) as the game would. Any
// file is either refused with a message naming it or drawn without a fault.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "platform/assets.h"
#include "platform/scene.h"
#include "platform/sdl/offscreen.h"

namespace {

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using rf::fuzz::require;
    rf::fuzz::clear_scratch();
    const rf::fuzz::fs::path dir = rf::fuzz::scratch();
    rf::fuzz::write_file(dir / "sheet.png", data, size);

    // The manifest states the size the image's header claims, so that damage past the header
    // reaches the decoder; a frame over the whole image and one in its corner.
    long w = size >= 24 ? static_cast<long>(be32(data + 16)) : 1;
    long h = size >= 24 ? static_cast<long>(be32(data + 20)) : 1;
    w = std::clamp(w, 1L, 1L << 30);
    h = std::clamp(h, 1L, 1L << 30);
    const std::string manifest = "rushfield-sheet 1\nimage sheet.png\nsize " + std::to_string(w) +
                                 " " + std::to_string(h) + "\nframe 0 0 0 " + std::to_string(w) +
                                 " " + std::to_string(h) + " 0 0\nframe 1 " +
                                 std::to_string(w - 1) + " " + std::to_string(h - 1) +
                                 " 1 1 0.5 0.5\n";
    rf::fuzz::write_file(dir / "sheet.sheet", manifest);

    rf::platform::FileResources resources(dir);
    std::vector<rf::platform::SpriteFrame> frames;
    if (!resources.load_sprites("sheet", frames)) {
        require(resources.last_error().find("sheet.") != std::string::npos,
                "a refused sheet's message does not name its file");
        rf::fuzz::note("refused: " + resources.last_error());
        return 0;
    }
    require(frames.size() == 2, "the sheet lost frames");

    std::string error;
    auto renderer = rf::platform::OffscreenRenderer::create(resources, error);
    if (renderer == nullptr) {
        require(!error.empty(), "the renderer failed without a message");
        rf::fuzz::note("not drawn: " + error);
        return 0;
    }
    rf::platform::Scene scene;
    for (const rf::platform::SpriteFrame& f : frames) {
        rf::platform::ObjectRef r = scene.instantiate_sprite(scene.plane_template(), 0, 0, 0);
        rf::platform::SpriteObject& s = scene.sprite(r);
        s.active = true;
        s.has_frame = true;
        s.frame = f;
        s.flash_amount = 0.5f;
        s.scale_x = s.scale_y = 100.0f * 64.0f / static_cast<float>(std::max(f.w, f.h));
    }
    renderer->render(scene);
    rf::fuzz::note("drawn: " + std::to_string(renderer->textures_created()) + " textures");
    return 0;
}
