// The battle camera: the scroll follows the army's rear and the zoom its width.
#include <cmath>

#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

// The camera eases towards the offset that keeps the rear unit 480 screen units left of the
// centre; the dead zone keeps it from creeping after every small step of the army.
void screen_move(Main& m) {
    const double d = m.screen_pivotx + (1 / m.zoom) * 480 - m.screen_x;
    if (std::fabs(d) > 45) m.screen_x = m.screen_x + d * 0.06;
}

// The zoom aims at bands of army width 300 apart, so it does not breathe with every unit that
// steps forward, and follows the band with 5 % smoothing.
void zoom_run(Main& m) {
    const double w = m.zoom_pivotx - m.screen_pivotx;
    if (w > m.zoom_motion1 + 300) m.zoom_motion1 += 300;
    if (w < m.zoom_motion1 - 300) m.zoom_motion1 -= 300;
    if (m.zoom_motion1 < 900) m.zoom_motion1 = 900;
    if (m.zoom_motion1 > 1800) m.zoom_motion1 = 1800;
    m.zoom_motion2 = m.zoom_motion2 + (m.zoom_motion1 - m.zoom_motion2) * 0.05;
    double z = (m.zoom_motion2 - 900) * (-0.0010666666666666667) * 0.5 + 1;
    if (z < 0.5) z = 0.5;
    if (z > 1) z = 1;
    m.zoom = z;
}

}  // namespace rf
