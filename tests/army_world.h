#pragma once
// A battle world for the energy, wave and companion tests: random draws answered per interval,
// and the few counts those tests read.

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/core/world.h"
#include "tests/battle_world.h"

namespace rf::test {

// Answers a draw over [a, b] with the next value queued for that interval, or with a when none
// is queued, and records every interval asked for in order.
class IntervalRandom final : public platform::Random {
  public:
    float range(float a, float b) override {
        asked.emplace_back(a, b);
        auto it = queued.find({a, b});
        if (it == queued.end() || it->second.empty()) return a;
        float v = it->second.front();
        it->second.pop_front();
        return v;
    }
    void queue(float a, float b, std::initializer_list<float> values) {
        for (float v : values) queued[{a, b}].push_back(v);
    }
    int times_asked(float a, float b) const {
        int n = 0;
        for (const auto& p : asked) n += p == std::make_pair(a, b);
        return n;
    }

    std::map<std::pair<float, float>, std::deque<float>> queued;
    std::vector<std::pair<float, float>> asked;
};

struct ArmyWorld : BattleWorld {
    ArmyWorld() {
        m->pf.random = &draws;
        m->fps = 1;  // step 0 would be a multiple of every clock
    }

    int live(double team) const {
        int n = 0;
        for (const class8_unit& u : m->unit) n += u.o == "on" && u.team == team;
        return n;
    }
    std::vector<std::string> sounds() const {
        std::vector<std::string> keys;
        for (int clip : platform.audio.effects) keys.emplace_back(m->sound.key_of_clip(clip));
        return keys;
    }
    // The quads added since the list was last cleared, in slot order.
    std::vector<const class8_plane*> quads(std::string_view nick = "") const {
        std::vector<const class8_plane*> out;
        for (int i = 1; i < kPlanes; ++i) {
            const class8_plane& p = at(m->plane, i);
            if (p.o == "on" && (nick.empty() || p.name == nick)) out.push_back(&p);
        }
        return out;
    }

    IntervalRandom draws;
};

}  // namespace rf::test
