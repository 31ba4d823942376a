#pragma once
// Packs drawn frames into one sheet image and writes it with its manifest: for resource path P
// the files are ROOT/P.sheet and the PNG it names, in the same folder.

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rf::assetgen {

using Painter = std::function<void(cairo_t*)>;

struct SheetStats {
    std::string path;
    int width = 0, height = 0, frames = 0;
};

class Sheet {
public:
    explicit Sheet(std::string path) : path_(std::move(path)) {}
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // Draws one frame on a clear w x h canvas whose pivot is (px, py) pixels from its top-left,
    // y down. With trim the frame is cut to its visible pixels; the pivot keeps its place in
    // the picture, so it may then lie outside the stored rectangle.
    void add(int w, int h, double px, double py, const Painter& paint, bool trim = true);
    // Repeats frame i (its picture is stored once).
    void repeat(int i);

    int count() const { return static_cast<int>(frames_.size()); }
    bool write(const std::filesystem::path& root, SheetStats& stats, std::string& error);

private:
    struct Frame {
        cairo_surface_t* image = nullptr;  // null for a repeat
        int source = -1;                   // the frame a repeat shows
        double px = 0, py = 0;
        int x = 0, y = 0;                  // place in the sheet
    };
    std::string path_;
    std::vector<Frame> frames_;
};

}  // namespace rf::assetgen
