// The skill bar: seven buttons fixed on the battle screen, paid for with energy. Three buy
// batches of warriors, archers or tigers that the next tap on the battlefield drops there; four
// start a skill (heal, fury, a ray that strikes at the next tap, two more places in the army)
// and then recharge. Reads the energy, the unit cap and count, the pointer and the camera;
// writes the buttons, the energy, the cap, the march flag and the units' hit points, attack
// periods and glows; draws the icons, rings, dark covers, waiting counts and recharge dots;
// plays the purchase and ray sounds.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/player/player.h"
#include "game/battle/battle.h"
#include "game/core/battle_buttons.h"
#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

namespace {

// The buttons are the list in game/core/battle_buttons.h; the unit buttons' slots buy units of
// the card with the same slot.
constexpr int kButtons = kBattleButtonCount;
constexpr int kHeal = 3;
constexpr int kFury = 4;
constexpr int kRay = 5;
constexpr int kPopulation = 6;

constexpr double kTapRadius = 50;
constexpr double kFullBar = 100;
// The player's cap never grows past this, however often the population skill runs.
constexpr double kMostUnits = 24;
// Heal and fury act, and the ray stays armed, while the skill's clock is below this.
constexpr double kActiveTicks = 220;
// The strike height of the ray and the reach of its blast.
constexpr double kRayY = -155;
constexpr double kRayReach = 100;
constexpr double kRayDamage = 60;

class8_boton_skill& button(Main& m, int slot) {
    return at(m.boton_skill, slot);
}

bool in_use(const class8_boton_skill& b) {
    return text_is(b.o, "on");
}

bool live_player(const class8_unit& u) {
    return text_is(u.o, "on") && u.team == 0;
}

// The unit's template, or null for a record whose template index is not a card.
const class8_card* template_of(const Main& m, const class8_unit& u) {
    return in_pool(m.card, u.idx) ? &at(m.card, u.idx) : nullptr;
}

// The glows pulse four times while a skill acts, every 55 steps from its first.
bool glow_tick(double tick) {
    return tick == 1 || tick == 55 || tick == 110 || tick == 165;
}

void add_screen_quad(Main& m, std::string_view nick, double x, double y, std::int32_t frame,
                     double w, double h) {
    add_plane(m, "basic", nick, x, y, frame);
    SCR(m);
    class8_plane& p = at(m.plane, m.ireturning);
    p.w = w;
    p.h = h;
}

// The dark cover of a button that cannot be pressed.
void add_cover(Main& m, const class8_boton_skill& b) {
    add_screen_quad(m, "drawpoint", b.xx, b.yy, 0, 150, 140);
    plane_tint(m, m.ireturning, platform::Color{0, 0, 0, 0.7f});
}

// A unit button buys as much of its batch as the cap still has room for, counting the units
// already waiting to be placed, at a share of the cost; the full cost must be at hand.
void buy_units(Main& m, class8_boton_skill& b) {
    double pending = 0;
    for (int i = 0; i < kUnitButtons; ++i) pending += button(m, i).number_count;
    const double room = m.unit_max - (pending + m.unit_total_1);
    if (b.cost > m.food || room <= 0) return;
    const double n = std::min(b.number, room);
    if (n <= 0) return;  // a batch of nothing is not sold
    set_text(b.select, "on");
    b.number_count += n;
    m.food -= b.cost * n / b.number;
    m.sound.play_sound(snd::purchase);
}

void buy_skill(Main& m, class8_boton_skill& b) {
    if (b.cost > m.food) return;
    m.food -= b.cost;
    b.bar = 0;
    set_text(b.execute, "on");
    b.execute_tick = 0;
    m.sound.play_sound(snd::purchase);
}

// A release within reach of a button belongs to it, whether or not the button can be pressed.
void take_presses(Main& m) {
    for (int i = 0; i < kButtons; ++i) {
        class8_boton_skill& b = button(m, i);
        if (!in_use(b) || distancia(b.xx, b.yy, m.mouse_x, m.mouse_y) >= kTapRadius) continue;
        set_text(m.mouse_on_button, "on");
        if (b.bar != kFullBar) continue;
        if (i == kPopulation && m.unit_max >= kMostUnits) break;
        if (i < kUnitButtons)
            buy_units(m, b);
        else
            buy_skill(m, b);
    }
}

// Every waiting unit drops at the tap, one after the other, while the cap has room; the rest
// are lost. The tap is used up, and a march under way starts afresh to take the newcomers.
void place_units(Main& m) {
    const double x = m.screen_x + m.mouse_x / m.zoom;
    double placed = 0;
    bool any = false;
    for (int i = 0; i < kUnitButtons; ++i) {
        class8_boton_skill& b = button(m, i);
        if (!text_is(b.select, "on")) continue;
        any = true;
        for (double k = 0; k < b.number_count && m.unit_total_1 + placed < m.unit_max; ++k) {
            unit_add2(m, x, m.mouse_y, i);
            placed += 1;
        }
        b.number_count = 0;
        set_text(b.select, "");
        if (text_is(m.walking_on, "on")) set_text(m.walking_on, "on..");
    }
    if (any) m.mouse_up.clear();
}

bool acting(const class8_boton_skill& b) {
    return text_is(b.execute, "on") && b.execute_tick < kActiveTicks;
}

// Heal: attack periods go back to their templates every step, so that a fury lasts exactly
// while it acts; while the skill acts, the army regains a hit point a step up to full health.
// Fury: half the time between blows while it acts. Both in one pass over the units: each
// unit gets the heal's changes and then the fury's, and no unit's depend on another's.
void run_heal_and_fury(Main& m) {
    const class8_boton_skill& heal = button(m, kHeal);
    const class8_boton_skill& fury = button(m, kFury);
    const bool reset = in_use(heal);
    const bool healing = reset && acting(heal);
    const bool furious = in_use(fury) && acting(fury);
    if (!reset && !furious) return;
    const bool heal_glow = healing && glow_tick(heal.execute_tick);
    const bool fury_glow = furious && glow_tick(fury.execute_tick);
    for (class8_unit& u : m.unit) {
        const class8_card* t = template_of(m, u);
        if (reset && t != nullptr) u.attacks = t->attacks;
        if (!(healing || furious) || !live_player(u)) continue;
        if (healing) {
            if (t != nullptr && u.hp < t->hp) u.hp = std::min(u.hp + 1, t->hp);
            if (heal_glow) u.tinta_heal += 0.8;
        }
        if (furious) {
            if (t != nullptr) u.attacks = t->attacks * 0.5;
            if (fury_glow) u.tinta_furia += 0.8;
        }
    }
}

// The ray waits, armed, for a release from the step after its press: the press's own release
// went to the button.
void run_ray(Main& m, class8_boton_skill& b) {
    if (!text_is(b.execute, "on") || !(b.execute_tick > 1 && b.execute_tick < kActiveTicks) ||
        !text_is(m.mouse_up, "on"))
        return;
    const double x = m.screen_x + m.mouse_x / m.zoom;
    for (int i = 0; i < kUnits; ++i) {
        const class8_unit& u = unit_at(m, i);
        if (!text_is(u.o, "on") || u.team != 1) continue;
        if (distancia(u.xx, u.yy + u.center_y, x, kRayY) < kRayReach) set_hp(m, kRayDamage, i);
    }
    fire_add2(m, "ray", x, kRayY, x, kRayY + 5, 0, 0, {0, 20, 0.1});
    m.sound.play_sound(snd::ray);
    set_text(b.execute, "");
}

// Population: two more places in the army, on the step of the press; two sparkles fly to
// the unit counter.
void run_population(Main& m, const class8_boton_skill& b) {
    if (!text_is(b.execute, "on") || b.execute_tick != 1) return;
    m.unit_max = std::min(m.unit_max + 2, kMostUnits);
    fire_add2(m, "population", 460, -280, -5555, 5560, 0, 0, {0, 40, 0.1});
    fire_add2(m, "population", 460, -280, -5555, 5560, 0, 0, {15, 40, 0.1});
}

}  // namespace

