// The one-shot effects. Each is built from a few layers (a tone, a noise band, a body) whose
// envelopes are short enough that effects overlapping in a busy battle stay distinct.

#include <algorithm>
#include <cmath>

#include "tools/assetgen/sound_dsp.h"

namespace rf::assetgen::clips {

using namespace dsp;

namespace {

double time_of(int i) { return static_cast<double>(i) / kRate; }

// A bell-like tone: sine partials at given ratios, each with its own decay.
struct Partial {
    double ratio, gain, tau;
};

void add_bell(Buffer& b, double start, double hz, double gain, const std::vector<Partial>& partials,
              double attack = 0.002) {
    const int from = samples(start);
    for (const Partial& p : partials) {
        const double f = hz * p.ratio;
        if (f > 0.45 * kRate) continue;
        const int len = samples(std::min(p.tau * 7.0, 3.0));
        if (static_cast<int>(b.size()) < from + len) b.resize(static_cast<std::size_t>(from + len), 0.0f);
        for (int i = 0; i < len; ++i) {
            double t = time_of(i);
            b[static_cast<std::size_t>(from + i)] +=
                static_cast<float>(gain * p.gain * hit_env(t, attack, p.tau) * std::sin(kTwoPi * f * t));
        }
    }
}

const std::vector<Partial> kChime = {{1, 1.0, 0.16}, {2, 0.35, 0.08}, {3, 0.12, 0.05}, {4.2, 0.05, 0.03}};
const std::vector<Partial> kGlock = {{1, 1.0, 0.35}, {2.76, 0.3, 0.12}, {5.4, 0.12, 0.05}, {8.9, 0.05, 0.02}};

}  // namespace

Buffer blip() {
    Buffer b(static_cast<std::size_t>(samples(0.14)));
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double f = 660 + 220 * std::exp(-t / 0.02);
        phase += kTwoPi * f / kRate;
        b[i] = static_cast<float>(hit_env(t, 0.002, 0.035) * (std::sin(phase) + 0.2 * std::sin(2 * phase)));
    }
    return b;
}

Buffer sword_hit() {
    Noise noise(0x2a11);
    Svf crack, body;
    Buffer b(static_cast<std::size_t>(samples(0.32)));
    // Inharmonic partials of a struck blade, detuned off any musical pitch.
    const Partial ring[] = {{1270, 0.30, 0.09}, {2390, 0.22, 0.06}, {3720, 0.16, 0.045}, {5230, 0.10, 0.03}};
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double n = noise.next();
        double v = 0.9 * crack.band(n, 3200, 1.2) * hit_env(t, 0.0005, 0.018);
        for (const Partial& p : ring) v += p.gain * hit_env(t, 0.001, p.tau) * std::sin(kTwoPi * p.ratio * t + p.ratio);
        double thump_f = 90 + 110 * std::exp(-t / 0.02);
        v += 0.45 * hit_env(t, 0.001, 0.035) * std::sin(kTwoPi * thump_f * t);
        v += 0.25 * body.low(n, 900) * hit_env(t, 0.001, 0.05);
        b[i] = static_cast<float>(v);
    }
    return b;
}

Buffer heavy_hit() {
    Noise noise(0x9009);
    Svf punch, grit;
    Buffer b(static_cast<std::size_t>(samples(0.38)));
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double f = 48 + 120 * std::exp(-t / 0.035);
        phase += kTwoPi * f / kRate;
        double n = noise.next();
        double v = 1.0 * hit_env(t, 0.001, 0.09) * std::sin(phase);
        v += 0.8 * punch.low(n, 600 + 2500 * std::exp(-t / 0.015)) * hit_env(t, 0.0005, 0.04);
        v += 0.25 * grit.band(n, 1800, 0.9) * hit_env(t, 0.0005, 0.02);
        b[i] = static_cast<float>(std::tanh(0.9 * v));
    }
    return b;
}

