#include "platform/files.h"

#include <algorithm>
#include <fstream>

namespace rf::platform {

std::string join_path(std::string_view root, std::string_view path) {
    std::string out(root);
    if (!out.empty() && out.back() != '/') out += '/';
    out += path;
    return out;
}

bool FolderFiles::read(std::string_view path, std::string& out, std::size_t limit) {
    out.clear();
    std::ifstream in(where(path), std::ios::binary);
    if (!in) return false;
    char buf[16384];
    while (out.size() < limit) {
        const std::size_t want = std::min(sizeof buf, limit - out.size());
        in.read(buf, static_cast<std::streamsize>(want));
        out.append(buf, static_cast<std::size_t>(in.gcount()));
        if (!in) return in.eof();  // a short file ends here; anything else is a read error
    }
    return true;
}

}  // namespace rf::platform
