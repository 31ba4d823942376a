#pragma once
// --save-log FD: every save of the progress, told on a file descriptor as it happens, so that
// a test outside the game knows which saves were made before it killed the game. One line per
// report: `try N KEY i VALUE` or `try N KEY s TEXT` before save N is tried, `saved N` once it is
// on disk (at once, or later when the disk takes it again). Fields are separated by tabs;
// backslashes, tabs and line ends inside a key or a text are written \\, \t and \n.

#include <string>

namespace rf::platform {
class KeepingStore;
}

namespace rf::app {

// False with the reason when fd is not open for writing.
bool fd_writable(int fd, std::string& why);

// Reports every save of store on fd, written straight to it (no buffer), so that each line has
// left the game when its save returns.
void log_saves(platform::KeepingStore& store, int fd);

}  // namespace rf::app
