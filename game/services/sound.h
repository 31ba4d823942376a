#pragma once
// Music and sound effects by key, on the game's one audio source.

#include <span>
#include <string>
#include <string_view>

#include "game/core/names.h"

namespace rf {

struct Main;

// The clip paths the game loads, in load order; the first kMusicClips are the music.
inline constexpr int kMusicClips = 2;
std::span<const char* const> sound_clip_paths();

struct sound_cs {
    explicit sound_cs(Main& m) : m_(m) {}

    // Loads the fifteen clips; false (with the resource loader's message) if one is missing.
    bool start();
    // Plays music ("bg1", "bg2") unless the music is muted, or an effect unless effects are.
    void play_sound(SoundKey k) { play_sound_text(k.text); }
    // The same by any text (the script runner's call); an unknown key plays nothing.
    void play_sound_text(std::string_view k);
    // The key whose clip is this one, "" if none: lets a recorder name what it heard.
    std::string_view key_of_clip(int clip) const;

    int bg1 = -1;
    int bg2 = -1;
    int snd_8 = -1;
    int snd_2 = -1;
    int snd_9 = -1;
    int snd_23 = -1;
    int snd_66 = -1;
    int snd_music_heng_jelly = -1;
    int snd_Sound_2 = -1;
    int snd_dialogin_jelly = -1;
    int snd_dialogout_jelly = -1;
    int snd_64 = -1;
    int snd_flylizi_jelly = -1;
    int snd_createdj_jelly = -1;
    int snd_effect_button_fruit = -1;
    bool audio_srcB = false;  // the scene's audio source object is connected
    bool audio_srcC = false;  // its source component is connected

private:
    Main& m_;
};

}  // namespace rf
