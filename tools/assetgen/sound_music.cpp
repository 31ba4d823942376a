// The two music loops. Every note is mixed into a circular buffer whose length is a whole number
// of bars, and tails that run past the end wrap to the start; the echo and the room are run
// round the loop until they settle. So the loop's end flows into its start with no seam.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "tools/assetgen/sound_dsp.h"

namespace rf::assetgen::clips {

using namespace dsp;

namespace {

double time_of(int i) { return static_cast<double>(i) / kRate; }

struct Note {
    int bar, step, len;  // position and length in sixteenths
    int midi;
};

// One loop under construction: a grid of sixteenths over a fixed number of bars.
class Song {
public:
    Song(double bpm, int bars)
        : sixteenth_(60.0 / bpm / 4.0), length_(samples(bars * 16 * 60.0 / bpm / 4.0)) {
        dry_.left.assign(static_cast<std::size_t>(length_), 0.0f);
        dry_.right.assign(static_cast<std::size_t>(length_), 0.0f);
        send_ = dry_;
        echo_ = dry_;
    }

    double sixteenth() const { return sixteenth_; }
    int at(int bar, int step) const { return samples((bar * 16 + step) * sixteenth_); }

    // pan -1 (left) .. 1 (right); room and echo are how much goes to the shared effects.
    void add(const Buffer& sound, int bar, int step, double gain, double pan, double room = 0.0,
             double echo = 0.0) {
        double angle = (pan + 1.0) * kPi / 4.0;
        double l = gain * std::cos(angle) * std::sqrt(2.0), r = gain * std::sin(angle) * std::sqrt(2.0);
        int offset = at(bar, step);
        mix_wrapped(dry_.left, sound, offset, l);
        mix_wrapped(dry_.right, sound, offset, r);
        if (room > 0) {
            mix_wrapped(send_.left, sound, offset, l * room);
            mix_wrapped(send_.right, sound, offset, r * room);
        }
        if (echo > 0) {
            mix_wrapped(echo_.left, sound, offset, l * echo);
            mix_wrapped(echo_.right, sound, offset, r * echo);
        }
    }

    // Renders a sound once per distinct (kind, a, b) and reuses it: most notes recur.
    template <class Make>
    const Buffer& cached(int kind, int a, int b, Make make) {
        auto key = std::make_tuple(kind, a, b);
        auto it = cache_.find(key);
        if (it == cache_.end()) it = cache_.emplace(key, make()).first;
        return it->second;
    }

    Stereo finish() {
        Stereo out = dry_;
        add_echo(out);
        add_room(out);
        return out;
    }

private:
    // A ping-pong echo three sixteenths behind, run round the loop twice so the first beats
    // hear the echoes of the last.
    void add_echo(Stereo& out) {
        const int delay = samples(3 * sixteenth_);
        const std::size_t n = static_cast<std::size_t>(length_);
        Buffer l(n, 0.0f), r(n, 0.0f);
        for (int pass = 0; pass < 3; ++pass) {
            for (std::size_t i = 0; i < n; ++i) {
                std::size_t back = (i + n - static_cast<std::size_t>(delay)) % n;
                // Each side feeds the other: the echo bounces between the speakers.
                l[i] = static_cast<float>(0.5 * (echo_.left[back] + r[back] * 0.8));
                r[i] = static_cast<float>(0.5 * (echo_.right[back] + l[back] * 0.8));
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            out.left[i] += l[i];
            out.right[i] += r[i];
        }
    }

    // A small room: parallel damped combs and two allpasses per side (Schroeder's layout),
    // processed round the loop until its state is periodic.
    void add_room(Stereo& out) {
        room_side(send_.left, out.left, 0);
        room_side(send_.right, out.right, 23);
    }

    void room_side(const Buffer& in, Buffer& out, int spread) {
        const std::array<int, 4> comb_len = {1116, 1188, 1277, 1356};
        const std::array<int, 2> pass_len = {556, 441};
        const std::size_t n = in.size();
        std::array<std::vector<double>, 4> combs;
        std::array<std::size_t, 4> cpos{};
        std::array<double, 4> damp{};
        for (int c = 0; c < 4; ++c) combs[c].assign(static_cast<std::size_t>(comb_len[c] + spread), 0.0);
        std::array<std::vector<double>, 2> passes;
        std::array<std::size_t, 2> ppos{};
        for (int p = 0; p < 2; ++p) passes[p].assign(static_cast<std::size_t>(pass_len[p] + spread), 0.0);
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < n; ++i) {
                double x = in[i];
                double y = 0;
                for (int c = 0; c < 4; ++c) {
                    double v = combs[c][cpos[c]];
                    damp[c] = v * 0.6 + damp[c] * 0.4;
                    combs[c][cpos[c]] = x + damp[c] * 0.8;
                    cpos[c] = (cpos[c] + 1) % combs[c].size();
                    y += v;
                }
                for (int p = 0; p < 2; ++p) {
                    double b = passes[p][ppos[p]];
                    passes[p][ppos[p]] = y + b * 0.5;
                    ppos[p] = (ppos[p] + 1) % passes[p].size();
                    y = b - y;
                }
                if (pass == 1) out[i] += static_cast<float>(0.25 * y);
            }
        }
    }

