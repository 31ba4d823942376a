#pragma once
// The engine services the game needs, as small interfaces. The game sees the machine only
// through these; platform/sdl and platform/headless implement them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace rf::platform {

// Sprite frames and audio clips by resource path (relative to the asset root, spaces included).
class Resources {
public:
    virtual ~Resources() = default;
    // Appends every frame stored under path, in the sheet's order; false if it cannot be read.
    virtual bool load_sprites(const std::string& path, std::vector<SpriteFrame>& out) = 0;
    // Loads an audio clip; returns its id (>= 0), or -1 if it cannot be read.
    virtual int load_clip(const std::string& path) = 0;
    // What went wrong with the last failed load, naming the file.
    virtual std::string last_error() const = 0;
};

// The one audio source of the game: a looping music clip and overlapping one-shot effects.
class Audio {
public:
    virtual ~Audio() = default;
    // Replaces the source's clip and plays it from its start, looping if asked.
    virtual void play(int clip, bool loop) = 0;
    // Plays a clip once on top of whatever plays, leaving the music clip and its looping alone.
    virtual void play_one_shot(int clip) = 0;
    // Stops the source: the music and every effect.
    virtual void stop() = 0;
};

// The pointer and the back key, as seen in the current rendered frame.
class Input {
public:
    virtual ~Input() = default;
    virtual bool pointer_went_down() const = 0;  // the primary button went down in this frame
    virtual bool pointer_went_up() const = 0;    // it went up in this frame
    virtual bool pointer_held() const = 0;       // it is held in this frame
    virtual double pointer_world_x() const = 0;  // world units of the view, origin at the centre
    virtual double pointer_world_y() const = 0;  // y up
    virtual bool back_key_down() const = 0;      // the back key went down in this frame
    // A step has run on this input: a press that lasts until a step sees it is used up.
    virtual void step_seen() {}
};

// Progress that outlives the run: 32-bit integers and strings under string keys.
class KeyValueStore {
public:
    struct Entry {
        std::string key;
        bool is_int = true;
        std::int32_t int_value = 0;
        std::string string_value;
    };
    virtual ~KeyValueStore() = default;
    virtual std::int32_t get_int(std::string_view key) = 0;      // 0 when missing
    virtual std::string get_string(std::string_view key) = 0;    // "" when missing
    virtual void set_int(std::string_view key, std::int32_t value) = 0;  // durable at once
    virtual void set_string(std::string_view key, std::string_view value) = 0;
    virtual bool has(std::string_view key) = 0;
    virtual std::vector<Entry> entries() = 0;  // every key, sorted by key
    // Whether the last set reached lasting storage (a full or read-only disk refuses it).
    virtual bool last_set_durable() const { return true; }
};

// The one seedable source of randomness.
class Random {
public:
    virtual ~Random() = default;
    // A uniform single-precision real in [a, b]; both ends can come out.
    virtual float range(float a, float b) = 0;
};

// Debug log of text lines.
class Log {
public:
    virtual ~Log() = default;
    virtual void line(std::string_view text) = 0;
};

// The application around the game.
class App {
public:
    virtual ~App() = default;
    virtual void quit() = 0;  // ends the application after the current step
    virtual bool quit_requested() const = 0;
};

// An interstitial advert as the network hands it out; 0 is none.
using AdRef = int;

struct AdOptions {
    bool popup_before = false;
    bool popup_after = false;
};

// The three reports of an ad network, as a driver can make a local network send them.
enum class AdEvent { Ready, Expire, Reward };

struct AdHandlers {
    std::function<void(AdRef)> ready;
    std::function<void(AdRef)> expiring;
    std::function<void(const std::string& zone, bool success, const std::string& name, int amount)>
        reward;
};

// The ad network. Its events are queued and delivered on the main thread between steps.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void configure(const std::string& app_id, const std::vector<std::string>& zone_ids,
                           AdHandlers handlers) = 0;
    // Asks for an interstitial for a zone; options may be null.
    virtual void request_interstitial(const std::string& zone, const AdOptions* options) = 0;
    virtual void show(AdRef ad) = 0;
    // Delivers queued events through the handlers; called by the loop between steps.
    virtual void deliver_events() = 0;
};

// Everything the game gets from the machine, in one bundle.
struct Platform {
    Scene* scene = nullptr;
    Resources* resources = nullptr;
    Audio* audio = nullptr;
    Input* input = nullptr;
    KeyValueStore* store = nullptr;
    Random* random = nullptr;
    Log* log = nullptr;
    App* app = nullptr;
    AdNetwork* ads = nullptr;
};

}  // namespace rf::platform
