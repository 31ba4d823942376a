// The battle units: jointed figures posed frame by frame. Coordinates are pixels with the
// origin on the sheet's pivot (the body's centre), y down; every unit faces right.

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/assetgen/paint.h"
#include "tools/assetgen/sheets.h"

namespace rf::assetgen {

namespace {

double rad(double deg) { return deg * kPi / 180; }
struct P2 {
    double x = 0, y = 0;
};
// A point at distance len from p in direction a (degrees from straight down, positive forward).
P2 along(P2 p, double a, double len) { return {p.x + len * std::sin(rad(a)), p.y + len * std::cos(rad(a))}; }

// The animation ranges the game addresses.
enum class Phase { Stand, Walk, Air, Attack };
// Holds what a frame function needs to know about time. What t means depends on phase: in a cycle
// it is a fraction that wraps, while in the attack 0 is the blow itself and 1 is the fully raised
// weapon just before the next one.
struct Moment {
    Phase phase = Phase::Stand;
    double t = 0;  // 0..1 within the cycle (stand, walk, air) or the attack's time since the blow
};
// Maps a sheet frame number to phase and time: 0 to 7 stand, 8 to 20 walk, 21 to 29 air, 30 and up
// attack. unit_sheet relies on the same boundaries, so change them together.
Moment moment_of(int frame) {
    // The modulo makes frame 7 equal to frame 0, so the cycle has seven distinct pictures and ends
    // where it began.
    if (frame <= 7) return {Phase::Stand, (frame % 7) / 7.0};
    // Thirteen frames divided by 13 stop at 12/13, one step short of a full cycle, so going from
    // frame 20 back to frame 8 continues the stride without showing a pose twice.
    if (frame <= 20) return {Phase::Walk, (frame - 8) / 13.0};
    // Frame 21 gives 1/6 and frame 25 gives 5/6; the cap at 5 holds frames 26 to 29 on that same
    // last pose.
    if (frame <= 29) return {Phase::Air, std::min(frame - 20, 5) / 6.0};
    // Frames 30 to 36 give 0 to 1 in sixths, with both ends included, so frame 30 is the exact
    // blow and frame 36 the exact wind-up.
    return {Phase::Attack, (frame - 30) / 6.0};
}

// ---------------------------------------------------------------------------------------------
// Two-legged figures

struct Build {
    double ground = 25;  // feet below the pivot
    double thigh = 7, shin = 7, foot = 2.5;
    double torso = 12, body_w = 11, head_r = 7.5;
    double upper_arm = 6, forearm = 6, limb_w = 4;
    Rgb skin = pal::skin, shirt = pal::blue, pants = hex(0x5a4634), boots = pal::leather;
};

// Joint angles relative to straight down, positive towards the right, which is forward. Index 0 is
// the near limb and 1 the far one. The bends have opposite senses in solve: a knee bend is
// subtracted, folding the shin backwards, and an elbow bend is added, folding the forearm
// forwards.
struct Pose {
    double lift = 0;    // hips raised above the standing height
    double lean = 0;    // torso lean, degrees, positive forward
    double leg[2][2] = {{0, 0}, {0, 0}};  // [near, far][hip angle, knee bend]
    double arm[2][2] = {{0, 0}, {0, 0}};  // [near, far][shoulder angle, elbow bend]
    double tool[2] = {0, 0};              // what each hand holds, degrees from straight up
    double squash = 0;  // body squash on landing or breathing, pixels
};

// Joint positions in sheet coordinates, as filled by solve. The foot point is the end of the shin,
// not the sole, which lies sole(b) lower.
struct Joints {
    P2 hip, shoulder, head;
    P2 knee[2], foot[2], elbow[2], hand[2];
};

// How far below the foot point the boot's sole (or the leg's rounded end) reaches.
double sole(const Build& b) { return std::max(b.foot, (b.limb_w + 0.5) / 2 + 1.5); }

// Turns angles into positions from the ground up. A first pass hangs the legs from the origin to
// find how far the lower foot reaches, then the hip is placed so that this foot's sole meets the
// ground line. This keeps a walking figure from floating or sinking, whatever the leg angles are.
Joints solve(const Build& b, const Pose& p) {
    Joints j;
    // Starting at 0 means that feet raised above the hip count as level with it, so the hip never
    // goes below the standing line minus the sole.
    double lowest = 0;
    for (int i = 0; i < 2; ++i) {
        P2 k = along({0, 0}, p.leg[i][0], b.thigh);
        P2 f = along(k, p.leg[i][0] - p.leg[i][1], b.shin);
        lowest = std::max(lowest, f.y);
    }
    // With the default build and straight legs, sole is 3.75 and lowest is 14, so the hip lands at
    // 25 - 3.75 - 14 = 7.25. A positive lift is subtracted because y points down.
    j.hip = {0, b.ground - sole(b) - lowest - p.lift};
    for (int i = 0; i < 2; ++i) {
        j.knee[i] = along(j.hip, p.leg[i][0], b.thigh);
        j.foot[i] = along(j.knee[i], p.leg[i][0] - p.leg[i][1], b.shin);
    }
    // Squash shortens the torso from the top, so shoulders, head and arms sink with it while hips
    // and legs stay put.
    const double torso = b.torso - p.squash;
    j.shoulder = {j.hip.x + torso * std::sin(rad(p.lean)), j.hip.y - torso * std::cos(rad(p.lean))};
    // The head tips slightly further sideways than the torso and sits one pixel forward, so it
    // leads the body when leaning.
    j.head = {j.shoulder.x + (b.head_r * 0.9) * std::sin(rad(p.lean * 1.2)) + 1,
              j.shoulder.y - b.head_r * 0.9 * std::cos(rad(p.lean))};
    for (int i = 0; i < 2; ++i) {
        // The near arm starts one pixel forward and the far arm one pixel back. draw_arm repeats
        // this offset, and the two must agree or the upper arm changes length and slant when
        // drawn.
        P2 s = {j.shoulder.x + (i ? -1.0 : 1.0), j.shoulder.y + 2};
        j.elbow[i] = along(s, p.arm[i][0], b.upper_arm);
        j.hand[i] = along(j.elbow[i], p.arm[i][0] + p.arm[i][1], b.forearm);
    }
    return j;
}

void draw_leg(cairo_t* cr, const Build& b, const Joints& j, int i, double dim) {
    cairo_move_to(cr, j.hip.x, j.hip.y);
    cairo_line_to(cr, j.knee[i].x, j.knee[i].y);
    cairo_line_to(cr, j.foot[i].x, j.foot[i].y);
    limb(cr, shade(b.pants, dim), b.limb_w + 0.5);
    // The boot: its sole rests on the ground line when the foot is down.
    const P2 f = j.foot[i];
    // The 0.6 is half of the 1.2 outline width passed below, which leaves room for the outline
    // inside the distance that solve reserved for the sole.
    const double bottom = sole(b) - 0.6;
    // The boot runs from 0.9 foot lengths behind the ankle to 1.7 in front, so the toe points
    // right, the way the unit faces.
    rounded_rect(cr, f.x - b.foot * 0.9, f.y - b.foot * 0.6, b.foot * 2.6, b.foot * 0.6 + bottom, b.foot * 0.7);
    fill_outlined(cr, shade(b.boots, dim), f.y - b.foot, f.y + b.foot, 1.2);
}

void draw_arm(cairo_t* cr, const Build& b, const Joints& j, int i, double dim, Rgb sleeve) {
    P2 s = {j.shoulder.x + (i ? -1.0 : 1.0), j.shoulder.y + 2};
    cairo_move_to(cr, s.x, s.y);
    cairo_line_to(cr, j.elbow[i].x, j.elbow[i].y);
    cairo_line_to(cr, j.hand[i].x, j.hand[i].y);
    limb(cr, shade(sleeve, dim), b.limb_w);
    // The hand goes on after the sleeve so that it covers the rounded end of the forearm.
    ellipse(cr, j.hand[i].x, j.hand[i].y, b.limb_w * 0.6, b.limb_w * 0.6);
    fill_flat_outlined(cr, shade(b.skin, dim), 1.1);
}

void draw_torso(cairo_t* cr, const Build& b, const Joints& j, Rgb c) {
    const double dx = j.shoulder.x - j.hip.x, dy = j.shoulder.y - j.hip.y;
    const double len = std::hypot(dx, dy);
    cairo_save(cr);
    cairo_translate(cr, j.hip.x, j.hip.y);
    // An upright torso has dx = 0 and dy negative, so atan2 gives -90 degrees and the added
    // quarter turn brings the rotation to zero. From there the box follows the line from hip to
    // shoulder.
    cairo_rotate(cr, std::atan2(dy, dx) + kPi / 2);
    rounded_rect(cr, -b.body_w / 2, -len - 2.5, b.body_w, len + 5, b.body_w * 0.42);
    // Restoring before the fill is deliberate: cairo keeps the path but drops the rotation, so the
    // y limits passed to fill_outlined are read in sheet coordinates.
    cairo_restore(cr);
    fill_outlined(cr, c, j.shoulder.y - 3, j.hip.y + 3);
}

void draw_head(cairo_t* cr, const Build& b, const Joints& j, Rgb skin) {
    ellipse(cr, j.head.x, j.head.y, b.head_r, b.head_r * 0.95);
    fill_outlined(cr, skin, j.head.y - b.head_r, j.head.y + b.head_r);
}

// Pose library shared by the two-legged units.
Pose walk_pose(double t, double stride, double swing) {
    Pose p;
    const double a = 2 * kPi * t;
    for (int i = 0; i < 2; ++i) {
        const double s = std::sin(a + i * kPi);
        const double c = std::cos(a + i * kPi);
        p.leg[i][0] = stride * s;
        // The cosine is positive while the leg travels forward, so the knee folds during that half
        // and stays at 8 degrees while the leg pushes back. Far behind the body the extra fold is
        // cut to 40 percent, so the foot trails before it is picked up. At t = 0 the near knee
        // bends 40 degrees and the far one 8.
        p.leg[i][1] = 8 + 32 * std::max(0.0, c) * (s > -0.3 ? 1 : 0.4);
        p.arm[i][0] = -swing * s;
        // The sine is negative when the arm is in front, so the elbow folds on the forward swing,
        // up to 30 degrees, and relaxes to 20 behind.
        p.arm[i][1] = 20 + 10 * std::max(0.0, -s);
    }
    p.lean = 6;
    return p;
}

// Feet stay planted while the arms and the torso height follow one breath per cycle. At t = 0 the
// breath term is zero, which makes stand_pose(0) the neutral base that the attacks then modify.
Pose stand_pose(double t) {
    Pose p;
    const double br = std::sin(2 * kPi * t);
    p.leg[0][0] = 8, p.leg[0][1] = 6;
    p.leg[1][0] = -8, p.leg[1][1] = 4;
    p.arm[0][0] = 12 + 3 * br, p.arm[0][1] = 25;
    p.arm[1][0] = -10 - 3 * br, p.arm[1][1] = 20;
    // The squash runs from 0 to 1.2 pixels and never goes negative, so breathing does not stretch
    // the torso beyond its built length.
    p.squash = 0.6 + 0.6 * br;
    return p;
}

Pose air_pose(double t) {
    // The jump starts from the walk pose of frame 20, whose t is 12/13, so leaving the ground
    // continues the last stride. Change this fraction together with the walk range in moment_of.
    Pose p = walk_pose(12.0 / 13, 28, 30);
    // k blends from the walk pose to the tucked pose and back. It is about 0.61 on frame 21, peaks
    // near 0.97 on frame 22 and is 0 again on frame 25. Without the cap, 1.25 * 5/6 would exceed 1
    // and push the blend slightly negative.
    const double k = std::sin(kPi * std::min(1.0, t * 1.25));
    for (int i = 0; i < 2; ++i) {
        p.leg[i][0] = p.leg[i][0] * (1 - k) + (i ? 10 : 40) * k;
        p.leg[i][1] = p.leg[i][1] * (1 - k) + (i ? 60 : 85) * k;
        p.arm[i][0] = p.arm[i][0] * (1 - k) + (i ? 130 : 150) * k;
        p.arm[i][1] = p.arm[i][1] * (1 - k) + 10 * k;
    }
    // solve still rests the lowest foot on the ground line, so this lift of at most 1.5 pixels is
    // all the height that the pose itself adds.
    p.lift = 1.5 * k;
    p.lean = 6 - 4 * k;
    return p;
}

Pose base_pose(Moment m) {
    switch (m.phase) {
        case Phase::Stand: return stand_pose(m.t);
        case Phase::Walk: return walk_pose(m.t, 28, 30);
        case Phase::Air: return air_pose(m.t);
        case Phase::Attack: break;
    }
    // Attacks differ per unit, so they get the neutral stance here and the frame functions set
    // their own limbs.
    return stand_pose(0);
}

// The attack's swing: 1 right after the blow, easing back to 0 and then into the wind-up (-1).
double swing_of(double t) {
    if (t < 0.5) return std::cos(kPi * t);                 // 1 -> 0
    return -std::sin(kPi * (t - 0.5));                     // 0 -> -1
}

// ----- equipment

void sword(cairo_t* cr, P2 hand, double deg, double len) {
    cairo_save(cr);
    cairo_translate(cr, hand.x, hand.y);
    // In the sword's own space the hand is the origin and the blade points up, so 0 degrees is
    // upright, 90 points forward and negative angles tip back over the shoulder.
    cairo_rotate(cr, rad(deg));
    // blade
    cairo_move_to(cr, -1.6, -2.5);
    cairo_line_to(cr, -1.6, -len + 2.5);
    cairo_line_to(cr, 0, -len);
    cairo_line_to(cr, 1.6, -len + 2.5);
    cairo_line_to(cr, 1.6, -2.5);
    cairo_close_path(cr);
    fill_flat_outlined(cr, pal::steel, 1.1);
    cairo_move_to(cr, 0, -3);
    cairo_line_to(cr, 0, -len + 3);
    set(cr, pal::white, 0.7);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // guard and grip
    rounded_rect(cr, -4, -3.2, 8, 2.2, 1);
    fill_flat_outlined(cr, pal::gold, 1);
    rounded_rect(cr, -1.2, -1.2, 2.4, 4, 1);
    fill_flat_outlined(cr, pal::leather, 0.9);
    cairo_restore(cr);
}

void round_shield(cairo_t* cr, P2 c, double r, Rgb face) {
    ellipse(cr, c.x, c.y, r * 0.8, r);
    fill_outlined(cr, face, c.y - r, c.y + r);
    ellipse(cr, c.x, c.y, r * 0.45, r * 0.55);
    set(cr, pal::gold);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    ellipse(cr, c.x, c.y, 1.5, 1.5);
    fill_flat_outlined(cr, pal::gold, 0.8);
}

// ----- the warrior: helmet with a red crest, blue tunic, sword and round shield

void warrior_frame(cairo_t* cr, int frame) {
    // Parts are painted from back to front: far limbs, near leg, torso, shield, head, helmet,
    // sword and near arm. Cairo paints over what is already there, so moving a call changes what
    // hides what.
    Build b;
    b.ground = 25;
    const Moment m = moment_of(frame);
    Pose p = base_pose(m);
    double sword_deg = 35;
    if (m.phase == Phase::Stand) sword_deg = 40 + 4 * std::sin(2 * kPi * m.t);
    if (m.phase == Phase::Walk) sword_deg = 30 + 10 * std::sin(2 * kPi * m.t);
    if (m.phase == Phase::Air) sword_deg = 10;
    if (m.phase == Phase::Attack) {
        const double s = swing_of(m.t);  // 1 strike, -1 raised
        p = stand_pose(0);
        p.leg[0][0] = 22, p.leg[0][1] = 18;
        p.leg[1][0] = -18, p.leg[1][1] = 4;
        // The torso leans 18 degrees into the blow and 6 degrees back at full wind-up.
        p.lean = 6 + 12 * s;
        // The arm is at 50 degrees on the blow, 160 at the middle of the swing and 180, straight
        // up, when fully raised. Both branches give 160 at zero, so the arm does not jump.
        p.arm[0][0] = s > 0 ? 160 - 110 * s : 160 + 20 * -s;
        p.arm[0][1] = 10;
        sword_deg = s > 0 ? 130 - 20 * s * s : -10 * -s + 0;
        // The blade points forward and down at 130 degrees on the blow and is at 75 on frame 32.
        // From frame 33 on it tips back over the shoulder, from -20 to -35.
        sword_deg = s > 0 ? 150 * s - 20 + 40 * (1 - s) : -20 - 15 * -s;
        p.arm[1][0] = 30 - 10 * s, p.arm[1][1] = 40;
    }
    const Joints j = solve(b, p);
    draw_leg(cr, b, j, 1, -0.2);
    draw_arm(cr, b, j, 1, -0.2, b.shirt);
    draw_leg(cr, b, j, 0, 0);
    draw_torso(cr, b, j, b.shirt);
    // belt
    cairo_move_to(cr, j.hip.x - b.body_w / 2 + 0.5, j.hip.y - 1);
    cairo_line_to(cr, j.hip.x + b.body_w / 2 - 0.5, j.hip.y - 1);
    set(cr, pal::leather);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // The shield hangs on the far hand but is drawn after the torso, so it covers the chest
    // instead of disappearing behind it.
    round_shield(cr, {j.hand[1].x + 2.5, j.hand[1].y - 1}, 7, pal::red);
    draw_head(cr, b, j, b.skin);
    // helmet with a nose guard and a crest
    const P2 h = j.head;
    // cairo_arc joins its start to any current point with a line, so the path is cleared first.
    // With y down, the arc from pi to two pi is the upper half of the circle.
    cairo_new_path(cr);
    cairo_arc(cr, h.x, h.y, b.head_r + 0.8, kPi * 1.0, kPi * 2.0);
    cairo_line_to(cr, h.x + b.head_r + 0.8, h.y - 1.2);
    cairo_line_to(cr, h.x - b.head_r - 0.8, h.y - 1.2);
    cairo_close_path(cr);
    fill_outlined(cr, pal::steel, h.y - b.head_r, h.y - 1);
    cairo_move_to(cr, h.x - b.head_r - 0.5, h.y - 1.4);
    cairo_line_to(cr, h.x + b.head_r + 0.5, h.y - 1.4);
    set(cr, shade(pal::steel, -0.35));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    rounded_rect(cr, h.x + 4.6, h.y - 2, 1.6, 4.6, 0.7);
    fill_flat_outlined(cr, pal::steel, 0.8);
    cairo_move_to(cr, h.x - 6, h.y - b.head_r + 0.5);
    cairo_curve_to(cr, h.x - 4, h.y - b.head_r - 6, h.x + 3, h.y - b.head_r - 6, h.x + 4, h.y - b.head_r - 1);
    cairo_curve_to(cr, h.x + 1, h.y - b.head_r - 3, h.x - 3, h.y - b.head_r - 2, h.x - 6, h.y - b.head_r + 0.5);
    fill_flat_outlined(cr, pal::red, 1.1);
    eye(cr, h.x + 3.2, h.y + 1.6, 1.1);
    // The sword comes before the near arm so that the hand closes over the grip.
    sword(cr, j.hand[0], sword_deg, 15);
    draw_arm(cr, b, j, 0, 0, b.shirt);
}

// ----- the archer: green hood, leather jerkin, quiver and longbow

void bow(cairo_t* cr, P2 grip, double deg, double draw, bool arrow) {
    cairo_save(cr);
    cairo_translate(cr, grip.x, grip.y);
    // At 0 degrees the arrow points straight ahead. The grip is the origin, and draw moves the
    // middle of the string back while both tips stay fixed.
    cairo_rotate(cr, rad(deg));
    // string from tip to tip, pulled back by draw
    cairo_move_to(cr, -1, -12);
    cairo_line_to(cr, -1 - draw, 0);
    cairo_line_to(cr, -1, 12);
    set(cr, pal::cream);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_move_to(cr, -1, -12);
    cairo_curve_to(cr, 5, -8, 5, 8, -1, 12);
    limb(cr, pal::wood, 1.8, 1.0);
    if (arrow) {
        // The tail starts at the string's midpoint, so arrow and feathers slide back with the
        // string. The tip stays where it is, which makes a drawn arrow look longer behind the
        // grip.
        cairo_move_to(cr, -1 - draw, 0);
        cairo_line_to(cr, 9, 0);
        set(cr, pal::ink);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
        cairo_move_to(cr, 11, 0);
        cairo_line_to(cr, 7.5, -1.8);
        cairo_line_to(cr, 7.5, 1.8);
        cairo_close_path(cr);
        fill_flat_outlined(cr, pal::steel, 0.7);
        cairo_move_to(cr, -1 - draw, 0);
        cairo_line_to(cr, -3.5 - draw, -2);
        cairo_move_to(cr, -1 - draw, 0);
        cairo_line_to(cr, -3.5 - draw, 2);
        set(cr, pal::red);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void archer_frame(cairo_t* cr, int frame) {
    Build b;
    b.ground = 25;
    b.shirt = hex(0x8a5a2e);
    b.pants = hex(0x4d5a2a);
    const Rgb hood = hex(0x3f8f3a);
    const Moment m = moment_of(frame);
    Pose p = base_pose(m);
    double bow_deg = -10, draw = 0;
    bool arrow = false;
    if (m.phase == Phase::Walk) bow_deg = -20 + 8 * std::sin(2 * kPi * m.t);
    if (m.phase == Phase::Attack) {
        // 30: the arrow has just left; then a new arrow is nocked and drawn.
        const double t = m.t;
        p = stand_pose(0);
        p.leg[0][0] = 20, p.leg[0][1] = 10;
        p.leg[1][0] = -16, p.leg[1][1] = 4;
        p.lean = -2;
        // Falls from 1 to almost 0 by frame 32 while the string hand comes down for a new arrow,
        // then climbs back to 1 on frame 36 as the aim is taken again.
        const double aim = t < 0.34 ? 1 - t / 0.34 : (t - 0.34) / 0.66;  // arm raised to aim
        // The pull begins after the halfway point: 0 up to frame 33, then 1/3, 2/3 and 1 on frames
        // 34 to 36.
        const double pull = t < 0.5 ? 0 : (t - 0.5) / 0.5;
        // The bow arm stays at 95 degrees through frame 32, drops to about 68 on frame 33 and
        // rises to 95 again by frame 36.
        p.arm[1][0] = 60 + 35 * (t < 0.34 ? 1 : aim), p.arm[1][1] = 0;      // bow arm, far side
        // The elbow folds from 60 to 140 degrees as the pull grows, carrying the hand back along
        // with the string.
        p.arm[0][0] = 70 + 20 * aim, p.arm[0][1] = 60 + 80 * pull;          // string hand
        bow_deg = 0;
        draw = t < 0.1 ? 0 : 7 * pull;
        // The nocked arrow shows on frames 33 to 36; frames 30 to 32 show the empty bow after the
        // shot.
        arrow = t >= 0.5;
    } else {
        // Outside the attack the far arm is held still, overriding the pose library's swing, so
        // the bow does not wave about.
        p.arm[1][0] = 35, p.arm[1][1] = 30;
    }
    const Joints j = solve(b, p);
    // quiver on the back
    cairo_save(cr);
    // The quiver is painted before everything else and turns with the torso's lean, so it stays
    // behind the back in all phases.
    cairo_translate(cr, j.shoulder.x - 4, j.shoulder.y + 4);
    cairo_rotate(cr, rad(-25 + p.lean));
    rounded_rect(cr, -2.5, -7, 5, 12, 1.5);
    fill_outlined(cr, pal::leather, -7, 5, 1.1);
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, -1.5 + 1.5 * k, -7);
        cairo_line_to(cr, -2 + 2 * k, -10.5);
    }
    set(cr, pal::red);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    cairo_restore(cr);
    draw_leg(cr, b, j, 1, -0.2);
    draw_arm(cr, b, j, 1, -0.2, hood);
    // The bow is drawn here, before the near leg and torso, because the far hand holds it.
    bow(cr, j.hand[1], bow_deg, draw, arrow);
    draw_leg(cr, b, j, 0, 0);
    draw_torso(cr, b, j, b.shirt);
    cairo_move_to(cr, j.shoulder.x - 3, j.shoulder.y);
    cairo_line_to(cr, j.hip.x + 4, j.hip.y - 1);
    set(cr, pal::leather, 1);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    draw_head(cr, b, j, b.skin);
    // hood with a pointed back
    const P2 h = j.head;
    cairo_move_to(cr, h.x + b.head_r * 0.9, h.y - 1);
    cairo_curve_to(cr, h.x + b.head_r, h.y - b.head_r - 2, h.x - b.head_r, h.y - b.head_r - 3, h.x - b.head_r - 4,
                   h.y + 1);
    cairo_line_to(cr, h.x - b.head_r * 0.6, h.y + b.head_r * 0.8);
    cairo_curve_to(cr, h.x - 2, h.y - 2, h.x + 2, h.y - 3, h.x + b.head_r * 0.9, h.y - 1);
    fill_outlined(cr, hood, h.y - b.head_r, h.y + b.head_r);
    eye(cr, h.x + 4.4, h.y + 1.4, 1.1);
    draw_arm(cr, b, j, 0, 0, hood);
}

// ----- the bomber: a small hooded sapper with a lit bomb

void bomb(cairo_t* cr, P2 c, double r) {
    ellipse(cr, c.x, c.y, r, r);
    fill_outlined(cr, hex(0x3a3a48), c.y - r, c.y + r, 1.2);
    gloss(cr, c.x - r * 0.35, c.y - r * 0.4, r * 0.3, r * 0.22);
    cairo_move_to(cr, c.x + r * 0.5, c.y - r * 0.8);
    cairo_curve_to(cr, c.x + r, c.y - r * 1.6, c.x + r * 1.5, c.y - r * 1.2, c.x + r * 1.4, c.y - r * 1.9);
    set(cr, pal::cream);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    // The spark keeps a fixed radius while the rest of the bomb scales with r, so a smaller bomb
    // still has a visible flame.
    ellipse(cr, c.x + r * 1.4, c.y - r * 1.95, 1.6, 1.6);
    set(cr, pal::gold);
    cairo_fill(cr);
    ellipse(cr, c.x + r * 1.4, c.y - r * 1.95, 0.8, 0.8);
    set(cr, pal::white);
    cairo_fill(cr);
}

void bomber_frame(cairo_t* cr, int frame) {
    Build b;
    b.ground = 15;
    b.thigh = 4.5, b.shin = 4.5, b.foot = 2;
    b.torso = 8, b.body_w = 10, b.head_r = 6.5;
    b.upper_arm = 4.5, b.forearm = 4.5, b.limb_w = 3.5;
    b.shirt = hex(0x6b4aa0);
    b.pants = hex(0x3b3250);
    b.skin = hex(0x9cc46a);  // a goblin
    const Moment m = moment_of(frame);
    Pose p = base_pose(m);
    bool holding = true;
    if (m.phase == Phase::Attack) {
        const double t = m.t;
        p = stand_pose(0);
        p.leg[0][0] = 18, p.leg[0][1] = 12;
        p.leg[1][0] = -14;
        const double s = swing_of(t);
        // The arm is level at 90 degrees on the throw and rises to 110 by frame 32. From frame 33
        // it is overhead at 170, ending at 190, slightly behind the head.
        p.arm[0][0] = s > 0 ? 90 + 40 * (1 - s) : 170 + 20 * -s;  // thrown forward, then back over the head
        p.arm[0][1] = 10;
        p.lean = 10 * s;
        // The hand is empty on frames 30 and 31, just after the throw, and holds the next bomb
        // from frame 32.
        holding = t > 0.3;
        p.arm[1][0] = 40, p.arm[1][1] = 30;
    } else {
        // The carrying arm is kept at least 40 degrees forward. Standing and walking never exceed
        // that, so the bomb is held steady; in the air the raised arm of air_pose passes through.
        p.arm[0][0] = std::max(p.arm[0][0], 40.0), p.arm[0][1] = 60;
    }
    const Joints j = solve(b, p);
    draw_leg(cr, b, j, 1, -0.2);
    draw_arm(cr, b, j, 1, -0.2, b.shirt);
    draw_leg(cr, b, j, 0, 0);
    // a satchel of bombs
    ellipse(cr, j.hip.x - 4, j.hip.y - 2, 3.5, 3);
    fill_outlined(cr, pal::leather, j.hip.y - 5, j.hip.y + 1, 1);
    draw_torso(cr, b, j, b.shirt);
    draw_head(cr, b, j, b.skin);
    const P2 h = j.head;
    // pointy ear, hood
    cairo_move_to(cr, h.x - 1, h.y - 1);
    cairo_line_to(cr, h.x - 9, h.y - 4);
    cairo_line_to(cr, h.x - 3, h.y + 2.5);
    cairo_close_path(cr);
    fill_flat_outlined(cr, b.skin, 1);
    cairo_move_to(cr, h.x + b.head_r, h.y - 1.5);
    cairo_curve_to(cr, h.x + b.head_r, h.y - b.head_r - 3, h.x - b.head_r, h.y - b.head_r - 2, h.x - b.head_r,
                   h.y - 1);
    cairo_curve_to(cr, h.x - 2, h.y - 3, h.x + 2, h.y - 3.5, h.x + b.head_r, h.y - 1.5);
    fill_outlined(cr, hex(0x4a3470), h.y - b.head_r - 3, h.y);
    eye(cr, h.x + 3.6, h.y + 1, 1.1);
    // The bomb is drawn before the arm, so the hand appears in front of it.
    if (holding) bomb(cr, {j.hand[0].x + 1, j.hand[0].y - 2.5}, 3.6);
    draw_arm(cr, b, j, 0, 0, b.shirt);
}

// ----- the giant: a stocky ogre with a spiked club

void giant_frame(cairo_t* cr, int frame) {
    Build b;
    b.ground = 80.0 / 3.0;
    b.thigh = 6.5, b.shin = 6, b.foot = 2.8;
    b.torso = 15, b.body_w = 20, b.head_r = 7.5;
    b.upper_arm = 7.5, b.forearm = 7.5, b.limb_w = 5.5;
    b.skin = hex(0x9aa86a);
    b.shirt = hex(0x9aa86a);
    b.pants = hex(0x7a5a3a);
    b.boots = hex(0x6d6250);
    const Moment m = moment_of(frame);
    Pose p = base_pose(m);
    // A shorter stride and arm swing than base_pose uses, to give the heavy body a slower-looking
    // step.
    if (m.phase == Phase::Walk) p = walk_pose(m.t, 20, 18);
    double club = 20;
    if (m.phase == Phase::Attack) {
        const double s = swing_of(m.t);
        p = stand_pose(0);
        p.leg[0][0] = 14, p.leg[0][1] = 14;
        p.leg[1][0] = -12, p.leg[1][1] = 4;
        p.lean = 8 + 14 * s;
        p.arm[0][0] = s > 0 ? 150 - 95 * s : 150 + 25 * -s;
        p.arm[0][1] = 5;
        // The club lies just past level at 100 degrees on the blow, stands at 55 on frame 32,
        // upright on frame 33 and tips back to -25 at full wind-up.
        club = s > 0 ? 100 * s + 10 * (1 - s) : -25 * -s;
        p.arm[1][0] = 20, p.arm[1][1] = 30;
    } else if (m.phase == Phase::Stand) {
        club = 25 + 3 * std::sin(2 * kPi * m.t);
    }
    const Joints j = solve(b, p);
    draw_leg(cr, b, j, 1, -0.2);
    draw_arm(cr, b, j, 1, -0.2, b.skin);
    draw_leg(cr, b, j, 0, 0);
    draw_torso(cr, b, j, b.skin);
    // belly and loincloth
    ellipse(cr, j.hip.x + 2, j.hip.y - 5, 7, 5);
    set(cr, shade(b.skin, 0.25), 0.8);
    cairo_fill(cr);
    cairo_move_to(cr, j.hip.x - 9, j.hip.y - 2);
    cairo_line_to(cr, j.hip.x + 9, j.hip.y - 2);
    cairo_line_to(cr, j.hip.x + 6, j.hip.y + 5);
    cairo_line_to(cr, j.hip.x - 7, j.hip.y + 5);
    cairo_close_path(cr);
    fill_outlined(cr, pal::leather, j.hip.y - 2, j.hip.y + 5, 1.2);
    // head sunk between the shoulders, with a tusk and a heavy brow
    const P2 h = {j.head.x + 5, j.head.y + 1};
    ellipse(cr, h.x, h.y, b.head_r, b.head_r * 0.9);
    fill_outlined(cr, b.skin, h.y - b.head_r, h.y + b.head_r);
    cairo_move_to(cr, h.x - 2, h.y - 2.5);
    cairo_line_to(cr, h.x + 6.5, h.y - 1.5);
    set(cr, pal::ink);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    eye(cr, h.x + 3.8, h.y + 0.2, 1.0);
    cairo_move_to(cr, h.x + 3.5, h.y + 4.5);
    cairo_line_to(cr, h.x + 4.5, h.y + 1.8);
    cairo_line_to(cr, h.x + 5.5, h.y + 4.5);
    fill_flat_outlined(cr, pal::cream, 0.8);
    // the club
    cairo_save(cr);
    cairo_translate(cr, j.hand[0].x, j.hand[0].y);
    cairo_rotate(cr, rad(club));
    cairo_move_to(cr, -1.5, 3);
    cairo_line_to(cr, -4, -15);
    cairo_curve_to(cr, -3, -20, 3, -20, 4, -15);
    cairo_line_to(cr, 1.5, 3);
    cairo_close_path(cr);
    fill_outlined(cr, pal::wood, -20, 3, 1.3);
    for (int k = 0; k < 3; ++k) {
        // Three spikes per side at heights -9, -13 and -17, with the left row two pixels higher so
        // that the sides alternate.
        const double y = -9 - 4 * k;
        cairo_move_to(cr, 3.5 - 0.3 * k, y);
        cairo_line_to(cr, 6, y - 1);
        cairo_move_to(cr, -3.5 + 0.3 * k, y - 2);
        cairo_line_to(cr, -6, y - 3);
    }
    set(cr, pal::ink);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_restore(cr);
    draw_arm(cr, b, j, 0, 0, b.skin);
}

// ---------------------------------------------------------------------------------------------
// The tiger rider: a striped tiger with a lancer on its back.

void tiger_leg(cairo_t* cr, P2 hip, double a, double bend, double len, double dim, double ground, bool on_ground) {
    P2 k = along(hip, a, len * 0.55);
    P2 f = along(k, a - bend, len * 0.45);
    // Paws may rise above the ground line but not sink through it. This matters when the attack's
    // tilt lowers one end of the body after the height has been worked out. The jump switches the
    // limit off.
    if (on_ground) f.y = std::min(f.y, ground - 3.4);
    cairo_move_to(cr, hip.x, hip.y);
    cairo_line_to(cr, k.x, k.y);
    cairo_line_to(cr, f.x, f.y);
    limb(cr, shade(pal::orange, dim), 4.2, 1.3);
    ellipse(cr, f.x + 1, f.y + 0.2, 2.6, 1.9);
    fill_flat_outlined(cr, shade(pal::cream, dim), 1.1);
}

void cavalry_frame(cairo_t* cr, int frame) {
    const double ground = 24;
    const Moment m = moment_of(frame);
    const double leg_len = 11;
    // Gait: each leg's angle and knee bend; the paws that are down define the body height.
    double ang[4], bend[4];  // near front, far front, near back, far back
    double rise = 0, tilt = 0;
    // Start offsets in fractions of a cycle. The front pair moves almost together, and the back
    // pair follows half a cycle later, which gives a bounding run rather than a trot.
    const double offs[4] = {0, 0.12, 0.5, 0.62};
    for (int i = 0; i < 4; ++i) {
        double a = 0, k = 10;
        if (m.phase == Phase::Walk) {
            const double ph = 2 * kPi * (m.t + offs[i]);
            a = 30 * std::sin(ph);
            k = 10 + 40 * std::max(0.0, std::cos(ph));
        } else if (m.phase == Phase::Stand) {
            a = (i < 2 ? 4 : -4) + (i % 2 ? -3 : 3);
            k = 8;
        } else if (m.phase == Phase::Air) {
            const double s = std::sin(kPi * std::min(1.0, m.t * 1.25));
            // The leg angles start from those of walk frame 20, spread to 45 degrees forward and
            // back, and return by frame 25, using the same timing as air_pose.
            a = (i < 2 ? 45 : -45) * s + (1 - s) * 30 * std::sin(2 * kPi * (12.0 / 13 + offs[i]));
            k = 10 + 30 * s;
        } else {
            const double s = swing_of(m.t);  // 1: pounced, -1: crouched
            // On the blow the front legs reach 55 degrees forward and the back legs push to -30.
            // During the wind-up the angles rest at 20 and -20.
            a = i < 2 ? 20 + 35 * std::max(0.0, s) : -20 - 10 * std::max(0.0, s);
            k = i < 2 ? 20 + 40 * std::max(0.0, -s) : 25;
            // A negative tilt raises the front: 8 degrees nose up in the pounce, 4 degrees nose
            // down in the crouch.
            tilt = -8 * std::max(0.0, s) + 4 * std::max(0.0, -s);
        }
        ang[i] = a, bend[i] = k;
    }
    double lowest = 0;
    for (int i = 0; i < 4; ++i) {
        P2 k = along({0, 0}, ang[i], leg_len * 0.55);
        P2 f = along(k, ang[i] - bend[i], leg_len * 0.45);
        lowest = std::max(lowest, f.y);
    }
    // The same method as solve: measure the longest reach below the hip, then hang the body from
    // the ground. The 3.4 leaves room for the paw and the 3 matches the near legs' hip offset
    // below, so a level body puts its lowest near paw exactly on the limit that tiger_leg applies.
    const double body_y = ground - 3.4 - lowest - 3 - rise;
    // The shoulders and haunches move in opposite directions with the tilt, so the leg roots
    // follow the rotated body ellipse.
    const P2 front = {11, body_y + tilt * 0.3}, back = {-11, body_y - tilt * 0.3};
    cairo_save(cr);
    // far legs
    tiger_leg(cr, {front.x, front.y + 2}, ang[1], bend[1], leg_len, -0.25, ground, m.phase != Phase::Air);
    tiger_leg(cr, {back.x, back.y + 2}, ang[3], bend[3], leg_len, -0.25, ground, m.phase != Phase::Air);
    // tail
    const double wag = std::sin(2 * kPi * m.t) * 3;
    cairo_move_to(cr, back.x - 5, back.y - 1);
    cairo_curve_to(cr, back.x - 12, back.y - 2, back.x - 13, back.y - 9 + wag, back.x - 16, back.y - 11 + wag);
    limb(cr, pal::orange, 2.8, 1.2);
    // body
    cairo_save(cr);
    cairo_translate(cr, 0, body_y);
    cairo_rotate(cr, rad(tilt));
    ellipse(cr, 0, 0, 17, 7.5);
    cairo_restore(cr);
    fill_outlined(cr, pal::orange, body_y - 7.5, body_y + 7.5);
    ellipse(cr, 1, body_y + 4, 12, 3);
    set(cr, pal::cream, 0.9);
    cairo_fill(cr);
    for (int k = 0; k < 4; ++k) {
        const double x = -12 + 6 * k;
        cairo_move_to(cr, x, body_y - 7 + std::abs(x) * 0.05);
        cairo_curve_to(cr, x + 2, body_y - 4, x - 1, body_y - 2, x + 1, body_y);
    }
    set(cr, pal::ink);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // near legs
    tiger_leg(cr, {front.x, front.y + 3}, ang[0], bend[0], leg_len, 0, ground, m.phase != Phase::Air);
    tiger_leg(cr, {back.x, back.y + 3}, ang[2], bend[2], leg_len, 0, ground, m.phase != Phase::Air);
    // head
    const double bite = m.phase == Phase::Attack ? std::max(0.0, swing_of(m.t)) : 0;
    const P2 h = {front.x + 9 + 2 * bite, front.y - 5 + tilt * 0.4};
    ellipse(cr, h.x - 3, h.y - 6.5, 2.3, 2.3);  // ear
    fill_flat_outlined(cr, pal::orange, 1.1);
    ellipse(cr, h.x, h.y, 7, 6);
    fill_outlined(cr, pal::orange, h.y - 6, h.y + 6);
    ellipse(cr, h.x + 4.5, h.y + 2.2, 3.8, 2.8 + 1.5 * bite);
    fill_flat_outlined(cr, pal::cream, 1);
    ellipse(cr, h.x + 7.5, h.y + 0.8, 1.2, 1);
    set(cr, pal::ink);
    cairo_fill(cr);
    cairo_move_to(cr, h.x - 5, h.y - 3);
    cairo_line_to(cr, h.x - 2, h.y - 2);
    cairo_move_to(cr, h.x - 5.5, h.y);
    cairo_line_to(cr, h.x - 2.5, h.y);
    set(cr, pal::ink);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    eye(cr, h.x + 2.2, h.y - 2, 1.1);
    // saddle and rider
    rounded_rect(cr, -7, body_y - 9, 12, 4, 2);
    fill_outlined(cr, pal::red, body_y - 9, body_y - 5, 1.1);
    Build b;
    b.torso = 9, b.body_w = 9, b.head_r = 6.5, b.upper_arm = 5, b.forearm = 5, b.limb_w = 3.6;
    const double seat_y = body_y - 8;
    // The rider bounces twice per gait cycle, by one pixel, and everything hung from the hip
    // bounces along.
    const double bob = m.phase == Phase::Walk ? 1.0 * std::sin(4 * kPi * m.t) : 0;
    const double s = m.phase == Phase::Attack ? swing_of(m.t) : 0;
    // The rider does not stand on the ground, so solve is bypassed. Hip, shoulder and head are set
    // by hand because draw_torso and draw_head read nothing else; the limb joints stay at zero and
    // must not be passed to draw_leg or draw_arm.
    Joints j;
    j.hip = {-1, seat_y + bob};
    const double lean = 8 + 14 * s;
    j.shoulder = {j.hip.x + b.torso * std::sin(rad(lean)), j.hip.y - b.torso * std::cos(rad(lean))};
    j.head = {j.shoulder.x + 1.5, j.shoulder.y - 6};
    // leg hanging down the tiger's side
    cairo_move_to(cr, j.hip.x, j.hip.y);
    cairo_line_to(cr, j.hip.x + 5, j.hip.y + 4);
    cairo_line_to(cr, j.hip.x + 3, j.hip.y + 9);
    limb(cr, hex(0x5a4634), 3.8, 1.2);
    rounded_rect(cr, j.hip.x + 2, j.hip.y + 8, 5, 3, 1.2);
    fill_flat_outlined(cr, pal::leather, 1);
    draw_torso(cr, b, j, pal::blue);
    draw_head(cr, b, j, pal::skin);
    // helmet with a plume
    cairo_new_path(cr);
    cairo_arc(cr, j.head.x, j.head.y, b.head_r + 0.6, kPi, 2.05 * kPi);
    cairo_line_to(cr, j.head.x - b.head_r - 0.6, j.head.y + 0.5);
    cairo_close_path(cr);
    fill_outlined(cr, pal::gold, j.head.y - b.head_r, j.head.y, 1.3);
    cairo_move_to(cr, j.head.x - 2, j.head.y - b.head_r);
    cairo_curve_to(cr, j.head.x - 6, j.head.y - b.head_r - 5, j.head.x - 11, j.head.y - b.head_r - 3, j.head.x - 12,
                   j.head.y - b.head_r + 2 + bob);
    limb(cr, pal::red, 2.2, 1.0);
    eye(cr, j.head.x + 3.8, j.head.y + 1.5, 1.05);
    // sword arm
    const double arm = m.phase == Phase::Attack ? (s > 0 ? 150 - 100 * s : 150 + 20 * -s) : 40 + 5 * bob;
    const P2 sh = {j.shoulder.x + 1, j.shoulder.y + 2};
    const P2 el = along(sh, arm, b.upper_arm);
    const P2 hand = along(el, arm + 15, b.forearm);
    // Uses the warrior's blade angles, 130 on the blow and -35 at full wind-up, so both swordsmen
    // strike alike; 50 is the resting angle.
    const double blade = m.phase == Phase::Attack ? (s > 0 ? 150 * s - 20 + 40 * (1 - s) : -20 - 15 * -s) : 50;
    sword(cr, hand, blade, 14);
    cairo_move_to(cr, sh.x, sh.y);
    cairo_line_to(cr, el.x, el.y);
    cairo_line_to(cr, hand.x, hand.y);
    limb(cr, pal::blue, b.limb_w);
    ellipse(cr, hand.x, hand.y, 2.1, 2.1);
    fill_flat_outlined(cr, pal::skin, 1);
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
// The dragon: a small red drake that hovers on beating wings.

void dragon_frame(cairo_t* cr, int frame) {
    const double ground = 25;
    const Moment m = moment_of(frame);
    const Rgb body = hex(0xc8403a), belly = hex(0xf4c27a), wing = hex(0x8e2f47);
    // The wings beat twice per walk cycle and once in the other phases. Whole beats per cycle are
    // needed for the walk loop to close without a jerk.
    const double flap = std::sin(2 * kPi * (m.phase == Phase::Walk ? m.t * 2 : m.t));
    // Fire and rear split the swing by sign, so at most one is above zero: fire fades over frames
    // 30 to 32, and rear grows over frames 34 to 36.
    const double fire = m.phase == Phase::Attack ? std::max(0.0, swing_of(m.t)) : 0;
    const double rear = m.phase == Phase::Attack ? std::max(0.0, -swing_of(m.t)) : 0;
    // The body sinks as the wings go up and rises as they come down. It moves between 11.5 and
    // 14.5, and nearly all other parts hang from this height.
    const double y0 = ground - 12 + 1.5 * flap;
    // far wing
    cairo_move_to(cr, -2, y0 - 8);
    cairo_curve_to(cr, -4, y0 - 20 - 8 * flap, -16, y0 - 26 - 10 * flap, -22, y0 - 20 - 12 * flap);
    cairo_curve_to(cr, -16, y0 - 16, -10, y0 - 10, -2, y0 - 6);
    fill_outlined(cr, shade(wing, -0.25), y0 - 30, y0);
    // tail
    cairo_move_to(cr, -10, y0);
    cairo_curve_to(cr, -20, y0 + 2, -24, y0 + 8, -30, y0 + 4 - 2 * flap);
    limb(cr, body, 3.5, 1.3);
    cairo_move_to(cr, -30, y0 + 1 - 2 * flap);
    cairo_line_to(cr, -35, y0 + 5 - 2 * flap);
    cairo_line_to(cr, -29, y0 + 7 - 2 * flap);
    cairo_close_path(cr);
    fill_flat_outlined(cr, body, 1.1);
    // legs, tucked, claws hanging down to the ground line
    for (int i = 0; i < 2; ++i) {
        const double x = i ? -6 : 3;
        cairo_move_to(cr, x, y0 + 2);
        cairo_line_to(cr, x + 2, y0 + 7);
        // The claws stay fixed to the ground line while the hips move with the body, so the legs
        // stretch and shorten by up to three pixels.
        cairo_line_to(cr, x + 1, ground - 2.5);
        limb(cr, shade(body, i ? -0.25 : 0), 3.5, 1.2);
        ellipse(cr, x + 2, ground - 1.8, 2.6, 1.6);
        fill_flat_outlined(cr, pal::cream, 1);
    }
    // body
    ellipse(cr, -2, y0 - 3, 12, 8);
    fill_outlined(cr, body, y0 - 11, y0 + 5);
    ellipse(cr, 1, y0, 7, 4.5);
    set(cr, belly);
    cairo_fill(cr);
    // neck and head
    const P2 h = {12 + 2 * fire - 2 * rear, y0 - 14 - 3 * rear + 2 * fire};
    cairo_move_to(cr, 4, y0 - 6);
    cairo_curve_to(cr, 8, y0 - 10, 9, h.y + 4, h.x - 2, h.y + 1);
    limb(cr, body, 6, 1.3);
    cairo_move_to(cr, h.x - 5, h.y - 4);
    cairo_line_to(cr, h.x - 10, h.y - 9);
    cairo_line_to(cr, h.x - 4, h.y - 6);
    fill_flat_outlined(cr, pal::cream, 1);
    ellipse(cr, h.x, h.y, 6.5, 5);
    fill_outlined(cr, body, h.y - 5, h.y + 5);
    // The snout drops and thickens with the fire, which opens the mouth for the flame.
    rounded_rect(cr, h.x + 2, h.y - 1 + fire, 8, 4 + 2 * fire, 2);
    fill_outlined(cr, body, h.y - 1, h.y + 4, 1.2);
    eye(cr, h.x + 1.5, h.y - 1.5, 1.2);
    // The flame appears on frames 30 to 32. Its tip lies 36 pixels beyond the head's centre on the
    // blow and 24 on frame 32; the threshold avoids drawing a leftover stub when fire is near
    // zero.
    if (fire > 0.05) {
        cairo_move_to(cr, h.x + 9, h.y + 2);
        cairo_curve_to(cr, h.x + 15, h.y - 4 * fire, h.x + 22 * fire + 10, h.y - 2, h.x + 24 * fire + 12, h.y + 3);
        cairo_curve_to(cr, h.x + 20 * fire + 10, h.y + 8, h.x + 14, h.y + 8, h.x + 9, h.y + 3);
        fill_outlined(cr, pal::orange, h.y - 4, h.y + 8, 1.1);
        ellipse(cr, h.x + 13, h.y + 3, 3 * fire + 1, 1.6);
        set(cr, pal::gold);
        cairo_fill(cr);
    }
    // near wing
    cairo_move_to(cr, 0, y0 - 7);
    cairo_curve_to(cr, 0, y0 - 22 - 10 * flap, -10, y0 - 30 - 12 * flap, -18, y0 - 28 - 14 * flap);
    cairo_curve_to(cr, -14, y0 - 20 - 6 * flap, -12, y0 - 12, -4, y0 - 4);
    fill_outlined(cr, wing, y0 - 34, y0);
    cairo_move_to(cr, -2, y0 - 8);
    cairo_line_to(cr, -12, y0 - 22 - 11 * flap);
    set(cr, pal::ink, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Draws the 37 frames of a unit sheet on w x h canvases with the pivot at (px, py).
void unit_sheet(Sheet& s, int w, int h, double px, double py, const std::function<void(cairo_t*, int)>& frame) {
    for (int i = 0; i < 37; ++i) {
        // moment_of gives frames 7 and 0 the same time, so the picture is reused. If the stand
        // range changes there, this test must follow.
        if (i == 7) {
            s.repeat(0);
            continue;
        }
        // These frames all share the capped air time of frame 25. Slots are still filled for them
        // so that the attack keeps starting at index 30.
        if (i >= 26 && i <= 29) {
            s.repeat(25);
            continue;
        }
        // The lambda captures i and frame by reference, so it is valid only during this pass of
        // the loop.
        s.add(w, h, px, py, [&](cairo_t* cr) { frame(cr, i); });
    }
}

}  // namespace

// The canvas must leave room below the pivot for the unit's ground distance: here 72 - 44 = 28
// pixels for feet at 25. Check this sum, and the reach of a raised weapon, before changing a size
// or a pivot.
void draw_warrior(Sheet& s) { unit_sheet(s, 72, 72, 36, 44, warrior_frame); }
void draw_archer(Sheet& s) { unit_sheet(s, 72, 72, 36, 44, archer_frame); }
void draw_cavalry(Sheet& s) { unit_sheet(s, 96, 80, 44, 48, cavalry_frame); }
void draw_giant(Sheet& s) { unit_sheet(s, 84, 84, 40, 48, giant_frame); }
void draw_bomber(Sheet& s) { unit_sheet(s, 60, 56, 30, 36, bomber_frame); }
// The extra width is for the flame, which reaches about 50 pixels right of the pivot on frame 30
// where the canvas has 74, and for the tail tip 35 pixels to the left.
void draw_dragon(Sheet& s) { unit_sheet(s, 124, 84, 50, 52, dragon_frame); }

}  // namespace rf::assetgen

namespace rf::assetgen {
// Paints a single frame straight onto a caller's context without a sheet, so the caller has to
// place the origin where the pivot should be. Values of u other than 0, 1 and 2 draw nothing. f
// uses the sheet's numbering, 0 to 36, and is not range-checked.
void paint_unit(cairo_t* cr, int u, int f) {
    if (u == 0) warrior_frame(cr, f);
    if (u == 1) archer_frame(cr, f);
    if (u == 2) cavalry_frame(cr, f);
}
}  // namespace rf::assetgen