Buffer bomb_fuse() {
    Noise noise(0xb0b);
    Svf hiss, swish, pop;
    const double length = 0.85;
    Buffer b(static_cast<std::size_t>(samples(length)));
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double n = noise.next();
        // The fuse fizzes throughout, with sparks popping at random.
        double env = std::min(1.0, t / 0.03) * (1.0 - 0.5 * t / length);
        double v = 0.35 * hiss.high(n, 5500) * env;
        double spark = noise.unit() < 0.0025 ? 1.0 : 0.0;
        v += 0.6 * pop.band(spark * 8.0, 2600, 2.0) * env;
        // The throw: a swish that rises and falls in pitch as the bomb passes.
        double sweep = 450 + 1300 * std::sin(kPi * std::min(t / 0.45, 1.0));
        double s_env = t < 0.45 ? std::sin(kPi * t / 0.45) : 0.0;
        v += 0.9 * swish.band(n, sweep, 2.5) * s_env * s_env;
        b[i] = static_cast<float>(v);
    }
    return b;
}

Buffer explosion() {
    Noise noise(0xe4d);
    Svf blast, rumble, rumble2, debris;
    const double length = 1.7;
    Buffer b(static_cast<std::size_t>(samples(length)));
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double n = noise.next();
        double cutoff = 180 + 7000 * std::exp(-t / 0.06);
        double v = 1.0 * blast.low(n, cutoff, 0.8) * hit_env(t, 0.002, 0.25);
        double boom_f = 32 + 60 * std::exp(-t / 0.12);
        phase += kTwoPi * boom_f / kRate;
        v += 0.9 * hit_env(t, 0.004, 0.35) * std::sin(phase);
        v += 1.4 * rumble2.low(rumble.low(n, 160), 160) * hit_env(t, 0.02, 0.55);
        // Falling debris: sparse grains that thin out as the blast dies away.
        v += 0.25 * debris.band(noise.unit() < 0.004 * std::exp(-t / 0.5) ? 6.0 : 0.0, 1400, 3.0);
        b[i] = static_cast<float>(std::tanh(0.6 * v));
    }
    return b;
}

Buffer jelly_burst() {
    Noise noise(0x6e11);
    Svf splash;
    Buffer b(static_cast<std::size_t>(samples(0.42)));
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        // A wobbling blob that swells up in pitch and pops.
        double wobble = 1.0 + 0.08 * std::sin(kTwoPi * 28 * t);
        double f = (260 + 700 * (1 - std::exp(-t / 0.06))) * wobble;
        phase += kTwoPi * f / kRate;
        double v = 0.8 * hit_env(t, 0.004, 0.09) * (std::sin(phase) + 0.3 * std::sin(2 * phase));
        double n = noise.next();
        v += 0.7 * splash.band(n, 1100 + 1600 * std::exp(-t / 0.05), 1.5) * hit_env(t, 0.001, 0.05);
        b[i] = static_cast<float>(v);
    }
    // A second, smaller droplet just after the burst.
    add_bell(b, 0.09, 1480, 0.25, {{1, 1.0, 0.04}, {2, 0.2, 0.02}});
    return b;
}

Buffer arrow_release() {
    Noise noise(0xa770);
    Svf swish;
    Buffer b(static_cast<std::size_t>(samples(0.45)));
    // The string: a plucked, quickly damped tone (Karplus-Strong), bending a little flat.
    const int period = kRate / 196;
    std::vector<double> line(static_cast<std::size_t>(period));
    for (double& v : line) v = noise.next();
    double last = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double cur = line[at];
        double next = 0.5 * (cur + last) * 0.985;
        last = cur;
        line[at] = next;
        at = (at + 1) % line.size();
        double v = 0.55 * cur * hit_env(t, 0.0005, 0.06);
        // The shaft cutting the air: a band of noise falling in pitch.
        double e = t < 0.02 ? t / 0.02 : std::exp(-(t - 0.02) / 0.09);
        v += 0.9 * swish.band(noise.next(), 900 + 2600 * std::exp(-t / 0.08), 2.0) * e;
        b[i] = static_cast<float>(v);
    }
    return b;
}

Buffer coin_a() {
    Buffer b;
    add_bell(b, 0.0, midi_hz(83), 0.7, kChime);   // B5
    add_bell(b, 0.065, midi_hz(88), 0.8, kChime); // E6
    b.resize(static_cast<std::size_t>(samples(0.4)), 0.0f);
    return b;
}

