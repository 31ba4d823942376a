#pragma once
// The game's one audio source over SDL2_mixer: a music clip on a reserved channel that a new
// clip replaces from its start, and one-shot effects on the other channels, which overlap and
// leave the music alone. With no audio device it falls back to SDL's dummy driver, and failing
// that it stays silent: sound never keeps the game from starting. What the audio libraries
// print while the device is looked for is not shown: the game says in one line what happened.

#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/platform.h"

namespace rf::platform {

class MixerAudio final : public Audio {
public:
    MixerAudio() = default;
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Opens the device. Returns "" when a real device plays, else one line saying what
    // happened instead (the dummy driver, or silence).
    std::string open();
    bool is_open() const { return open_; }

    // Decodes a WAV file's contents for the clip id; a clip that cannot be decoded plays as
    // silence. Returns false (with SDL's reason) only when the device is open and it fails.
    bool load(int clip, const std::string& wav, std::string& why);

    void play(int clip, bool loop) override;
    void play_one_shot(int clip) override;
    void stop() override;
    // Holds every channel where it is while the game is paused, and lets it play on.
    void pause(bool paused);

    // The decoded clip, null when it has none (no device, or it could not be decoded).
    Mix_Chunk* chunk(int clip) const;
    static constexpr int kMusicChannel = 0;  // reserved for the music: effects never take it

private:

    bool open_ = false;
    bool subsystem_ = false;
    std::vector<Mix_Chunk*> chunks_;
};

// Resources for the window: the asset files' sheets and clips, with every clip also decoded
// into the mixer so that its id plays.
class SdlResources final : public Resources {
public:
    SdlResources(FileResources& files, MixerAudio& audio, Log* log)
        : files_(files), audio_(audio), log_(log) {}

    bool load_sprites(const std::string& path, std::vector<SpriteFrame>& out) override {
        return files_.load_sprites(path, out);
    }
    int load_clip(const std::string& path) override;
    std::string last_error() const override { return files_.last_error(); }

private:
    FileResources& files_;
    MixerAudio& audio_;
    Log* log_;
};

}  // namespace rf::platform
