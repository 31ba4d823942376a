// The mixer with every clip decoded when first played and kept (the page's way): nothing is
// decoded at start, the music plays from decoded samples on its channel instead of being
// decoded while it plays, and a file that is not there yet plays once it has arrived.

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets.h"
#include "platform/headless/headless.h"
#include "platform/sdl/audio.h"
#include "tests/file_bytes.h"
#include "tests/sdl_hint.h"

namespace rf::platform {
namespace {

class AudioWhenPlayed : public ::testing::Test {
protected:
    void SetUp() override {
        ogg_ = test::read_all(std::string(RUSHFIELD_TEST_DATA) + "/clip.ogg");
        ASSERT_EQ(ogg_.compare(0, 4, "OggS"), 0);
        root_ = std::filesystem::temp_directory_path() /
                ("rf_audio_when_played_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "sound");
        for (const char* name : {"music1", "music2", "hit"}) write(name, ogg_);
        // Small enough that both clips count as music: they would stream from their files.
        audio_ = std::make_unique<MixerAudio>(ogg_.size() * 5);
        audio_->open();
        ASSERT_TRUE(audio_->is_open());
        audio_->decode_when_played(true);
        files_ = std::make_unique<FileResources>(root_);
        resources_ = std::make_unique<SdlResources>(*files_, *audio_, &log_);
    }
    void TearDown() override {
        resources_.reset();
        audio_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / "sound" / (name + ".wav"), std::ios::binary) << bytes;
    }
    std::string lines() const {
        std::string all;
        for (const std::string& l : log_.lines) all += l + "\n";
        return all;
    }

    test::ScopedHint dummy_{SDL_HINT_AUDIODRIVER, "dummy"};
    std::string ogg_;
    std::filesystem::path root_;
    HeadlessLog log_;
    std::unique_ptr<MixerAudio> audio_;
    std::unique_ptr<FileResources> files_;
    std::unique_ptr<SdlResources> resources_;
};

TEST_F(AudioWhenPlayed, ClipsAreDecodedOnFirstPlayAndKeptTheMusicAsSamples) {
    const int music1 = resources_->load_clip("sound/music1");
    const int music2 = resources_->load_clip("sound/music2");
    const int hit = resources_->load_clip("sound/hit");
    ASSERT_GE(music1, 0);
    ASSERT_GE(music2, 0);
    ASSERT_GE(hit, 0);
    for (int clip : {music1, music2, hit}) EXPECT_EQ(audio_->chunk(clip), nullptr) << clip;

    audio_->play(music1, true);
    Mix_Chunk* first = audio_->chunk(music1);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->alen, ogg_.size()) << "decoded";
    // On the music's channel from its samples, not decoded while it plays.
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_GetChunk(MixerAudio::kMusicChannel), first);

    // The other track and an effect are decoded in turn; the first track is kept for its next
    // play, not decoded again.
    audio_->play(music2, true);
    audio_->play_one_shot(hit);
    EXPECT_NE(audio_->chunk(music2), nullptr);
    EXPECT_NE(audio_->chunk(hit), nullptr);
    EXPECT_EQ(audio_->chunk(music1), first);
    audio_->play(music1, true);
    EXPECT_EQ(Mix_GetChunk(MixerAudio::kMusicChannel), first);
    EXPECT_TRUE(log_.lines.empty()) << lines();
    audio_->stop();
}

TEST_F(AudioWhenPlayed, AFileNotThereYetPlaysOnceItArrives) {
    const int music = resources_->load_clip("sound/music1");
    ASSERT_GE(music, 0);
    std::filesystem::remove(root_ / "sound" / "music1.wav");

    audio_->play(music, true);
    audio_->play(music, true);
    EXPECT_EQ(audio_->chunk(music), nullptr);
    EXPECT_EQ(Mix_Playing(MixerAudio::kMusicChannel), 0);
    ASSERT_EQ(log_.lines.size(), 1u) << "said once: " << lines();
    EXPECT_NE(log_.lines[0].find("music1.wav"), std::string::npos) << lines();

    write("music1", ogg_);
    audio_->play(music, true);
    ASSERT_NE(audio_->chunk(music), nullptr);
    EXPECT_EQ(Mix_GetChunk(MixerAudio::kMusicChannel), audio_->chunk(music));
    EXPECT_EQ(log_.lines.size(), 1u) << lines();
    audio_->stop();
}

