#pragma once
// The game's one audio source over SDL2_mixer: a music clip on a reserved channel that a new
// clip replaces from its start, and one-shot effects on the other channels, which overlap and
// leave the music alone. With no audio device it falls back to SDL's dummy driver, and failing
// that it stays silent: sound never keeps the game from starting. What the audio libraries
// print while the device is looked for is not shown: the game says in one line what happened.

#include <SDL_mixer.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace rf::platform {

class MixerAudio final : public Audio {
public:
    // Clips larger than this (the music, megabytes each) are not decoded at start: as music
    // they play while their file is read, and as an effect they are decoded when played, only
    // the one played last being kept.
    static constexpr std::size_t kKeptClipBytes = 1 << 20;
    // Reads a clip's WAV file again, for the clips decoded when played, and says where it is.
    using Reader = std::function<bool(int clip, std::string& wav, std::string& where)>;
    // Opens a clip's WAV file to be read while it plays, and says where it is.
    using Opener = std::function<std::unique_ptr<FileStream>(int clip, std::string& where)>;

    explicit MixerAudio(std::size_t kept_clip_bytes = kKeptClipBytes)
        : kept_clip_bytes_(kept_clip_bytes) {}
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Opens the device. Returns "" when a real device plays, else one line saying what
    // happened instead (the dummy driver, or silence).
    std::string open();
    bool is_open() const { return open_; }

    // Decodes a WAV file's contents for the clip id; a clip that cannot be decoded plays as
    // silence. Returns false (with SDL's reason) only when the device is open and it fails.
    // A large clip is only checked here, and decoded when played if a reader is set.
    bool load(int clip, std::string wav, std::string& why);
    // Every clip decoded when it is first played and kept from then on, the music as well (to
    // samples, once, instead of decoding it while it plays): nothing is read or decoded at
    // start. A clip whose file cannot be read yet is tried again when it is next played. The
    // page asks for this: its files arrive behind the first frame, and decoding the music in
    // the audio callback costs its one thread every frame. Set before the clips are loaded;
    // the device may then open after them (the page opens it behind its first frame).
    void decode_when_played(bool on) { decode_when_played_ = on; }
    bool decodes_when_played() const { return decode_when_played_; }
    // With clips decoded when played: this clip's samples are decoded elsewhere and handed
    // over (adopt_samples). Until they are, a large clip plays as music read from its file
    // and an effect is decoded here when played. The page has the browser decode its sounds
    // in the background.
    void decode_elsewhere(int clip);
    // Samples for the clip in the device's layout (16-bit, its channels interleaved, its
    // rate): the clip plays them from its next play on. False when the device is closed, the
    // clip unknown, the samples empty, or the clip decoded here already (it keeps that).
    bool adopt_samples(int clip, std::string samples);
    int device_rate() const { return device_rate_; }
    int device_channels() const { return device_channels_; }
    // Where the large clips are read from when played, and where a failure then is said.
    void set_source(Reader reader, Opener opener, Log* log) {
        reader_ = std::move(reader);
        opener_ = std::move(opener);
        log_ = log;
    }

    // Decodes every clip decoded when played that has not been yet, as its first play would,
    // and keeps it; returns how many cannot be (each said in the log as a play would say it).
    int decode_unplayed();

    void play(int clip, bool loop) override;
    void play_one_shot(int clip) override;
    void stop() override;
    // Holds every channel where it is while the game is paused, and lets it play on.
    void pause(bool paused);

    // The decoded clip, null when it has none (no device, it could not be decoded, or it is a
    // large clip not played last).
    Mix_Chunk* chunk(int clip) const;
    static constexpr int kMusicChannel = 0;  // reserved for the music: effects never take it

private:
    Mix_Chunk* decode(int clip, std::string& wav, std::string& why);
    void release(int clip);
    // The clip's chunk, decoding a large one (and letting the previous one go) when needed.
    Mix_Chunk* ready(int clip);
    // Plays a large clip as music read from its file; false when it cannot.
    bool stream(int clip, bool loop);
    // Reads and decodes a clip decoded when played, keeping it; null when it cannot.
    Mix_Chunk* decode_kept(int clip);
    void stop_music();
    void failed(int clip, const std::string& where, const std::string& why);

    std::size_t kept_clip_bytes_;
    bool decode_when_played_ = false;
    bool open_ = false;
    bool subsystem_ = false;
    std::vector<Mix_Chunk*> chunks_;
    std::vector<std::string> samples_;  // a clip's file, where its chunk plays it in place
    std::vector<char> later_;  // large clips (every clip, when decoded when played)
    std::vector<char> unread_said_;  // a clip's file could not be read, and the log said so
    std::vector<char> elsewhere_;    // a clip's samples come from elsewhere
    int device_rate_ = 0, device_channels_ = 0;
    Uint16 device_format_ = 0;
    int large_ = -1;           // the large clip decoded now, -1 none
    Reader reader_;
    Opener opener_;
    Mix_Music* music_ = nullptr;  // the large clip playing as music, read from its file
    Log* log_ = nullptr;
};

// Resources for the window: the asset files' sheets and clips, with every clip also decoded
// into the mixer so that its id plays.
class SdlResources final : public Resources {
public:
    SdlResources(FileResources& files, MixerAudio& audio, Log* log);
    ~SdlResources() override { audio_.set_source(nullptr, nullptr, nullptr); }
    SdlResources(const SdlResources&) = delete;
    SdlResources& operator=(const SdlResources&) = delete;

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
