// The display subsystem: the plane list and its rendering into the scene, the tweens, the
// camera, zoom and shop scroll, the backdrop, the logo screen and the scenery.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/helpers.h"
#include "game/core/world.h"
#include "game/display/display.h"
#include "game/menus/menus.h"
#include "tests/test_world.h"
#include "game/core/pools.h"

namespace rf {
namespace {

using platform::TextAlign;
using test::TestWorld;

// Gives each test a started world of its own, because GoogleTest builds the fixture anew for every
// test. Tests either call the display routines directly, and then clear and draw the list
// themselves, or let w.turn() run a whole step.
class DisplayTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies may rely on a
    // loaded catalogue and a live scene.
    void SetUp() override { ASSERT_TRUE(w.started) << w.start_error; }

    Main& m() { return *w.m; }
    platform::Scene& scene() { return w.platform.scene; }
    class8_plane& slot(int i) { return at(m().plane, i); }
    // Goes through the slot's own reference, so the slot must have been used once; before that GO
    // is null.
    platform::SpriteObject& go(int i) { return scene().sprite(slot(i).GO); }
    platform::TextLabel& label(int i) { return scene().label(slot(i).TXT); }

    // Adds a quad and returns its slot.
    int add(std::string_view kind, std::string_view nick, double x, double y, int frame = 0) {
        // add_plane reports its slot in ireturning, which is 0 when the list is full. It has to be
        // read before another call overwrites it.
        add_plane(m(), kind, nick, x, y, frame);
        return m().ireturning;
    }
    int add_text(std::string_view style, std::string_view text, double x = 0, double y = 0) {
        add_plane(m(), "text", style, x, y, 0);
        // TXT4 works on the slot just added, so it must follow add_plane directly. It also fixes
        // the label to the screen; a test that needs a battlefield label sets the text itself.
        TXT4(m(), text);
        return m().ireturning;
    }
    // Steps of the whole pipeline until fps reaches n.
    void run_to(double n) {
        while (m().fps < n) w.turn();
    }

