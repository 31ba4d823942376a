/*
 * Tests the game's state and its saved progress against the rules they must keep, and puts the
 * first broken rule into words. check_world goes through numbers, slot references, counts, flags,
 * the display list and the scene; check_store goes through the saved entries and then compares
 * them with the world. Both return true when all holds and leave `why` as it was, or stop at the
 * first failure, so a later test can build on an earlier one. They change nothing in the world and
 * expect to run between steps, when per-step flags and counters have been cleared.
 */
#include "app/runner/invariants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "app/runner/fields.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/startup.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "platform/platform.h"
#include "platform/scene.h"

namespace rf::app {

namespace {

// The result is false in each case, so a check can set its message and leave in one statement.
bool fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

// Builds the place name for a message: slot("unit", 3, "victim") gives "unit[3].victim".
std::string slot(const char* pool, int i, const char* field) {
    return std::string(pool) + "[" + std::to_string(i) + "]." + field;
}

// Flags are texts here, so their legal values are listed as words. An unset flag is the empty
// text, which is why "" stands in the lists below.
bool one_of(const std::string& s, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (text_is(s, w)) return true;
    return false;
}

// Every real of a record, each a finite number.
bool finite_fields(const RecordType& type, void* record, const char* pool, int index,
                   std::string& why) {
    // The table drives the walk, so a real added to a record is tested here as soon as it has its
    // row. Whole numbers, switches and texts are passed over.
    for (const Field& f : type.fields) {
        if (f.kind == FieldKind::Real) {
            // The cast is right because make_field gives the kind Real to members of type double
            // and to no others.
            double v = *static_cast<const double*>(f.at(record));
            // A negative index marks Main itself, whose fields are named without a pool or slot in
            // the message.
            if (!std::isfinite(v))
                return fail(why, (index < 0 ? std::string(f.name) : slot(pool, index, f.name)) +
                                     " is " + std::to_string(v));
        } else if (f.kind == FieldKind::RealList) {
            // `reals` may be called because the kind is RealList; for the other kinds it is null.
            std::span<double> list = f.reals(record);
            for (std::size_t k = 0; k < list.size(); ++k)
                if (!std::isfinite(list[k]))
                    return fail(why, std::string(f.name) + "[" + std::to_string(k) + "] is " +
                                         std::to_string(list[k]));
        }
    }
    return true;
}

// Both ends are included. A value that is not a number fails both comparisons and so counts as out
// of range.
bool in_range(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

bool check_world(Main& m, std::string& why) {
    // Numbers: the world's own and those of every record in use.
    if (!finite_fields(main_type(), &m, "", -1, why)) return false;
    // Free records are skipped, since whatever they still hold from earlier use has no meaning.
    for (const Pool& p : pools()) {
        for (int i = 0; i < p.size; ++i) {
            void* r = p.at(m, i);
            if (p.in_use(r) && !finite_fields(*p.type, r, p.name, i, why)) return false;
        }
    }

    // The slot that three pools never hand out.
    if (!m.plane[0].o.empty()) return fail(why, "plane[0] is in use");
    // Because slot 0 is proved free here, the loops over units, projectiles and display slots
    // below can start at 1. It also leaves kUnits - 1 as the most units there can be, the limit
    // used for the totals.
    if (!m.unit[0].o.empty()) return fail(why, "unit[0] is in use");
    if (!m.fire[0].o.empty()) return fail(why, "fire[0] is in use");
    if (m.ireturning < 0 || m.ireturning >= kPlanes)
        return fail(why, "ireturning is " + std::to_string(m.ireturning));

    // Slot references of the records in use.
    for (int i = 1; i < kUnits; ++i) {
        const class8_unit& u = m.unit[static_cast<std::size_t>(i)];
        if (!text_is(u.o, "on")) continue;
        // No exception for -1 here: a unit in use has to point at a card.
        if (!in_pool(m.card, u.idx)) return fail(why, slot("unit", i, "idx") + " is " + std::to_string(u.idx));
        // The victim's position is tested, not whether that slot is still in use.
        if (u.victim != -1 && !in_pool(m.unit, u.victim))
            return fail(why, slot("unit", i, "victim") + " is " + std::to_string(u.victim));
        if (u.team != 0 && u.team != 1) return fail(why, slot("unit", i, "team") + " is " + std::to_string(u.team));
    }
    // Counts the projectiles that hold an effect, for the comparison with the scene's live effects
    // near the end.
    int effects_held = 0;
    const platform::Scene* scene = m.pf.scene;
    for (int i = 1; i < kFires; ++i) {
        const class8_fire& f = m.fire[static_cast<std::size_t>(i)];
        if (!text_is(f.o, "on")) continue;
        if (f.victim != -1 && !in_pool(m.unit, f.victim))
            return fail(why, slot("fire", i, "victim") + " is " + std::to_string(f.victim));
        if (f.scene_obj != platform::kNull && scene != nullptr) {
            // The order matters: the handle must be known to lie inside the list before effect()
            // is asked for it.
            if (f.scene_obj < 0 || f.scene_obj >= static_cast<int>(scene->effects().size()) ||
                !scene->effect(f.scene_obj).alive)
                return fail(why, slot("fire", i, "scene_obj") + " names no live effect");
            ++effects_held;
        }
    }
    // Starts at 0, as the buttons and items do use their first slot.
    for (int k = 0; k < kBotonSkills; ++k) {
        const class8_boton_skill& b = m.boton_skill[static_cast<std::size_t>(k)];
        if (!text_is(b.o, "on")) continue;
        if (!in_range(b.bar, 0, 100)) return fail(why, slot("boton_skill", k, "bar") + " is " + std::to_string(b.bar));
        if (!in_range(b.number_count, 0, kUnits))
            return fail(why, slot("boton_skill", k, "number_count") + " is " + std::to_string(b.number_count));
    }
    // Each item is tested, whatever its `o` says, because an equipped item matters even when it is
    // not on display.
    for (int k = 0; k < kItemPlus; ++k)
        if (m.item_plus[static_cast<std::size_t>(k)].select < -1)
            return fail(why, slot("item_plus", k, "select") + " is below -1");

    // Counts and caps.
    if (!in_range(m.unit_total_1, 0, kUnits - 1) || !in_range(m.unit_total_2, 0, kUnits - 1) ||
        m.unit_total_1 + m.unit_total_2 > kUnits - 1)
        return fail(why, "unit totals " + std::to_string(m.unit_total_1) + " and " +
                             std::to_string(m.unit_total_2) + " exceed the pool");
    if (!in_range(m.unit_max, 10, 24)) return fail(why, "unit_max is " + std::to_string(m.unit_max));
    // A comparison with "less than" does not catch a value that is not a number; for reals the
    // finite test at the top has already ruled that out.
    if (m.food < 0 || m.food2 < 0) return fail(why, "an energy below 0");
    if (m.gold < 0) return fail(why, "the purse is below 0");
    if (!in_range(m.zoom, 0.5, 1)) return fail(why, "zoom is " + std::to_string(m.zoom));

    // Flags with the values they can take; the one-step ones are clear after a step.
    if (!one_of(m.section, {"", sections::logo, sections::home, sections::item, sections::play}))
        return fail(why, "section is '" + m.section + "'");
    // Buying stops at item 4, the same five items that check_store lets be equipped.
    if (!one_of(m.menu, {"", "free gold", "buy item 0", "buy item 1", "buy item 2", "buy item 3",
                         "buy item 4"}))
        return fail(why, "menu is '" + m.menu + "'");
    if (!one_of(m.upload, {"", "on"})) return fail(why, "upload is '" + m.upload + "' after a step");
    if (!one_of(m.walking_on, {"", "on", "on.."})) return fail(why, "walking_on is '" + m.walking_on + "'");
    for (const std::string* f : {&m.button_cfg, &m.mute_sound, &m.mute_music})
        if (!one_of(*f, {"", "on"})) return fail(why, "a switch is '" + *f + "'");
    // These must be empty here, so the check fails if it is run in the middle of a step that has
    // pointer input.
    for (const std::string* f : {&m.mouse_down, &m.mouse_up, &m.mouse_hold, &m.mouse_on_button})
        if (!f->empty()) return fail(why, "a one-step pointer flag outlived its step");

    // The display list: every quad in use names a picture that has its frame.
    for (int i = 1; i < kPlanes; ++i) {
        const class8_plane& p = m.plane[static_cast<std::size_t>(i)];
        if (!text_is(p.o, "on")) continue;
        // Text slots leave before the picture lookup, so their `name` and `frame` are not tested.
        if (text_is(p.kind, "text")) continue;
        int s = find_sprite(m, p.name);
        if (s < 0) return fail(why, slot("plane", i, "name") + " '" + p.name + "' is no picture");
        const auto& frames = m.sprite[static_cast<std::size_t>(s)].sprite;
        // With 4 frames the values 0 to 3 pass. A picture with no frames fails for any value.
        if (p.frame < 0 || static_cast<std::size_t>(p.frame) >= frames.size())
            return fail(why, slot("plane", i, "frame") + " " + std::to_string(p.frame) + " of '" +
                                 p.name + "' has " + std::to_string(frames.size()) + " frames");
    }
    if (m.layer_count != 0) return fail(why, "layer_count not reset after the step");

    // The scene holds one sprite and one label per display slot and an effect per projectile.
    if (scene != nullptr) {
        const std::size_t most = kPlanes + 4;  // the slots and the level's own templates
        if (scene->sprites().size() > most || scene->labels().size() > most)
            return fail(why, "the scene holds " + std::to_string(scene->sprites().size()) +
                                 " sprites and " + std::to_string(scene->labels().size()) + " labels");
        // Counting starts after the templates, which come first in the effect list and belong to
        // no projectile.
        int alive = 0;
        for (std::size_t e = static_cast<std::size_t>(scene->effect_template_count());
             e < scene->effects().size(); ++e)
            if (scene->effects()[e].alive) ++alive;
        // The two counts must be equal, which catches both directions: 3 live effects for 2
        // projectiles means one was left behind, and 1 for 2 means that two projectiles share one.
        if (alive != effects_held)
            return fail(why, std::to_string(alive) + " live effects for " +
                                 std::to_string(effects_held) + " projectiles that hold one");
        // Dead entries count as well, so this holds only while their places are used again for new
        // effects.
        if (scene->effects().size() > static_cast<std::size_t>(scene->effect_template_count() + kFires))
            return fail(why, "the scene's effect list grew to " + std::to_string(scene->effects().size()));
    }
    return true;
}

bool check_store(Main& m, platform::KeyValueStore& store, std::string& why) {
    struct Key {
        const char* key;
        bool is_int;
    };
    // Positions in this table are used as numbers below: 0 is the gold, 1 to 9 the items, 10 and
    // 11 the selections, 12 "once", 13 and 14 the scores. A new key goes in at its sorted place,
    // and the positions after it have to be changed throughout this function.
    static constexpr Key kKeys[] = {
        {"gold", true},           {"item plus 1", false},        {"item plus 2", false},
        {"item plus 3", false},   {"item plus 4", false},        {"item plus 5", false},
        {"item plus 6", false},   {"item plus 7", false},        {"item plus 8", false},
        {"item plus 9", false},   {"item plus select 1", true},  {"item plus select 2", true},
        {"once", false},          {"score distance", true},      {"score kills", true},
    };
    // Before the progress is loaded the store is whatever the last run left, or empty.
    // (The logo screen hands over to the home screen on the step that loads it.)
    const bool loaded = !m.section.empty() && !text_is(m.section, sections::logo);
    std::vector<platform::KeyValueStore::Entry> all = store.entries();
    // An empty store passes only before loading. One left by an earlier run is tested in full even
    // then.
    if (!loaded && all.empty()) return true;
    if (all.size() != std::size(kKeys)) {
        std::string names;
        for (const auto& e : all) names += " '" + e.key + "'";
        return fail(why, "the store holds " + std::to_string(all.size()) + " keys:" + names);
    }
    // Entries come sorted by key, as the table is.
    std::int32_t ints[std::size(kKeys)] = {};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& e = all[i];
        // With the number of entries already equal, comparing place by place finds a missing,
        // foreign or doubled key in one pass.
        if (e.key != kKeys[i].key) return fail(why, "the store holds '" + e.key + "' where '" + kKeys[i].key + "' belongs");
        if (e.is_int != kKeys[i].is_int) return fail(why, "'" + e.key + "' is of the wrong form");
        // Filled for text entries too, but read later only at the places that hold whole numbers.
        ints[i] = e.int_value;
        if (!e.is_int) {
            // Keys count from 1 and items from 0, so place i holds item i - 1: place 6 is "item
            // plus 6", which is item 5.
            bool ok = e.key == "once" ? e.string_value == "once"
                                      : e.string_value.empty() || e.string_value == "on";
            // No shop row sells items 5 to 8.
            if (i >= 6 && i <= 9 && !e.string_value.empty()) ok = false;
            if (!ok) return fail(why, "'" + e.key + "' holds '" + e.string_value + "'");
        }
    }
    const std::int32_t gold = ints[0], select1 = ints[10], select2 = ints[11];
    if (gold < 0 || ints[13] < 0 || ints[14] < 0) return fail(why, "a stored count is below 0");
    for (std::int32_t s : {select1, select2}) {
        // -1 means nothing is selected. This test must come before the next one, which uses the
        // number as a place in the list.
        if (s < -1 || s > 4) return fail(why, "a stored selection is " + std::to_string(s));
        // Selection 2 looks at place 3, "item plus 3", which must be "on".
        if (s >= 0 && all[1 + static_cast<std::size_t>(s)].string_value != "on")
            return fail(why, "item " + std::to_string(s) + " is equipped but not owned");
    }
    // Before loading, the world does not yet hold the progress, so comparing the two would fail
    // for no reason.
    if (!loaded) return true;

    // What the world holds of the progress is what is stored.
    double g = std::trunc(m.gold);
    // Converting a real outside the range of std::int32_t is undefined, so the purse is limited
    // first. A purse of 1234.9 compares as 1234, and one of 5000000000 as 2147483647.
    g = std::clamp(g, 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    if (static_cast<std::int32_t>(g) != gold)
        return fail(why, "the purse is " + std::to_string(m.gold) + " but " + std::to_string(gold) + " is stored");
    for (int k = 0; k < 9; ++k)
        if (m.item_plus[static_cast<std::size_t>(k)].bought != all[1 + static_cast<std::size_t>(k)].string_value)
            return fail(why, "item " + std::to_string(k) + "'s ownership differs from the store's");
    // Gathers the equipped items in rising order, with -1 for an empty place. Item 3 alone gives 3
    // and -1; items 1 and 3 give 1 and 3, so a store holding 3 and then 1 does not match.
    int worn[2] = {-1, -1}, n = 0;
    for (int k = 0; k < 5; ++k)
        if (m.item_plus[static_cast<std::size_t>(k)].select != -1) {
            // Tested before writing, as `worn` has room for two.
            if (n == 2) return fail(why, "more than two items are equipped");
            worn[n++] = k;
        }
    if (worn[0] != select1 || worn[1] != select2)
        return fail(why, "items " + std::to_string(worn[0]) + " and " + std::to_string(worn[1]) +
                             " are equipped but " + std::to_string(select1) + " and " +
                             std::to_string(select2) + " are stored");
    return true;
}

}  // namespace rf::app
