#pragma once
// The advertising settings of the scene: the publisher's application identifier and ad zones.
// They belong to an account, so they live in a small file next to the game and never in the
// code. The file has one `NAME = VALUE` per line, `#` starts a comment:
//
//     APP_ID = app0123456789abcdefgh
//     zoneIds = vz0123456789abcdefgh, vz9876543210hgfedcba
//
// Identifiers are letters, digits, '.', '-' and '_'; zoneIds is a comma-separated list whose
// first element is the zone of every request. Both default to empty.

#include <string>
#include <string_view>
#include <vector>

namespace rf::platform {

struct AdSettings {
    std::string app_id;
    std::vector<std::string> zone_ids;
};

// Reads the settings text; false with a message naming `name` and the line on a bad line.
bool parse_ad_settings(std::string_view text, std::string_view name, AdSettings& out,
                       std::string& error);
// Reads the settings file; false with a message if it cannot be read or has a bad line.
bool read_ad_settings(const std::string& file, AdSettings& out, std::string& error);

}  // namespace rf::platform
