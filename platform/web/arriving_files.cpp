#include "platform/web/arriving_files.h"

namespace rf::platform {

bool ArrivingFiles::read(std::string_view path, std::string& out, std::size_t limit) {
    if (files_.read(path, out, limit)) return true;
    // A head is cut at kHeadBytes: it answers only a read that asks for no more.
    if (limit <= kHeadBytes && heads_.read(path, out, limit)) return true;
    out.clear();
    return false;
}

}  // namespace rf::platform