void menu_botonskill_upload(Main& m) {
    if (!text_is(m.upload, "on")) return;
    for (int i = 0; i < kButtons; ++i) {
        class8_boton_skill& b = button(m, i);
        const BattleButton& s = kBattleButtons[i];
        set_text(b.o, "on");
        b.xx = s.x;
        b.yy = s.y;
        b.number = s.number;
        b.cost = s.cost;
        set_text(b.select, "");
        b.number_count = 0;
        b.bar = kFullBar;
        b.bar_speed = 1.8181818181818181 / s.period * 55;
        set_text(b.execute, "");
        b.execute_tick = 0;
        b.execute_max = 555;
    }
}

// Presses are taken in battle only; waiting units are placed by the next free release
// wherever it comes, as long as there is an army to join.
void menu_botonskill_click(Main& m) {
    if (!text_is(m.mouse_up, "on") || m.unit_total_1 <= 0) return;
    if (text_is(m.section, sections::play)) take_presses(m);
    if (m.mouse_on_button.empty()) place_units(m);
}

void menu_botonskill_time(Main& m) {
    if (!text_is(m.section, sections::play)) return;
    for (int i = 0; i < kButtons; ++i) {
        class8_boton_skill& b = button(m, i);
        if (!in_use(b)) continue;
        b.bar = std::min(b.bar + b.bar_speed, kFullBar);
        // How close the energy is to the cost, with the first point of the meter not counted.
        const double e = std::max(m.food_cien - 10, 0.0);
        const double a = e > b.cost * 10 ? 100 : 100 / (b.cost * 10) * e;
        if (text_is(b.execute, "on")) {
            b.execute_tick += 1;
            if (b.execute_tick >= b.execute_max) set_text(b.execute, "");
        }
        add_screen_quad(m, "skill1", b.xx, b.yy, i, 78, 78);
        // While recharging the ring shows the cooldown, once full the energy towards the cost.
        const double v = b.bar < kFullBar ? b.bar : a;
        add_screen_quad(m, "skill bar", b.xx, b.yy, inte(std::floor(v * 0.19)), 150, 150);
        if (b.bar < kFullBar) add_cover(m, b);
    }
    const class8_boton_skill& population = button(m, kPopulation);
    if (in_use(population) && m.unit_max >= kMostUnits) add_cover(m, population);
}