    double sixteenth_;
    int length_;
    Stereo dry_, send_, echo_;
    std::map<std::tuple<int, int, int>, Buffer> cache_;
};

enum Kind { kBass, kLead, kPluck, kMarimba, kGlock, kWhistle };

// ---- instruments ----

Buffer kick(double punch) {
    Buffer b(static_cast<std::size_t>(samples(0.4)));
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double f = 55 + 100 * std::exp(-t / 0.03);
        phase += kTwoPi * f / kRate;
        double click = std::exp(-t / 0.002) * 0.3;
        b[i] = static_cast<float>(hit_env(t, 0.001, 0.16 * punch) * std::sin(phase) + click * std::sin(kTwoPi * 1800 * t));
    }
    return b;
}

Buffer snare(std::uint32_t seed, double tau) {
    Noise noise(seed);
    Svf band, high;
    Buffer b(static_cast<std::size_t>(samples(0.3)));
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double n = noise.next();
        double v = 0.7 * (band.band(n, 1900, 0.8) + 0.5 * high.high(n, 5000)) * hit_env(t, 0.001, tau);
        v += 0.5 * hit_env(t, 0.001, 0.045) * std::sin(kTwoPi * 190 * t);
        b[i] = static_cast<float>(v);
    }
    return b;
}

Buffer clap(std::uint32_t seed) {
    Noise noise(seed);
    Svf band;
    Buffer b(static_cast<std::size_t>(samples(0.25)));
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        // A few hands a hair apart, then the room's short tail.
        double e = 0;
        for (int k = 0; k < 3; ++k) e = std::max(e, hit_env(t - 0.011 * k, 0.0005, 0.006));
        e = std::max(e, 0.6 * hit_env(t - 0.033, 0.001, 0.06));
        b[i] = static_cast<float>(band.band(noise.next(), 1300, 1.1) * e * 1.6);
    }
    return b;
}

Buffer hat(std::uint32_t seed, double tau) {
    Noise noise(seed);
    Svf high, band;
    Buffer b(static_cast<std::size_t>(samples(std::min(0.5, tau * 7))));
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double n = noise.next();
        b[i] = static_cast<float>((high.high(n, 7500) + 0.4 * band.band(n, 10000, 2.0)) * hit_env(t, 0.0008, tau));
    }
    return b;
}

// An amplitude envelope for held notes: attack, a fall to the sustain level, and a release
// after the note's length.
double held_env(double t, double length, double attack, double decay, double sustain, double release) {
    double e;
    if (t < attack)
        e = t / attack;
    else
        e = sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
    if (t > length) e *= std::exp(-(t - length) / release);
    return e;
}

Buffer bass(int midi, double length, double brightness) {
    const double f = midi_hz(midi);
    Buffer b(static_cast<std::size_t>(samples(length + 0.15)));
    Svf filter;
    Oscillator osc;
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        phase += kTwoPi * f / kRate;
        double cutoff = f * (2.0 + brightness * 6.0 * std::exp(-t / 0.07));
        double v = filter.low(0.6 * osc.saw(f) + 0.6 * std::sin(phase), cutoff, 0.9);
        b[i] = static_cast<float>(v * held_env(t, length, 0.004, 0.15, 0.7, 0.03));
    }
    return b;
}

Buffer pad(const std::vector<int>& chord, double length) {
    Buffer b(static_cast<std::size_t>(samples(length + 0.6)));
    Svf filter, filter2;
    std::vector<Oscillator> voices(chord.size() * 2);
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double v = 0;
        for (std::size_t k = 0; k < chord.size(); ++k) {
            double f = midi_hz(chord[k]);
            // Two voices a few cents apart give the chord its slow shimmer.
            v += 0.6 * (voices[2 * k].saw(f * 1.003) + voices[2 * k + 1].saw(f * 0.997));
        }
        v = filter2.low(filter.low(v, 1400, 0.6), 1400, 0.6) / static_cast<double>(chord.size());
        b[i] = static_cast<float>(v * held_env(t, length, 0.25, 1.0, 0.8, 0.25));
    }
    return b;
}

