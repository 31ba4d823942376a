#pragma once
// Display and motion: the plane list and its rendering, tweens, camera and zoom, backdrop,
// logo screen and scenery.

#include <cstdint>
#include <string_view>

namespace rf {

struct Main;

// Plane list.
void add_plane(Main& m, std::string_view kind, std::string_view nick, double x, double y,
               std::int32_t frame);
void plane_clear(Main& m);
void draw_punto(Main& m, double x, double y, double rad, std::string_view col);
void draw_puntoB(Main& m, double x, double y, double rad, std::string_view col);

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
