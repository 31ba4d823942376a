#include "app/options.h"

namespace rf::app {

std::string resolve_asset_dir(const Options& o) {
    if (!o.assets.empty()) return o.assets;
    return "assets";
}

}  // namespace rf::app
