#pragma once
// The autoplayer: it plays the game as a person would, through the pointer and the back key
// only. Before each rendered frame it looks at what the world shows and decides what the hand
// does in that frame: taps held for a moment, drags in the shop, the back key. Its choices come
// from its own seeded random source, so the same seed and the same game give the same play.
//
// It plays every screen by where its buttons are drawn and what the world says (section, menu,
// the skill bar, the medal, the shop's items, the purse). Each action it takes has an effect it
// waits for; an action that comes to nothing (a screen not there yet, a button that moved) is
// counted and left alone for a while, and the back key gets the bot out of any screen but home.
// It never presses the back key, or the settings' back button, where that would quit the game.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/random.h"

namespace rf {
struct Main;
}
namespace rf::platform {
class HouseAds;
}

namespace rf::app {

// What the hand does in one rendered frame, in world units of the view.
struct Hand {
    bool down = false;  // the pointer went down in this frame
    bool up = false;    // it went up in this frame
    bool held = false;  // it is held at the end of this frame
    bool back = false;  // the back key went down
    double x = 0, y = 0;
};

// Everything the bot tries, for its bookkeeping and the soak's report.
enum class Act : int {
    Play,
    Shop,
    ShopBack,
    FreeGold,
    GoldOk,
    GoldClose,
    BuyOpen,
    BuyConfirm,
    BuyClose,
    Equip,
    Scroll,
    ResultBack,
    Settings,
    MuteSound,
    MuteMusic,
    CoinButton,
    SettingsBack,
    FoldSettings,
    BackKey,
    Warriors,
    Archers,
    Tigers,
    Place,
    Heal,
    Fury,
    Ray,
    RayStrike,
    Population,
    Medal,
    March,
    Count
};
inline constexpr int kActs = static_cast<int>(Act::Count);
const char* act_name(Act a);

struct BotStats {
    std::array<long, kActs> tried{};   // actions started
    std::array<long, kActs> worked{};  // their effect was seen
    std::array<long, kActs> failed{};  // it was not, in time
    long battles = 0;        // battles started
    long lost = 0;           // battles that ended with no unit of ours left
    long abandoned = 0;      // battles left with units still standing
    long sorry_windows = 0;  // purchase windows that said the purse is too small
    long adverts = 0;        // advert cards that came up over the game
    long best_kills = 0;     // the most enemies destroyed in one battle
    double best_distance = 0;  // the furthest camera offset of one battle
    long steps_home = 0, steps_shop = 0, steps_play = 0, steps_other = 0;
    long steps_overlay = 0;  // steps with a window open
};

class Bot {
public:
    explicit Bot(std::uint64_t seed);

    // The hand for the coming frame, given the world as the last step left it and the advert
    // card over it, if the front end has one. Frames that follow without a step in between
    // repeat what is held, with no new presses.
    Hand next(const Main& m, const platform::HouseAds* card = nullptr);

    const BotStats& stats() const { return stats_; }

private:
    enum class Kind { Down, Up, Tap, Hold, Back };
    struct Move {
        double step;  // the step that sees it
        Kind kind;
        double x, y;
    };
    struct Expect {
        Act act = Act::Count;  // Count: nothing awaited
        double until = 0;      // the last step by which the effect must show
        int arg = 0;
        double before = 0;
    };

    void observe(const Main& m);
    void plan(const Main& m, double step);
    void plan_overlay(const Main& m, double step);
    void plan_card(const platform::HouseAds& card, double step);
    void plan_home(const Main& m, double step);
    void plan_shop(const Main& m, double step);
    void plan_battle(const Main& m, double step);
    bool plan_settings(const Main& m, double step);
    bool effect_seen(const Main& m, const Expect& e) const;
    bool moot(const Main& m, const Expect& e) const;

    // Queues a press at (x, y) seen by step `at`, released `hold` steps later (0: one frame).
    double tap(double at, double x, double y, int hold);
    // Queues a drag from (x, y0) to (x, y1) over `steps`, resting `rest` steps before release.
    double drag(double at, double x, double y0, double y1, int steps, int rest);
    double back(double at);
    // Starts an action whose effect is awaited until `slack` steps after its last move.
    void start(Act a, double last_move, int arg = 0, double before = 0, int slack = 4);
    bool allowed(Act a, double step) const;

    double rnd(double a, double b) { return random_.range(static_cast<float>(a), static_cast<float>(b)); }
    int rndi(int a, int b);  // a whole number from a to b
    bool chance(double p) { return rnd(0, 1) < p; }
    double react(double step, double lo, double hi) { return step + rndi(static_cast<int>(lo), static_cast<int>(hi)); }

    platform::SeededRandom random_;
    std::vector<Move> moves_;
    std::size_t next_move_ = 0;
    double ready_at_ = 0;  // no new plan before this step
    double last_fps_ = -1;
    bool pressed_ = false;
    double x_ = 0, y_ = 0;
    Expect expect_;
    std::array<double, kActs> resting_until_{};  // an action that failed rests until then
    std::array<int, kActs> failures_in_row_{};

    // What the bot remembers of the screens it is on.
    std::string section_;
    std::string menu_;
    double section_since_ = 0;
    double last_answer_ = 0;  // the last step on which something the bot did took effect
    double lost_since_ = -1;    // the step from which no unit of ours was left
    int read_for_ = 0;          // steps the result screen is looked at before leaving it
    bool result_tapped_ = false;
    double battle_start_ = 0;
    bool abandon_planned_ = false;
    double abandon_at_ = 0;
    bool ray_armed_ = false;
    double ray_pressed_at_ = 0;
    int shop_errand_ = -1;  // the shop row the bot drags the list for, -1 none
    Act shop_errand_act_ = Act::BuyOpen;
    bool shop_done_ = false;
    int favourite_[2] = {1, 0};  // the items the bot likes to equip
    bool card_up_ = false;
    double kills_seen_ = 0;
    double distance_seen_ = 0;

    BotStats stats_;
};

// Hands the card over the game what the hand does to it; what it takes the game does not see.
void pass_card(platform::HouseAds& card, Hand& h);

// The pointer and the back key as a bot's hand works them, for a front end whose own input
// the bot replaces: presses last one frame, a back key press until a step has seen it.
class BotInput final : public platform::Input {
public:
    void set(const Hand& h);
    bool pointer_went_down() const override { return down_; }
    bool pointer_went_up() const override { return up_; }
    bool pointer_held() const override { return held_; }
    double pointer_world_x() const override { return x_; }
    double pointer_world_y() const override { return y_; }
    bool back_key_down() const override { return back_; }
    void step_seen() override { back_ = false; }

private:
    bool down_ = false, up_ = false, held_ = false, back_ = false;
    double x_ = 0, y_ = 0;
};

}  // namespace rf::app
