#pragma once
// The advertising settings from the command line, handed to the scene's advertising script
// before it starts: the switch from --ads, the account's identifiers from --ads-config.

#include <string>

#include "app/options.h"

namespace rf {
struct ads_cs;
}

namespace rf::app {

// False with a message naming the file and line when the settings file cannot be used.
bool setup_ads(const Options& options, ads_cs& ads, std::string& error);

}  // namespace rf::app
