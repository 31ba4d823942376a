#pragma once
// Packs drawn frames into one sheet image and writes it with its manifest: for resource path P
// the files are ROOT/P.sheet and the PNG it names, in the same folder.
//
// Painters work in natural units (1 unit = 1 view pixel at scale 100). A sheet of density D
// stores D x D pixels per unit, so that art drawn at 200 % and more stays sharp; its frames
// keep the natural sizes and pivots they have at density 1.

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rf::assetgen {

using Painter = std::function<void(cairo_t*)>;

struct SheetStats {
    std::string path;
    int width = 0, height = 0, frames = 0;  // width and height in pixels
    int density = 1;
};

class Sheet {
public:
    explicit Sheet(std::string path, int density = 1) : path_(std::move(path)), density_(density) {}
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // Draws one frame on a clear w x h canvas whose pivot is (px, py) units from its top-left,
    // y down. With trim the frame is cut to its visible pixels; the pivot keeps its place in
    // the picture, so it may then lie outside the stored rectangle. The cut is decided at one
    // pixel per unit whatever the density, so a frame's natural size never depends on it.
    void add(int w, int h, double px, double py, const Painter& paint, bool trim = true);
    // Repeats frame i (its picture is stored once).
    void repeat(int i);

    int count() const { return static_cast<int>(frames_.size()); }
    int density() const { return density_; }
    bool write(const std::filesystem::path& root, SheetStats& stats, std::string& error);

private:
    struct Frame {
        cairo_surface_t* image = nullptr;  // null for a repeat; density pixels per unit
        int source = -1;                   // the frame a repeat shows
        int w = 0, h = 0;                  // natural size, units
        double px = 0, py = 0;             // pivot, units
        int x = 0, y = 0;                  // place in the sheet, pixels
    };
    std::string path_;
    int density_ = 1;
    std::vector<Frame> frames_;
};

}  // namespace rf::assetgen
