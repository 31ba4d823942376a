#pragma once
// A store in front of the lasting store that loses nothing when the lasting one refuses a save
// (a full disk, a file system gone read-only): the value is kept here, every read sees it, and
// it is offered to the lasting store again with every later save and at every flush, until the
// store takes it. The game goes on as if nothing happened; the lasting store says once that a
// save failed, and this one says once when the kept values are all saved again.
//
// A watcher may follow every save: each is numbered and reported once before it is tried and
// once when it is durable, which may be much later. The kill trials read these reports.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace rf::platform {

class KeepingStore final : public KeyValueStore {
public:
    struct Save {
        std::uint64_t number = 0;  // 1, 2, ... in the order the game made them
        std::string key;
        bool is_int = true;
        std::int32_t int_value = 0;
        std::string string_value;
    };
    // Told of a save before it is tried (durable false) and once it is on disk (durable true).
    using Watcher = std::function<void(const Save&, bool durable)>;

    // The lasting store must outlive this one; log may be null.
    KeepingStore(KeyValueStore& lasting, Log* log) : lasting_(lasting), log_(log) {}

    std::int32_t get_int(std::string_view key) override;
    std::string get_string(std::string_view key) override;
    void set_int(std::string_view key, std::int32_t value) override;
    void set_string(std::string_view key, std::string_view value) override;
    bool has(std::string_view key) override;
    std::vector<Entry> entries() override;
    // Whether the last set reached the lasting store (if not, it is kept here until it does).
    bool last_set_durable() const override { return lasting_durable_; }

    // Offers every kept value to the lasting store again; true when none is left.
    bool flush();
    // The last flush of a run: while saves are still kept, offers them again up to `attempts`
    // times, `gap` apart, so that another program's short hold on the file (a backup, a copy
    // of the store) does not cost the saves made just before the game closed. Play never waits
    // like this: it is for the end only. True when none is left.
    bool flush_at_the_end(int attempts = 20,
                          std::chrono::milliseconds gap = std::chrono::milliseconds(100));
    // How many saves wait for the lasting store.
    std::size_t kept() const { return kept_.size(); }

    void watch(Watcher w) { watcher_ = std::move(w); }

private:
    bool offer(const Save& s);
    // Offers the kept saves again, oldest first; says so when the last of them is taken.
    void retry();
    const Save* kept_value(std::string_view key) const;
    void save(Save s);

    KeyValueStore& lasting_;
    Log* log_;
    Watcher watcher_;
    std::vector<Save> kept_;  // the last refused save of each key, oldest first
    std::uint64_t saves_ = 0;
    bool lasting_durable_ = true;
};

}  // namespace rf::platform
