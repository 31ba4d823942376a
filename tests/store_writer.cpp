// Writes keys PREFIX0, PREFIX1, ... to a progress store in order and prints each key's number
// on stdout as soon as its set has returned; the crash test kills it at random moments.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/store/sqlite_store.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: store_writer FILE PREFIX COUNT\n");
        return 2;
    }
    auto store = rf::platform::open_sqlite_store(argv[1], nullptr);
    if (!store) return 1;
    const std::string prefix = argv[2];
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        const std::string key = prefix + std::to_string(i);
        // Both kinds of value, so that a torn write of either would show.
        if (i % 2 == 0)
            store->set_int(key, i * 7 + 1);
        else
            store->set_string(key, "value " + std::to_string(i));
        // Unbuffered: the acknowledgement leaves the process the moment the set is done.
        const std::string ack = std::to_string(i) + "\n";
        if (write(STDOUT_FILENO, ack.data(), ack.size()) != static_cast<ssize_t>(ack.size())) return 1;
    }
    return 0;
}
