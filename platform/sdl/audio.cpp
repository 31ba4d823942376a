#include "platform/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>
#define RF_QUIET_AUDIO_OPEN 1
#endif

#include "platform/media_check.h"

namespace rf::platform {

namespace {

// Sends what is written to stderr to /dev/null while it lives: the sound libraries that SDL
// tries in turn (ALSA first of all) print a dozen lines when there is no device.
class QuietStderr {
public:
    QuietStderr() {
#ifdef RF_QUIET_AUDIO_OPEN
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
#endif
    }
    ~QuietStderr() {
#ifdef RF_QUIET_AUDIO_OPEN
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

bool is_ogg(const std::string& bytes) { return bytes.compare(0, 4, "OggS") == 0; }

// A clip the decoders may be handed: Ogg Vorbis as it is (its decoder takes only what the
// stream holds), a WAV file fitted to its bytes, with its layout.
bool fit_clip(std::string& bytes, std::string& why, WavLayout& layout) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        why = "the file is too large";
        return false;
    }
    return is_ogg(bytes) || fit_wav(bytes, why, &layout);
}
constexpr int kChannels = 16;
// Several overlapping effects at full volume clip.
constexpr int kEffectVolume = MIX_MAX_VOLUME * 3 / 8;

bool open_device() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

std::string MixerAudio::open() {
    std::string note;
    if (open_device()) {
        open_ = true;
        // Asked for by name (SDL_AUDIODRIVER=dummy): it plays nothing, and the log says so.
        const char* driver = SDL_GetCurrentAudioDriver();
        if (driver != nullptr && SDL_strcmp(driver, "dummy") == 0)
            note = "no audio device (the dummy driver was chosen): sound is off";
    } else {
        std::string why = SDL_GetError();
        // The dummy driver accepts everything and plays nothing; the game goes on as usual.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        open_ = open_device();
        // It stands in for this device only: a later open asks for a real device again.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        note = open_ ? "no audio device (" + why + "): sound is off, using the dummy driver"
                     : "no audio device (" + why + "): sound is off";
    }
    subsystem_ = open_;
    if (open_) {
        Mix_QuerySpec(&device_rate_, &device_format_, &device_channels_);
        Mix_AllocateChannels(kChannels);
        Mix_ReserveChannels(1);
        Mix_Volume(kMusicChannel, MIX_MAX_VOLUME);
        Mix_VolumeMusic(MIX_MAX_VOLUME);
        for (int c = kMusicChannel + 1; c < kChannels; ++c) Mix_Volume(c, kEffectVolume);
    }
    return note;
}

MixerAudio::~MixerAudio() {
    if (open_) Mix_HaltChannel(-1);
    stop_music();
    for (Mix_Chunk* c : chunks_)
        if (c != nullptr) Mix_FreeChunk(c);
    QuietStderr quiet;  // closing a device can be as talkative as opening one
    if (open_) Mix_CloseAudio();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::pause(bool paused) {
    if (!open_) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

bool MixerAudio::load(int clip, std::string wav, std::string& why) {
    if (clip < 0) return false;
    if (static_cast<std::size_t>(clip) >= chunks_.size()) {
        chunks_.resize(static_cast<std::size_t>(clip) + 1, nullptr);
        samples_.resize(chunks_.size());
        later_.resize(chunks_.size(), 0);
        unread_said_.resize(chunks_.size(), 0);
        elsewhere_.resize(chunks_.size(), 0);
    }
    const auto k = static_cast<std::size_t>(clip);
    // Nothing to decode yet: the clip plays once the device is open, however late it opens.
    if (decode_when_played_ && reader_) {
        if (open_) release(clip);
        later_[k] = 1;
        return true;
    }
    if (!open_) return true;
    release(clip);
    later_[k] = 0;
    // A compressed clip (the browser's sounds are Ogg Vorbis) decodes to about ten times its file.
    const std::size_t decoded = is_ogg(wav) ? wav.size() * 10 : wav.size();
    if (decoded > kept_clip_bytes_ && (reader_ || opener_)) {
        // Checked now, so that a damaged file is said at start as any other clip is.
        WavLayout layout;
        if (!fit_clip(wav, why, layout)) return false;
        later_[k] = 1;
        return true;
    }
    Mix_Chunk* c = decode(clip, wav, why);
    chunks_[k] = c;
    return c != nullptr;
}

void MixerAudio::release(int clip) {
    const auto k = static_cast<std::size_t>(clip);
    if (clip == large_) large_ = -1;
    if (chunks_[k] != nullptr) Mix_FreeChunk(chunks_[k]);
    chunks_[k] = nullptr;
    std::string().swap(samples_[k]);
}


// The mixer is handed the clip fitted to what the file holds: it allocates what a file
// claims. The chunk keeps its own copy of the samples.
Mix_Chunk* MixerAudio::decode(int clip, std::string& wav, std::string& why) {
    WavLayout layout;
    if (!fit_clip(wav, why, layout)) return nullptr;
    // Samples already in the device's layout (the music) are played from the file's own
    // bytes: a decoded copy beside them would double what a clip holds while it is made.
    const std::size_t frame = 2 * static_cast<std::size_t>(device_channels_);
    const std::size_t length = frame > 0 ? layout.data_length / frame * frame : 0;
    if (device_format_ == AUDIO_S16LSB && layout.format_tag == 1 && layout.bits == 16 &&
        static_cast<int>(layout.channels) == device_channels_ &&
        static_cast<int>(layout.rate) == device_rate_ && length > 0) {
        std::string& kept = samples_[static_cast<std::size_t>(clip)];
        kept = std::move(wav);
        Mix_Chunk* c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(kept.data() + layout.data_at),
                                         static_cast<Uint32>(length));
        if (c == nullptr) {
            why = Mix_GetError();
            std::string().swap(kept);
        }
        return c;
    }
    Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (c == nullptr) why = Mix_GetError();
    return c;
}

Mix_Chunk* MixerAudio::ready(int clip) {
    if (clip < 0 || static_cast<std::size_t>(clip) >= chunks_.size()) return nullptr;
    const auto k = static_cast<std::size_t>(clip);
    if (chunks_[k] != nullptr || !later_[k]) return chunks_[k];
    if (decode_when_played_) return decode_kept(clip);
    if (large_ >= 0) {
        // The channels that still play the previous large clip stop before it goes.
        Mix_Chunk* old = chunks_[static_cast<std::size_t>(large_)];
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_GetChunk(ch) == old) Mix_HaltChannel(ch);
        release(large_);
    }
    std::string wav;
    std::string where = "clip " + std::to_string(clip);
    std::string why = "missing or unreadable";
    Mix_Chunk* c = reader_ && reader_(clip, wav, where) ? decode(clip, wav, why) : nullptr;
    if (c == nullptr) {
        failed(clip, where, why);
        return nullptr;
    }
    chunks_[k] = c;
    large_ = clip;
    return c;
}

Mix_Chunk* MixerAudio::decode_kept(int clip) {
    const auto k = static_cast<std::size_t>(clip);
    std::string wav;
    std::string where = "clip " + std::to_string(clip);
    if (!reader_ || !reader_(clip, wav, where)) {
        // Not there (yet): silent this time, tried again next time, said once.
        if (!unread_said_[k] && log_ != nullptr)
            log_->line("cannot read '" + where + "' yet: it plays once it can be read");
        unread_said_[k] = 1;
        return nullptr;
    }
    std::string why;
    Mix_Chunk* c = decode(clip, wav, why);
    if (c == nullptr) {
        failed(clip, where, why);
        return nullptr;
    }
    chunks_[k] = c;
    return c;
}

void MixerAudio::decode_elsewhere(int clip) {
    if (clip < 0 || static_cast<std::size_t>(clip) >= elsewhere_.size()) return;
    elsewhere_[static_cast<std::size_t>(clip)] = 1;
}

bool MixerAudio::adopt_samples(int clip, std::string samples) {
    if (!open_ || clip < 0 || static_cast<std::size_t>(clip) >= chunks_.size()) return false;
    const std::size_t frame = 2 * static_cast<std::size_t>(device_channels_);
    const std::size_t length = frame > 0 ? samples.size() / frame * frame : 0;
    if (length == 0 || length > static_cast<std::size_t>(UINT32_MAX)) return false;
    const auto k = static_cast<std::size_t>(clip);
    // Decoded here already (played before the samples came): it keeps what it has.
    if (chunks_[k] != nullptr) return false;
    release(clip);
    samples_[k] = std::move(samples);
    Mix_Chunk* c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples_[k].data()),
                                     static_cast<Uint32>(length));
    if (c == nullptr) {
        std::string().swap(samples_[k]);
        return false;
    }
    chunks_[k] = c;
    return true;
}

