/*
 * Turns window settings into short text lines and back, and moves that text to and from disk.
 * Reading starts from a default struct and overwrites only the fields whose lines pass their
 * checks. Writing formats the whole struct into a neighbouring file, then renames it into place.
 * The formatter and the parser each spell out the key names, so a key changed in one must change
 * in the other.
 */
#include "app/desktop/window_settings.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/options.h"
#include "platform/files.h"

namespace rf::app {

namespace {

constexpr const char* kFileName = "window.txt";
// A window may sit partly off its display, not anywhere in the plane.
constexpr int kMaxOffset = 1 << 20;

// Succeeds only when the whole of s is one decimal int: "900" and "-5" pass, while "", "+5",
// "12px" and values too large for int fail.
bool number(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// A bare name such as "progress.db" has an empty parent, so the result is plain "window.txt" in
// the current folder.
std::string window_settings_file(const std::string& store_file) {
    std::filesystem::path dir = std::filesystem::path(store_file).parent_path();
    return (dir / kFileName).string();
}

std::string format_window_settings(const WindowSettings& s) {
    std::string t = "# rushfield's window, written when it closes\n";
    t += "width " + std::to_string(s.width) + "\n";
    t += "height " + std::to_string(s.height) + "\n";
    // Without a position both lines are left out, which parses back as has_position false.
    if (s.has_position) {
        t += "x " + std::to_string(s.x) + "\n";
        t += "y " + std::to_string(s.y) + "\n";
    }
    t += std::string("fullscreen ") + (s.fullscreen ? "1" : "0") + "\n";
    t += std::string("sound_off ") + (s.sound_off ? "1" : "0") + "\n";
    t += std::string("music_off ") + (s.music_off ? "1" : "0") + "\n";
    t += std::string("hints_seen ") + (s.hints_seen ? "1" : "0") + "\n";
    return t;
}

WindowSettings parse_window_settings(std::string_view text) {
    WindowSettings s;
    bool has_x = false, has_y = false;
    int x = 0, y = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        // Trimmed after the comment is cut, so "width 900 # wide" becomes "width 900"; a trailing
        // blank or CR would make number() refuse the value.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
            line.remove_suffix(1);
        std::size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;
        std::string_view key = line.substr(0, space);
        std::string_view value = line.substr(space + 1);
        int v = 0;
        if (!number(value, v)) continue;
        const bool side = v >= kMinWindowSide && v <= kMaxWindowSide;
        const bool offset = v > -kMaxOffset && v < kMaxOffset;
        // An unknown key matches none of these tests and is skipped; when a key is repeated, its
        // last valid value wins.
        if (key == "width" && side) s.width = v;
        if (key == "height" && side) s.height = v;
        if (key == "x" && offset) has_x = true, x = v;
        if (key == "y" && offset) has_y = true, y = v;
        if (key == "fullscreen" && (v == 0 || v == 1)) s.fullscreen = v == 1;
        if (key == "sound_off" && (v == 0 || v == 1)) s.sound_off = v == 1;
        if (key == "music_off" && (v == 0 || v == 1)) s.music_off = v == 1;
        if (key == "hints_seen" && (v == 0 || v == 1)) s.hints_seen = v == 1;
    }
    // Half a position places the window nowhere in particular: centre it instead.
    if (has_x && has_y) {
        s.has_position = true;
        s.x = x;
        s.y = y;
    }
    return s;
}

WindowSettings read_window_settings(const std::string& file, std::string* why) {
    // A handful of short lines; anything larger is not ours.
    constexpr std::size_t kMaxBytes = 64 * 1024;
    std::string text, fault;
    if (platform::read_local_file(file, text, platform::FileSource::kWhole, kMaxBytes, false,
                                  fault) != platform::LocalRead::Read) {
        if (why != nullptr) *why = fault;
        return WindowSettings{};
    }
    if (why != nullptr) why->clear();
    return parse_window_settings(text);
}

bool write_window_settings(const std::string& file, const WindowSettings& s, std::string& error) {
    const std::string partial = file + ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << format_window_settings(s);
        out.flush();
        // Tested after the flush, since a full disk may show only once the buffer is written out;
        // returning here leaves the old file untouched.
        if (!out) {
            error = "cannot write '" + partial + "'";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        error = "cannot replace '" + file + "': " + ec.message();
        // The message is built before this call, because remove overwrites ec.
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace rf::app
