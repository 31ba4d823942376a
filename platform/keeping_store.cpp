/*
 * Sits in front of another key-value store and holds, in memory, the saves that store refused.
 * Both setters build a numbered save and pass it to one routine, which first offers the held ones
 * again and then the new one, holding it if refused. Reads look at the held saves before the
 * lasting store, so a refused value still hides the older one beneath it.
 */
#include "platform/keeping_store.h"

#include <algorithm>
#include <thread>

namespace rf::platform {

// The pointer is into kept_, so it holds only until that vector next changes. One match is enough,
// since save() leaves at most one entry per key.
const KeepingStore::Save* KeepingStore::kept_value(std::string_view key) const {
    for (const Save& s : kept_)
        if (s.key == key) return &s;
    return nullptr;
}

std::int32_t KeepingStore::get_int(std::string_view key) {
    // A kept string reads as 0 here, without falling back to an integer the lasting store may
    // still have.
    if (const Save* s = kept_value(key)) return s->is_int ? s->int_value : 0;
    return lasting_.get_int(key);
}

std::string KeepingStore::get_string(std::string_view key) {
    if (const Save* s = kept_value(key)) return s->is_int ? std::string() : s->string_value;
    return lasting_.get_string(key);
}

bool KeepingStore::has(std::string_view key) {
    return kept_value(key) != nullptr || lasting_.has(key);
}

std::vector<KeyValueStore::Entry> KeepingStore::entries() {
    std::vector<Entry> all = lasting_.entries();
    for (const Save& s : kept_) {
        Entry e{s.key, s.is_int, s.int_value, s.string_value};
        // The search relies on the lasting entries being sorted by key, and inserting at its
        // result keeps them so: with a and c stored, a kept b goes before c, and a kept c replaces
        // it.
        auto at = std::lower_bound(all.begin(), all.end(), e.key,
                                   [](const Entry& a, const std::string& k) { return a.key < k; });
        if (at != all.end() && at->key == e.key)
            *at = std::move(e);
        else
            all.insert(at, std::move(e));
    }
    return all;
}

bool KeepingStore::offer(const Save& s) {
    if (s.is_int)
        lasting_.set_int(s.key, s.int_value);
    else
        lasting_.set_string(s.key, s.string_value);
    lasting_durable_ = lasting_.last_set_durable();
    if (lasting_durable_ && watcher_) watcher_(s, true);
    return lasting_durable_;
}

void KeepingStore::retry() {
    if (kept_.empty()) return;
    // Oldest first, so that the store ends up as the game left it; a refusal stops the round,
    // since the next would be refused for the same reason.
    std::size_t taken = 0;
    while (taken < kept_.size() && offer(kept_[taken])) ++taken;
    // Only the accepted front goes: if the second of three is refused, taken is 1 and two stay, in
    // order.
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(taken));
    if (taken > 0 && kept_.empty() && log_ != nullptr)
        log_->line("progress store: saving again; everything kept meanwhile is saved now");
}

void KeepingStore::save(Save s) {
    s.number = ++saves_;
    if (watcher_) watcher_(s, false);
    // Runs before the new value is offered, so an older kept value of the same key can't overwrite
    // it later.
    retry();
    // A newer value of a key replaces the kept one: only the newest needs to reach the disk.
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [&](const Save& k) { return k.key == s.key; }),
                kept_.end());
    if (!offer(s)) kept_.push_back(std::move(s));
}

void KeepingStore::set_int(std::string_view key, std::int32_t value) {
    Save s;
    s.key = key;
    s.is_int = true;
    s.int_value = value;
    save(std::move(s));
}

void KeepingStore::set_string(std::string_view key, std::string_view value) {
    Save s;
    s.key = key;
    s.is_int = false;
    s.string_value = value;
    save(std::move(s));
}

bool KeepingStore::flush() {
    retry();
    return kept_.empty();
}

bool KeepingStore::flush_at_the_end(int attempts, std::chrono::milliseconds gap) {
    // With 20 attempts there are up to 21 flushes and 20 sleeps, as a flush follows the last sleep
    // too.
    for (int i = 0; !flush() && i < attempts; ++i) std::this_thread::sleep_for(gap);
    return kept_.empty();
}

}  // namespace rf::platform
