#pragma once
// Resources from the asset folder that the asset tool writes: sprite sheets as a PNG plus a
// manifest of frame rectangles and pivots, audio clips as WAV files (Ogg Vorbis in a web page).

#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/platform.h"

namespace rf::platform {

// A manifest ("P.sheet") is text, one entry a line, '#' starts a comment:
//   rushfield-sheet 1
//   image FILE.png
//   size W H                       the image's size in pixels
//   density D                      pixels per natural unit; 1 when absent
//   frame I X Y W H PX PY          frames 0, 1, 2 ... in order: the top-left of its pixels in
//                                  the image, its natural size and its pivot in natural units;
//                                  its pixels are W x H times the density
struct SheetInfo {
    std::string path;            // resource path, e.g. "player/unit warrior"
    std::string png;             // the sheet's image file, a path of the file source
    int width = 0, height = 0;   // as the manifest states, pixels
    double density = 1;          // pixels per natural unit
    std::vector<SpriteFrame> frames;
};

// Reads "P.sheet" manifests through a file source; checks that each sheet's PNG exists and is
// a PNG of the stated size. Loads nothing into a device: a backend uploads the images itself,
// reading them through files().
class FileResources final : public Resources {
public:
    explicit FileResources(FileSource& files) : files_(&files) {}
    // The files of a folder of the machine.
    explicit FileResources(std::string folder)
        : own_(std::make_unique<FolderFiles>(std::move(folder))), files_(own_.get()) {}

    bool load_sprites(const std::string& path, std::vector<SpriteFrame>& out) override;
    int load_clip(const std::string& path) override;
    std::string last_error() const override { return error_; }

    FileSource& files() const { return *files_; }
    const std::vector<SheetInfo>& sheets() const { return sheets_; }
    // The clips' files ("sound/bg1.wav"), by clip id.
    const std::vector<std::string>& clips() const { return clips_; }
    const std::string& clip_path(int clip) const { return clip_names_.at(static_cast<std::size_t>(clip)); }

private:
    bool fail(const std::string& file, const std::string& why);
    // Why the last file could not be read, as a message says it.
    std::string unread() const;

    std::unique_ptr<FileSource> own_;
    FileSource* files_;
    std::vector<SheetInfo> sheets_;
    std::vector<std::string> clips_;
    std::vector<std::string> clip_names_;
    std::string error_;
};

// Parses one manifest text; false with a reason on any malformed line.
bool parse_sheet_manifest(const std::string& text, SheetInfo& sheet, std::string& why);

}  // namespace rf::platform