    TestWorld w;
};

// ---- Plane list ----------------------------------------------------------------------------

TEST_F(DisplayTest, AddsTakeSlotsInOrderAndTheListHoldsOneHundredNinetyNine) {
    // Fills slots 1 to 199. The x of each quad is its slot number, which lets the second loop see
    // whether the refused add overwrote one of them.
    for (int i = 1; i < kPlanes; ++i) {
        ASSERT_EQ(add("basic", "coin", i, -i, 0), i);
    }
    EXPECT_EQ(add("basic", "logo", 5, 5, 3), 0) << "the 200th add finds no slot";
    for (int i = 1; i < kPlanes; ++i) {
        ASSERT_EQ(slot(i).name, "coin");
        ASSERT_EQ(slot(i).xx, i);
    }
    EXPECT_EQ(slot(0).o, "") << "slot 0 is never handed out";

    // A full list patches slot 0, which is never drawn.
    plane_draw(m());
    EXPECT_FALSE(go(0).has_frame) << "slot 0 is never drawn";
    // Equal to the number of quads accepted, so the refused one took no place in the drawing order
    // either.
    EXPECT_EQ(m().layer_count, 199);
}

TEST_F(DisplayTest, AddFillsTheSlotAndKeepsTheOldText) {
    int i = add_text("window", "old");
    // Leaves non-default values behind in the slot, so the checks below show that an add resets
    // them and does not merely find them untouched.
    slot(i).flip = true;
    slot(i).center_x = 0.1;
    slot(i).w = 3;
    plane_clear(m());
    int j = add("text", "window", 7, 8, 4);
    // After the clear the search starts at slot 1 again. If the slot were not the same one, the
    // checks would say nothing about reuse.
    ASSERT_EQ(i, j);
    const class8_plane& p = slot(j);
    EXPECT_EQ(p.o, "on");
    EXPECT_EQ(p.kind, "text");
    EXPECT_EQ(p.xx, 7);
    EXPECT_EQ(p.yy, 8);
    EXPECT_EQ(p.w, 100);
    EXPECT_EQ(p.h, 100);
    EXPECT_EQ(p.center_x, 0.5);
    EXPECT_EQ(p.center_y, 0.5);
    EXPECT_FALSE(p.flip);
    EXPECT_EQ(p.frame, 4);
    EXPECT_EQ(p.screen_move, "on");
    EXPECT_EQ(p.text, "old") << "a text slot added without a text shows its previous one";
    plane_draw(m());
    EXPECT_EQ(label(j).text, "old");
}

TEST_F(DisplayTest, SlotObjectsAreCreatedOnceOnFirstUse) {
    // "on" in upload marks a slot whose scene objects are still to be made; creating them empties
    // it.
    EXPECT_EQ(slot(17).upload, "on");
    EXPECT_EQ(slot(17).GO, platform::kNull);
    std::size_t sprites_before = scene().sprites().size();
    std::size_t labels_before = scene().labels().size();

    add("basic", "coin", 0, 0);  // slot 1, and slot 0's objects for failed adds
    EXPECT_EQ(slot(0).upload, "");
    EXPECT_EQ(slot(1).upload, "");
    // One add makes two sprites and two labels: a pair for slot 1 and a pair for slot 0, which a
    // failed add may patch.
    EXPECT_EQ(scene().sprites().size(), sprites_before + 2);
    EXPECT_EQ(scene().labels().size(), labels_before + 2);
    EXPECT_EQ(go(1).name, "plane 1");
    EXPECT_EQ(go(1).parent, m().folderB);
    EXPECT_TRUE(go(1).active);
    EXPECT_EQ(label(1).parent, m().MyCanvasB);
    EXPECT_FALSE(label(1).enabled);

    for (int i = 2; i <= 17; ++i) add("basic", "coin", 0, 0);
    EXPECT_EQ(go(17).name, "plane 17");
    // Kept to compare after the clear: the second round of adds must find the same objects, not
    // equal new ones.
    ObjectRef obj17 = slot(17).GO;
    LabelRef lbl17 = slot(17).TXT;
    std::size_t sprites_after = scene().sprites().size();

    // A never-used slot has no objects and plane_clear leaves it alone.
    plane_clear(m());
    EXPECT_EQ(slot(18).upload, "on");
    EXPECT_EQ(slot(18).GO, platform::kNull);
    EXPECT_FALSE(go(17).active) << "a free slot's object is hidden, not destroyed";
    EXPECT_FALSE(label(17).enabled);

    // Refills the same 17 slots. If a clear destroyed objects or an add made new ones, the sprite
    // count or the references would change.
    for (int i = 1; i <= 17; ++i) add("basic", "coin", 0, 0);
    EXPECT_EQ(slot(17).GO, obj17);
    EXPECT_EQ(slot(17).TXT, lbl17);
    EXPECT_EQ(scene().sprites().size(), sprites_after);
}

TEST_F(DisplayTest, AReusedSlotStartsWhiteWithoutFlash) {
    int i = add("basic", "coin", 0, 0);
    // Tint and flash are kept on the scene object and not in the plane slot, so without a reset on
    // reuse a black cover from one step would darken the next quad in that slot.
    go(i).tint = platform::Color{0, 0, 0, 1};
    go(i).flash_amount = 0.7f;
    plane_clear(m());
    ASSERT_EQ(add("basic", "coin", 0, 0), i);
    EXPECT_EQ(go(i).tint, (platform::Color{1, 1, 1, 1}));
    EXPECT_EQ(go(i).flash_amount, 0);
}

TEST_F(DisplayTest, DebugDotsApplyTheZoomByHandAndTintByColour) {
    struct Case {
        bool zoomed;
        const char* col;
        float alpha;
    };
    const Case cases[] = {{true, "rgba(255,128,128,0.8)", 0.8f},
                          {true, "rgba(255,128,128,0.1)", 0.1f},
                          {false, "red", 0.5f}};
    // The zoomed dot shrinks about the ground line: x 100 becomes 50, y 45 becomes 22.5 - 127.5 =
    // -105, and the width 20 becomes 10. The other routine passes its numbers through and doubles
    // the size to 20.
    m().zoom = 0.5;
    m().screen_x = 999;  // debug dots are screen-fixed: no camera offset
    for (const Case& c : cases) {
        plane_clear(m());
        if (c.zoomed) draw_punto(m(), 100, 45, 10, c.col);
        else draw_puntoB(m(), 100, 45, 10, c.col);
        const class8_plane& p = slot(1);
        EXPECT_EQ(p.name, "drawpoint");
        EXPECT_EQ(p.screen_move, "");
        EXPECT_DOUBLE_EQ(p.xx, c.zoomed ? 50 : 100);
        EXPECT_DOUBLE_EQ(p.yy, c.zoomed ? -105 : 45);  // 45 * 0.5 + 0.5 * -255
        EXPECT_DOUBLE_EQ(p.w, c.zoomed ? 10 : 20);
        EXPECT_EQ(go(1).tint, (platform::Color{1, 0.5f, 0.5f, c.alpha})) << c.col;
    }
}

// ---- Plane rendering -----------------------------------------------------------------------

TEST_F(DisplayTest, BattlefieldQuadsFollowTheCameraAndZoomAboutTheGroundLine) {
    struct Case {
        double zoom, screen_x, screen_y;
        double xx, yy, w, h;
        bool battlefield;
        float x, y, sx, sy;
    };
    // A battlefield x becomes (xx - screen_x) * zoom, so 600 with the camera at 200 and zoom 0.5
    // lands on 200. Heights shrink towards -255: -55 is 200 above the line and ends 100 above it,
    // at -155. In the fourth row the camera height of 20 is taken off first, so -235 lands on the
    // line.
    const Case cases[] = {
        {1, 0, 0, 100, -255, 100, 100, true, 100, -255, 100, 100},
        {0.5, 200, 0, 600, -255, 100, 100, true, 200, -255, 50, 50},
        {0.5, 200, 0, 200, -55, 100, 60, true, 0, -155, 50, 30},
        {0.75, -100, 20, 0, -235, 200, 200, true, 75, -255, 150, 150},
        {0.5, 200, 30, 600, -255, 80, 90, false, 600, -255, 80, 90},  // screen-fixed
    };
    for (const Case& c : cases) {
        plane_clear(m());
        m().zoom = c.zoom;
        m().screen_x = c.screen_x;
        m().screen_y = c.screen_y;
        int i = add("basic", "coin", c.xx, c.yy);
        slot(i).w = c.w;
        slot(i).h = c.h;
        // SCR acts on the quad added last and fixes it to the screen, so camera and zoom no longer
        // touch its place or size.
        if (!c.battlefield) SCR(m());
        // The counter is reset at the end of a full step, which this test does not run.
        m().layer_count = 0;
        plane_draw(m());
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at " << c.xx << "," << c.yy);
        EXPECT_TRUE(go(i).active);
        EXPECT_FLOAT_EQ(go(i).x, c.x);
        EXPECT_FLOAT_EQ(go(i).y, c.y);
        EXPECT_EQ(go(i).z, 0);
        EXPECT_FLOAT_EQ(go(i).scale_x, c.sx);
        EXPECT_FLOAT_EQ(go(i).scale_y, c.sy);
    }
}

TEST_F(DisplayTest, ASpriteShowsItsCatalogueFrameAndMirror) {
    int i = add("menu", "logo", 0, 0, 7);
    slot(i).flip = true;
    int j = add("basic", "unit archer", 0, 0, 2);
    plane_draw(m());
    // Ties the index to the name, so that a reordered catalogue fails here and not in the frame
    // comparisons below.
    const class8_sprite& logo = m().sprite[19];
    ASSERT_EQ(logo.nick, "logo");
    EXPECT_TRUE(go(i).has_frame);
    EXPECT_EQ(go(i).frame.sheet, logo.sprite[7].sheet);
    EXPECT_EQ(go(i).frame.index, 7);
    EXPECT_TRUE(go(i).flip);
    EXPECT_EQ(go(j).frame.sheet, m().sprite[2].sprite[2].sheet);
    EXPECT_FALSE(go(j).flip);
    EXPECT_FALSE(label(i).enabled) << "a sprite slot shows no label";
}

TEST_F(DisplayTest, SpritesAndLabelsShareOneSortingSequence) {
    int a = add("basic", "coin", 0, 0);
    int b = add_text("window", "12");
    int c = add("menu", "energy", 0, 0, 1);
    plane_draw(m());
    // The text between the two sprites takes number 1 of the same count. With separate counts for
    // sprites and labels, the order in which they cover each other would no longer follow the
    // list.
    EXPECT_EQ(go(a).sorting_order, 0);
    EXPECT_EQ(label(b).sorting_order, 1);
    EXPECT_EQ(go(c).sorting_order, 2);
    EXPECT_TRUE(label(b).enabled);
    EXPECT_FALSE(go(b).has_frame) << "a text slot shows no sprite";
    EXPECT_EQ(label(b).text, "12");
    EXPECT_EQ(m().layer_count, 3);
}

TEST_F(DisplayTest, AQuadWithoutAPictureIsHiddenButKeepsItsPlaceInTheOrder) {
    // Three ways to have no picture: an unknown name, a frame past the sheet's end, and an empty
    // name that must not match unused catalogue entries.
    int a = add("basic", "no such nick", 0, 0);
    int b = add("basic", "coin", 0, 0, 999);   // frame beyond the sheet
    int c = add("basic", "", 0, 0);            // empty catalogue entries never match
    int d = add("basic", "coin", 0, 0, 1);
    plane_draw(m());
    EXPECT_FALSE(go(a).active);
    EXPECT_FALSE(go(b).active);
    EXPECT_FALSE(go(c).active);
    EXPECT_TRUE(go(d).active);
    // The three hidden quads used up 0 to 2, so a missing picture does not change how the others
    // overlap.
    EXPECT_EQ(go(d).sorting_order, 3);
}

TEST_F(DisplayTest, LabelStylesByName) {
    struct Case {
        const char* name;
        float px, py;
        TextAlign align;
        int size;
    };
    // The pivot goes with the alignment: 0 for left, 0.5 for centre and 1 for right, so a text
    // grows away from its anchor. The bonus style differs from the left one in its size alone.
    const Case cases[] = {
        {"window", 0.5f, 0.5f, TextAlign::UpperCenter, 35},
        {"window lft", 0, 0.5f, TextAlign::UpperLeft, 35},
        {"window rgt", 1, 0.5f, TextAlign::UpperRight, 35},
        {"window bonus", 0, 0.5f, TextAlign::UpperLeft, 42},
    };
    for (const Case& c : cases) {
        plane_clear(m());
        int i = add_text(c.name, "x", 10, 20);
        plane_draw(m());
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(label(i).pivot_x, c.px);
        EXPECT_FLOAT_EQ(label(i).pivot_y, c.py);
        EXPECT_EQ(label(i).align, c.align);
        EXPECT_EQ(label(i).font_size, c.size);
        EXPECT_FLOAT_EQ(label(i).x, 10);
        EXPECT_FLOAT_EQ(label(i).y, 20);
    }
}

TEST_F(DisplayTest, AnUnstyledNameKeepsTheSlotsLastStyle) {
    // A new label keeps the template's layout.
    const platform::TextLabel& templ = scene().label(m().MyTextB);
    // "score" is not among the styled names, so the label shows what it copied from the template
    // when it was made.
    int i = add_text("score", "1");
    plane_draw(m());
    EXPECT_EQ(label(i).align, templ.align);
    EXPECT_EQ(label(i).font_size, templ.font_size);
    EXPECT_FLOAT_EQ(label(i).pivot_x, templ.pivot_x);

    // Through the pipeline: the style outlives the step that set it.
    plane_clear(m());
    ASSERT_EQ(add_text("window rgt", "2"), i);
    plane_draw(m());
    plane_clear(m());
    // "other" has no style either, but this slot was right-aligned one draw earlier and nothing
    // resets it. What an unstyled text looks like thus depends on what its slot showed before.
    ASSERT_EQ(add_text("other", "3"), i);
    plane_draw(m());
    EXPECT_EQ(label(i).align, TextAlign::UpperRight);
    EXPECT_EQ(label(i).font_size, 35);
    EXPECT_FLOAT_EQ(label(i).pivot_x, 1);
    EXPECT_EQ(label(i).text, "3");

    // Another slot is styled on its own.
    int j = add_text("whatever", "4");
    plane_draw(m());
    // This slot is used for the first time and gets the template's layout; the style left in the
    // first slot does not spread.
    EXPECT_EQ(label(j).align, templ.align);
}

TEST_F(DisplayTest, LabelsAreNotScaledButFollowTheCamera) {
    m().zoom = 0.5;
    m().screen_x = 100;
    add_plane(m(), "text", "window", 300, -255, 0);
    int i = m().ireturning;
    slot(i).text = "far";  // still a battlefield label: no TXT4
    plane_draw(m());
    // (300 - 100) * 0.5 = 100: the place follows the camera and zoom while the font size stays at
    // 35.
    EXPECT_FLOAT_EQ(label(i).x, 100);
    EXPECT_FLOAT_EQ(label(i).y, -255);
    EXPECT_EQ(label(i).font_size, 35);
}

// ---- Logo screen through the headless pipeline ---------------------------------------------

TEST_F(DisplayTest, LogoPlaysForOneHundredFortyEightStepsThenHandsOverHome) {
    // Runs a few steps past the change, so both the last logo step, 148, and the stay on the home
    // screen are checked. The section already reads home when turn 149 ends.
    for (int step = 1; step <= 152; ++step) {
        w.turn();
        ASSERT_EQ(m().fps, step);
        if (step <= 148) {
            ASSERT_EQ(m().section, "logo") << "step " << step;
            ASSERT_EQ(m().inicio, "") << "step " << step;
        } else {
            ASSERT_EQ(m().section, "home") << "step " << step;
        }
    }
}

TEST_F(DisplayTest, LogoFrameFollowsTheStepCounter) {
    struct Case {
        int step;
        int frame;
    };
    // The frames fit floor(0.4 * step) modulo 22: 54 gives 21.6 and frame 21, 55 gives 22 and
    // wraps to 0, and 149 gives 59.6, so 59 - 44 = 15. The list must be in rising order, because
    // run_to can go forward only.
    const Case cases[] = {{1, 0}, {2, 0}, {3, 1}, {54, 21}, {55, 0}, {60, 2}, {149, 15}};
    for (const Case& c : cases) {
        run_to(c.step);
        SCOPED_TRACE(testing::Message() << "step " << c.step);
        // Slot 1 holds the cover, so the logo is the second quad. It is still drawn in step 149,
        // the one that hands over to the home screen.
        const class8_plane& logo = slot(2);
        ASSERT_EQ(logo.name, "logo");
        EXPECT_EQ(logo.frame, c.frame);
        EXPECT_EQ(go(2).frame.index, c.frame);
    }
}

TEST_F(DisplayTest, ALogoStepDrawsCoverLogoAndCaptionInOrder) {
    run_to(40);
    struct Expect {
        const char* name;
        double x, y, w;
        int frame;
    };
    // At step 40 the animation shows 0.4 * 40 = 16. The caption is frame 22 of the same sheet, one
    // past the animated range 0 to 21.
    const Expect quads[] = {{"drawpoint", 0, 0, 5555, 0}, {"logo", 0, 0, 100, 16},
                            {"logo", 0, -200, 100, 22}};
    for (int k = 0; k < 3; ++k) {
        int i = k + 1;
        SCOPED_TRACE(quads[k].name);
        EXPECT_EQ(slot(i).name, quads[k].name);
        EXPECT_EQ(slot(i).screen_move, "");
        EXPECT_EQ(slot(i).frame, quads[k].frame);
        // Sorting numbers start at 0 and slots at 1. The cover has to come first, or it would hide
        // the logo.
        EXPECT_EQ(go(i).sorting_order, k);
        EXPECT_TRUE(go(i).active);
        EXPECT_FLOAT_EQ(go(i).x, static_cast<float>(quads[k].x));
        EXPECT_FLOAT_EQ(go(i).y, static_cast<float>(quads[k].y));
        EXPECT_FLOAT_EQ(go(i).scale_x, static_cast<float>(quads[k].w));
    }
    EXPECT_EQ(go(1).tint, (platform::Color{0, 0, 0, 1})) << "the cover is black";
    EXPECT_EQ(go(2).tint, (platform::Color{1, 1, 1, 1}));
}

TEST_F(DisplayTest, LogoIsNotDrawnAfterTheHandOver) {
    // Step 149 is the last that draws the logo, so 150 is the first value at which the call must
    // do nothing.
    m().fps = 150;
    m().section = "home";
    BackGround_logo(m());
    EXPECT_EQ(m().ireturning, 0) << "fps 150 adds nothing";
    EXPECT_EQ(slot(1).o, "");
    EXPECT_EQ(m().section, "home");
}

TEST_F(DisplayTest, SteadyStepsCreateNoSceneObjects) {
    m().section = "play";
    m().fps = 200;  // past the logo
    // A few steps first, so that the slots this screen needs have created their objects before the
    // counts are taken.
    for (int i = 0; i < 5; ++i) w.turn();
    std::size_t sprites = scene().sprites().size();
    std::size_t labels = scene().labels().size();
    const void* sprite_data = scene().sprites().data();
    for (int i = 0; i < 50; ++i) w.turn();
    EXPECT_EQ(scene().sprites().size(), sprites);
    EXPECT_EQ(scene().labels().size(), labels);
    // The same address after 50 steps means that the vector did not reallocate in between, so
    // references into it stayed valid.
    EXPECT_EQ(scene().sprites().data(), sprite_data);
    EXPECT_EQ(m().layer_count, 0) << "reset at the end of every step";
}

// ---- Motion tweens -------------------------------------------------------------------------

class MotionTest : public DisplayTest {
protected:
    // Steps a fresh tween to its end; returns the scale reported after each step.
    std::vector<double> run_tween(double mo, double mv, int& steps) {
        // Uses the same start and speed on both axes, so reading the x scale is enough. The pool
        // is empty in a fresh fixture, so the tween takes slot 0.
        motion_add(m(), "pop", 0, 0, 100, mo, mo, mv, mv);
        std::vector<double> scl;
        steps = 0;
        // The limit of 1000 ends the test with a wrong count instead of hanging when a tween does
        // not settle.
        while (live("pop") && steps < 1000) {
            motion_run(m());
            ++steps;
            // Read after the step, so entry i belongs to step i + 1, and the step that frees the
            // tween is included.
            scl.push_back(m().motion[0].motion_sclx);
        }
        return scl;
    }
    bool live(std::string_view k) {
        // Freed tweens keep their key, so the key alone does not show that one is running.
        for (const class8_motion& t : m().motion)
            if (t.o == "on" && t.k == k) return true;
        return false;
    }
};

TEST_F(MotionTest, TheCommonPopSwellsSwingsAndSettles) {
    int steps = 0;
    std::vector<double> scl = run_tween(111, 165, steps);
    EXPECT_EQ(steps, 51);
    // The scale for each of the first ten steps, rounded. The peak of 170 comes at the ninth.
    const int first[] = {111, 125, 138, 148, 156, 162, 166, 168, 170, 169};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(std::lround(scl[static_cast<std::size_t>(i)]), first[i]);
    int below = 0;
    // Finds the first step at which the pop has swung back below its normal size. The 1 added
    // turns the index into a step number.
    for (std::size_t i = 0; i < scl.size(); ++i) {
        if (scl[i] < 100) {
            below = static_cast<int>(i) + 1;
            break;
        }
    }
    EXPECT_EQ(below, 27);
    std::size_t lowest = 0;
    for (std::size_t i = 0; i < scl.size(); ++i)
        if (scl[i] < scl[lowest]) lowest = i;
    EXPECT_EQ(lowest + 1, 35u);
    EXPECT_NEAR(scl[lowest], 87, 0.5);
    EXPECT_EQ(busca_motion_scl(m(), "x", "pop"), 100) << "a finished tween reports 100";
}

TEST_F(MotionTest, OtherParameterSetsEndToo) {
    struct Case {
        double mo, mv;
        int steps;
    };
    // The number of steps depends on the start values: a pop that first moves inward takes 78
    // steps and a small one 25. A menu that waits for its tween waits that long.
    const Case cases[] = {{111, -165, 78}, {25, 20, 25}};
    for (const Case& c : cases) {
        int steps = 0;
        run_tween(c.mo, c.mv, steps);
        EXPECT_EQ(steps, c.steps) << c.mo << " " << c.mv;
    }
}

TEST_F(MotionTest, AddStartsATweenOnceAndLeavesScalesUntilTheFirstStep) {
    class8_motion& t = m().motion[0];
    // A marker value: it is still there after the add, which shows that the scale is written by
    // motion_run and not by motion_add.
    t.motion_sclx = 77;
    motion_add(m(), "menu home 1", 5, 6, 100, 111, 112, 165, 166);
    EXPECT_EQ(t.o, "on");
    EXPECT_EQ(t.k, "menu home 1");
    EXPECT_EQ(t.xx, 5);
    EXPECT_EQ(t.yy, 6);
    EXPECT_EQ(t.motion_dirx, 5);
    EXPECT_EQ(t.motion_diry, 6);
    EXPECT_EQ(t.motion_scale, 100);
    EXPECT_EQ(t.motion_x, 111);
    EXPECT_EQ(t.motion_y, 112);
    EXPECT_EQ(t.motion_vx, 165);
    EXPECT_EQ(t.motion_vy, 166);
    EXPECT_EQ(busca_motion_scl(m(), "x", "menu home 1"), 77);

    motion_run(m());
    double x = t.motion_x;
    // Pressing again while it runs does not restart the pop.
    motion_add(m(), "menu home 1", 0, 0, 100, 25, 25, 20, 20);
    // The second add brought other numbers under the same live key. Neither the spring nor its
    // target took them, and no second slot was opened.
    EXPECT_EQ(t.motion_x, x);
    EXPECT_EQ(t.xx, 5);
    EXPECT_EQ(m().motion[1].o, "");
}

TEST_F(MotionTest, AFullPoolRefusesANewTween) {
    char key[16];
    // Each tween needs a key of its own; a repeated key that is still live would be ignored and
    // the pool would not fill.
    for (int i = 0; i < kMotions; ++i) {
        std::snprintf(key, sizeof key, "k%d", i);
        motion_add(m(), key, 0, 0, 100, 111, 111, 165, 165);
    }
    motion_add(m(), "one more", 0, 0, 100, 111, 111, 165, 165);
    EXPECT_FALSE(live("one more"));
    for (const class8_motion& t : m().motion) EXPECT_NE(t.k, "one more");
}

TEST_F(MotionTest, LookupsWithoutALiveTweenAreNeutral) {
    // Without a live tween the scale is 100 and the position is the one passed in, so callers can
    // apply a tween without asking first whether one is running.
    EXPECT_EQ(busca_motion_scl(m(), "x", "nothing"), 100);
    EXPECT_EQ(busca_motion_scl(m(), "y", "nothing"), 100);
    EXPECT_EQ(busca_motion_pos(m(), "x", "nothing", 42, -173), 42);
    int i = add("menu", "menu test", 10, 20);
    MOT2(m(), "nothing", 10, 20, 0, -173);
    EXPECT_EQ(slot(i).xx, 10);
    EXPECT_EQ(slot(i).yy, 20);
    EXPECT_EQ(slot(i).w, 100);
    EXPECT_EQ(slot(i).h, 100);
}

TEST_F(MotionTest, LookupsReturnTheTweensValues) {
    motion_add(m(), "window gold bg", 0, 0, 100, 111, 111, 165, 165);
    class8_motion& t = m().motion[0];
    // The scales are set by hand and no step is run, so the lookups are checked apart from the
    // spring.
    t.motion_sclx = 120;
    t.motion_scly = 150;
    EXPECT_EQ(busca_motion_scl(m(), "x", "window gold bg"), 120);
    EXPECT_EQ(busca_motion_scl(m(), "y", "window gold bg"), 150);
    EXPECT_EQ(busca_motion_scl(m(), "z", "window gold bg"), 100);
    // Growing by 1.5 about the point 173 below: the quad moves up by 86.5.
    EXPECT_DOUBLE_EQ(busca_motion_pos(m(), "y", "window gold bg", 0, -173), 86.5);
    // The place is pos + offset * (1 - scale / 100): 10 + 50 * (1 - 1.2) = 0.
    EXPECT_DOUBLE_EQ(busca_motion_pos(m(), "x", "window gold bg", 10, 50), 0);
    // An axis that is neither x nor y adds the offset in full, 10 + 50 = 60, while the scale
    // lookup answers 100 for such an axis.
    EXPECT_DOUBLE_EQ(busca_motion_pos(m(), "q", "window gold bg", 10, 50), 60);

    int i = add("menu", "window simple", 0, 0);
    MOT2(m(), "window gold bg", 0, 0, 0, -173);
    EXPECT_DOUBLE_EQ(slot(i).yy, 86.5);
    EXPECT_DOUBLE_EQ(slot(i).xx, 0);
    EXPECT_EQ(slot(i).w, 120);
    EXPECT_EQ(slot(i).h, 150);

    int j = add("menu", "window simple", 0, 0);
    MOT(m(), "window gold bg", i);  // an explicit slot, not the one just added
    EXPECT_EQ(slot(j).w, 100);
    // Zeroed so that a write to the wrong slot would show: without a slot argument MOT has to
    // change the quad added last and leave this one at 0.
    slot(i).w = 0;
    MOT(m(), "window gold bg");
    EXPECT_EQ(slot(j).w, 120);
    EXPECT_EQ(slot(j).h, 150);
    EXPECT_EQ(slot(i).w, 0);
}

TEST_F(MotionTest, TheHighestLiveSlotWinsAKey) {
    // Slot 12 has the key but is free, so the answer is 9, the highest of the live ones. The scale
    // equals the slot number, which tells who answered.
    for (int i : {3, 9, 12}) {
        class8_motion& t = at(m().motion, i);
        t.o = i == 12 ? "" : "on";
        t.k = "dup";
        t.motion_scale = 100;
        t.motion_sclx = i;
    }
    EXPECT_EQ(busca_motion_scl(m(), "x", "dup"), 9);
}

// The pop above starts with its trailing point on the target; here it trails on both sides,
// so the scale swells on one axis and shrinks on the other: one step, worked by hand.
TEST_F(MotionTest, ASpringStepSwellsOnTheSideAwayFromItsTrailingPoint) {
    class8_motion rec;
    rec.motion_x = 10;
    rec.motion_y = 111;
    rec.motion_vx = 0;
    rec.motion_vy = 5;
    rec.motion_dirx = 50;   // right of the target (20, 0)
    rec.motion_diry = -20;  // below it
    // The speed gains 0.02 of the gap and keeps 88 %: (0 + 0.02 * 10) * 0.88 = 0.176 and (5 - 0.02
    // * 111) * 0.88 = 2.4464. The trailing point closes a fifth of its gap, 50 to 44. The scales
    // use a tenth of the distance before the move: 100 - 1 = 99 and 100 - 11.1 = 88.9.
    class8_motion& out = motion_process(rec, 20, 0, 100);
    EXPECT_EQ(&out, &rec);
    EXPECT_NEAR(rec.motion_vx, 0.176, 1e-12);
    EXPECT_NEAR(rec.motion_vy, 2.4464, 1e-12);
    EXPECT_NEAR(rec.motion_x, 10.176, 1e-12);
    EXPECT_NEAR(rec.motion_y, 113.4464, 1e-12);
    EXPECT_NEAR(rec.motion_dirx, 44, 1e-12);
    EXPECT_NEAR(rec.motion_diry, -16, 1e-12);
    EXPECT_NEAR(rec.motion_sclx, 99, 1e-12);
    EXPECT_NEAR(rec.motion_scly, 88.9, 1e-12);

    // Only the vertical speed counts: a fast sideways value near the target rests.
    class8_motion calm;
    // Near the target and slow vertically, the record is left as it stands and both scales take
    // the resting value, here 90.
    calm.motion_x = 5;
    calm.motion_vx = 300;
    calm.motion_vy = 1;
    motion_process(calm, 0, 0, 90);
    EXPECT_EQ(calm.motion_x, 5);
    EXPECT_EQ(calm.motion_vx, 300);
    EXPECT_EQ(calm.motion_sclx, 90);
    EXPECT_EQ(calm.motion_scly, 90);
}

TEST_F(MotionTest, ASpringAtRestIsFreedEvenShortOfItsTarget) {
    // The spring needs speed or distance to be advanced. With neither large enough it counts as
    // finished in its first step, although it stands 10 away.
    motion_add(m(), "rest", 0, 0, 100, 10, 0, 0, 0);  // 10 away, not moving: never advanced
    motion_run(m());
    EXPECT_FALSE(live("rest"));
    // Freeing the tween releases its key; while it was live this add would have been ignored.
    motion_add(m(), "rest", 0, 0, 100, 111, 111, 165, 165);
    EXPECT_TRUE(live("rest")) << "the key can pop again";
}

TEST_F(MotionTest, MoveRetargetsEveryLiveTweenOfTheKey) {
    motion_add(m(), "a", 0, 0, 100, 111, 111, 165, 165);
    motion_add(m(), "b", 0, 0, 100, 111, 111, 165, 165);
    // A stale key in a free slot has to be skipped; its target is checked to be still 0 below.
    m().motion[5].k = "a";  // free slot with the same key
    add_motion_move(m(), "a", 30, 40);
    EXPECT_EQ(m().motion[0].xx, 30);
    EXPECT_EQ(m().motion[0].yy, 40);
    EXPECT_EQ(m().motion[1].xx, 0);
    EXPECT_EQ(m().motion[5].xx, 0);
}

TEST_F(MotionTest, ThePipelineAdvancesEachTweenOncePerStep) {
    // motion_run comes after plane_draw, so a quad added in a step carries the scale of the
    // step before.
    m().fps = 200;
    m().section = "play";
    motion_add(m(), "pop", 0, 0, 100, 111, 111, 165, 165);
    // With the target at 0 the scale is 100 plus a tenth of the spring's position before the
    // step's move. It starts at 111, giving 111.1. Then the speed (165 - 2.22) * 0.88 = 143.2464
    // takes it to 254.2464, giving 125.42464. A second motion_run in a step would skip a value.
    const double expected[] = {111.1, 125.42464};
    for (double scl : expected) {
        w.turn();
        add("menu", "coin", 0, 0);
        MOT(m(), "pop");
        EXPECT_NEAR(slot(m().ireturning).w, scl, 1e-9);
    }
}

// ---- Camera, zoom and scroll ---------------------------------------------------------------

TEST_F(DisplayTest, TheCameraEasesTowardsTheRearUnitWithADeadZone) {
    struct Case {
        double pivot, zoom, screen_x, after;
    };
    // The goal is the rear unit's x plus 480 / zoom, which puts that unit near the left edge. For
    // the first row it is 1480, so d is 1000 and the camera moves 60. Differences of 30 and -45
    // leave it where it is, and -50 moves it.
    const Case cases[] = {
        {1000, 1, 480, 540},      // d = 1000: 6 % of it
        {1000, 1, 1450, 1450},    // d = 30: inside the dead zone
        {1000, 1, 1525, 1525},    // d = -45: still inside
        {1000, 1, 1530, 1530 - 50 * 0.06},
        {0, 0.5, 0, 960 * 0.06},  // at half zoom the goal is 960 right of the rear unit
    };
    for (const Case& c : cases) {
        m().screen_pivotx = c.pivot;
        m().zoom = c.zoom;
        m().screen_x = c.screen_x;
        screen_move(m());
        EXPECT_DOUBLE_EQ(m().screen_x, c.after) << c.screen_x;
    }
    m().screen_pivotx = 0;
    m().zoom = 0.5;
    m().screen_x = 0;
    for (int i = 0; i < 500; ++i) screen_move(m());
    // Easing stops as soon as the camera enters the dead zone, so it comes to rest short of 960
    // and the test allows 45 on either side.
    EXPECT_NEAR(m().screen_x, 960, 45);
    EXPECT_GT(m().screen_x, 900);
}

TEST_F(DisplayTest, TheZoomLevelClimbsOneBandAStep) {
    m().screen_pivotx = 0;
    m().zoom_pivotx = 1700;
    m().zoom_motion1 = 900;
    // The smoothed level starts equal to the level, so the zoom falls below 1 within these few
    // steps.
    m().zoom_motion2 = 900;
    // An extent of 1700 calls for level 1500. It is reached in bands of 300, one a call, and then
    // held.
    const double levels[] = {1200, 1500, 1500, 1500};
    for (double level : levels) {
        zoom_run(m());
        EXPECT_EQ(m().zoom_motion1, level);
    }
    EXPECT_LT(m().zoom, 1);

    // The narrow army drops back one band at a time.
    m().zoom_pivotx = 100;
    zoom_run(m());
    // Though the army is now just 100 wide, the level goes from 1500 to 1200 and not straight to
    // the lowest.
    EXPECT_EQ(m().zoom_motion1, 1200);
}

TEST_F(DisplayTest, TheZoomStaysWithinItsLimits) {
    // The first run lifts the level to 900; the smoothed level is still below it, zoom held at 1.
    zoom_run(m());
    EXPECT_EQ(m().zoom_motion1, 900);
    // The smoothed level closes 5 % of its gap a step: 900 * 0.05 = 45.
    EXPECT_DOUBLE_EQ(m().zoom_motion2, 45);
    EXPECT_EQ(m().zoom, 1);

    m().zoom_pivotx = 99999;  // a very wide army
    m().zoom_motion1 = 1800;
    m().zoom_motion2 = 1800;
    zoom_run(m());
    // 1800 is the top level: an extent of 99999 does not raise it, so the zoom has a floor of
    // 0.52.
    EXPECT_EQ(m().zoom_motion1, 1800);
    EXPECT_NEAR(m().zoom, 0.52, 1e-12);
}

TEST_F(DisplayTest, ShopScroll) {
    // Sets the whole pointer state and runs one scroll step. Every flag has to be given each time,
    // because nothing in this test clears them between steps.
    auto step = [this](const char* down, const char* hold, const char* up, double y) {
        m().mouse_down = down;
        m().mouse_hold = hold;
        m().mouse_up = up;
        m().mouse_y = y;
        mymaso_scroll(m());
    };
    m().section = "item";
    // A start between the limits 0 and 400 leaves room for a movement either way to show.
    m().scroll_y = 150;

    // A tap without movement leaves the list where it was.
    step("on", "on", "on", 33);
    step("", "", "", 33);
    EXPECT_EQ(m().scroll_y, 150);

    // The list follows a drag one to one; dragging upwards increases the position.
    step("on", "on", "", 0);
    // The drag is measured from the press at 0: 60 up takes the list from 150 to 210, and 120 to
    // 270.
    step("", "on", "", 60);
    EXPECT_EQ(m().scroll_y, 210);
    step("", "on", "", 120);
    EXPECT_EQ(m().scroll_y, 270);
    // A quick release keeps the list moving for a few steps, slower each step.
    step("", "", "on", 130);
    double prev = m().scroll_y;
    EXPECT_GT(prev, 270);
    int moving = 0;
    for (int i = 0; i < 60; ++i) {
        // The pointer stays at 130 after the release, so any further movement comes from the fling
        // alone.
        step("", "", "", 130);
        if (m().scroll_y > prev) ++moving;
        ASSERT_GE(m().scroll_y, prev);
        prev = m().scroll_y;
    }
    EXPECT_GE(moving, 3);
    EXPECT_LT(moving, 60);
    double rest = m().scroll_y;
    step("", "", "", 130);
    EXPECT_EQ(m().scroll_y, rest) << "the fling comes to rest";

    // The position never leaves 0 to 400.
    step("on", "on", "", 0);
    // Far more than the list can move: the position stops at 400, and at 0 on the way back. The
    // release that follows shows that the fling cannot push it past the limit either.
    step("", "on", "", 5000);
    EXPECT_EQ(m().scroll_y, 400);
    step("", "on", "", -5000);
    EXPECT_EQ(m().scroll_y, 0);
    step("", "", "on", -9000);
    for (int i = 0; i < 10; ++i) {
        step("", "", "", -9000);
        EXPECT_EQ(m().scroll_y, 0);
    }

    // Outside the shop nothing changes, and the position is not limited there.
    m().section = "home";
    // 999 lies above the shop's limit of 400, so a clamp applied on other screens would be seen.
    m().scroll_y = 999;
    step("on", "on", "", 100);
    EXPECT_EQ(m().scroll_y, 999);
    EXPECT_EQ(m().scroll_ini, -1800) << "state left from the last drag in the shop";
}

TEST_F(DisplayTest, ShopFlingFromTheSmoothedHeight) {
    auto step = [this](const char* down, const char* hold, const char* up, double y) {
        m().mouse_down = down;
        m().mouse_hold = hold;
        m().mouse_up = up;
        m().mouse_y = y;
        mymaso_scroll(m());
    };
    m().section = "item";
    m().scroll_y = 100;
    step("on", "on", "", 0);
    // The press puts the smoothed height at the pointer's height less 1800, here 0 - 1800. The
    // drag to 60 then aims at -1740, a gap of 60.
    EXPECT_EQ(m().scroll_yy, -1800);
    // The smoothed height closes a tenth of the whole units of its gap each step.
    step("", "on", "", 60);
    // A tenth of 60 is 6, so -1800 becomes -1794. The next gap is 54 and closes by 5.4.
    EXPECT_NEAR(m().scroll_yy, -1794, 1e-9);
    step("", "on", "", 60);
    EXPECT_NEAR(m().scroll_yy, -1788.6, 1e-9);
    step("", "on", "", 60);
    EXPECT_NEAR(m().scroll_yy, -1783.8, 1e-9) << "floor(48.6) = 48 closes 4.8";
    EXPECT_EQ(m().scroll_y, 160);
    // Release: a fifth of the lead over the smoothed height, slowed by a tenth before the list
    // coasts by its whole part.
    step("", "", "on", 60);
    // The lead is -1740 + 1783.8 = 43.8. A fifth of it is 8.76, and nine tenths of that is 7.884.
    // The smoothed height moves by the 8.76, the list by the whole part of the slowed value.
    EXPECT_NEAR(m().scroll_vy, 43.8 * 0.2 * 0.9, 1e-9);
    EXPECT_NEAR(m().scroll_yy, -1783.8 + 43.8 * 0.2, 1e-9);
    EXPECT_EQ(m().scroll_y, 167) << "floor(7.884), not floor(8.76)";
    step("", "", "", 60);
    // 7.884 * 0.9 = 7.0956 moves the list by 7, and the step after that has 6.386 and moves it by
    // 6.
    EXPECT_EQ(m().scroll_y, 174);
    step("", "", "", 60);
    EXPECT_EQ(m().scroll_y, 180);
}

// ---- Backdrop, army extent, scenery --------------------------------------------------------

TEST_F(DisplayTest, BackdropTilesScrollAtHalfTheCameraSpeed) {
    struct Case {
        double screen_x, zoom, bg;
        const char* first;
        double x1;
        const char* second;
        double x2;
        double size;
    };
    // A tile is 3200 wide and moves at half the camera's speed. At 6399 the first lies at -3199.5
    // and the second shows half a unit in; at 6400 they swap roles. The row with -1 checks that
    // rounding goes down for negative positions, so no gap opens left of the start. The background
    // number picks the letter, 0 for A up to 3 for D.
    const Case cases[] = {
        {0, 1, 0, "bgA1", 0, "bgA2", 3200, 200},
        {6400, 1, 0, "bgA2", 0, "bgA1", 3200, 200},
        {6399, 1, 0, "bgA1", -3199.5, "bgA2", 0.5, 200},
        {-1, 1, 0, "bgA2", -3199.5, "bgA1", 0.5, 200},
        {12800, 1, 3, "bgD1", 0, "bgD2", 3200, 200},
        {0, 0.5, 2, "bgC1", 0, "bgC2", 1600, 100},
        {1000, 1, 1, "bgB1", -500, "bgB2", 2700, 200},
    };
    m().section = "play";
    for (const Case& c : cases) {
        m().screen_x = c.screen_x;
        m().zoom = c.zoom;
        m().bg_random = c.bg;
        // BackGround empties the list itself, so in each round the tiles are in slots 1 and 2 and
        // the ground strip in slot 3.
        BackGround(m());
        SCOPED_TRACE(testing::Message() << "screen_x " << c.screen_x);
        EXPECT_EQ(slot(1).name, c.first);
        EXPECT_DOUBLE_EQ(slot(1).xx, c.x1);
        EXPECT_EQ(slot(2).name, c.second);
        EXPECT_DOUBLE_EQ(slot(2).xx, c.x2);
        for (int i : {1, 2}) {
            EXPECT_EQ(slot(i).yy, -255);
            EXPECT_EQ(slot(i).w, c.size);
            EXPECT_EQ(slot(i).h, c.size);
            EXPECT_EQ(slot(i).screen_move, "");
        }
        EXPECT_EQ(slot(3).name, "item3");
        EXPECT_EQ(slot(3).xx, 0);
        EXPECT_EQ(slot(3).yy, -315);
        EXPECT_EQ(slot(3).w, 3223);
        EXPECT_EQ(slot(3).h, 240) << "the ground strip ignores the zoom";
        EXPECT_EQ(slot(3).screen_move, "");
        EXPECT_EQ(slot(4).o, "");
    }
}

TEST_F(DisplayTest, BackdropOnlyInBattleAndTheBackKeyLeavesIt) {
    for (const char* section : {"home", "item", "logo", ""}) {
        m().section = section;
        BackGround(m());
        EXPECT_EQ(slot(1).o, "") << section;
    }
    m().section = "play";
    w.platform.input.back = true;
    BackGround(m());
    EXPECT_EQ(m().section, "home");
    // The tiles are in the list although the section reads home after the same call; the strip
    // alone is held back.
    EXPECT_EQ(slot(1).name, "bgB1");
    EXPECT_EQ(slot(2).name, "bgB2");
    EXPECT_EQ(slot(3).o, "") << "no ground strip once back home";
    // In a battle the back key leads home; it must not close the app as well.
    EXPECT_FALSE(w.platform.app.quit_requested());
}

TEST_F(DisplayTest, BackgroundEmptiesTheListFirst) {
    add("basic", "coin", 0, 0);
    add("basic", "coin", 0, 0);
    // Draws once so that the sprite is active; otherwise its being hidden after the clear would
    // prove nothing.
    plane_draw(m());
    // On the home screen BackGround adds no tiles of its own, so empty slots show the clearing
    // alone.
    m().section = "home";
    BackGround(m());
    EXPECT_EQ(slot(1).o, "");
    EXPECT_EQ(slot(2).o, "");
    EXPECT_FALSE(go(1).active);
}

TEST_F(DisplayTest, ArmyExtentAndUnitCounts) {
    auto unit = [this](int i, double x, double team, const char* name) {
        class8_unit& u = at(m().unit, i);
        u.o = "on";
        u.xx = x;
        u.team = team;
        u.name = name;
    };
    // The extent spans both teams, from the archer at -50 to the giant at 2000, while the counts
    // are kept by team. The companions stand far outside on both sides, so including either would
    // move an end.
    unit(1, 300, 0, "warrior");
    unit(2, -50, 0, "archer");
    unit(5, 2000, 1, "giant");
    unit(9, 900, 1, "warrior");
    unit(10, -5000, 0, "poring");  // the companion: not in the extent, not counted
    unit(11, 9000, 0, "poring");
    m().unit[12].xx = -9999;  // a free slot
    BackGround(m());
    EXPECT_EQ(m().screen_pivotx, -50);
    EXPECT_EQ(m().zoom_pivotx, 2000);
    EXPECT_EQ(m().unit_total_1, 2);
    EXPECT_EQ(m().unit_total_2, 2);

    // Only the companion alive: the extent keeps its values.
    for (int i : {1, 2, 5, 9}) at(m().unit, i).o = "";
    // Frees one companion and leaves the other in slot 10, so the pool is not empty but holds no
    // unit that counts.
    m().unit[11].o = "";
    BackGround(m());
    // With nothing to measure, the last extent is kept and the camera has no jump to make, while
    // the counts do go to 0.
    EXPECT_EQ(m().screen_pivotx, -50);
    EXPECT_EQ(m().zoom_pivotx, 2000);
    EXPECT_EQ(m().unit_total_1, 0);
    EXPECT_EQ(m().unit_total_2, 0);

    // A single unit is both ends.
    unit(40, 123, 1, "bomber");
    BackGround(m());
    EXPECT_EQ(m().screen_pivotx, 123);
    EXPECT_EQ(m().zoom_pivotx, 123);
    EXPECT_EQ(m().unit_total_2, 1);
}

TEST_F(DisplayTest, TreesAreGeneratedOneBandAStepAheadOfTheArmy) {
    m().screen_pivotx = 0;
    // The army's lead point is its rear unit plus 600, here 600 as well, so the generator has
    // nothing to catch up with.
    m().tree_adder = 600;
    montain_run(m());
    EXPECT_EQ(m().tree_adder, 600) << "within 200: nothing to generate";

    m().screen_pivotx = 1000;  // the army moves right by 1000 at once
    double adders[8];
    for (double& a : adders) {
        int before = 0;
        for (const class8_tree& t : m().tree) before += t.o == "on";
        montain_run(m());
        a = m().tree_adder;
        int after = 0;
        for (const class8_tree& t : m().tree) after += t.o == "on";
        EXPECT_LE(after - before, 1) << "at most one tree a step";
    }
    // The lead point is now 1600. The generator moves 200 a call and stops at 1400, since a
    // distance of exactly 200 counts as within reach.
    const double expected[8] = {800, 1000, 1200, 1400, 1400, 1400, 1400, 1400};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(adders[i], expected[i]) << i;

    // Moving back generates behind.
    m().screen_pivotx = 0;
    montain_run(m());
    // The lead point is back at 600, 800 behind the generator, which turns round by one band.
    EXPECT_EQ(m().tree_adder, 1200);
}

TEST_F(DisplayTest, PlantedTreesLieAheadAndAreDrawnOnTheBattlefield) {
    m().bg_random = 2;
    int planted = 0;
    for (int step = 0; step < 400 && planted < 20; ++step) {
        // Just over one band of 200, so the generator has a band to cover in each step.
        m().screen_pivotx += 200.5;  // one band a step, each with its own chance of a tree
        double ahead = m().screen_pivotx + 600;
        BackGround(m());  // empties the list
        int before = 0;
        for (const class8_tree& t : m().tree) before += t.o == "on";
        montain_run(m());
        int quads = 0;
        for (int i = 1; i < kPlanes; ++i) {
            const class8_plane& p = slot(i);
            // Quads are handed out from slot 1 without gaps, so the first free slot ends the list.
            if (p.o != "on") break;
            ++quads;
            ASSERT_EQ(p.name, "bg tree 2");
            ASSERT_EQ(p.screen_move, "on");
            ASSERT_EQ(p.yy, -270);
            // Each background has four tree frames of its own: background 2 uses 2 * 4 = 8 to 11.
            ASSERT_GE(p.frame, 8);
            ASSERT_LE(p.frame, 11);
        }
        int live = 0;
        for (const class8_tree& t : m().tree) {
            if (t.o != "on") continue;
            ++live;
            ASSERT_LE(std::fabs(t.xx - ahead), 2600);
        }
        ASSERT_GE(quads, live) << "freed trees are still drawn this once";
        // Compares numbers of live trees, so a step that frees one and plants one is passed over;
        // the count of planted trees is a lower bound.
        if (live > before) {
            // The newest tree sits 2400 ahead of the army's lead point, give or take 50.
            bool found = false;
            for (const class8_tree& t : m().tree)
                if (t.o == "on" && std::fabs(t.xx - (ahead + 2400)) <= 50) found = true;
            EXPECT_TRUE(found);
            ++planted;
        }
    }
    EXPECT_GT(planted, 5) << "about one step in four plants a tree";
}

TEST_F(DisplayTest, AnArmyFallingBackPlantsTreesBehindIt) {
    m().bg_random = 0;
    m().tree_adder = 600;
    int planted = 0;
    for (int step = 0; step < 400 && planted < 5; ++step) {
        // Moves the army left by a little more than one band a step, so the generator has to
        // follow it downwards each time.
        m().screen_pivotx -= 200.5;
        const double ahead = m().screen_pivotx + 600;
        const double adder = m().tree_adder;
        int before = 0;
        for (const class8_tree& t : m().tree) before += t.o == "on";
        BackGround(m());
        montain_run(m());
        // Holds whether or not a tree was planted: the band is covered either way, and the chance
        // of a tree is drawn separately.
        ASSERT_EQ(m().tree_adder, adder - 200) << "one band a step towards the army";
        int live = 0;
        bool behind = false;
        for (const class8_tree& t : m().tree) {
            if (t.o != "on") continue;
            ++live;
            if (std::fabs(t.xx - (ahead - 2400)) <= 50) behind = true;
        }
        if (live > before) {
            EXPECT_TRUE(behind) << "a new tree lies 2400 behind the army's lead point";
            ++planted;
        }
    }
    // The loop stops at five, so this fails when 400 steps bring fewer.
    EXPECT_EQ(planted, 5);
}

TEST_F(DisplayTest, AFarTreeIsFreedButDrawnOnceMore) {
    m().screen_pivotx = 0;
    m().tree_adder = 600;
    class8_tree& t = m().tree[4];
    t.o = "on";
    // The lead point is 600 and the reach 2600. This tree stands 2601 away and is freed; the
    // other, at exactly 2600 on the far side, stays. The limit itself is therefore still within
    // reach.
    t.xx = 600 + 2601;
    t.yy = -270;
    t.frame = 3;
    m().bg_random = 1;
    class8_tree& near = m().tree[6];
    near.o = "on";
    near.xx = 600 - 2600;
    near.yy = -270;
    near.frame = 0;
    montain_run(m());
    EXPECT_EQ(t.o, "");
    EXPECT_EQ(near.o, "on");
    // Trees are drawn in pool order, slot 4 before slot 6. Background 1 adds 4 to the stored
    // frame, so 3 shows as 7 and 0 as 4.
    EXPECT_EQ(slot(1).frame, 7);
    EXPECT_EQ(slot(1).xx, 3201);
    EXPECT_EQ(slot(2).frame, 4);
    // Empties the list between the two runs; without it the freed tree's last quad would still be
    // in slot 1.
    plane_clear(m());
    montain_run(m());
    EXPECT_EQ(slot(1).frame, 4) << "the freed tree is gone";
    EXPECT_EQ(slot(2).o, "");
}

}  // namespace
}  // namespace rf