Buffer lead(int midi, double length) {
    const double f = midi_hz(midi);
    Buffer b(static_cast<std::size_t>(samples(length + 0.2)));
    Svf filter;
    Oscillator sq, sw;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        // Vibrato creeps in on longer notes only.
        double vib = 1.0 + 0.006 * std::min(1.0, std::max(0.0, t - 0.15) / 0.2) * std::sin(kTwoPi * 5.5 * t);
        double v = filter.low(0.55 * sq.square(f * vib) + 0.35 * sw.saw(f * vib), f * 5, 0.7);
        b[i] = static_cast<float>(v * held_env(t, length, 0.008, 0.2, 0.75, 0.05));
    }
    return b;
}

Buffer pluck(int midi, double tau) {
    const double f = midi_hz(midi);
    Buffer b(static_cast<std::size_t>(samples(tau * 6)));
    Svf filter;
    Oscillator osc;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double v = filter.low(0.6 * osc.saw(f), f * (1.5 + 8 * std::exp(-t / 0.04)), 0.8);
        b[i] = static_cast<float>(v * hit_env(t, 0.002, tau));
    }
    return b;
}

// A wooden bar struck softly: frequency modulation that fades into a pure tone.
Buffer marimba(int midi) {
    const double f = midi_hz(midi);
    Buffer b(static_cast<std::size_t>(samples(0.9)));
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double index = 1.8 * std::exp(-t / 0.02);
        double v = std::sin(kTwoPi * f * t + index * std::sin(kTwoPi * 4 * f * t));
        v += 0.15 * std::sin(kTwoPi * 3.93 * f * t) * std::exp(-t / 0.03);
        b[i] = static_cast<float>(v * hit_env(t, 0.002, 0.18));
    }
    return b;
}

Buffer glock(int midi) {
    const double f = midi_hz(midi);
    Buffer b(static_cast<std::size_t>(samples(1.4)));
    const double ratios[] = {1.0, 2.76, 5.4};
    const double gains[] = {1.0, 0.25, 0.08};
    const double taus[] = {0.4, 0.12, 0.05};
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double v = 0;
        for (int k = 0; k < 3; ++k) v += gains[k] * hit_env(t, 0.002, taus[k]) * std::sin(kTwoPi * f * ratios[k] * t);
        b[i] = static_cast<float>(v);
    }
    return b;
}

// A breathy whistle: a near-pure tone with a little air in it.
Buffer whistle(int midi, double length, std::uint32_t seed) {
    const double f = midi_hz(midi);
    Noise noise(seed);
    Svf air;
    Buffer b(static_cast<std::size_t>(samples(length + 0.2)));
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        double t = time_of(static_cast<int>(i));
        double vib = 1.0 + 0.005 * std::min(1.0, t / 0.3) * std::sin(kTwoPi * 5 * t);
        phase += kTwoPi * f * vib / kRate;
        double v = std::sin(phase) + 0.12 * std::sin(2 * phase) + 0.15 * air.band(noise.next(), f * 2, 3.0);
        b[i] = static_cast<float>(v * held_env(t, length, 0.03, 0.3, 0.85, 0.06));
    }
    return b;
}

void play_melody(Song& song, const std::vector<Note>& notes, int bar_offset, double gain, double pan,
                 double room, double echo) {
    for (const Note& n : notes) {
        int midi = n.midi;
        const Buffer& b = song.cached(kLead, midi, n.len, [&] { return lead(midi, n.len * song.sixteenth()); });
        song.add(b, n.bar + bar_offset, n.step, gain, pan, room, echo);
    }
}

}  // namespace

