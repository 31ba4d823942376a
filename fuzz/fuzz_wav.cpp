// An audio clip, damaged: the resource reader checks the file, the mixer decodes it on the
// dummy audio device and plays it once, as the game would. Any file is either refused with a
// message naming it, kept as silence with a log line, or played without a fault.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "platform/assets.h"
#include "platform/sdl/audio.h"

namespace {

class Lines final : public rf::platform::Log {
public:
    void line(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

rf::platform::MixerAudio& mixer() {
    static rf::platform::MixerAudio* audio = [] {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* a = new rf::platform::MixerAudio();  // lives for the whole run, like the game's
        a->open();
        rf::fuzz::require(a->is_open(), "the dummy audio device does not open");
        return a;
    }();
    return *audio;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using rf::fuzz::require;
    rf::platform::MixerAudio& audio = mixer();
    rf::fuzz::clear_scratch();
    rf::fuzz::write_file(rf::fuzz::scratch() / "clip.wav", data, size);

    rf::platform::FileResources files(rf::fuzz::scratch());
    Lines log;
    rf::platform::SdlResources resources(files, audio, &log);
    int clip = resources.load_clip("clip");
    if (clip < 0) {
        require(resources.last_error().find("clip.wav") != std::string::npos,
                "a refused clip's message does not name its file");
        rf::fuzz::note("refused: " + resources.last_error());
        return 0;
    }
    require(audio.chunk(clip) != nullptr || !log.lines.empty(),
            "a clip that cannot be decoded is kept without a word");
    rf::fuzz::note(audio.chunk(clip) != nullptr ? "decoded" : "silent: " + log.lines.front());
    audio.play_one_shot(clip);
    audio.play(clip, true);
    audio.stop();
    return 0;
}
