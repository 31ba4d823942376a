/*
 * Builds the -1 lists and a Main whose template references come from the scene, or stay kNull
 * without one.
 */
#include "game/core/world.h"

namespace rf {

std::vector<double> unos_negativos_100d() { return std::vector<double>(100, -1.0); }

std::vector<std::int32_t> unos_negativos_100i() { return std::vector<std::int32_t>(100, -1); }

// The scripts receive *this before the pools are constructed, so their constructors must not touch
// them.
Main::Main(const platform::Platform& platform)
    : pf(platform), sound(*this), ads(*this), function(*this) {
    if (pf.scene != nullptr) {
        GO_plane1 = pf.scene->plane_template();
        folder = pf.scene->folder();
        txt = pf.scene->debug_label();
        MyCanvas = pf.scene->canvas();
        MyText = pf.scene->text_template();
    }
}

}  // namespace rf
