#pragma once
// The headless runner: the game without a window, driven by a script, as fast as it goes.

#include <iosfwd>
#include <string_view>

#include "app/exit_codes.h"
#include "app/options.h"

namespace rf::app {

// Runs --headless or --offscreen with the script named in options (or none). Dumps and call
// results go to out, failures and "quit at step N" to err. Returns the exit status.
int run_headless(const Options& options, std::ostream& out, std::ostream& err);

// The same with the script's text given; name is used in messages about its lines.
int run_script(const Options& options, std::string_view script, std::string_view name,
               std::ostream& out, std::ostream& err);

}  // namespace rf::app
