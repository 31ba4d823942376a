#pragma once
// Reads an 8-bit RGBA or RGB PNG (what the asset tool writes) one row at a time, each row in
// ARGB8888 as SDL lays it out in memory, so that a sheet is decoded straight into its
// textures without a whole decoded image beside them. Any other kind of PNG is refused
// (without a message); the caller decodes those the general way.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rf::platform {

enum class PngRows { Read, NotPlainRgba, Failed };

// Calls size(w, h) once the header is read (false stops the read as failed), then row(y, pixels)
// for y = 0, 1, ... h - 1 with w ARGB8888 pixels, from the PNG file held whole in bytes.
// Failed comes with a message naming the file as where says.
PngRows read_png_rows(std::string_view bytes, const std::string& where,
                      const std::function<bool(int w, int h)>& size,
                      const std::function<void(int y, const std::uint32_t* row)>& row,
                      std::string& error);

}  // namespace rf::platform
