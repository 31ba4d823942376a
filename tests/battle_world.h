#pragma once
// A started world in a battle with the real unit catalogue, for the unit routines' tests.

#include "game/battle/battle.h"
#include "game/core/pools.h"
#include "game/core/world.h"
#include "tests/test_world.h"

namespace rf::test {

// Random draws that come out as a fixed value, counted.
class FixedRandom final : public platform::Random {
  public:
    explicit FixedRandom(float value) : value(value) {}
    float range(float, float) override {
        ++calls;
        return value;
    }
    float value;
    int calls = 0;
};

struct BattleWorld : TestWorld {
    BattleWorld() {
        m->section = "play";
        card_upload(*m);
        for (class8_item_plus& item : m->item_plus) item.select = -1;  // nothing equipped
        m->unit_total_2 = 1;  // an enemy is counted, so no march starts by itself
    }

    // A unit of template tmpl at (x, y) on the given team; returns its slot.
    int spawn(int tmpl, double x, double y, double team = 0) {
        unit_add2(*m, x, y, tmpl);
        int slot = m->ireturning;
        at(m->unit, slot).team = team;
        return slot;
    }

    class8_unit& unit(int slot) { return at(m->unit, slot); }
};

}  // namespace rf::test
