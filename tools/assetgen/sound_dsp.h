#pragma once
// Small synthesis kit for the asset tool's sounds: seeded noise, oscillators, envelopes,
// filters, level control and the WAV writer. Everything is deterministic.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rf::assetgen::dsp {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

using Buffer = std::vector<float>;

struct Stereo {
    Buffer left, right;
};

inline int samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
inline double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double db_to_gain(double db) { return std::pow(10.0, db / 20.0); }

// Seeded white noise (xorshift32): the same seed gives the same sound on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9e3779b9u) {}
    double next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }
    double unit() { return 0.5 * (next() + 1.0); }  // uniform in [0, 1)

private:
    std::uint32_t state_;
};

// Zero-delay state-variable filter; cutoff may change every sample.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Out run(double x, double cutoff_hz, double q) {
        double g = std::tan(kPi * std::min(cutoff_hz, 0.45 * kRate) / kRate);
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k));
        double v3 = x - ic2_;
        double v1 = a1 * ic1_ + g * a1 * v3;
        double v2 = ic2_ + g * v1;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return {v2, v1, x - k * v1 - v2};
    }
    double low(double x, double f, double q = 0.707) { return run(x, f, q).low; }
    double band(double x, double f, double q = 0.707) { return run(x, f, q).band; }
    double high(double x, double f, double q = 0.707) { return run(x, f, q).high; }

private:
    double ic1_ = 0, ic2_ = 0;
};

// Attack then exponential decay with time constant tau (seconds); t in seconds.
inline double hit_env(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// A soft square from its first few odd harmonics (phase in radians).
inline double soft_square(double phase, int harmonics) {
    double v = 0;
    for (int h = 1; h <= harmonics; h += 2) v += std::sin(h * phase) / h;
    return v * 0.9;
}

// Sawtooth and square with their steps smoothed (polyBLEP), so high notes do not alias.
class Oscillator {
public:
    double saw(double hz) {
        double dt = hz / kRate;
        double v = 2 * phase_ - 1 - blep(phase_, dt);
        advance(dt);
        return v;
    }
    double square(double hz) {
        double dt = hz / kRate;
        double v = (phase_ < 0.5 ? 1.0 : -1.0) + blep(phase_, dt) - blep(std::fmod(phase_ + 0.5, 1.0), dt);
        advance(dt);
        return v;
    }

private:
    static double blep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1;
        }
        if (t > 1 - dt) {
            t = (t - 1) / dt;
            return t * t + t + t + 1;
        }
        return 0;
    }
    void advance(double dt) {
        phase_ += dt;
        if (phase_ >= 1) phase_ -= 1;
    }
    double phase_ = 0;
};

// Adds src into dst starting at offset, scaled; a destination that is too short grows.
void mix_into(Buffer& dst, const Buffer& src, int offset, double gain);
// Adds src into a loop buffer, wrapping past the end to the start, so tails cross the seam.
void mix_wrapped(Buffer& dst, const Buffer& src, int offset, double gain);

// Level in dBFS: the RMS of the loudest 100 ms window, and the peak.
double loudest_window_db(const Buffer& b);
double rms_db(const Buffer& b);
double peak_db(const Buffer& b);

// Brings a one-shot to the target level of its loudest window, its peak held below the ceiling
// by a gentle saturation; fades the last few milliseconds to silence.
void finish_effect(Buffer& b, double target_db, double ceiling_db);
// Scales a loop to a target RMS over both channels, lower if the peak would pass the ceiling.
void finish_music(Stereo& s, double target_db, double ceiling_db);

bool write_wav(const std::filesystem::path& file, const Buffer& mono, std::string& error);
bool write_wav(const std::filesystem::path& file, const Stereo& stereo, std::string& error);

}  // namespace rf::assetgen::dsp

// The clips themselves, unlevelled: effects in sound_effects.cpp, music in sound_music.cpp.
namespace rf::assetgen::clips {
dsp::Buffer blip();          // a spare soft blip
dsp::Buffer sword_hit();     // a light melee blow: steel on steel
dsp::Buffer heavy_hit();     // a heavy melee blow: a thud
dsp::Buffer bomb_fuse();     // a lit bomb thrown: fizzing fuse and a swish
dsp::Buffer explosion();     // the bomb going off
dsp::Buffer jelly_burst();   // a companion bursting against enemies
dsp::Buffer arrow_release(); // bow string and the arrow's swish
dsp::Buffer coin_a();        // a coin picked up
dsp::Buffer coin_b();        // a coin picked up, the other chime
dsp::Buffer medal();         // the gift medal opening
dsp::Buffer ray_strike();    // the ray from the sky
dsp::Buffer purchase();      // energy spent on a unit or a skill
dsp::Buffer button();        // a menu button
dsp::Stereo battle_theme();  // first music loop
dsp::Stereo meadow_theme();  // second music loop
}  // namespace rf::assetgen::clips