Buffer coin_b() {
    Buffer b;
    add_bell(b, 0.0, midi_hz(84), 0.7, kChime);   // C6
    add_bell(b, 0.055, midi_hz(88), 0.6, kChime); // E6
    add_bell(b, 0.11, midi_hz(91), 0.7, kChime);  // G6
    b.resize(static_cast<std::size_t>(samples(0.42)), 0.0f);
    return b;
}

Buffer medal() {
    Noise noise(0x3ed);
    Buffer b;
    // A rising major arpeggio that ends on a ringing chord, with a sparkle over it.
    const int notes[] = {72, 76, 79, 84, 88};
    for (int k = 0; k < 5; ++k) add_bell(b, 0.07 * k, midi_hz(notes[k]), k == 4 ? 0.8 : 0.6, kGlock);
    add_bell(b, 0.35, midi_hz(79), 0.35, kGlock);
    add_bell(b, 0.35, midi_hz(84), 0.35, kGlock);
    b.resize(static_cast<std::size_t>(samples(1.3)), 0.0f);
    Svf air;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double twinkle = 0.5 + 0.5 * std::sin(kTwoPi * 9 * t);
        double env = t < 0.3 ? t / 0.3 : std::exp(-(t - 0.3) / 0.3);
        b[i] += static_cast<float>(0.12 * air.high(noise.next(), 7000) * env * twinkle);
    }
    return b;
}

Buffer ray_strike() {
    Noise noise(0x4a1);
    Svf crackle, thud;
    const double length = 0.95;
    Buffer b(static_cast<std::size_t>(samples(length)));
    double phase = 0, mod = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        // A descending FM zap from the sky...
        double f = 180 + 2600 * std::exp(-t / 0.12);
        phase += kTwoPi * f / kRate;
        mod += kTwoPi * f * 1.5 / kRate;
        double index = 2.5 * std::exp(-t / 0.2);
        double v = 0.6 * hit_env(t, 0.003, 0.22) * std::sin(phase + index * std::sin(mod));
        // ...with electric crackle in short bursts...
        double gate = std::sin(kTwoPi * 23 * t) > 0.2 ? 1.0 : 0.3;
        double n = noise.next();
        v += 0.4 * crackle.band(n, 4200, 0.8) * gate * hit_env(t, 0.002, 0.3);
        // ...and the blow where it lands.
        double tl = t - 0.08;
        if (tl > 0) v += 0.9 * thud.low(n, 300) * hit_env(tl, 0.002, 0.12) + 0.5 * hit_env(tl, 0.002, 0.1) * std::sin(kTwoPi * 70 * tl);
        b[i] = static_cast<float>(v);
    }
    return b;
}

Buffer purchase() {
    Buffer b(static_cast<std::size_t>(samples(0.5)));
    double phase = 0;
    Svf tone;
    // A quick rising sweep, as energy gathers into the new unit...
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double f = 300 * std::pow(2.0, std::min(t, 0.18) / 0.18 * 2.0);
        phase += kTwoPi * f / kRate;
        double env = t < 0.18 ? 0.3 + 0.7 * t / 0.18 : std::exp(-(t - 0.18) / 0.05);
        b[i] = static_cast<float>(0.45 * env * tone.low(soft_square(phase, 7), 3000));
    }
    // ...that lands on a bright pair of notes.
    add_bell(b, 0.16, midi_hz(84), 0.55, kChime);
    add_bell(b, 0.22, midi_hz(91), 0.55, kChime);
    b.resize(static_cast<std::size_t>(samples(0.55)), 0.0f);
    return b;
}

Buffer button() {
    Buffer b(static_cast<std::size_t>(samples(0.11)));
    double phase = 0;
    // A round "plop": a short tone that jumps up in pitch, like a bubble.
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double f = 520 + 560 * (1 - std::exp(-t / 0.012));
        phase += kTwoPi * f / kRate;
        b[i] = static_cast<float>(hit_env(t, 0.0015, 0.028) * (std::sin(phase) + 0.15 * std::sin(3 * phase)));
    }
    return b;
}

}  // namespace rf::assetgen::clips
