#include "game/services/storage.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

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

namespace {
// The keys a start writes besides the marker, in the order it writes them, with their kinds
// and first-start values.
struct FirstValue {
    std::string key;
    bool is_int;
    double number;
};

std::vector<FirstValue> first_values() {
    std::vector<FirstValue> v = {{"gold", true, 0}, {"score distance", true, 0}, {"score kills", true, 0}};
    for (int k = 1; k <= 9; ++k) v.push_back({item_key(k), false, 0});
    v.push_back({"item plus select 1", true, -1});
    v.push_back({"item plus select 2", true, -1});
    return v;
}

void write_first_value(Main& m, const FirstValue& f) {
    if (f.is_int)
        storage_int_set(m, f.key, f.number);
    else
        storage_str_set(m, f.key, "");
}

// A marker that is there but not "once" is damage, not a first start: the progress beside it
// stays, and only the keys that are missing or of the wrong kind get their first-start values.
void mend_marker(Main& m) {
    std::map<std::string, bool, std::less<>> kinds;  // key: holds an integer
    for (const auto& e : m.pf.store->entries()) kinds[e.key] = e.is_int;
    int mended = 0;
    for (const FirstValue& f : first_values()) {
        auto it = kinds.find(f.key);
        if (it != kinds.end() && it->second == f.is_int) continue;
        write_first_value(m, f);
        ++mended;
    }
    storage_str_set(m, "once", "once");
    if (m.pf.log != nullptr)
        m.pf.log->line("stored progress: the first-start marker was damaged; mended it and " +
                       std::to_string(mended) +
                       " key(s) that were missing or of the wrong kind, and kept the rest");
}
}  // namespace

void storage_inicio(Main& m) {
    if (!m.pf.store->has("once")) {
        for (const FirstValue& f : first_values()) write_first_value(m, f);
        // The marker goes last: a first start cut short (the app killed halfway) leaves no
        // marker, so the next start writes every key again instead of trusting a store that
        // lacks some.
        storage_str_set(m, "once", "once");
    } else if (storage_str_get(m, "once") != "once") {
        mend_marker(m);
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
