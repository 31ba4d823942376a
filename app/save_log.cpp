/*
 * Turns each report of a KeepingStore into one text line and sends it straight to a file
 * descriptor. log_saves installs a callback that builds the whole line first, escaping key and
 * text, and then hands it to write_all. fd_writable stands apart: it only inspects the
 * descriptor's open mode.
 */
#include "app/save_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/keeping_store.h"

namespace rf::app {

namespace {

// The backslash is escaped as well, or a key holding a backslash and a t would read the same as
// one holding a tab.
void escaped(std::string& out, const std::string& s) {
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
}

// One write may take only part of the line, so the loop advances by n bytes until nothing is left.
void write_all(int fd, const std::string& line) {
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the reader went away: the game goes on without it
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

bool fd_writable(int fd, std::string& why) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) {
        why = "file descriptor " + std::to_string(fd) + " is not open (" + std::strerror(errno) + ")";
        return false;
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
        why = "file descriptor " + std::to_string(fd) + " is open for reading only";
        return false;
    }
    return true;
}

void log_saves(platform::KeepingStore& store, int fd) {
    // The callback copies the descriptor's number, not the descriptor, so fd must stay open while
    // the store can report.
    store.watch([fd](const platform::KeepingStore::Save& s, bool durable) {
        std::string line;
        if (durable) {
            line = "saved\t" + std::to_string(s.number) + "\n";
        } else {
            line = "try\t" + std::to_string(s.number) + "\t";
            escaped(line, s.key);
            if (s.is_int) {
                line += "\ti\t" + std::to_string(s.int_value);
            } else {
                line += "\ts\t";
                escaped(line, s.string_value);
            }
            line += "\n";
        }
        write_all(fd, line);
    });
}

}  // namespace rf::app
