#include "platform/sdl/png_rows.h"

#include <SDL_endian.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace rf::platform {

namespace {
// The file's bytes as libpng reads them; reading past the end is an error like any other.
struct Bytes {
    std::string_view data;
    std::size_t at = 0;
};

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
    auto* in = static_cast<Bytes*>(png_get_io_ptr(png));
    if (count > in->data.size() - in->at) png_error(png, "the file is cut short");
    std::memcpy(out, in->data.data() + in->at, count);
    in->at += count;
}

void on_warning(png_structp, png_const_charp) {}

void on_error(png_structp png, png_const_charp message) {
    auto* why = static_cast<std::string*>(png_get_error_ptr(png));
    if (why != nullptr && why->empty()) *why = message;
    png_longjmp(png, 1);
}

// The part that libpng may leave by a jump: only plain data lives here, and what must be
// freed is freed by the caller.
PngRows read_rows(Bytes& in, png_structp png, png_infop info,
                  const std::function<bool(int, int)>& size,
                  const std::function<void(int, const std::uint32_t*)>& row,
                  std::vector<std::uint32_t>& line, bool& stopped) {
    if (setjmp(png_jmpbuf(png)) != 0) return PngRows::Failed;
    png_set_read_fn(png, &in, read_bytes);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    const bool alpha = colour == PNG_COLOR_TYPE_RGBA;
    if (depth != 8 || (!alpha && colour != PNG_COLOR_TYPE_RGB) || interlace != PNG_INTERLACE_NONE)
        return PngRows::NotPlainRgba;
    if (w == 0 || h == 0 || w > (1u << 15) || h > (1u << 15)) return PngRows::NotPlainRgba;
    // R, G, B (and A) in the file; ARGB8888 in memory is B, G, R, A on a little-endian machine
    // and A, R, G, B on a big-endian one. An image without alpha is opaque.
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        png_set_bgr(png);
        if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else if (alpha) {
        png_set_swap_alpha(png);
    } else {
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    png_read_update_info(png, info);
    if (!size(static_cast<int>(w), static_cast<int>(h))) {
        stopped = true;
        return PngRows::Failed;
    }
    line.resize(w);
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, reinterpret_cast<png_bytep>(line.data()), nullptr);
        row(static_cast<int>(y), line.data());
    }
    png_read_end(png, nullptr);
    return PngRows::Read;
}
}  // namespace

PngRows read_png_rows(std::string_view bytes, const std::string& where,
                      const std::function<bool(int, int)>& size,
                      const std::function<void(int, const std::uint32_t*)>& row,
                      std::string& error) {
    Bytes in{bytes};
    std::string why;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, on_error, on_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "cannot load '" + where + "': out of memory";
        return PngRows::Failed;
    }
    std::vector<std::uint32_t> line;
    bool stopped = false;
    const PngRows result = read_rows(in, png, info, size, row, line, stopped);
    png_destroy_read_struct(&png, &info, nullptr);
    if (result == PngRows::Failed && !stopped)
        error = "cannot load '" + where + "': " + (why.empty() ? "damaged PNG" : why);
    return result;
}

}  // namespace rf::platform
