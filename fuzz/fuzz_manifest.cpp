// Sprite sheet manifests: any text is either refused with a reason or gives a sheet whose every
// frame lies inside the image, with a positive size in pixels.

#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_common.h"
#include "platform/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using rf::fuzz::require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    rf::platform::SheetInfo sheet;
    std::string why;
    if (!rf::platform::parse_sheet_manifest(text, sheet, why)) {
        require(!why.empty(), "a manifest refused without a reason");
        rf::fuzz::note("refused: " + why);
        return 0;
    }
    rf::fuzz::note("read: " + std::to_string(sheet.frames.size()) + " frames");
    require(!sheet.png.empty(), "a sheet without its image");
    require(sheet.width > 0 && sheet.height > 0, "a sheet without a size");
    require(std::isfinite(sheet.density) && sheet.density > 0, "a sheet of no density");
    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
        const rf::platform::SpriteFrame& f = sheet.frames[i];
        require(f.index == static_cast<int>(i), "frames out of order");
        require(f.w > 0 && f.h > 0 && f.pixel_w > 0 && f.pixel_h > 0, "a frame of no size");
        require(std::isfinite(f.pivot_x) && std::isfinite(f.pivot_y), "a frame without a pivot");
        // In 64 bits, so that the check itself cannot overflow.
        require(f.x >= 0 && f.y >= 0 && std::int64_t{f.x} + f.pixel_w <= sheet.width &&
                    std::int64_t{f.y} + f.pixel_h <= sheet.height,
                "a frame outside its sheet");
    }
    return 0;
}