int MixerAudio::decode_unplayed() {
    int failures = 0;
    if (!open_ || !decode_when_played_) return 0;
    for (std::size_t k = 0; k < chunks_.size(); ++k)
        if (chunks_[k] == nullptr && ready(static_cast<int>(k)) == nullptr) ++failures;
    return failures;
}

void MixerAudio::failed(int clip, const std::string& where, const std::string& why) {
    later_[static_cast<std::size_t>(clip)] = 0;  // said once; it plays as silence from now on
    if (log_ != nullptr) log_->line("cannot decode '" + where + "' (" + why + "): it plays as silence");
}

namespace {
// The mixer reads a stream through SDL's reading interface.
struct Reading {
    std::unique_ptr<FileStream> file;
    Sint64 at = 0;
};
Reading& reading(SDL_RWops* rw) { return *static_cast<Reading*>(rw->hidden.unknown.data1); }

Sint64 stream_size(SDL_RWops* rw) { return static_cast<Sint64>(reading(rw).file->size()); }
Sint64 stream_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    Reading& r = reading(rw);
    const Sint64 from = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? r.at
                                                : static_cast<Sint64>(r.file->size());
    const Sint64 to = from + offset;
    if (to < 0 || !r.file->seek(static_cast<std::uint64_t>(to))) return SDL_SetError("cannot seek there");
    r.at = to;
    return r.at;
}
std::size_t stream_read(SDL_RWops* rw, void* to, std::size_t size, std::size_t count) {
    if (size == 0 || count == 0) return 0;
    Reading& r = reading(rw);
    const std::size_t got = r.file->read(to, size * count);
    r.at += static_cast<Sint64>(got);
    return got / size;
}
std::size_t stream_write(SDL_RWops*, const void*, std::size_t, std::size_t) {
    SDL_SetError("the game's files are read only");
    return 0;
}
int stream_close(SDL_RWops* rw) {
    delete &reading(rw);
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* as_rwops(std::unique_ptr<FileStream> f) {
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) return nullptr;
    rw->size = stream_size;
    rw->seek = stream_seek;
    rw->read = stream_read;
    rw->write = stream_write;
    rw->close = stream_close;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new Reading{std::move(f)};
    return rw;
}
}  // namespace

