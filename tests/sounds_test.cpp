// The generated audio clips: every clip the game loads is a sound WAV file, loud enough to hear,
// never clipping, the music at least 30 seconds and looping without a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/services/sound.h"

namespace {

namespace fs = std::filesystem;

struct Wav {
    int channels = 0;
    int rate = 0;
    std::vector<std::vector<double>> samples;  // per channel, in [-1, 1)
    double seconds() const { return samples.empty() ? 0.0 : static_cast<double>(samples[0].size()) / rate; }
};

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Reads a 16-bit PCM WAV file chunk by chunk; false with the reason if anything is off.
bool read_wav(const fs::path& file, Wav& wav, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "missing";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        why = "not RIFF/WAVE";
        return false;
    }
    if (le32(p + 4) != bytes.size() - 8) {
        why = "RIFF size does not match the file";
        return false;
    }
    bool have_fmt = false;
    int bits = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = le32(p + at + 4);
        if (at + 8 + size > bytes.size()) {
            why = "chunk runs past the end";
            return false;
        }
        const unsigned char* body = p + at + 8;
        if (std::memcmp(p + at, "fmt ", 4) == 0 && size >= 16) {
            if (le16(body) != 1) {
                why = "not PCM";
                return false;
            }
            wav.channels = le16(body + 2);
            wav.rate = static_cast<int>(le32(body + 4));
            bits = le16(body + 14);
            if (le16(body + 12) != wav.channels * 2 || le32(body + 8) != static_cast<std::uint32_t>(wav.rate * wav.channels * 2)) {
                why = "inconsistent block size or byte rate";
                return false;
            }
            have_fmt = true;
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            if (!have_fmt || bits != 16 || wav.channels < 1 || wav.channels > 2) {
                why = "data before a 16-bit mono or stereo format";
                return false;
            }
            if (size % (2u * wav.channels) != 0) {
                why = "data is not a whole number of frames";
                return false;
            }
            const std::size_t frames = size / (2u * wav.channels);
            wav.samples.assign(static_cast<std::size_t>(wav.channels), std::vector<double>(frames));
            for (std::size_t i = 0; i < frames; ++i)
                for (int c = 0; c < wav.channels; ++c)
                    wav.samples[c][i] =
                        static_cast<std::int16_t>(le16(body + 2 * (i * wav.channels + c))) / 32768.0;
            return true;
        }
        at += 8 + size + (size & 1);
    }
    why = "no data chunk";
    return false;
}

double to_db(double power) { return 10.0 * std::log10(std::max(power, 1e-20)); }

double rms_db(const Wav& w, std::size_t from, std::size_t to) {
    double sum = 0;
    for (const auto& ch : w.samples)
        for (std::size_t i = from; i < to; ++i) sum += ch[i] * ch[i];
    return to_db(sum / (static_cast<double>(to - from) * w.channels));
}

// The RMS of the loudest tenth of a second: how loud a short effect sounds.
double loudest_window_db(const Wav& w) {
    const std::size_t n = w.samples[0].size(), window = static_cast<std::size_t>(w.rate / 10);
    if (n <= window) return rms_db(w, 0, n);
    double sum = 0, best = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (const auto& ch : w.samples) {
            sum += ch[i] * ch[i];
            if (i >= window) sum -= ch[i - window] * ch[i - window];
        }
        if (i + 1 >= window) best = std::max(best, sum);
    }
    return to_db(best / (static_cast<double>(window) * w.channels));
}

double peak(const Wav& w) {
    double p = 0;
    for (const auto& ch : w.samples)
        for (double v : ch) p = std::max(p, std::fabs(v));
    return p;
}

struct Clip {
    const char* path;
    bool music;
};

// Every clip the game loads, from the game's own table: a new clip is checked like the rest.
std::vector<Clip> game_clips() {
    std::vector<Clip> clips;
    for (const char* path : rf::sound_clip_paths())
        clips.push_back({path, clips.size() < static_cast<std::size_t>(rf::kMusicClips)});
    return clips;
}

const std::vector<Clip> kClips = game_clips();

void PrintTo(const Clip& c, std::ostream* os) { *os << c.path; }

const double kMinusOneDbfs = std::pow(10.0, -1.0 / 20.0);

