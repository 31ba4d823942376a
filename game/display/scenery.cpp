// The trees along the battlefield. montain_run plants them ahead of the army as it advances:
// each band of 200 the army's rear moves on gives one chance in four of a tree about 2400 past
// the point 600 ahead of the rear, in the direction it moved; a tree more than 2600 from that
// point is taken away. Every live tree is drawn in the backdrop set's colours.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/core/helpers.h"
#include "game/core/pools.h"
#include "game/core/text.h"
#include "game/core/world.h"
#include "game/display/display.h"

namespace rf {

void montain_run(Main& m) {
    const double ahead = m.screen_pivotx + 600;
    const double a = ahead - m.tree_adder;
    if (std::fabs(a) > 200) {
        // At most one band of 200 per step, so a sudden jump of the army is caught up over the
        // following steps, each with its own chance of a tree.
        m.tree_adder += a >= 0 ? 200 : -200;
        const double r = range(m, 0, 100);
        if (r < 25) {
            for (class8_tree& t : m.tree) {
                if (!t.o.empty()) continue;
                const double u = range(m, -50, 50);
                const double offset = a >= 0 ? 2400 : -2400;
                t.o = "on";
                t.xx = ahead + u + offset;
                t.yy = -270;
                // The closed interval can give 4 itself; that draw belongs to the last variant.
                t.frame = std::min(inte(std::floor(range(m, 0, 4))), 3);
                break;
            }
        }
    }

    for (class8_tree& t : m.tree) {
        if (!text_is(t.o, "on")) continue;
        const std::int32_t f = inte(4 * m.bg_random + t.frame);
        // A tree that fell out of range is freed but still drawn this once.
        if (std::fabs(t.xx - ahead) > 2600) t.o = "";
        add_plane(m, "basic", "bg tree 2", t.xx, t.yy, f);
    }
}

}  // namespace rf
