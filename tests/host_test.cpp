// The host's loop turn: ad events before every step, the clock's steps capped per turn, a step
// that quits ends the turn, the frame shown once per turn.
#include <gtest/gtest.h>

#include <vector>

#include "app/host.h"
#include "game/core/world.h"
#include "tests/test_world.h"

namespace rf {
namespace {

// An ad network that notes the step counter each time its events are asked for.
class DeliveryLog final : public platform::AdNetwork {
public:
    explicit DeliveryLog(const Main& m) : m_(m) {}
    void configure(const std::string&, const std::vector<std::string>&,
                   platform::AdHandlers) override {}
    void request_interstitial(const std::string&, const platform::AdOptions*) override {}
    void show(platform::AdRef) override {}
    void deliver_events() override { at.push_back(m_.fps); }
    std::vector<double> at;

private:
    const Main& m_;
};

TEST(HostTurn, AdEventsComeBeforeEveryStepOfTheTurn) {
    constexpr double kStep = app::kStepSeconds;
    struct Case {
        const char* name;
        const char* updatefix;
        double elapsed;  // in steps
        int steps;
        std::vector<double> delivered_at;  // fps at each delivery
    };
    const Case cases[] = {
        // Before the frame callback, then before each of the clock's steps.
        {"three owed", "on", 3.2, 3, {0, 0, 1, 2}},
        {"none owed", "on", 0.5, 0, {0}},
        // Steps that follow the frames: the frame callback steps, the clock's steps do not.
        {"frame steps", "", 2.0, 1, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        test::TestWorld w;
        ASSERT_TRUE(w.started) << w.start_error;
        DeliveryLog ads(*w.m);
        w.m->pf.ads = &ads;
        w.m->updatefix = c.updatefix;
        EXPECT_EQ(w.host.turn(kStep * c.elapsed), c.steps) << c.name;
        EXPECT_EQ(w.m->fps, c.steps) << c.name;
        EXPECT_EQ(ads.at, c.delivered_at) << c.name;
    }
}

TEST(HostTurn, AStallCostsAtMostAFewStepsAndTheBacklogIsDropped) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    EXPECT_EQ(w.host.turn(app::kStepSeconds * 12.25), app::kMaxStepsPerTurn);
    EXPECT_NEAR(w.host.owed(), app::kStepSeconds * 0.25, 1e-9);
    EXPECT_EQ(w.host.turn(app::kStepSeconds * 0.75), 1);
    EXPECT_NEAR(w.host.owed(), 0, 1e-9);
}

TEST(HostTurn, AQuittingStepOrTheLastStepEndsTheTurnsSteps) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    w.host.stop_after = 3;
    EXPECT_EQ(w.host.turn(app::kStepSeconds * 5), 3);
    EXPECT_TRUE(w.host.app.quit_requested());
    EXPECT_EQ(w.m->fps, 3);

    // A quit asked for outside a step (a script's call) does not keep the next step from
    // running: the loop reads it after that step.
    test::TestWorld v;
    ASSERT_TRUE(v.started) << v.start_error;
    v.host.app.quit();
    EXPECT_EQ(v.host.turn(app::kStepSeconds * 2), 1);
}

TEST(HostTurn, ShowsTheHostsSceneOncePerTurnEvenWithoutAStep) {
    test::TestWorld w;
    ASSERT_TRUE(w.started) << w.start_error;
    std::vector<const platform::Scene*> shown;
    w.host.show = [&](const platform::Scene& s) { shown.push_back(&s); };
    w.host.turn(app::kStepSeconds * 0.5);
    w.host.turn(app::kStepSeconds * 2.5);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], &w.host.scene);
    EXPECT_EQ(shown[1], &w.host.scene);
}

}  // namespace
}  // namespace rf
