#include "app/bot/bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/battle/battle.h"
#include "game/core/battle_buttons.h"
#include "game/core/helpers.h"
#include "game/core/names.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "platform/ads/house_ads.h"
#include "platform/headless/headless.h"

namespace rf::app {

namespace {

// Where the screens draw their buttons, in the pointer's space (origin at the centre, y up).
// The settings row sits bottom right, mirrored to the top right during a battle.
constexpr double kSettingsX[5] = {413.25, 303.75, 318.75, 360, 423.75};
constexpr double kSettingsY[5] = {-310, -305, -236, -180, -156};
enum SettingsButton { kConfig, kSound, kMusic, kCoin, kBack };
// The skill bar's buttons are the game's list (game/core/battle_buttons.h); the bot knows what
// these skills do.
constexpr int kHeal = 3, kFury = 4, kRay = 5, kPopulation = 6;
static_assert(kUnitButtons == kHeal && kPopulation < kBattleButtonCount,
              "the bot's skills are slots of the skill bar");
constexpr double kItemPrice[5] = {5000, 10000, 15000, 10000, 20000};
constexpr double kMaxUnits = 24;

// A rectangle a tap lands in, a little inside the button's own.
struct Box {
    double x0, x1, y0, y1;
};
constexpr Box kHomePlay{-190, 190, 65, 165};
constexpr Box kHomeShop{-175, 165, -103, -32};
// Its left end lies under the gold window's close cross, which would close the window again.
constexpr Box kFreeCoin{290, 480, 278, 345};
constexpr Box kWindowOk{-250, -10, -315, -240};     // OK or BUY
constexpr Box kWindowClose{30, 280, -315, -240};    // CLOSE
constexpr Box kWindowCross{210, 265, 270, 325};     // the close cross
constexpr Box kBottomBack{-175, 165, -316, -245};   // the shop's and the result screen's back
// Where row taps stay clear of the top bar above and the settings row below.
constexpr double kRowTapTop = 240, kRowTapBottom = -235;

double sgn_row(const Main& m) { return text_is(m.section, sections::play) ? -1 : 1; }

bool is(const std::string& s, std::string_view w) { return text_is(s, w); }

// The battlefield as the bot reads it.
struct Field {
    int own = 0, enemies = 0;
    int kinds[3] = {0, 0, 0};  // warriors, archers, tigers of ours
    double rear = 0, front = 0;
    double nearest_enemy = std::numeric_limits<double>::infinity();
    double hp = 0, hp_full = 0;
    double cluster_x = 0;
    int cluster_n = 0;
    double pending = 0;  // bought units waiting to be placed
    bool waiting = false;  // the next free tap on the field places them
};

Field read_field(const Main& m) {
    Field f;
    f.rear = std::numeric_limits<double>::infinity();
    f.front = -std::numeric_limits<double>::infinity();
    for (int i = 1; i < kUnits; ++i) {
        const class8_unit& u = m.unit[static_cast<std::size_t>(i)];
        if (!is(u.o, "on")) continue;
        if (u.team == 0) {
            if (is(u.name, "poring")) continue;
            ++f.own;
            if (is(u.name, "warrior")) ++f.kinds[0];
            if (is(u.name, "archer")) ++f.kinds[1];
            if (is(u.name, "tiger")) ++f.kinds[2];
            f.rear = std::min(f.rear, u.xx);
            f.front = std::max(f.front, u.xx);
            f.hp += std::max(u.hp, 0.0);
            double full = in_pool(m.card, u.idx) ? m.card[static_cast<std::size_t>(u.idx)].hp : u.hp;
            f.hp_full += std::max(full, 1.0);
        } else {
            ++f.enemies;
            f.nearest_enemy = std::min(f.nearest_enemy, u.xx);
        }
    }
    // The enemy crowd a ray would hit most of.
    for (int i = 1; i < kUnits; ++i) {
        const class8_unit& a = m.unit[static_cast<std::size_t>(i)];
        if (!is(a.o, "on") || a.team == 0) continue;
        int n = 0;
        for (int j = 1; j < kUnits; ++j) {
            const class8_unit& b = m.unit[static_cast<std::size_t>(j)];
            if (is(b.o, "on") && b.team != 0 && distancia(a.xx, -155, b.xx, b.yy + b.center_y) < 90)
                ++n;
        }
        if (n > f.cluster_n) {
            f.cluster_n = n;
            f.cluster_x = a.xx;
        }
    }
    for (int k = 0; k < kUnitButtons; ++k) {
        const class8_boton_skill& b = m.boton_skill[static_cast<std::size_t>(k)];
        f.pending += b.number_count;
        if (is(b.select, "on")) f.waiting = true;
    }
    if (f.own == 0) f.rear = f.front = m.screen_x;
    return f;
}

double screen_of(const Main& m, double wx) { return (wx - m.screen_x) * m.zoom; }

}  // namespace

const char* act_name(Act a) {
    static const char* const kNames[kActs] = {
        "play",          "shop",         "shop back",     "free gold",    "gold ok",
        "gold close",    "buy open",     "buy confirm",   "buy close",    "equip",
        "scroll",        "result back",  "settings",      "mute sound",   "mute music",
        "coin button",   "settings back", "fold settings", "back key",    "warriors",
        "archers",       "tigers",       "place",         "heal",         "fury",
        "ray",           "ray strike",   "population",    "medal",        "march",
    };
    int i = static_cast<int>(a);
    return i >= 0 && i < kActs ? kNames[i] : "?";
}

Bot::Bot(std::uint64_t seed) : random_(seed) { moves_.reserve(64); }

int Bot::rndi(int a, int b) {
    if (b <= a) return a;
    double r = std::floor(rnd(a, static_cast<double>(b) + 1));
    return std::min(static_cast<int>(r), b);
}

double Bot::tap(double at, double x, double y, int hold) {
    if (hold <= 0) {
        moves_.push_back({at, Kind::Tap, x, y});
        return at;
    }
    moves_.push_back({at, Kind::Down, x, y});
    moves_.push_back({at + hold, Kind::Up, x, y});
    return at + hold;
}

double Bot::drag(double at, double x, double y0, double y1, int steps, int rest) {
    moves_.push_back({at, Kind::Down, x, y0});
    for (int i = 1; i <= steps; ++i)
        moves_.push_back({at + i, Kind::Hold, x, y0 + (y1 - y0) * i / steps});
    for (int i = 1; i <= rest; ++i) moves_.push_back({at + steps + i, Kind::Hold, x, y1});
    double end = at + steps + rest + 1;
    moves_.push_back({end, Kind::Up, x, y1});
    return end;
}

double Bot::back(double at) {
    moves_.push_back({at, Kind::Back, x_, y_});
    return at;
}

bool Bot::allowed(Act a, double step) const {
    return step >= resting_until_[static_cast<std::size_t>(a)];
}

void Bot::start(Act a, double last_move, int arg, double before, int slack) {
    ++stats_.tried[static_cast<std::size_t>(a)];
    expect_ = {a, last_move + slack, arg, before};
    bool battle = a >= Act::Warriors;
    ready_at_ = last_move + (battle ? rndi(3, 16) : rndi(10, 40));
}

bool Bot::effect_seen(const Main& m, const Expect& e) const {
    const auto& b = m.boton_skill;
    auto k = static_cast<std::size_t>(std::clamp(e.arg, 0, kBotonSkills - 1));
    auto item = static_cast<std::size_t>(std::clamp(e.arg, 0, 4));
    switch (e.act) {
        case Act::Play: return is(m.section, sections::play);
        case Act::Shop: return is(m.section, sections::item);
        case Act::ShopBack:
        case Act::ResultBack: return is(m.section, sections::home);
        // With a window open it closes the window; without, it leaves for the home screen.
        case Act::SettingsBack: return e.before != 0 ? m.menu.empty() : is(m.section, sections::home);
        case Act::FreeGold: return is(m.menu, "free gold");
        case Act::GoldOk: return m.gold >= e.before + 500;
        case Act::GoldClose:
        case Act::BuyClose: return m.menu.empty();
        case Act::BuyOpen: return m.menu.size() == 10 && m.menu.compare(0, 9, "buy item ") == 0 &&
                                  m.menu[9] == static_cast<char>('0' + e.arg);
        case Act::BuyConfirm: return is(m.item_plus[item].bought, "on");
        case Act::Equip: return m.item_plus[item].select >= e.before;
        case Act::Scroll: return std::fabs(m.scroll_y - e.before) > 2;
        case Act::Settings: return is(m.button_cfg, "on");
        case Act::MuteSound: return is(m.mute_sound, "on") != (e.before != 0);
        case Act::MuteMusic: return is(m.mute_music, "on") != (e.before != 0);
        case Act::CoinButton:
        case Act::FoldSettings: return m.button_cfg.empty();
        case Act::BackKey: return e.arg == 0 ? m.menu.empty() : is(m.section, sections::home);
        case Act::Warriors:
        case Act::Archers:
        case Act::Tigers: return b[k].number_count > e.before;
        case Act::Place:
            return b[0].number_count == 0 && b[1].number_count == 0 && b[2].number_count == 0;
        case Act::Heal:
        case Act::Fury:
        case Act::Ray:
        case Act::Population: return b[k].bar < 100;
        case Act::RayStrike: return b[kRay].execute.empty();
        case Act::Medal: return m.poring_gift_ar[0] != 1;
        case Act::March: return m.click_effec > 0;
        case Act::Count: break;
    }
    return false;
}

// Whether the game moved on before an action could take effect: a battle lost, or a march
// that started by itself. Such an action neither worked nor failed.
bool Bot::moot(const Main& m, const Expect& e) const {
    if (e.act == Act::March && !m.walking_on.empty()) return true;
    const bool battle = e.act >= Act::Warriors;
    return battle && (!is(m.section, sections::play) || m.unit_total_1 == 0) && !effect_seen(m, e);
}

void Bot::observe(const Main& m) {
    const double fps = m.fps;
    if (is(m.section, sections::home)) ++stats_.steps_home;
    else if (is(m.section, sections::item)) ++stats_.steps_shop;
    else if (is(m.section, sections::play)) ++stats_.steps_play;
    else ++stats_.steps_other;
    if (!m.menu.empty()) ++stats_.steps_overlay;

    if (expect_.act != Act::Count) {
        const auto a = static_cast<std::size_t>(expect_.act);
        if (moot(m, expect_)) {
            expect_.act = Act::Count;
        } else if (effect_seen(m, expect_)) {
            ++stats_.worked[a];
            last_answer_ = fps;
            failures_in_row_[a] = 0;
            expect_.act = Act::Count;
        } else if (fps > expect_.until) {
            // Nothing came of it: leave it alone for a while, longer each time in a row.
            ++stats_.failed[a];
            int n = std::min(failures_in_row_[a]++, 5);
            resting_until_[a] = fps + 2000.0 * (1 << n);
            expect_.act = Act::Count;
        }
    }

    if (is(m.section, sections::play)) {
        if (m.unit_total_1 == 0) {
            if (lost_since_ < 0) {
                lost_since_ = fps;
                read_for_ = rndi(40, 200);  // the result screen is read for a moment
            }
        } else {
            lost_since_ = -1;
        }
        kills_seen_ = std::max(kills_seen_, m.score_kills);
        distance_seen_ = std::max(distance_seen_, m.screen_x);
    }

    if (m.menu != menu_) {
        menu_ = m.menu;
        if (m.menu.size() == 10 && m.menu.compare(0, 9, "buy item ") == 0 && m.menu[9] >= '0' &&
            m.menu[9] <= '4' && m.gold < kItemPrice[m.menu[9] - '0'])
            ++stats_.sorry_windows;
    }

    if (m.section != section_) {
        if (is(section_, sections::play)) {
            if (lost_since_ >= 0) ++stats_.lost;
            else ++stats_.abandoned;
            stats_.best_kills = std::max(stats_.best_kills, static_cast<long>(kills_seen_));
            stats_.best_distance = std::max(stats_.best_distance, distance_seen_);
        }
        section_ = m.section;
        section_since_ = fps;
        last_answer_ = fps;
        lost_since_ = -1;
        result_tapped_ = false;
        ray_armed_ = false;
        shop_done_ = false;
        shop_errand_ = -1;
        if (is(m.section, sections::play)) {
            ++stats_.battles;
            battle_start_ = fps;
            kills_seen_ = 0;
            distance_seen_ = 0;
            // Now and then a player gives a battle up halfway.
            abandon_planned_ = chance(0.04);
            abandon_at_ = fps + rndi(300, 6000);
        }
        if (is(m.section, sections::item) && chance(0.3)) {
            favourite_[0] = rndi(0, 4);
            favourite_[1] = (favourite_[0] + rndi(1, 4)) % 5;
        }
        // What was meant for the last screen is not for this one; a held pointer is let go.
        moves_.erase(moves_.begin() + static_cast<std::ptrdiff_t>(next_move_), moves_.end());
        if (pressed_) moves_.push_back({fps + 1, Kind::Up, x_, y_});
        ready_at_ = std::max(ready_at_, fps + rndi(12, 40));
    }
}

Hand Bot::next(const Main& m, const platform::HouseAds* card) {
    Hand h;
    h.x = x_;
    h.y = y_;
    h.held = pressed_;
    if (m.fps == last_fps_) return h;  // no step since the last frame: nothing new to see
    if (m.fps < last_fps_) {
        // The game was started again: what was under way belongs to the last one.
        moves_.clear();
        next_move_ = 0;
        pressed_ = false;
        h.held = false;
        ready_at_ = 0;
        expect_.act = Act::Count;
        section_.clear();
    }
    last_fps_ = m.fps;
    observe(m);

    const double upcoming = m.fps + 1;
    const bool card_up = card != nullptr && card->showing();
    if (card_up != card_up_) {
        // An advert came up (or went): what the bot meant for the game underneath is dropped,
        // and what the card swallowed is not held against the game.
        card_up_ = card_up;
        if (card_up) ++stats_.adverts;
        moves_.erase(moves_.begin() + static_cast<std::ptrdiff_t>(next_move_), moves_.end());
        if (pressed_) moves_.push_back({upcoming, Kind::Up, x_, y_});
        expect_.act = Act::Count;
        ready_at_ = upcoming + rndi(10, 40);
    }
    if (next_move_ >= moves_.size()) {
        moves_.clear();
        next_move_ = 0;
        if (upcoming >= ready_at_) {
            if (card_up) plan_card(*card, upcoming);
            else plan(m, upcoming);
        }
    }
    while (next_move_ < moves_.size() && moves_[next_move_].step <= upcoming) {
        const Move& mv = moves_[next_move_++];
        h.x = x_ = mv.x;
        h.y = y_ = mv.y;
        switch (mv.kind) {
            case Kind::Down:
                h.down = true;
                pressed_ = true;
                break;
            case Kind::Up:
                if (pressed_) h.up = true;
                pressed_ = false;
                break;
            case Kind::Tap:
                h.down = h.up = true;
                pressed_ = false;
                break;
            case Kind::Hold: break;
            case Kind::Back: h.back = true; break;
        }
        h.held = pressed_;
    }
    return h;
}

void Bot::plan(const Main& m, double step) {
    // A screen where nothing the bot does has answered for a long while is left by the back
    // key, unless that would quit.
    const bool may_back = !m.menu.empty() || is(m.section, sections::item) ||
                          (is(m.section, sections::play) && m.unit_total_1 == 0);
    if (may_back && step - last_answer_ > 3000) {
        last_answer_ = step;
        start(Act::BackKey, back(step), m.menu.empty() ? 1 : 0);
        return;
    }
    if (!m.menu.empty()) {
        plan_overlay(m, step);
    } else if (is(m.section, sections::home)) {
        plan_home(m, step);
    } else if (is(m.section, sections::item)) {
        plan_shop(m, step);
    } else if (is(m.section, sections::play)) {
        plan_battle(m, step);
    } else {
        ready_at_ = step + 10;  // the logo: nothing to do but watch
    }
}

void Bot::plan_card(const platform::HouseAds& card, double step) {
    using Stage = platform::HouseAds::Stage;
    auto in = [&](const platform::AdButton& b) {
        return std::pair{b.x + rnd(-b.w * 0.4, b.w * 0.4), b.y + rnd(-b.h * 0.4, b.h * 0.4)};
    };
    const platform::AdButton* button = nullptr;
    switch (card.stage()) {
        case Stage::PopupBefore: button = &platform::HouseAds::kContinueButton; break;
        case Stage::PopupAfter: button = &platform::HouseAds::kOkButton; break;
        case Stage::Playing:
            if (card.can_close()) button = &platform::HouseAds::kCloseButton;
            break;
        case Stage::Closed: break;
    }
    if (button == nullptr) {
        ready_at_ = step + 10;  // the advert plays until it can be closed
        return;
    }
    // Mostly by its buttons, now and then by the back key.
    if (chance(0.15)) back(step);
    else {
        auto [x, y] = in(*button);
        tap(step, x, y, rndi(0, 3));
    }
    ready_at_ = step + rndi(10, 40);
}

void pass_card(platform::HouseAds& card, Hand& h) {
    platform::HeadlessInput in;
    in.down = h.down;
    in.up = h.up;
    in.held = h.held;
    in.back = h.back;
    in.x = h.x;
    in.y = h.y;
    card.filter(in);
    h.down = in.down;
    h.up = in.up;
    h.held = in.held;
    h.back = in.back;
}

bool Bot::plan_settings(const Main& m, double step) {
    const double s = sgn_row(m);
    auto button = [&](int i, Act a, double before = 0) {
        // Near the middle: the buttons' reaches overlap, and the first one in the row wins.
        double at = tap(step, kSettingsX[i] + rnd(-12, 12), kSettingsY[i] * s + rnd(-12, 12), rndi(0, 3));
        start(a, at, 0, before);
    };
    if (!is(m.button_cfg, "on")) {
        if (!allowed(Act::Settings, step)) return false;
        button(kConfig, Act::Settings);
        return true;
    }
    const bool home_bare = is(m.section, sections::home) && m.menu.empty();
    // Sound is mostly left on: a muted switch is turned back on soon.
    if (is(m.mute_sound, "on") && chance(0.7)) {
        button(kSound, Act::MuteSound, 1);
    } else if (is(m.mute_music, "on") && chance(0.7)) {
        button(kMusic, Act::MuteMusic, 1);
    } else {
        double r = rnd(0, 1);
        if (r < 0.3) {
            button(kSound, Act::MuteSound, is(m.mute_sound, "on") ? 1 : 0);
        } else if (r < 0.6) {
            button(kMusic, Act::MuteMusic, is(m.mute_music, "on") ? 1 : 0);
        } else if (r < 0.8 || home_bare) {
            // The back button would quit from the bare home screen; the coin button is harmless.
            button(kCoin, Act::CoinButton);
        } else if (r < (is(m.section, sections::play) ? 0.82 : 0.9)) {
            // In a battle the back button gives the battle up: seldom.
            button(kBack, Act::SettingsBack, m.menu.empty() ? 0 : 1);
        } else if (!is(m.section, sections::play)) {
            // A tap on nothing folds the row (in a battle it would send the army).
            double at = tap(step, rnd(-100, 100), rnd(220, 250), rndi(0, 2));
            start(Act::FoldSettings, at);
        } else {
            button(kCoin, Act::CoinButton);
        }
    }
    return true;
}

void Bot::plan_overlay(const Main& m, double step) {
    auto in = [&](const Box& b) { return std::pair{rnd(b.x0, b.x1), rnd(b.y0, b.y1)}; };
    auto close = [&](Act a) {
        double r = rnd(0, 1);
        if (r < 0.2) {
            start(Act::BackKey, back(step), 0);
            return;
        }
        auto [x, y] = in(r < 0.6 ? kWindowClose : kWindowCross);
        start(a, tap(step, x, y, rndi(0, 3)));
    };
    if (is(m.menu, "free gold")) {
        if (m.ads.time_rew < 0 && allowed(Act::GoldOk, step) && chance(0.85)) {
            auto [x, y] = in(kWindowOk);
            start(Act::GoldOk, tap(step, x, y, rndi(0, 3)), 0, m.gold);
        } else {
            close(Act::GoldClose);
        }
        return;
    }
    if (m.menu.size() == 10 && m.menu.compare(0, 9, "buy item ") == 0 && m.menu[9] >= '0' &&
        m.menu[9] <= '4') {
        int k = m.menu[9] - '0';
        if (m.gold >= kItemPrice[k] && allowed(Act::BuyConfirm, step) && chance(0.9)) {
            auto [x, y] = in(kWindowOk);
            start(Act::BuyConfirm, tap(step, x, y, rndi(0, 3)), k);
        } else {
            close(Act::BuyClose);
        }
        return;
    }
    // A window the bot does not know: the back key closes any.
    start(Act::BackKey, back(step), 0);
}

void Bot::plan_home(const Main& m, double step) {
    auto in = [&](const Box& b) { return std::pair{rnd(b.x0, b.x1), rnd(b.y0, b.y1)}; };
    if (is(m.button_cfg, "on") && plan_settings(m, step)) return;
    if (chance(0.05) && plan_settings(m, step)) return;
    if (m.ads.time_rew < 0 && allowed(Act::FreeGold, step) && chance(0.6)) {
        auto [x, y] = in(kFreeCoin);
        start(Act::FreeGold, tap(step, x, y, rndi(0, 3)));
        return;
    }
    // The shop when something there can be bought or equipped, and now and then to look.
    bool errand = false;
    int equipped = 0;
    for (int k = 0; k < 5; ++k) {
        const class8_item_plus& it = m.item_plus[static_cast<std::size_t>(k)];
        if (it.select != -1) ++equipped;
        if (!is(it.bought, "on") && m.gold >= kItemPrice[k]) errand = true;
    }
    for (int f : favourite_) {
        const class8_item_plus& it = m.item_plus[static_cast<std::size_t>(f)];
        if (is(it.bought, "on") && it.select == -1) errand = true;
    }
    if (allowed(Act::Shop, step) && (errand || chance(0.15))) {
        auto [x, y] = in(kHomeShop);
        start(Act::Shop, tap(step, x, y, rndi(0, 4)));
        return;
    }
    if (!allowed(Act::Play, step)) {
        ready_at_ = step + 100;
        return;
    }
    auto [x, y] = in(kHomePlay);
    start(Act::Play, tap(step, x, y, rndi(0, 4)), 0, 0, 6);
}

void Bot::plan_shop(const Main& m, double step) {
    auto in = [&](const Box& b) { return std::pair{rnd(b.x0, b.x1), rnd(b.y0, b.y1)}; };
    if (is(m.button_cfg, "on") && plan_settings(m, step)) return;
    // The rows come in one after another; a person waits for them.
    const double shown = step - section_since_;
    if (shown < 45) {
        ready_at_ = step + (45 - shown) + rndi(0, 20);
        return;
    }
    // A list still coasting from a fling is read once it rests.
    if (std::fabs(m.scroll_vy) > 1) {
        ready_at_ = step + 5;
        return;
    }
    if (chance(0.03) && plan_settings(m, step)) return;

    auto owned = [&](int k) { return is(m.item_plus[static_cast<std::size_t>(k)].bought, "on"); };
    auto equipped = [&](int k) { return m.item_plus[static_cast<std::size_t>(k)].select != -1; };
    // An errand that needed the list dragged first is kept.
    int errand = shop_errand_;
    Act act = shop_errand_act_;
    shop_errand_ = -1;
    if (errand < 0 && !shop_done_) {
        act = Act::BuyOpen;
        // Buy what the purse allows, the most useful first; then wear the favourites.
        static constexpr int kWant[5] = {1, 0, 4, 3, 2};
        for (int k : kWant)
            if (errand < 0 && !owned(k) && m.gold >= kItemPrice[k] && allowed(Act::BuyOpen, step))
                errand = k;
        for (int f : favourite_)
            if (errand < 0 && owned(f) && !equipped(f) && allowed(Act::Equip, step)) {
                errand = f;
                act = Act::Equip;
            }
        // Looking at what cannot be had yet, or tapping what is worn again.
        if (errand < 0 && chance(0.4)) {
            int k = rndi(0, 4);
            if (!owned(k) && allowed(Act::BuyOpen, step)) errand = k;
            if (owned(k) && allowed(Act::Equip, step)) {
                errand = k;
                act = Act::Equip;
            }
        }
        if (errand < 0) shop_done_ = true;
    }
    if (errand >= 0) {
        const double row = m.scroll_y + 165 - 155 * errand;
        const double lo = std::max(row - 45, kRowTapBottom);
        const double hi = std::min(row + 95, kRowTapTop);
        if (hi - lo >= 20) {
            double at = tap(step, rnd(358, 440), rnd(lo, hi), rndi(0, 3));
            start(act, at, errand, act == Act::Equip ? at : 0);
            return;
        }
        // Off the screen: drag the list until the row is in the middle.
        if (allowed(Act::Scroll, step)) {
            double target = std::clamp(155.0 * errand - 190, 0.0, 400.0);
            double d = std::clamp(target - m.scroll_y, -440.0, 440.0);
            double y0 = std::clamp(-d / 2, -220.0, 220.0);
            double at = drag(step, rnd(-150, 150), y0, y0 + d, rndi(12, 30), rndi(25, 40));
            start(Act::Scroll, at, 0, m.scroll_y, 8);
            shop_errand_ = errand;
            shop_errand_act_ = act;
            return;
        }
        shop_done_ = true;
    }
    // A fling for the fun of it, then out by the back button or the back key.
    if (chance(0.15) && allowed(Act::Scroll, step)) {
        // Towards the end of the list that is further away, so that it does move.
        double y0 = rnd(-200, 0), d = rnd(80, 200) * (m.scroll_y < 200 ? 1 : -1);
        double at = drag(step, rnd(-150, 150), y0, y0 + d, rndi(2, 6), 0);
        start(Act::Scroll, at, 0, m.scroll_y, 8);
        return;
    }
    if (allowed(Act::ShopBack, step) && chance(0.6)) {
        auto [x, y] = in(kBottomBack);
        start(Act::ShopBack, tap(step, x, y, rndi(0, 3)));
        return;
    }
    start(Act::BackKey, back(step), 1);
}

void Bot::plan_battle(const Main& m, double step) {
    auto in = [&](const Box& b) { return std::pair{rnd(b.x0, b.x1), rnd(b.y0, b.y1)}; };
    const auto& bs = m.boton_skill;

    // The army is gone: read the result, then leave by its back button, or by the back key
    // when that does not answer.
    if (m.unit_total_1 == 0) {
        if (lost_since_ < 0 || step - lost_since_ < 15) {
            ready_at_ = step + 5;
            return;
        }
        if (step - lost_since_ < read_for_) {
            ready_at_ = lost_since_ + read_for_;
            return;
        }
        if (!result_tapped_ && allowed(Act::ResultBack, step)) {
            result_tapped_ = true;
            auto [x, y] = in(kBottomBack);
            start(Act::ResultBack, tap(step, x, y, rndi(0, 3)), 0, 0, 6);
            return;
        }
        start(Act::BackKey, back(step), 1, 0, 6);
        return;
    }
    if (is(m.button_cfg, "on") && plan_settings(m, step)) return;
    if (abandon_planned_ && step >= abandon_at_) {
        abandon_planned_ = false;
        start(Act::BackKey, back(step), 1);
        return;
    }

    const Field f = read_field(m);
    auto button_at = [&](int k, double& x, double& y) {
        const class8_boton_skill& b = bs[static_cast<std::size_t>(k)];
        x = is(b.o, "on") ? b.xx : kBattleButtons[k].x;
        y = is(b.o, "on") ? b.yy : kBattleButtons[k].y;
    };
    // A battlefield spot that no button would take.
    auto clear_of_buttons = [&](double x, double y) {
        if (std::fabs(x) > 600 || std::fabs(y) > 330) return false;
        for (int k = 0; k < kBattleButtonCount; ++k) {
            double bx, by;
            button_at(k, bx, by);
            if (distancia(x, y, bx, by) < 62) return false;
        }
        const double s = sgn_row(m);
        for (int i = 0; i < (is(m.button_cfg, "on") ? 5 : 1); ++i)
            if (distancia(x, y, kSettingsX[i], kSettingsY[i] * s) < 62) return false;
        return true;
    };
    auto press = [&](int k, Act a, double before) {
        double x, y;
        button_at(k, x, y);
        double at = tap(step, x + rnd(-28, 28), y + rnd(-28, 28), rndi(0, 4));
        start(a, at, k, before);
    };
    auto ready = [&](int k) {
        const class8_boton_skill& b = bs[static_cast<std::size_t>(k)];
        return is(b.o, "on") && b.bar == 100 && b.cost <= m.food;
    };

    // Bought units go down first: the next free tap on the field places them, whatever else
    // it was meant for.
    if (f.waiting) {
        const bool fighters = bs[0].number_count > 0 || bs[2].number_count > 0;
        double wx = fighters ? f.front - rnd(0, 90) : f.rear + rnd(0, 60);
        double x = std::clamp(screen_of(m, wx), -385.0, 330.0);
        double y = rnd(-80, 120);
        if (!clear_of_buttons(x, y)) x = rnd(-300, 200);
        start(Act::Place, tap(step, x, y, rndi(0, 3)));
        return;
    }

    // The gift medal: tap where it will be when the finger lifts.
    if (m.poring_gift_ar[0] == 1 && allowed(Act::Medal, step)) {
        int hold = rndi(0, 1);
        double at = step + hold;
        double wx = m.poring_gift_ar[1] + 6 * (at - m.fps);
        double v = fuin_fuan(at, 100);
        double wy = m.poring_gift_ar[2] + busca_arcomoveB(-100, 0, 2 * v, 0, 100, 0);
        double x = screen_of(m, wx);
        double y = m.zoom * wy - (1 - m.zoom) * 255;
        if (clear_of_buttons(x, y) && std::fabs(x) < 600) {
            start(Act::Medal, tap(step, x, y, hold), 0, 0, 3);
            return;
        }
    }

    // An armed ray strikes the thickest crowd of enemies.
    if (ray_armed_) {
        const class8_boton_skill& r = bs[kRay];
        if (!is(r.execute, "on") || r.execute_tick >= 215) {
            ray_armed_ = false;
        } else if (r.execute_tick > 3 && f.cluster_n > 0) {
            double x = screen_of(m, f.cluster_x + rnd(-30, 30));
            double y = rnd(-120, 80);
            if (clear_of_buttons(x, y)) {
                ray_armed_ = false;
                start(Act::RayStrike, tap(step, x, y, rndi(0, 2)), 0, 0, 3);
                return;
            }
        }
    }

    const double room = m.unit_max - (f.pending + m.unit_total_1);
    const double enemy_gap = f.nearest_enemy - f.front;
    const bool close_fight = f.enemies > 0 && enemy_gap < 350;
    auto buy_units = [&]() {
        // Keep a mix of about four warriors to three archers to two tigers.
        static constexpr double kShare[3] = {4, 3, 2};
        int k = 0;
        double worst = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 3; ++i) {
            double have = (f.kinds[i] + bs[static_cast<std::size_t>(i)].number_count) / kShare[i];
            if (have < worst) {
                worst = have;
                k = i;
            }
        }
        if (chance(0.25)) k = rndi(0, 2);
        static constexpr Act kAct[3] = {Act::Warriors, Act::Archers, Act::Tigers};
        if (!allowed(kAct[k], step)) return false;
        press(k, kAct[k], bs[static_cast<std::size_t>(k)].number_count);
        return true;
    };
    if (room > 0 && ready(0) && f.own < 4 && buy_units()) return;

