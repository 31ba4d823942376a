#include "tools/assetgen/sounds.h"

#include "tools/assetgen/sound_dsp.h"

namespace rf::assetgen {

namespace {
// Effects are levelled by their loudest tenth of a second, the music by its average, a few dB
// under the effects so that blows and coins stay on top of it.
constexpr double kEffectLevelDb = -12.0;
constexpr double kMusicLevelDb = -19.0;
constexpr double kCeilingDb = -1.5;

struct EffectClip {
    const char* path;
    dsp::Buffer (*make)();
    double trim_db;  // small adjustments by ear around the common level
};

struct MusicClip {
    const char* path;
    dsp::Stereo (*make)();
};

constexpr MusicClip kMusic[] = {
    {"sound/313269_01_RadioRant__ID__251256_", clips::battle_theme},
    {"sound/321782_easter", clips::meadow_theme},
};

constexpr EffectClip kEffects[] = {
    {"sound/8", clips::blip, -2.0},
    {"sound/2", clips::sword_hit, 0.0},
    {"sound/9", clips::heavy_hit, 0.0},
    {"sound/23", clips::bomb_fuse, -1.0},
    {"sound/66", clips::explosion, 1.0},
    {"sound/music_heng_jelly", clips::jelly_burst, 0.0},
    {"sound/Sound 2", clips::arrow_release, -1.0},
    {"sound/dialogin_jelly", clips::coin_a, -1.0},
    {"sound/dialogout_jelly", clips::coin_b, -1.0},
    {"sound/64", clips::medal, 0.0},
    {"sound/flylizi_jelly", clips::ray_strike, 0.5},
    {"sound/createdj_jelly", clips::purchase, -0.5},
    {"sound/effect-button_fruit", clips::button, -2.0},
};
}  // namespace

bool generate_sounds(const std::filesystem::path& asset_dir, std::string& error) {
    for (const MusicClip& m : kMusic) {
        dsp::Stereo s = m.make();
        dsp::finish_music(s, kMusicLevelDb, kCeilingDb);
        if (!dsp::write_wav(asset_dir / (std::string(m.path) + ".wav"), s, error)) return false;
    }
    for (const EffectClip& e : kEffects) {
        dsp::Buffer b = e.make();
        dsp::finish_effect(b, kEffectLevelDb + e.trim_db, kCeilingDb);
        if (!dsp::write_wav(asset_dir / (std::string(e.path) + ".wav"), b, error)) return false;
    }
    return true;
}

}  // namespace rf::assetgen
