#include "game/menus/storage.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/core/world.h"

namespace rf {

namespace {
// Truncation toward zero into a 32-bit integer; values beyond its range saturate instead of
// wrapping, so a huge purse never turns into a debt.
std::int32_t to_int32(double n) {
    if (std::isnan(n)) return 0;
    double t = std::trunc(n);
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}

std::string item_key(int k) { return "item plus " + std::to_string(k); }
}  // namespace

double storage_int_get(Main& m, std::string_view sF) {
    return static_cast<double>(m.pf.store->get_int(sF));
}

std::string storage_str_get(Main& m, std::string_view sF) { return m.pf.store->get_string(sF); }

void storage_int_set(Main& m, std::string_view sF, double nF) {
    m.pf.store->set_int(sF, to_int32(nF));
}

void storage_str_set(Main& m, std::string_view sF, std::string_view s2F) {
    m.pf.store->set_string(sF, s2F);
}

namespace {
// A stored selection. A missing key would read as 0 and equip slot 0 whether it is owned or
// not; it means "nothing equipped", as on the first start.
double selection(Main& m, std::string_view sF) {
    if (!m.pf.store->has(sF)) return -1;
    return storage_int_get(m, sF);
}
}  // namespace

void storage_inicio(Main& m) {
    if (storage_str_get(m, "once") != "once") {
        storage_int_set(m, "gold", 0);
        storage_int_set(m, "score distance", 0);
        storage_int_set(m, "score kills", 0);
        for (int k = 1; k <= 9; ++k) storage_str_set(m, item_key(k), "");
        storage_int_set(m, "item plus select 1", -1);
        storage_int_set(m, "item plus select 2", -1);
        // The marker goes last: a first start cut short (the app killed halfway) leaves no
        // marker, so the next start writes every key again instead of trusting a store that
        // lacks some.
        storage_str_set(m, "once", "once");
    }
    m.gold = storage_int_get(m, "gold");
    for (int k = 1; k <= 9; ++k) m.item_plus[k - 1].bought = storage_str_get(m, item_key(k));
    for (auto& item : m.item_plus) item.select = -1;
    double a = selection(m, "item plus select 1");
    double b = selection(m, "item plus select 2");
    // Only a damaged store holds an index outside the pool; such a value is ignored.
    auto valid = [](double s) { return s >= 0 && s < kItemPlus; };
    if (a != -1 && valid(a)) m.item_plus[static_cast<int>(a)].select = 1;
    if (b != -1 && valid(b)) m.item_plus[static_cast<int>(b)].select = 2;
}

}  // namespace rf
