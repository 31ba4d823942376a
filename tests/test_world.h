#pragma once
// A fresh world on the headless backend for tests: every platform service is a recorder that
// the test can drive and inspect.

#include <memory>
#include <string>
#include <vector>

#include "app/host.h"
#include "game/core/startup.h"
#include "game/core/world.h"
#include "game/step/pipeline.h"
#include "platform/headless/headless.h"
#include "platform/memory_store.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace rf::test {

// Resources that give every sheet enough frames and every clip an id, without any files.
class FakeResources final : public platform::Resources {
public:
    bool load_sprites(const std::string& path, std::vector<platform::SpriteFrame>& out) override {
        loaded.push_back(path);
        int sheet = static_cast<int>(loaded.size() - 1);
        for (int i = 0; i < frames_per_sheet; ++i) {
            platform::SpriteFrame f;
            f.sheet = sheet;
            f.index = i;
            f.w = 64;
            f.h = 64;
            f.pivot_x = 32;
            f.pivot_y = 32;
            out.push_back(f);
        }
        return fail_path != path;
    }
    int load_clip(const std::string& path) override {
        clips.push_back(path);
        return fail_path == path ? -1 : static_cast<int>(clips.size() - 1);
    }
    std::string last_error() const override { return "cannot load '" + fail_path + "'"; }

    int frames_per_sheet = 40;
    std::string fail_path;  // a path whose load fails
    std::vector<std::string> loaded;
    std::vector<std::string> clips;
};

// The recorders a test drives and inspects.
struct TestDevices {
    FakeResources resources;
    platform::HeadlessAudio audio;
    platform::HeadlessInput input;
    platform::MemoryStore store;
    platform::HeadlessLog log;
    platform::HeadlessAds ads;

    app::Host::Devices devices() { return {&resources, &audio, &input, &store, &log, &ads}; }
};

// Every service of a test's world by name: the recorders and the host's own.
struct TestPlatform {
    platform::Scene& scene;
    FakeResources& resources;
    platform::HeadlessAudio& audio;
    platform::HeadlessInput& input;
    platform::MemoryStore& store;
    platform::SeededRandom& random;
    platform::HeadlessLog& log;
    app::QuitFlag& app;
    platform::HeadlessAds& ads;
};

inline constexpr std::uint64_t kTestSeed = 12345;

// A started world: pools filled, catalogue loaded, scene scripts started.
struct TestWorld {
    TestDevices devices;
    app::Host host{devices.devices(), kTestSeed};
    TestPlatform platform{host.scene,  devices.resources, devices.audio,
                          devices.input, devices.store,   host.random,
                          devices.log,   host.app,        devices.ads};
    Main* m = &host.world();

    explicit TestWorld(bool start = true) {
        if (start) {
            std::string error;
            started = host.start(error);
            start_error = error;
        }
    }

    // One loop turn as the headless runner makes it: a rendered frame, then a fixed step.
    void turn() {
        host.turn(app::kStepSeconds);
        devices.input.next_frame();
    }

    bool started = false;
    std::string start_error;
};

}  // namespace rf::test
