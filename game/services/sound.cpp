/*
 * Loads the game's clips and plays them by text key, all driven by one table that ties a field of
 * sound_cs to a resource path and a key. start() fills the fields with clip ids and must succeed
 * before anything is played; play_sound_text() goes from key to id, and key_of_clip() goes back
 * from id to key.
 */
#include "game/services/sound.h"

#include <array>

#include "game/core/world.h"

namespace rf {

namespace {
// The member pointer lets one loop fill and read the separate int fields. The music rows carry
// keys too, which key_of_clip() returns.
struct ClipEntry {
    int sound_cs::*field;
    const char* path;
    const char* key;  // nullptr for the two music clips, which are matched by name
};

// In load order; the effect keys are compared in this order too.
constexpr ClipEntry kClips[] = {
    {&sound_cs::bg1, "sound/313269_01_RadioRant__ID__251256_", "bg1"},
    {&sound_cs::bg2, "sound/321782_easter", "bg2"},
    {&sound_cs::snd_8, "sound/8", "8"},
    {&sound_cs::snd_2, "sound/2", "2"},
    {&sound_cs::snd_9, "sound/9", "9"},
    {&sound_cs::snd_23, "sound/23", "23"},
    {&sound_cs::snd_66, "sound/66", "66"},
    {&sound_cs::snd_music_heng_jelly, "sound/music_heng_jelly", "music_heng_jelly"},
    {&sound_cs::snd_Sound_2, "sound/Sound 2", "Sound 2"},
    {&sound_cs::snd_dialogin_jelly, "sound/dialogin_jelly", "dialogin_jelly"},
    {&sound_cs::snd_dialogout_jelly, "sound/dialogout_jelly", "dialogout_jelly"},
    {&sound_cs::snd_64, "sound/64", "64"},
    {&sound_cs::snd_flylizi_jelly, "sound/flylizi_jelly", "flylizi_jelly"},
    {&sound_cs::snd_createdj_jelly, "sound/createdj_jelly", "createdj_jelly"},
    {&sound_cs::snd_effect_button_fruit, "sound/effect-button_fruit", "effect-button_fruit"},
};
// The effect search skips the first kMusicClips rows, so moving a music row stops the build here.
static_assert(kMusicClips == 2 && kClips[0].key == std::string_view("bg1") &&
              kClips[1].key == std::string_view("bg2"));

// Built at compile time with static storage, so the span handed out below stays valid.
constexpr auto kClipPaths = [] {
    std::array<const char*, std::size(kClips)> paths{};
    for (std::size_t i = 0; i < paths.size(); ++i) paths[i] = kClips[i].path;
    return paths;
}();
}  // namespace

std::span<const char* const> sound_clip_paths() { return kClipPaths; }

bool sound_cs::start() {
    for (const ClipEntry& c : kClips) {
        int id = m_.pf.resources->load_clip(c.path);
        // Clips loaded before the failure keep their ids; later fields stay at -1.
        if (id < 0) return false;
        this->*c.field = id;
    }
    audio_srcB = m_.pf.audio != nullptr;
    audio_srcC = audio_srcB;
    return true;
}

void sound_cs::play_sound_text(std::string_view k) {
    platform::Audio* src = m_.pf.audio;
    // An empty string means not muted; any other text mutes. Music and effects are muted
    // separately.
    if (m_.mute_music == "") {
        if (k == "bg1") src->play(bg1, true);
        if (k == "bg2") src->play(bg2, true);
    }
    if (m_.mute_sound != "") return;
    // Starting after the music rows keeps "bg1" from also sounding as a one-shot effect.
    for (int i = kMusicClips; i < static_cast<int>(std::size(kClips)); ++i) {
        if (k == kClips[i].key) {
            src->play_one_shot(this->*kClips[i].field);
            return;
        }
    }
}

std::string_view sound_cs::key_of_clip(int clip) const {
    // Fields not yet loaded hold -1, so without this test -1 would be reported as "bg1".
    if (clip < 0) return "";
    for (const ClipEntry& c : kClips)
        if (this->*c.field == clip) return c.key;
    return "";
}

}  // namespace rf
