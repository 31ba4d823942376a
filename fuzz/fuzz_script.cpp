// Scripts for the headless runner: any text is either refused with a message naming its line,
// or read and run for a bounded number of steps on the headless backend without a fault.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "app/options.h"
#include "app/runner/runner.h"
#include "app/runner/script.h"
#include "fuzz/fuzz_common.h"

namespace {

// Enough to pass the logo and tap through the home screen into a battle, few enough to keep
// thousands of runs a minute.
constexpr long kMaxSteps = 300;

bool starts_with(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rf::app;
    using rf::fuzz::require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Script script;
    std::string error;
    ScriptRules rules;  // headless: no renderer, so no screenshots
    if (!parse_script(text, "fuzz.txt", rules, script, error)) {
        require(starts_with(error, "fuzz.txt:"), "a refused script's message does not name its line");
        rf::fuzz::note("refused: " + error);
        return 0;
    }
    long last = 0;
    for (std::size_t i = 0; i < script.commands.size(); ++i) {
        const Command& c = script.commands[i];
        require(c.step >= 1, "a command without its step");
        require(!c.has_detail() || c.detail < script.details.size(), "a command without its detail");
        require(!c.has_detail() || script.detail(c).line >= 1, "a command without its line");
        require(i == 0 || script.commands[i - 1].step <= c.step, "commands not in step order");
        require(c.verb != Command::Verb::Call || script.detail(c).routine != nullptr,
                "a call without its routine");
        require(c.verb != Command::Verb::Screenshot, "a screenshot accepted without a renderer");
        last = std::max(last, c.step);
    }
    require(last == script.last_step, "the last step is not the last command's");

    Options options;
    options.mode = Options::Mode::Headless;
    options.seed = 7;
    options.steps_given = true;
    options.steps = std::clamp(script.last_step, 1L, kMaxSteps);
    options.assets = RUSHFIELD_ASSET_DIR;
    std::ostringstream out, err;
    int status = run_script(options, text, "fuzz.txt", out, err);
    require(status == kExitOk || status == kExitExpectFailed || status == kExitBadInput,
            "the run ended with an unexpected status (are the assets built?)");
    rf::fuzz::note("ran to status " + std::to_string(status) + ": " + err.str());
    if (status == kExitBadInput)
        require(starts_with(err.str(), "fuzz.txt:"), "a refused step's message does not name its line");
    return 0;
}
