// The step pipeline: pointer sampling, end-of-step bookkeeping, the start signal and the
// back key.
#include <gtest/gtest.h>

#include <string>

#include "game/core/pipeline.h"
#include "game/core/world.h"
#include "tests/test_world.h"

namespace rf {
namespace {

TEST(Pipeline, RoutinesRunInTheirFixedOrder) {
    const char* expected[41] = {
        "BackGround", "BackGround_logo", "upload_game", "new_game", "menu_UI_config",
        "menu_home", "menu_item", "menu_top", "mymaso_scroll", "montain_run",
        "menu_botonskill_upload", "menu_botonskill_click", "menu_botonskill_time",
        "menu_botonskill_draw", "menu_botonskill_run", "menu_food", "screen_move", "zoom_run",
        "unit_poring", "coin_run", "enemy_add", "enemy_population", "unit_click", "unit_run",
        "unit_walking", "unit_collision", "unit_attack", "unit_damage", "unit_action",
        "unit_sprite", "unit_bar", "unit_die", "window_gold", "window_buy_item",
        "menu_UI_config_pos", "score_run", "cursor_run", "fire_run", "plane_draw",
        "motion_run", "ShowAd"};
    for (int i = 0; i < 41; ++i) EXPECT_STREQ(kPipeline[i].name, expected[i]) << i;
}

TEST(Pipeline, PointerPositionRoundsHalfToEven) {
    test::TestWorld w;
    struct Case {
        double in, out;
    };
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, -0}, {-1.5, -2}, {3.49, 3},
                          {-3.51, -4}, {100.5, 100}};
    for (const Case& c : cases) {
        w.platform.input.x = c.in;
        w.platform.input.y = -c.in;
        mouse_run(*w.m);
        EXPECT_EQ(w.m->mouse_x, c.out) << c.in;
        EXPECT_EQ(w.m->mouse_y, -c.out) << c.in;
    }
}

TEST(Pipeline, APressBetweenStepsReachesExactlyOneStep) {
    test::TestWorld w;
    Main& m = *w.m;
    // Down in one frame, up in the next, both before the step: the step sees both.
    w.platform.input.down = true;
    w.platform.input.held = true;
    mouse_run(m);
    w.platform.input.next_frame();
    w.platform.input.up = true;
    mouse_run(m);
    EXPECT_EQ(m.mouse_down, "on");
    EXPECT_EQ(m.mouse_up, "on");
    EXPECT_EQ(m.mouse_hold, "on");
    w.platform.input.next_frame();
    // A frame with nothing new does not clear what the step has not seen yet.
    mouse_run(m);
    EXPECT_EQ(m.mouse_down, "on");
    // The step clears the flags, so a second step in the same frame sees none.
    fixed_step_callback(m);
    EXPECT_EQ(m.mouse_down, "");
    EXPECT_EQ(m.mouse_up, "");
    EXPECT_EQ(m.mouse_hold, "");
    EXPECT_EQ(m.mouse_on_button, "");
    EXPECT_EQ(m.layer_count, 0);
}

TEST(Pipeline, TheCallbackThatStepsFollowsUpdatefix) {
    test::TestWorld w;
    Main& m = *w.m;
    ASSERT_EQ(m.updatefix, "on");
    frame_callback(m);
    EXPECT_EQ(m.fps, 0);
    fixed_step_callback(m);
    EXPECT_EQ(m.fps, 1);
    m.updatefix = "";
    fixed_step_callback(m);
    EXPECT_EQ(m.fps, 1);
    frame_callback(m);
    EXPECT_EQ(m.fps, 2);
    m.updatefix = "off";
    frame_callback(m);
    fixed_step_callback(m);
    EXPECT_EQ(m.fps, 2);
}

TEST(Pipeline, StartSignalLastsOneWholeStep) {
    test::TestWorld w;
    Main& m = *w.m;
    m.upload = "ini";
    process_run(m);
    EXPECT_EQ(m.upload, "on");
    process_run(m);
    EXPECT_EQ(m.upload, "");
    process_run(m);
    EXPECT_EQ(m.upload, "");
}

TEST(Pipeline, TheEndOfAStepClearsItsOneStepState) {
    test::TestWorld w;
    Main& m = *w.m;
    ASSERT_NE(m.txt, platform::kNull);
    // What routines of a step leave behind: a taken release, drawn slots, a debug text.
    m.mouse_on_button = "on";
    m.mouse_down = "on";
    m.mouse_up = "on";
    m.mouse_hold = "on";
    w.platform.scene.label(m.txt).text = "debug";
    const double fps = m.fps;
    process_run(m);
    EXPECT_EQ(m.fps, fps + 1);
    EXPECT_EQ(m.mouse_on_button, "");
    EXPECT_EQ(m.mouse_down, "");
    EXPECT_EQ(m.mouse_up, "");
    EXPECT_EQ(m.mouse_hold, "");
    EXPECT_EQ(m.layer_count, 0) << "the logo step drew slots, yet the counter starts again at 0";
    EXPECT_EQ(w.platform.scene.label(m.txt).text, "");
}

TEST(Pipeline, BackKeyDecisions) {
    struct Case {
        const char* menu;
        const char* section;
        bool quits;
        const char* section_after;
    };
    const Case cases[] = {
        {"", "logo", true, "logo"},       {"", "portrait", true, "portrait"},
        {"", "home", true, "home"},       {"", "item", false, "home"},
        {"", "play", false, "home"},      {"gold", "home", false, "home"},
        {"gold", "play", false, "play"},  {"", "other", false, "other"},
    };
    for (const Case& c : cases) {
        test::TestWorld w;
        Main& m = *w.m;
        m.menu = c.menu;
        m.section = c.section;
        m.section_effect = 9;
        m.menu_effect = 9;
        onBackKeyDown(m);
        SCOPED_TRACE(std::string(c.menu) + "/" + c.section);
        EXPECT_EQ(w.platform.app.quit_requested(), c.quits);
        EXPECT_EQ(m.section, c.section_after);
        EXPECT_EQ(m.menu, "");
        bool returned_home = std::string(c.section) != c.section_after;
        EXPECT_EQ(m.section_effect, returned_home ? 0 : 9);
        EXPECT_EQ(m.menu_effect, returned_home ? 0 : 9);
    }
}

}  // namespace
}  // namespace rf
