/*
 * Walks the chunks of a PNG or WAV held in memory and answers yes or no, filling why only on a
 * refusal. Both checks keep a position and compare a chunk's stated length with the bytes left
 * before stepping over it. The PNG check only reads, while the WAV check may rewrite four bytes of
 * the caller's buffer and accepts at the first data chunk it reaches. No pixel or sample is
 * decoded and no checksum compared.
 */
#include "platform/media_check.h"

#include <algorithm>
#include <cstdint>

namespace rf::platform {

namespace {

// The cast keeps bytes from 0x80 up from turning negative where char is signed. Callers must
// already know that four bytes exist at this place.
std::uint32_t be32(std::string_view b, std::size_t at) {
    auto u = [&](std::size_t i) { return std::uint32_t{static_cast<unsigned char>(b[at + i])}; };
    return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

std::uint32_t le32(std::string_view b, std::size_t at) {
    auto u = [&](std::size_t i) { return std::uint32_t{static_cast<unsigned char>(b[at + i])}; };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

unsigned le16(std::string_view b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8);
}

}  // namespace

bool check_png(std::string_view b, std::string& why) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (b.substr(0, 8) != kSignature) {
        why = "not a PNG image";
        return false;
    }
    bool image_data = false;
    // The position never passes the end, so the subtraction cannot wrap. Testing for 12 bytes
    // first makes the length readable and the second subtraction valid: with 20 bytes left, a
    // length of 8 fits exactly and 9 is refused.
    for (std::size_t at = 8;;) {
        // Length, type, data, checksum.
        if (b.size() - at < 12 || be32(b, at) > b.size() - at - 12) {
            why = "damaged PNG image (cut short, or a chunk runs past its end)";
            return false;
        }
        const std::uint32_t length = be32(b, at);
        const std::string_view type = b.substr(at + 4, 4);
        if (at == 8) {
            if (type != "IHDR" || length != 13) {
                why = "damaged PNG image (it does not start with its header)";
                return false;
            }
            const std::uint32_t w = be32(b, at + 8), h = be32(b, at + 12);
            if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) {
                why = "PNG image of " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels (at most " + std::to_string(kMaxImageSide) + " a side)";
                return false;
            }
        }
        if (type == "IDAT") image_data = true;
        at += 12 + std::size_t{length};
        // The only successful way out of the loop: without an end chunk the walk runs into the
        // length test and is refused.
        if (type == "IEND") break;
    }
    if (!image_data) {
        why = "damaged PNG image (no image data)";
        return false;
    }
    return true;
}

bool fit_wav(std::string& bytes, std::string& why, WavLayout* layout) {
    WavLayout found;
    // This view stays valid because bytes is overwritten in place and never resized.
    const std::string_view b(bytes);
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        why = "not a WAV file";
        return false;
    }
    bool format = false;
    // A last chunk of odd size may lack its padding byte, which puts the position one past the
    // end, so it is compared before subtracting.
    for (std::size_t at = 12; at <= b.size() && b.size() - at >= 8;) {
        const std::string_view id = b.substr(at, 4);
        const std::uint32_t length = le32(b, at + 4);
        const std::size_t room = b.size() - at - 8;
        if (id == "fmt ") {
            if (length < 16 || length > room) {
                why = "damaged WAV file (its format is cut short)";
                return false;
            }
            const unsigned channels = le16(b, at + 10), block = le16(b, at + 20);
            const std::uint32_t rate = le32(b, at + 12);
            // Rates outside these would be resampled to the device's many times over.
            if (channels < 1 || channels > 8 || rate < 4000 || rate > 192000 || block == 0) {
                why = "WAV file of " + std::to_string(channels) + " channels at " +
                      std::to_string(rate) + " Hz, block " + std::to_string(block);
                return false;
            }
            format = true;
            found.format_tag = le16(b, at + 8);
            found.channels = channels;
            found.rate = rate;
            found.bits = le16(b, at + 22);
        } else if (id == "data") {
            if (!format) {
                why = "damaged WAV file (its data comes before its format)";
                return false;
            }
            if (length > room) {
                const auto cut = static_cast<std::uint32_t>(room);
                // Stores the real length, lowest byte first, so that a decoder reading bytes sees
                // the cut. With 1000 bytes left they become E8 03 00 00.
                for (int i = 0; i < 4; ++i) bytes[at + 4 + static_cast<std::size_t>(i)] = static_cast<char>(cut >> (8 * i));
            }
            found.data_at = at + 8;
            found.data_length = std::min<std::size_t>(length, room);
            if (layout != nullptr) *layout = found;
            return true;
        }
        if (length > room) break;
        at += 8 + std::size_t{length} + (length & 1);  // chunks are padded to even sizes
    }
    why = "damaged WAV file (no sound data)";
    return false;
}

}  // namespace rf::platform
