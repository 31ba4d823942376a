// The progress store opened on a damaged file: it never crashes, never gives up in a writable
// folder, keeps what it could not use byte for byte, and a value set afterwards is there when
// the store is opened again. From a write-ahead log's header on, the input is the file's log
// (FILE-wal), as a crash leaves it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "platform/store/sqlite_store.h"

namespace {

class Lines final : public rf::platform::Log {
public:
    void line(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using rf::fuzz::require;
    namespace fs = rf::fuzz::fs;
    rf::fuzz::clear_scratch();
    const fs::path file = rf::fuzz::scratch() / "progress.db";
    const fs::path aside = rf::fuzz::scratch() / "progress.db.damaged-1";
    // The log's magic number (either byte order) and format version 3007000.
    static const std::string kWalHeads[] = {std::string("\x37\x7f\x06\x82\x00\x2d\xe2\x18", 8),
                                            std::string("\x37\x7f\x06\x83\x00\x2d\xe2\x18", 8)};
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.size();
    for (const std::string& head : kWalHeads) split = std::min(split, input.find(head));
    const std::string db = input.substr(0, split), wal = input.substr(split);
    rf::fuzz::write_file(file, db);
    if (!wal.empty()) rf::fuzz::write_file(file.string() + "-wal", wal);

    Lines log;
    {
        auto store = rf::platform::open_sqlite_store(file.string(), &log);
        require(store != nullptr, "no store could be made in a writable folder");
        for (const std::string& l : log.lines) rf::fuzz::note(l);
        rf::fuzz::note(std::to_string(store->entries().size()) + " keys");
        if (fs::exists(aside)) {
            require(rf::fuzz::read_file(aside) == db, "the file moved aside is not the file as it was");
            if (!wal.empty())
                require(rf::fuzz::read_file(aside.string() + "-wal") == wal,
                        "the log moved aside is not the log as it was");
            require(!log.lines.empty(), "a file was moved aside without a word");
        }

        // What the game reads on start-up, then one purse set.
        for (const auto& e : store->entries()) {
            if (e.is_int) {
                (void)store->get_int(e.key);
            } else {
                (void)store->get_string(e.key);
            }
            require(store->has(e.key), "a listed key is not there");
        }
        (void)store->get_int("gold");
        (void)store->get_string("score distance");
        store->set_int("gold", 4321);
        store->set_string("fuzz note", "kept");
        require(store->get_int("gold") == 4321, "a set is not read back");
        require(store->get_string("fuzz note") == "kept", "a set text is not read back");
    }

    auto again = rf::platform::open_sqlite_store(file.string(), &log);
    require(again != nullptr, "the store does not open again");
    require(again->get_int("gold") == 4321 && again->get_string("fuzz note") == "kept",
            "a set is lost when the store is opened again");
    require(!fs::exists(rf::fuzz::scratch() / "progress.db.damaged-2"),
            "the store made by the first open is refused by the second");
    return 0;
}
