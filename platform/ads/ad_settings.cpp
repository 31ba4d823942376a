// Reads the advertising settings file; see ad_settings.h.
#include "platform/ads/ad_settings.h"

#include "platform/files.h"

#include <fstream>
#include <sstream>

namespace rf::platform {

namespace {

// Returns a view into the caller's text, not a copy, so the result must not outlive it. '\r'
// counts as a blank, which lets files with CRLF line ends parse.
std::string_view trim(std::string_view s) {
    const char* blanks = " \t\r";
    std::size_t a = s.find_first_not_of(blanks);
    if (a == std::string_view::npos) return {};
    std::size_t b = s.find_last_not_of(blanks);
    // Both positions are inclusive, hence the + 1: "  ab " gives a = 2 and b = 3, so a length of
    // 2.
    return s.substr(a, b - a + 1);
}

// What the network is handed stays plain: no blanks, quotes or control characters.
bool identifier(std::string_view s) {
    // This makes "APP_ID =" an error, and likewise an empty element of zoneIds.
    if (s.empty()) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// out is assigned only after the last line has passed, so a failed parse leaves the caller's
// settings as they were. Neither setting is required: a text of comments alone succeeds with both
// empty.
bool parse_ad_settings(std::string_view text, std::string_view name, AdSettings& out,
                       std::string& error) {
    AdSettings s;
    bool have_app = false, have_zones = false;
    int number = 0;
    std::size_t start = 0;
    // A last line without '\n' sets end to size(), so start becomes size() + 1 and the loop stops.
    // A text that ends in '\n' gives one more, empty line, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        auto fail = [&](const std::string& why) {
            error = std::string(name) + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return fail("expected NAME = VALUE");
        std::string_view key = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        if (key == "APP_ID") {
            if (have_app) return fail("APP_ID is given twice");
            if (!identifier(value))
                return fail("APP_ID must be letters, digits, '.', '-' or '_'");
            s.app_id = value;
            have_app = true;
        } else if (key == "zoneIds") {
            if (have_zones) return fail("zoneIds is given twice");
            have_zones = true;
            // Without this the loop below would run once on an empty zone and refuse the line.
            if (value.empty()) continue;  // an empty list
            std::size_t from = 0;
            // For "a, b" the first comma is at 1, giving "a" and from = 2; then comma = 4 gives
            // "b" and from = 5 ends the loop. For "a," the second round starts at from = 2, the
            // size, and finds an empty zone, so a trailing comma is refused.
            while (from <= value.size()) {
                std::size_t comma = value.find(',', from);
                if (comma == std::string_view::npos) comma = value.size();
                std::string_view zone = trim(value.substr(from, comma - from));
                if (!identifier(zone))
                    return fail("each of zoneIds must be letters, digits, '.', '-' or '_'");
                s.zone_ids.emplace_back(zone);
                from = comma + 1;
            }
        } else {
            return fail("unknown setting '" + std::string(key) + "' (APP_ID or zoneIds)");
        }
    }
    out = std::move(s);
    return true;
}

bool read_ad_settings(const std::string& file, AdSettings& out, std::string& error) {
    // Two short lines; a settings file larger than this is not one.
    constexpr std::size_t kMaxBytes = 64 * 1024;
    std::string text, why;
    if (read_local_file(file, text, FileSource::kWhole, kMaxBytes, false, why) !=
        LocalRead::Read) {
        error = "cannot read the ad settings '" + file + "'";
        // A missing file leaves why empty, so the message then ends at the file name.
        if (!why.empty()) error += ": " + why;
        return false;
    }
    return parse_ad_settings(text, file, out, error);
}

}  // namespace rf::platform
