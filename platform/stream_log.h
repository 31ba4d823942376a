#pragma once
// A log that writes each line to a stream as it comes, after a prefix: the window's log and the
// platform's own messages beside a script run.

#include <ostream>
#include <string>

#include "platform/platform.h"

namespace rf::platform {

class StreamLog final : public Log {
public:
    StreamLog(std::ostream& out, std::string prefix) : out_(out), prefix_(std::move(prefix)) {}
    void line(std::string_view text) override { out_ << prefix_ << text << '\n' << std::flush; }

private:
    std::ostream& out_;
    std::string prefix_;
};

// A log that keeps nothing: the game's own debug lines when nobody asked for them.
class SilentLog final : public Log {
public:
    void line(std::string_view) override {}
};

}  // namespace rf::platform