class SoundsTest : public ::testing::TestWithParam<Clip> {
protected:
    void SetUp() override {
        std::string why;
        const fs::path file = fs::path(RUSHFIELD_ASSET_DIR) / (std::string(GetParam().path) + ".wav");
        ASSERT_TRUE(read_wav(file, wav_, why)) << file << ": " << why;
        ASSERT_EQ(wav_.rate, 44100);
        ASSERT_GT(wav_.samples[0].size(), 0u);
    }
    Wav wav_;
};

TEST_P(SoundsTest, StaysBelowFullScaleWithoutOffset) {
    EXPECT_LE(peak(wav_), kMinusOneDbfs) << "peak above -1 dBFS";
    for (const auto& ch : wav_.samples) {
        double mean = 0;
        for (double v : ch) mean += v;
        mean /= static_cast<double>(ch.size());
        EXPECT_LT(std::fabs(mean), 0.01) << "DC offset";
    }
}

TEST_P(SoundsTest, LengthAndLevelFitItsUse) {
    const double level = GetParam().music ? rms_db(wav_, 0, wav_.samples[0].size()) : loudest_window_db(wav_);
    if (GetParam().music) {
        EXPECT_GE(wav_.seconds(), 30.0);
        EXPECT_LE(wav_.seconds(), 120.0);
        EXPECT_GE(level, -26.0);
        EXPECT_LE(level, -15.0);
    } else {
        // One-shots are short: they overlap freely in battle.
        EXPECT_GE(wav_.seconds(), 0.05);
        EXPECT_LE(wav_.seconds(), 2.5);
        EXPECT_GE(level, -17.0);
        EXPECT_LE(level, -8.0);
    }
}

TEST_P(SoundsTest, StartsAndEndsWithoutAClick) {
    for (std::size_t c = 0; c < wav_.samples.size(); ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        const std::vector<double>& s = wav_.samples[c];
        const std::size_t n = s.size();
        if (!GetParam().music) {
            // Played from silence into silence: no step at either end.
            EXPECT_LT(std::fabs(s.front()), 0.02);
            EXPECT_LT(std::fabs(s.back()), 0.005);
            continue;
        }
        // What sounds at the end of the loop goes on across the seam, so the jump from the last
        // sample to the first, and the bend of the curve there, are no larger than those of the
        // last hundredth of a second.
        const std::size_t near = static_cast<std::size_t>(wav_.rate / 100);
        double step = 0, bend = 0;
        for (std::size_t i = n - near; i + 2 < n; ++i) {
            step = std::max(step, std::fabs(s[i + 1] - s[i]));
            bend = std::max(bend, std::fabs(s[i + 2] - 2 * s[i + 1] + s[i]));
        }
        EXPECT_LE(std::fabs(s[0] - s[n - 1]), 1.5 * step + 0.002);
        EXPECT_LE(std::fabs(s[0] - 2 * s[n - 1] + s[n - 2]), 1.5 * bend + 0.002);
        // Nor may it dip: the music keeps going through the turn at about the same loudness.
        const std::size_t tenth = static_cast<std::size_t>(wav_.rate / 10);
        const double head = rms_db(wav_, 0, tenth), tail = rms_db(wav_, n - tenth, n);
        EXPECT_GT(head, -40.0);
        EXPECT_GT(tail, -40.0);
        EXPECT_LT(std::fabs(head - tail), 12.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, SoundsTest, ::testing::ValuesIn(kClips), [](const auto& info) {
    std::string name = std::string("clip_") + (info.param.path + 6);  // without "sound/"
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// The music sits under the effects, so a blow or a coin is never lost in it.
TEST(SoundLevels, MusicIsQuieterThanTheEffects) {
    double loudest_music = -200, quietest_effect = 200;
    for (const Clip& c : kClips) {
        Wav w;
        std::string why;
        ASSERT_TRUE(read_wav(fs::path(RUSHFIELD_ASSET_DIR) / (std::string(c.path) + ".wav"), w, why)) << c.path;
        if (c.music)
            loudest_music = std::max(loudest_music, rms_db(w, 0, w.samples[0].size()));
        else
            quietest_effect = std::min(quietest_effect, loudest_window_db(w));
    }
    EXPECT_LT(loudest_music, quietest_effect - 2.0);
}

}  // namespace