Stereo battle_theme() {
    // A minor at 120 beats a minute: sixteen bars, 32 seconds; the last chord (E) leads back
    // into the first (A minor) as the loop comes round.
    Song song(120, 16);
    struct Chord {
        int root;
        std::vector<int> tones;
    };
    const Chord am{45, {57, 60, 64}}, f{41, {53, 57, 60}}, c{48, {55, 60, 64}}, g{43, {55, 59, 62}},
        e{40, {56, 59, 64}};
    const Chord* chords[8] = {&am, &f, &c, &g, &am, &f, &g, &e};
    const std::vector<Note> melody = {
        {0, 0, 4, 69}, {0, 4, 2, 72}, {0, 6, 2, 76}, {0, 8, 6, 81}, {0, 14, 2, 79},
        {1, 0, 4, 77}, {1, 4, 2, 76}, {1, 6, 2, 72}, {1, 8, 8, 69},
        {2, 0, 2, 67}, {2, 2, 2, 72}, {2, 4, 4, 76}, {2, 8, 4, 79}, {2, 12, 4, 76},
        {3, 0, 6, 74}, {3, 6, 2, 71}, {3, 8, 8, 67},
        {4, 0, 2, 69}, {4, 2, 2, 71}, {4, 4, 4, 72}, {4, 8, 4, 76}, {4, 12, 4, 81},
        {5, 0, 4, 84}, {5, 4, 4, 81}, {5, 8, 4, 77}, {5, 12, 4, 81},
        {6, 0, 4, 83}, {6, 4, 4, 79}, {6, 8, 4, 74}, {6, 12, 4, 71},
        {7, 0, 4, 68}, {7, 4, 4, 71}, {7, 8, 8, 76},
    };
    const Buffer k = kick(1.0), s = snare(0x51, 0.1), s_soft = snare(0x52, 0.06);
    const Buffer h = hat(0x61, 0.02), h_open = hat(0x62, 0.1);
    for (int bar = 0; bar < 16; ++bar) {
        const Chord& ch = *chords[bar % 8];
        const bool second_half = bar >= 8;
        // Drums: a steady march with a push on the "and" of three, and a roll into the loop's turn.
        song.add(k, bar, 0, 0.6, 0);
        song.add(k, bar, 8, 0.6, 0);
        if (bar % 2 == 1) song.add(k, bar, 10, 0.45, 0);
        song.add(s, bar, 4, 0.55, 0.05, 0.3);
        song.add(s, bar, 12, 0.55, 0.05, 0.3);
        if (bar == 15 || bar == 7)
            for (int st : {13, 14, 15}) song.add(s_soft, bar, st, 0.25 + 0.08 * (st - 13), 0.05, 0.3);
        for (int st = 0; st < 16; st += 2) song.add(st == 14 ? h_open : h, bar, st, st % 4 == 2 ? 0.22 : 0.15, 0.35);
        if (second_half)
            for (int st = 1; st < 16; st += 2) song.add(h, bar, st, 0.08, 0.4);
        // Bass: driving eighths with octave leaps.
        const int pattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
        for (int q = 0; q < 8; ++q)
            song.add(song.cached(kBass, ch.root + pattern[q], 0,
                                 [&] { return bass(ch.root + pattern[q], 1.6 * song.sixteenth(), 0.8); }),
                     bar, 2 * q, 0.4, -0.05);
        // Chords underneath, and in the second half a plucked arpeggio on top.
        song.add(pad(ch.tones, 16 * song.sixteenth()), bar, 0, 0.22, 0.0, 0.6);
        if (second_half) {
            for (int st = 0; st < 16; ++st) {
                int tone = ch.tones[static_cast<std::size_t>(st % 3)] + 12 * (st % 6 >= 3 ? 1 : 0);
                song.add(song.cached(kPluck, tone, 0, [&] { return pluck(tone, 0.09); }), bar, st, 0.14,
                         st % 2 == 0 ? -0.5 : 0.5, 0.3);
            }
        }
    }
    play_melody(song, melody, 0, 0.4, 0.0, 0.35, 0.25);
    play_melody(song, melody, 8, 0.4, -0.1, 0.35, 0.25);
    // In the repeat a quiet second voice follows the tune a chord tone below it, so the two
    // always agree with the chord underneath.
    std::vector<Note> second;
    for (const Note& n : melody) {
        int below = n.midi - 3;
        const std::vector<int>& tones = chords[n.bar % 8]->tones;
        while (std::none_of(tones.begin(), tones.end(), [&](int t) { return (below - t) % 12 == 0; })) --below;
        second.push_back({n.bar, n.step, n.len, below});
    }
    play_melody(song, second, 8, 0.16, 0.3, 0.35, 0.0);
    return song.finish();
}

