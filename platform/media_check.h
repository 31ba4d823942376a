#pragma once
// Checks of PNG and WAV files before a decoder sees them. The decoders trust the sizes a file
// states: a PNG cut short can keep the image loader reading past its end for ever, and a WAV
// whose data chunk claims gigabytes gets them allocated. Plain bytes in, no SDL.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rf::platform {

// The largest sheet image taken, a side: more than any device's textures hold.
inline constexpr unsigned kMaxImageSide = 16384;

// True when the bytes are a PNG image whose chunks all lie within the file, from its header
// to its end chunk, with image data and a size of at most kMaxImageSide a side.
bool check_png(std::string_view bytes, std::string& why);

// Makes a WAV file safe to decode: a data chunk that claims more than the file holds is cut to
// what is there (a truncated clip plays what survived). False when it is no WAV file the mixer
// should try: no format before the data, no data, or channels and rates no clip has.
// With layout, also says how its samples are laid out and where they lie.
struct WavLayout {
    unsigned format_tag = 0;  // 1: plain PCM
    unsigned channels = 0;
    std::uint32_t rate = 0;
    unsigned bits = 0;
    std::size_t data_at = 0;      // the first byte of the samples
    std::size_t data_length = 0;  // as fitted to the file
};
bool fit_wav(std::string& bytes, std::string& why, WavLayout* layout = nullptr);

}  // namespace rf::platform
