// Music and effects by key on the one audio source, and the two mute switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/world.h"
#include "tests/test_world.h"

namespace rf {
namespace {

// The references m and audio point into w, so w has to stay declared first: members are
// initialised in declaration order. The fatal assertion in SetUp keeps a test body from running on
// a world that did not start.
struct PlaySound : ::testing::Test {
    test::TestWorld w;
    Main& m = *w.m;
    platform::HeadlessAudio& audio = w.platform.audio;
    void SetUp() override { ASSERT_TRUE(w.started) << w.start_error; }
};

TEST_F(PlaySound, LoadsTheFifteenClipsInTableOrder) {
    const std::vector<std::string> paths = {
        "sound/313269_01_RadioRant__ID__251256_",
        "sound/321782_easter",
        "sound/8",
        "sound/2",
        "sound/9",
        "sound/23",
        "sound/66",
        "sound/music_heng_jelly",
        "sound/Sound 2",
        "sound/dialogin_jelly",
        "sound/dialogout_jelly",
        "sound/64",
        "sound/flylizi_jelly",
        "sound/createdj_jelly",
        "sound/effect-button_fruit",
    };
    EXPECT_EQ(w.platform.resources.clips, paths);
    // Each field holds the clip of its own path.
    const int fields[] = {m.sound.bg1,
                          m.sound.bg2,
                          m.sound.snd_8,
                          m.sound.snd_2,
                          m.sound.snd_9,
                          m.sound.snd_23,
                          m.sound.snd_66,
                          m.sound.snd_music_heng_jelly,
                          m.sound.snd_Sound_2,
                          m.sound.snd_dialogin_jelly,
                          m.sound.snd_dialogout_jelly,
                          m.sound.snd_64,
                          m.sound.snd_flylizi_jelly,
                          m.sound.snd_createdj_jelly,
                          m.sound.snd_effect_button_fruit};
    // A clip handle is the zero-based position of its load, so bg1 must be 0 and
    // snd_effect_button_fruit 14. A path inserted in the middle shifts the handles after it, so
    // both lists here must change together.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(fields[i], i) << paths[static_cast<std::size_t>(i)];
}

TEST_F(PlaySound, EveryEffectKeyPlaysItsClipOnceAndLeavesTheMusicAlone) {
    struct Case {
        const char* key;
        int clip;
    };
    const Case cases[] = {
        {"8", m.sound.snd_8},
        {"2", m.sound.snd_2},
        {"9", m.sound.snd_9},
        {"23", m.sound.snd_23},
        {"66", m.sound.snd_66},
        {"music_heng_jelly", m.sound.snd_music_heng_jelly},
        {"Sound 2", m.sound.snd_Sound_2},
        {"dialogin_jelly", m.sound.snd_dialogin_jelly},
        {"dialogout_jelly", m.sound.snd_dialogout_jelly},
        {"64", m.sound.snd_64},
        {"flylizi_jelly", m.sound.snd_flylizi_jelly},
        {"createdj_jelly", m.sound.snd_createdj_jelly},
        {"effect-button_fruit", m.sound.snd_effect_button_fruit},
    };
    m.sound.play_sound_text("bg1");
    for (const Case& c : cases) {
        // next_step empties the started and effects lists but leaves the current music alone.
        // Without it, effects would still hold the clips of earlier rounds and started would still
        // hold bg1.
        audio.next_step();
        m.sound.play_sound_text(c.key);
        EXPECT_EQ(audio.effects, std::vector<int>{c.clip}) << c.key;
        EXPECT_TRUE(audio.started.empty()) << c.key;
        EXPECT_EQ(audio.music, m.sound.bg1) << c.key;
        EXPECT_TRUE(audio.looping) << c.key;
        EXPECT_TRUE(audio.playing) << c.key;
    }
}

TEST_F(PlaySound, MusicKeysReplaceTheTrackAndLoopFromItsStart) {
    m.sound.play_sound_text("bg1");
    EXPECT_EQ(audio.started, std::vector<int>{m.sound.bg1});
    EXPECT_TRUE(audio.looping);
    EXPECT_TRUE(audio.effects.empty()) << "a music key matches no effect key";
    audio.next_step();
    m.sound.play_sound_text("bg2");
    EXPECT_EQ(audio.started, std::vector<int>{m.sound.bg2});
    EXPECT_EQ(audio.music, m.sound.bg2);
    EXPECT_TRUE(audio.looping);
    // With the started list emptied, bg2 in it can come only from the second call; audio.music
    // could not tell, since it holds bg2 either way.
    audio.next_step();
    m.sound.play_sound_text("bg2");
    EXPECT_EQ(audio.started, std::vector<int>{m.sound.bg2}) << "the same key restarts it";
}

TEST_F(PlaySound, EachMuteSwitchSilencesItsOwnGroupOnly) {
    struct Case {
        const char* mute_music;
        const char* mute_sound;
        const char* key;
        bool music_starts, effect_plays;
    };
    // "on" mutes and the empty string does not. An effect key expects no music start however the
    // music switch stands, and a music key expects no effect.
    const Case cases[] = {
        {"on", "", "bg1", false, false},
        {"on", "", "bg2", false, false},
        {"on", "", "effect-button_fruit", false, true},
        {"", "on", "bg1", true, false},
        {"", "on", "bg2", true, false},
        {"", "on", "Sound 2", false, false},
        {"on", "on", "bg1", false, false},
        {"on", "on", "23", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " music '" + c.mute_music + "' sound '" +
                     c.mute_sound + "'");
        // The cases share one world, so both switches are cleared first. Otherwise an "on" left by
        // one row would stop bg1 from starting in the next.
        m.mute_music = "";
        m.mute_sound = "";
        m.sound.play_sound_text("bg1");  // music running before the switches are set
        audio.next_step();
        m.mute_music = c.mute_music;
        m.mute_sound = c.mute_sound;
        m.sound.play_sound_text(c.key);
        EXPECT_EQ(!audio.started.empty(), c.music_starts);
        EXPECT_EQ(!audio.effects.empty(), c.effect_plays);
        // For bg2 with the music muted, audio.music must stay at bg1: the muted call may not even
        // record the new track.
        if (!c.music_starts) {
            EXPECT_EQ(audio.music, m.sound.bg1) << "the old track keeps its state";
            EXPECT_TRUE(audio.looping);
        }
    }
}

TEST_F(PlaySound, KeysMatchExactly) {
    // Each key misses a real one by letter case, a space, or a hyphen against an underscore, or is
    // a field name ("snd_8" for key "8"), or is empty. An unknown key must start nothing.
    for (const char* key : {"BG1", "Bg2", "sound 2", "Sound2", "Sound 2 ", "effect_button_fruit",
                            "snd_8", "", "EFFECT-BUTTON_FRUIT", "dialogin-jelly"}) {
        audio.next_step();
        m.sound.play_sound_text(key);
        EXPECT_TRUE(audio.effects.empty()) << '"' << key << '"';
        EXPECT_TRUE(audio.started.empty()) << '"' << key << '"';
    }
}

}  // namespace
}  // namespace rf