Stereo meadow_theme() {
    // C major at 108 beats a minute: sixteen bars, about 35.6 seconds; the closing G falls
    // back onto the opening C.
    Song song(108, 16);
    struct Chord {
        int root, fifth;
        std::vector<int> tones;
    };
    const Chord c{48, 55, {60, 64, 67}}, am{45, 52, {57, 60, 64}}, f{41, 48, {57, 60, 65}},
        g{43, 50, {55, 59, 62}}, dm{50, 45, {57, 62, 65}};
    const Chord* chords[8] = {&c, &am, &f, &g, &c, &am, &dm, &g};
    const std::vector<Note> melody = {
        {0, 0, 2, 76}, {0, 2, 2, 79}, {0, 4, 4, 84}, {0, 8, 2, 79}, {0, 10, 2, 76}, {0, 12, 4, 79},
        {1, 0, 4, 81}, {1, 4, 2, 79}, {1, 6, 2, 76}, {1, 8, 4, 72}, {1, 12, 4, 76},
        {2, 0, 2, 77}, {2, 2, 2, 81}, {2, 4, 4, 84}, {2, 8, 4, 81}, {2, 12, 4, 77},
        {3, 0, 4, 79}, {3, 4, 4, 74}, {3, 8, 4, 71}, {3, 12, 4, 74},
        {4, 0, 2, 76}, {4, 2, 2, 79}, {4, 4, 2, 84}, {4, 6, 2, 86}, {4, 8, 4, 88}, {4, 12, 4, 84},
        {5, 0, 6, 81}, {5, 6, 2, 79}, {5, 8, 8, 76},
        {6, 0, 4, 77}, {6, 4, 2, 76}, {6, 6, 2, 74}, {6, 8, 4, 69}, {6, 12, 4, 74},
        {7, 0, 4, 74}, {7, 4, 4, 77}, {7, 8, 4, 71}, {7, 12, 4, 67},
    };
    const Buffer k = kick(0.7), cl = clap(0x71), sh = hat(0x72, 0.012);
    for (int bar = 0; bar < 16; ++bar) {
        const Chord& ch = *chords[bar % 8];
        const bool second_half = bar >= 8;
        song.add(k, bar, 0, 0.55, 0);
        song.add(k, bar, 8, 0.45, 0);
        song.add(cl, bar, 4, 0.3, -0.1, 0.5);
        song.add(cl, bar, 12, 0.3, -0.1, 0.5);
        // A shaker on every sixteenth, leaning on the off-beats.
        for (int st = 0; st < 16; ++st) song.add(sh, bar, st, st % 4 == 2 ? 0.12 : (st % 2 ? 0.05 : 0.08), 0.45);
        // Oom-pah bass: root, fifth, root, and a walk up on the last eighth.
        auto bass_note = [&](int midi, int sixteenths) -> const Buffer& {
            return song.cached(kBass, midi, sixteenths,
                               [&] { return bass(midi, 0.75 * sixteenths * song.sixteenth(), 0.4); });
        };
        song.add(bass_note(ch.root, 4), bar, 0, 0.42, 0);
        song.add(bass_note(ch.fifth, 2), bar, 6, 0.34, 0);
        song.add(bass_note(ch.root, 4), bar, 8, 0.42, 0);
        song.add(bass_note(ch.root + 12, 2), bar, 14, 0.3, 0);
        // Marimba chords on the off-beats.
        for (int st : {2, 6, 10, 14})
            for (std::size_t t = 0; t < ch.tones.size(); ++t)
                song.add(song.cached(kMarimba, ch.tones[t], 0, [&] { return marimba(ch.tones[t]); }), bar, st,
                         0.13, -0.35 + 0.35 * static_cast<double>(t), 0.4);
        if (second_half) song.add(pad(ch.tones, 16 * song.sixteenth()), bar, 0, 0.1, 0.0, 0.6);
    }
    // First the glockenspiel sings the tune; in the repeat a whistle takes it an octave down and
    // the glockenspiel answers with the tune's chord tones.
    auto glock_note = [&](int midi) -> const Buffer& {
        return song.cached(kGlock, midi, 0, [&] { return glock(midi); });
    };
    for (const Note& n : melody) song.add(glock_note(n.midi), n.bar, n.step, 0.3, 0.1, 0.4, 0.2);
    for (const Note& n : melody) {
        int midi = n.midi - 12;
        const Buffer& w = song.cached(kWhistle, midi, n.len, [&] {
            return whistle(midi, n.len * song.sixteenth(), static_cast<std::uint32_t>(0x800 + midi * 16 + n.len));
        });
        song.add(w, n.bar + 8, n.step, 0.2, 0.0, 0.4, 0.15);
    }
    for (int bar = 8; bar < 16; ++bar) {
        const Chord& ch = *chords[bar % 8];
        for (int st : {0, 6, 12})
            song.add(glock_note(ch.tones[static_cast<std::size_t>(st / 6)] + 12), bar, st, 0.12, 0.4, 0.4, 0.2);
    }
    return song.finish();
}

}  // namespace rf::assetgen::clips