    if (f.cluster_n >= 3 && ready(kRay) && !ray_armed_ && allowed(Act::Ray, step) &&
        std::fabs(screen_of(m, f.cluster_x)) < 560) {
        press(kRay, Act::Ray, 0);
        ray_armed_ = true;
        return;
    }
    if (f.hp < 0.6 * f.hp_full && f.enemies > 0 && ready(kHeal) && allowed(Act::Heal, step)) {
        press(kHeal, Act::Heal, 0);
        return;
    }
    if (close_fight && f.own >= 3 && ready(kFury) && bs[kFury].execute.empty() &&
        allowed(Act::Fury, step)) {
        press(kFury, Act::Fury, 0);
        return;
    }
    if (room > 0 && ready(0) && buy_units()) return;
    if (room <= 1 && m.unit_max < kMaxUnits && ready(kPopulation) &&
        allowed(Act::Population, step)) {
        press(kPopulation, Act::Population, 0);
        return;
    }

    // With the way clear, or the army strong, march on.
    if (m.walking_on.empty() && f.own >= 4 && allowed(Act::March, step) &&
        (enemy_gap > 600 || f.own >= f.enemies + 4) && chance(0.08)) {
        double wx = f.enemies > 0 && f.own >= f.enemies + 4 ? f.nearest_enemy
                                                             : f.front + rnd(150, 400);
        double x = std::clamp(screen_of(m, wx), -385.0, 330.0);
        double y = rnd(-150, 60);
        if (clear_of_buttons(x, y)) {
            start(Act::March, tap(step, x, y, rndi(0, 3)), 0, 0, 3);
            return;
        }
    }
    if (chance(0.001) && plan_settings(m, step)) return;
    ready_at_ = step + rndi(3, 12);
}

void BotInput::set(const Hand& h) {
    down_ = h.down;
    up_ = h.up;
    held_ = h.held;
    x_ = h.x;
    y_ = h.y;
    if (h.back) back_ = true;
}

}  // namespace rf::app
