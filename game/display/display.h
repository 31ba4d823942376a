#pragma once
// Display and motion: the plane list and its rendering, tweens, camera and zoom, backdrop,
// logo screen and scenery.

#include <cstdint>
#include <string_view>

#include "platform/scene.h"

namespace rf {

struct Main;
struct class8_motion;

// Plane list.
void add_plane(Main& m, std::string_view kind, std::string_view nick, double x, double y,
               std::int32_t frame);
void plane_clear(Main& m);
void draw_punto(Main& m, double x, double y, double rad, std::string_view col);
void draw_puntoB(Main& m, double x, double y, double rad, std::string_view col);
// The only writes of the scene outside the display code and the projectiles: the tint
// (colour and opacity) of display slot idx's sprite, its flash (the sprite blended towards a
// colour by an amount from 0 to 1), both reset whenever the slot is added again, and the
// debug label emptied at the end of every step.
void plane_tint(Main& m, std::int32_t idx, platform::Color tint);
void plane_flash(Main& m, std::int32_t idx, platform::Color color, float amount);
void debug_label_clear(Main& m);

// Motion tweens: springy pops of menu quads, looked up by key.
void motion_add(Main& m, std::string_view k, double x, double y, double scl, double mox,
                double moy, double mvx, double mvy);
class8_motion& motion_process(class8_motion& rec, double x, double y, double scl);
double busca_motion_scl(const Main& m, std::string_view axis, std::string_view k);
double busca_motion_pos(const Main& m, std::string_view axis, std::string_view k, double pos,
                        double dis);
void MOT(Main& m, std::string_view k, std::int32_t idx);
void MOT(Main& m, std::string_view k);  // on the quad just added
void MOT2(Main& m, std::string_view k, double x, double y, double x2, double y2,
          std::int32_t idx);
void MOT2(Main& m, std::string_view k, double x, double y, double x2, double y2);
void add_motion_move(Main& m, std::string_view k, double x, double y);

// Pipeline routines.
void BackGround(Main& m);
void BackGround_logo(Main& m);
void mymaso_scroll(Main& m);
void montain_run(Main& m);
void screen_move(Main& m);
void zoom_run(Main& m);
void plane_draw(Main& m);
void motion_run(Main& m);

}  // namespace rf