void menu_botonskill_draw(Main& m) {
    if (!text_is(m.section, sections::play)) return;
    for (int i = 0; i < kUnitButtons; ++i) {
        const class8_boton_skill& b = button(m, i);
        if (b.number_count == 0 || m.unit_total_1 + b.number_count > m.unit_max) continue;
        add_plane(m, "text", "window", b.xx + 55, b.yy - 40, 0);
        char buf[32];
        TXT4(m, number_text(buf, b.number_count));
    }
    for (int i = kHeal; i < kButtons; ++i) {
        const class8_boton_skill& b = button(m, i);
        if (!in_use(b) || b.bar == kFullBar) continue;
        // Three dots pulse one after the other, a triangle wave of 40 steps between 20 and 40.
        for (int k = 0; k < 3; ++k) {
            const double size = 20 + fuin_fuan(m.fps - 7 * k, 20);
            add_screen_quad(m, "drawpoint", b.xx - 20 + 20 * k, b.yy, 0, size, size);
        }
    }
}

void menu_botonskill_run(Main& m) {
    if (!text_is(m.section, sections::play)) return;
    run_heal_and_fury(m);
    if (class8_boton_skill& b = button(m, kRay); in_use(b)) run_ray(m, b);
    if (class8_boton_skill& b = button(m, kPopulation); in_use(b)) run_population(m, b);
}

}  // namespace rf
