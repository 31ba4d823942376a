#pragma once
// The window's place, size and full-screen state, kept across runs in a small text file of its
// own beside the progress store (never in it: the store holds progress only), with the sound
// switches and whether the first battle's hints were seen. A missing or damaged file gives the
// defaults; a value out of range or a damaged line is ignored on its own.

#include <string>
#include <string_view>

namespace rf::app {

struct WindowSettings {
    int width = 1280;  // screen points, without full screen
    int height = 720;
    bool has_position = false;  // false: centred on the first display
    int x = 0, y = 0;
    bool fullscreen = false;
    // The player's own switches, kept with the window's: sound effects and music off, and
    // whether the first battle's hints have been seen.
    bool sound_off = false;
    bool music_off = false;
    bool hints_seen = false;

    bool operator==(const WindowSettings&) const = default;
};

// The file beside a progress store file.
std::string window_settings_file(const std::string& store_file);

// The file's text; lines are `KEY VALUE`, `#` starts a comment.
std::string format_window_settings(const WindowSettings& s);
WindowSettings parse_window_settings(std::string_view text);

// Reads the file; the defaults when it is missing or unreadable.
// A file that is missing or cannot be read gives the defaults; why then says what stood in
// its place (empty when it was simply missing).
WindowSettings read_window_settings(const std::string& file, std::string* why = nullptr);
// Replaces the file in one step (a new file renamed over the old), so a crash while writing
// leaves the last settings whole. False with a message naming the file.
bool write_window_settings(const std::string& file, const WindowSettings& s, std::string& error);

}  // namespace rf::app
