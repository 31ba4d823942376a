#pragma once
// Display and motion: the plane list and its rendering, tweens, the battle camera and zoom, the
// battlefield's backdrop and trees, and the logo screen.

#include <cstdint>
#include <string_view>

#include "platform/scene.h"

namespace rf {

struct Main;
struct class8_motion;

// Plane list: adds a quad of kind ("basic", "text", "menu") showing sprite nick at (x, y);
// leaves its slot (0 when the list is full) in ireturning.
void add_plane(Main& m, std::string_view kind, std::string_view nick, double x, double y,
               std::int32_t frame);
// Empties the plane list; the first thing of every step.
void plane_clear(Main& m);
// A dot of radius rad on the battlefield, scaled by the zoom; col sets its opacity.
void draw_punto(Main& m, double x, double y, double rad, std::string_view col);
// The same dot at screen position (x, y), not zoomed.
void draw_puntoB(Main& m, double x, double y, double rad, std::string_view col);
// The only writes of the scene outside the display code and the projectiles: the tint
// (colour and opacity) of display slot idx's sprite, its flash (the sprite blended towards a
// colour by an amount from 0 to 1), both reset whenever the slot is added again, and the
// debug label emptied at the end of every step.
void plane_tint(Main& m, std::int32_t idx, platform::Color tint);
void plane_flash(Main& m, std::int32_t idx, platform::Color color, float amount);
void debug_label_clear(Main& m);

// Motion tweens: springy pops of menu quads, looked up by key. motion_add starts tween k.
void motion_add(Main& m, std::string_view k, double x, double y, double scl, double mox,
                double moy, double mvx, double mvy);
// Advances one tween's spring towards (x, y) and scale scl.
class8_motion& motion_process(class8_motion& rec, double x, double y, double scl);
// The current scale of tween k on axis "x" or "y" (100 when there is none).
double busca_motion_scl(const Main& m, std::string_view axis, std::string_view k);
// A position moved so that the point dis away from pos stays put while tween k scales.
double busca_motion_pos(const Main& m, std::string_view axis, std::string_view k, double pos,
                        double dis);
// Applies tween k's scale to quad idx.
void MOT(Main& m, std::string_view k, std::int32_t idx);
void MOT(Main& m, std::string_view k);  // on the quad just added
// Applies tween k's scale and the position that goes with it to quad idx.
void MOT2(Main& m, std::string_view k, double x, double y, double x2, double y2,
          std::int32_t idx);
void MOT2(Main& m, std::string_view k, double x, double y, double x2, double y2);
// Moves the target of every live tween k to (x, y).
void add_motion_move(Main& m, std::string_view k, double x, double y);
// Advances every live tween and frees those that have come to rest.
void motion_run(Main& m);

// The battlefield's two scrolling backdrop tiles (in a battle only).
void backdrop_draw(Main& m);
// The ground strip under the battle (in a battle only).
void ground_strip_draw(Main& m);
// The logo screen for the first 150 steps, then the home screen.
void BackGround_logo(Main& m);
// Scenery: plants trees ahead of the army as it advances and draws them.
void montain_run(Main& m);
// The camera eases towards the army's rear.
void screen_move(Main& m);
// The zoom follows the army's width in bands of 300.
void zoom_run(Main& m);
// Renders the plane list into the scene; the last drawing routine of a step.
void plane_draw(Main& m);

}  // namespace rf