void MixerAudio::stop_music() {
    if (music_ == nullptr) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

bool MixerAudio::stream(int clip, bool loop) {
    std::string where = "clip " + std::to_string(clip);
    std::unique_ptr<FileStream> f = opener_(clip, where);
    if (f == nullptr && decode_when_played_) {
        // Not there (yet): silent this time, tried again next time, said once.
        const auto k = static_cast<std::size_t>(clip);
        if (!unread_said_[k] && log_ != nullptr)
            log_->line("cannot read '" + where + "' yet: it plays once it can be read");
        unread_said_[k] = 1;
        return false;
    }
    if (f == nullptr) {
        failed(clip, where, "missing or unreadable");
        return false;
    }
    SDL_RWops* rw = as_rwops(std::move(f));
    music_ = rw != nullptr ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (music_ == nullptr) {
        failed(clip, where, Mix_GetError());
        return false;
    }
    Mix_PlayMusic(music_, loop ? -1 : 0);
    return true;
}

Mix_Chunk* MixerAudio::chunk(int clip) const {
    if (clip < 0 || static_cast<std::size_t>(clip) >= chunks_.size()) return nullptr;
    return chunks_[static_cast<std::size_t>(clip)];
}

void MixerAudio::play(int clip, bool loop) {
    if (!open_) return;
    Mix_HaltChannel(kMusicChannel);
    stop_music();
    // A large clip plays as music read from its file, holding only the mixer's buffers.
    if (clip >= 0 && static_cast<std::size_t>(clip) < later_.size() &&
        later_[static_cast<std::size_t>(clip)] && opener_ &&
        (!decode_when_played_ || (elsewhere_[static_cast<std::size_t>(clip)] &&
                                  chunks_[static_cast<std::size_t>(clip)] == nullptr))) {
        stream(clip, loop);
        return;
    }
    if (Mix_Chunk* c = ready(clip)) Mix_PlayChannel(kMusicChannel, c, loop ? -1 : 0);
}

void MixerAudio::play_one_shot(int clip) {
    if (!open_) return;
    // -1 picks a free unreserved channel; when all are busy the effect is dropped.
    if (Mix_Chunk* c = ready(clip)) Mix_PlayChannel(-1, c, 0);
}

void MixerAudio::stop() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    stop_music();
}

SdlResources::SdlResources(FileResources& files, MixerAudio& audio, Log* log)
    : files_(files), audio_(audio), log_(log) {
    audio_.set_source(
        [this](int clip, std::string& wav, std::string& where) {
            if (clip < 0 || static_cast<std::size_t>(clip) >= files_.clips().size()) return false;
            const std::string& file = files_.clips()[static_cast<std::size_t>(clip)];
            where = files_.files().where(file);
            return files_.files().read(file, wav);
        },
        [this](int clip, std::string& where) -> std::unique_ptr<FileStream> {
            if (clip < 0 || static_cast<std::size_t>(clip) >= files_.clips().size()) return nullptr;
            const std::string& file = files_.clips()[static_cast<std::size_t>(clip)];
            where = files_.files().where(file);
            return files_.files().open(file);
        },
        log);
}

int SdlResources::load_clip(const std::string& path) {
    int id = files_.load_clip(path);
    if (id < 0) return id;
    const std::string& file = files_.clips()[static_cast<std::size_t>(id)];
    // Without a device nothing is decoded, so the file need not be read.
    std::string wav;
    std::string why = "missing or unreadable";
    const bool ok = (!audio_.is_open() || audio_.decodes_when_played() ||
                     files_.files().read(file, wav)) &&
                    audio_.load(id, std::move(wav), why);
    if (!ok && log_ != nullptr)
        log_->line("cannot decode '" + files_.files().where(file) + "' (" + why +
                   "): it plays as silence");
    return id;
}

}  // namespace rf::platform
