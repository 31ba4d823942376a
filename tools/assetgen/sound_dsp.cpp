/*
 * Mixes rendered sounds, measures their level, brings them to a target loudness and writes them as
 * 16-bit PCM WAV. Levels are measured in decibels and turned back into linear gains, which both
 * finishers apply in place. Effects are levelled by their loudest window and may be bent by
 * saturation, while music gets one plain gain, so its waveform keeps its shape. Both WAV writers
 * hand their channels to one shared routine.
 */
#include "tools/assetgen/sound_dsp.h"

#include <algorithm>
#include <fstream>

namespace rf::assetgen::dsp {

// A negative offset drops the whole sound rather than clipping its start.
void mix_into(Buffer& dst, const Buffer& src, int offset, double gain) {
    if (offset < 0) return;
    std::size_t end = static_cast<std::size_t>(offset) + src.size();
    if (dst.size() < end) dst.resize(end, 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[static_cast<std::size_t>(offset) + i] += static_cast<float>(src[i] * gain);
}

void mix_wrapped(Buffer& dst, const Buffer& src, int offset, double gain) {
    const std::size_t n = dst.size();
    if (n == 0) return;
    // The remainder of a negative offset is negative in C++, so n is added and the remainder taken
    // again: with n = 100, offset -30 gives 70.
    std::size_t at = static_cast<std::size_t>(((offset % static_cast<long>(n)) + static_cast<long>(n)) %
                                              static_cast<long>(n));
    for (float v : src) {
        dst[at] += static_cast<float>(v * gain);
        if (++at == n) at = 0;
    }
}

double rms_db(const Buffer& b) {
    double sum = 0;
    for (float v : b) sum += static_cast<double>(v) * v;
    // Empty input and the 1e-20 floor both yield -200 dB, so silence never reaches log10 as zero.
    return b.empty() ? -200.0 : 10.0 * std::log10(std::max(sum / b.size(), 1e-20));
}

double peak_db(const Buffer& b) {
    double peak = 0;
    for (float v : b) peak = std::max(peak, std::fabs(static_cast<double>(v)));
    return 20.0 * std::log10(std::max(peak, 1e-10));
}

double loudest_window_db(const Buffer& b) {
    const std::size_t window = static_cast<std::size_t>(kRate / 10);
    if (b.size() <= window) return rms_db(b);
    double sum = 0, best = 0;
    // A running sum of squares: each step adds the new sample and drops the one 4410 back, so the
    // cost doesn't grow with the window. Sums count only from i = 4409, when the window is first
    // full.
    for (std::size_t i = 0; i < b.size(); ++i) {
        sum += static_cast<double>(b[i]) * b[i];
        if (i >= window) sum -= static_cast<double>(b[i - window]) * b[i - window];
        if (i + 1 >= window) best = std::max(best, sum);
    }
    return 10.0 * std::log10(std::max(best / window, 1e-20));
}

namespace {
void scale(Buffer& b, double gain) {
    for (float& v : b) v = static_cast<float>(v * gain);
}

// Leaves samples below the knee alone and bends the rest smoothly towards the ceiling.
void saturate(Buffer& b, double ceiling) {
    // The curve meets the straight part at the knee with the same slope, and tanh stays within 1,
    // so the ceiling is not passed. With ceiling 1.0 the knee is 0.7, and a sample of 1.0 becomes
    // 0.7 + 0.3 * tanh(1), about 0.93.
    const double knee = 0.7 * ceiling;
    for (float& v : b) {
        double a = std::fabs(static_cast<double>(v));
        if (a <= knee) continue;
        double over = (a - knee) / (ceiling - knee);
        double bent = knee + (ceiling - knee) * std::tanh(over);
        v = static_cast<float>(v < 0 ? -bent : bent);
    }
}
}  // namespace

void finish_effect(Buffer& b, double target_db, double ceiling_db) {
    const double ceiling = db_to_gain(ceiling_db);
    // Saturation lowers the level just set, so scaling and bending repeat to close in on the
    // target. Saturation comes last in each pass to keep the ceiling.
    for (int pass = 0; pass < 3; ++pass) {
        scale(b, db_to_gain(target_db - loudest_window_db(b)));
        saturate(b, ceiling);
    }
    // At most 176 samples, fewer for a shorter buffer. The loop counts back from the end, so the
    // last sample is multiplied by zero.
    const int fade = std::min<int>(samples(0.004), static_cast<int>(b.size()));
    for (int i = 0; i < fade; ++i)
        b[b.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<float>(static_cast<double>(i) / fade);
}

void finish_music(Stereo& s, double target_db, double ceiling_db) {
    // Measuring both sides joined gives one shared gain, which keeps the stereo balance.
    Buffer both = s.left;
    both.insert(both.end(), s.right.begin(), s.right.end());
    double gain = db_to_gain(target_db - rms_db(both));
    // The smaller gain wins: if the RMS asks for +4 dB but the peak has only 2 dB of room, the
    // loop rises by 2 dB.
    gain = std::min(gain, db_to_gain(ceiling_db - peak_db(both)));
    scale(s.left, gain);
    scale(s.right, gain);
}

namespace {
void put16(std::ofstream& out, std::uint16_t v) {
    // Low byte first, as WAV requires, whatever the machine's own byte order.
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::int16_t to_pcm(float v) {
    double c = std::clamp(static_cast<double>(v), -1.0, 1.0);
    return static_cast<std::int16_t>(std::lround(c * 32767.0));
}

// The first channel sets the frame count, so the others must be at least as long.
bool write_pcm(const std::filesystem::path& file, const Buffer* channels[], int count,
               std::string& error) {
    std::error_code ec;
    // The error code is not checked here; if the directory is missing, opening the file fails and
    // reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write '" + file.string() + "'";
        return false;
    }
    const std::size_t frames = channels[0]->size();
    const auto block = static_cast<std::uint16_t>(2 * count);
    const auto data = static_cast<std::uint32_t>(frames * block);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    put32(out, 36 + data);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<std::uint16_t>(count));
    put32(out, kRate);
    put32(out, static_cast<std::uint32_t>(kRate) * block);
    put16(out, block);
    put16(out, 16);
    out.write("data", 4);
    put32(out, data);
    std::vector<char> bytes(data);
    std::size_t at = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < count; ++c) {
            auto v = static_cast<std::uint16_t>(to_pcm((*channels[c])[i]));
            bytes[at++] = static_cast<char>(v & 0xff);
            bytes[at++] = static_cast<char>(v >> 8);
        }
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the check after it also catches a late write failure.
    out.close();
    if (!out) {
        error = "cannot write '" + file.string() + "'";
        return false;
    }
    return true;
}
}  // namespace

bool write_wav(const std::filesystem::path& file, const Buffer& mono, std::string& error) {
    const Buffer* channels[] = {&mono};
    return write_pcm(file, channels, 1, error);
}

bool write_wav(const std::filesystem::path& file, const Stereo& stereo, std::string& error) {
    const Buffer* channels[] = {&stereo.left, &stereo.right};
    return write_pcm(file, channels, 2, error);
}

}  // namespace rf::assetgen::dsp
