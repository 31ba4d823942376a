#pragma once
// A fresh world on the headless backend for tests: every platform service is a recorder that
// the test can drive and inspect.

#include <memory>
#include <string>
#include <vector>

#include "game/core/pipeline.h"
#include "game/core/startup.h"
#include "game/core/world.h"
#include "platform/headless/headless.h"
#include "platform/memory_store.h"
#include "platform/random.h"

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

struct TestPlatform {
    platform::Scene scene;
    FakeResources resources;
    platform::HeadlessAudio audio;
    platform::HeadlessInput input;
    platform::MemoryStore store;
    platform::SeededRandom random{12345};
    platform::HeadlessLog log;
    platform::HeadlessApp app;
    platform::HeadlessAds ads;

    platform::Platform bundle() {
        platform::Platform p;
        p.scene = &scene;
        p.resources = &resources;
        p.audio = &audio;
        p.input = &input;
        p.store = &store;
        p.random = &random;
        p.log = &log;
        p.app = &app;
        p.ads = &ads;
        return p;
    }
};

// A started world: pools filled, catalogue loaded, scene scripts started.
struct TestWorld {
    TestPlatform platform;
    std::unique_ptr<Main> m;

    explicit TestWorld(bool start = true) : m(std::make_unique<Main>(platform.bundle())) {
        if (start) {
            std::string error;
            started = start_scene(*m, error);
            start_error = error;
        }
    }

    // One loop turn as the headless runner makes it: a rendered frame, then a fixed step.
    void turn() {
        frame_callback(*m);
        fixed_step_callback(*m);
        platform.input.next_frame();
    }

    bool started = false;
    std::string start_error;
};

}  // namespace rf::test