TEST_F(AudioWhenPlayed, ADamagedClipIsSaidOnceWhenPlayedAndStaysSilent) {
    // Loading reads only the clip's head, so a damaged body is found when it is first played.
    write("hit", ogg_.substr(0, 40));
    const int hit = resources_->load_clip("sound/hit");
    ASSERT_GE(hit, 0);
    EXPECT_TRUE(log_.lines.empty()) << lines();

    audio_->play_one_shot(hit);
    audio_->play_one_shot(hit);
    EXPECT_EQ(audio_->chunk(hit), nullptr);
    ASSERT_EQ(log_.lines.size(), 1u) << lines();
    EXPECT_NE(log_.lines[0].find("cannot decode"), std::string::npos) << lines();
    EXPECT_NE(log_.lines[0].find("hit.wav"), std::string::npos) << lines();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// The page opens the device behind its first frame, after the clips were loaded.
TEST_F(AudioWhenPlayed, ClipsLoadedBeforeTheDeviceOpensPlayOnceItIs) {
    resources_.reset();
    audio_ = std::make_unique<MixerAudio>();
    audio_->decode_when_played(true);
    resources_ = std::make_unique<SdlResources>(*files_, *audio_, &log_);
    const int hit = resources_->load_clip("sound/hit");
    ASSERT_GE(hit, 0);
    audio_->play_one_shot(hit);  // no device yet: nothing plays, nothing is decoded
    EXPECT_EQ(audio_->chunk(hit), nullptr);

    audio_->open();
    ASSERT_TRUE(audio_->is_open());
    audio_->play_one_shot(hit);
    EXPECT_NE(audio_->chunk(hit), nullptr);
    EXPECT_TRUE(log_.lines.empty()) << lines();
}

// The page's sounds are decoded by the browser: until its samples are handed over the music
// plays as music read from its file, then from them.
TEST_F(AudioWhenPlayed, MusicDecodedElsewherePlaysFromItsFileUntilItsSamplesCome) {
    const int music = resources_->load_clip("sound/music1");
    const int hit = resources_->load_clip("sound/hit");
    ASSERT_GE(music, 0);
    audio_->decode_elsewhere(music);
    audio_->play(music, true);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "read from its file";
    EXPECT_EQ(audio_->chunk(music), nullptr) << "not decoded here";

    const std::size_t frame = 2 * static_cast<std::size_t>(audio_->device_channels());
    ASSERT_GT(frame, 0u);
    struct Case {
        const char* what;
        int clip;
        std::size_t bytes;
        bool taken;
    };
    const Case cases[] = {
        {"no samples", music, 0, false},
        {"less than one frame", music, frame - 1, false},
        {"no such clip", 99, frame * 8, false},
        {"whole frames and a part of one", music, frame * 1000 + 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(audio_->adopt_samples(c.clip, std::string(c.bytes, '\x01')), c.taken);
    }
    ASSERT_NE(audio_->chunk(music), nullptr);
    EXPECT_EQ(audio_->chunk(music)->alen, frame * 1000) << "whole frames only";
    audio_->play(music, true);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_GetChunk(MixerAudio::kMusicChannel), audio_->chunk(music));
    // An effect played before its samples come is decoded here, and keeps that.
    audio_->decode_elsewhere(hit);
    audio_->play_one_shot(hit);
    Mix_Chunk* decoded = audio_->chunk(hit);
    ASSERT_NE(decoded, nullptr);
    EXPECT_FALSE(audio_->adopt_samples(hit, std::string(frame * 10, '\x01')));
    EXPECT_EQ(audio_->chunk(hit), decoded);
    // Samples come only once too.
    EXPECT_FALSE(audio_->adopt_samples(music, std::string(frame * 10, '\x01')));
    EXPECT_EQ(audio_->chunk(music)->alen, frame * 1000);
    EXPECT_TRUE(log_.lines.empty()) << lines();
    audio_->stop();
}

// What the page's test asks before it ends: every clip decodes, played or not.
TEST_F(AudioWhenPlayed, TheClipsNotPlayedYetCanAllBeDecodedAtOnce) {
    write("music2", ogg_.substr(0, 40));
    const int music1 = resources_->load_clip("sound/music1");
    const int music2 = resources_->load_clip("sound/music2");
    const int hit = resources_->load_clip("sound/hit");
    audio_->play_one_shot(hit);
    Mix_Chunk* played = audio_->chunk(hit);
    ASSERT_NE(played, nullptr);

    EXPECT_EQ(audio_->decode_unplayed(), 1);
    EXPECT_NE(audio_->chunk(music1), nullptr);
    EXPECT_EQ(audio_->chunk(music2), nullptr);
    EXPECT_EQ(audio_->chunk(hit), played) << "kept, not decoded again";
    ASSERT_EQ(log_.lines.size(), 1u) << lines();
    EXPECT_NE(log_.lines[0].find("music2.wav"), std::string::npos) << lines();
    // Still one: a clip found damaged is not tried again.
    EXPECT_EQ(audio_->decode_unplayed(), 1);
    EXPECT_EQ(log_.lines.size(), 1u) << lines();
}

}  // namespace
}  // namespace rf::platform
