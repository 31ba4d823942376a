#pragma once
// Draws a retained Scene with an SDL_Renderer into the 1280 x 720 logical view (origin at the
// centre, y up). The window and the offscreen surface share this code, so a frame looks the
// same in both.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/platform.h"
#include "platform/scene.h"
#include "platform/sdl/text_cache.h"

namespace rf::platform {

inline constexpr int kViewWidth = 1280;
inline constexpr int kViewHeight = 720;

// World units to pixels of the logical view and back.
inline float view_x(float world_x) { return world_x + kViewWidth / 2.0f; }
inline float view_y(float world_y) { return kViewHeight / 2.0f - world_y; }
inline float world_x_of(float px) { return px - kViewWidth / 2.0f; }
inline float world_y_of(float py) { return kViewHeight / 2.0f - py; }

// Whoever shows particle effects draws them here, at the effect's place in the sorting order.
// The renderer's target and its logical view are set up; positions go through view_x/view_y.
class EffectDrawer {
public:
    virtual ~EffectDrawer() = default;
    virtual void draw(SDL_Renderer* renderer, const Scene& scene, EffectRef effect) = 0;
};

// Whatever covers the whole game (the house advert's card) draws here after the scene, with the
// renderer's label cache for its texts.
class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    virtual void draw(SDL_Renderer* renderer, TextCache& text) = 0;
};

class SceneRenderer {
public:
    // Sets up the label font; sheets are uploaded on their first use. False with a message
    // naming the file. The renderer must outlive this object.
    bool init(SDL_Renderer* renderer, const FileResources& resources, std::string& error);
    ~SceneRenderer();

    // Clears the target and draws everything active in sorting order; does not present.
    void draw(const Scene& scene);

    // Effects draw nothing until a drawer is set; the drawer must outlive its use.
    void set_effect_drawer(EffectDrawer* drawer) { effect_drawer_ = drawer; }
    // Where a sheet that fails on its first use, or a font size that cannot be opened, is
    // reported; nowhere until set. The log must outlive its use.
    void set_log(Log* log) {
        log_ = log;
        text_.set_log(log);
    }
    // Drawn last, over everything; the drawer must outlive its use.
    void set_overlay_drawer(OverlayDrawer* drawer) { overlay_drawer_ = drawer; }

    // Textures made so far: the sheets' and the label cache's. In steady state it stays put.
    long textures_created() const { return textures_created_ + text_.textures_created(); }

    // Draws one label over what is drawn so far, as the scene's labels are drawn (the app's
    // cards over the game).
    void draw_text(const TextLabel& label) { draw_label(label); }

    TextCache& text_cache() { return text_; }
    const TextCache& text_cache() const { return text_; }

private:
    struct Sheet {
        SDL_Texture* image = nullptr;
        SDL_Texture* silhouette = nullptr;  // the image in white with its own alpha, for the flash
        bool image_tried = false;           // a failed upload is not tried again every frame
        bool silhouette_tried = false;
        long last_wanted = -1;              // the last frame with a shown sprite of it
        // With the software renderer a sheet this large is kept as one texture per frame of
        // it, each holding that frame's pixels alone, and only the frames in use: the result
        // screen's frame of the home sheet without the home screen's own.
        bool split = false;
        std::vector<SDL_Texture*> parts;
        std::vector<long> part_wanted;
        std::vector<char> part_tried;
    };
    static constexpr long kSplitSheetPixels = 1024L * 1024;
    // Every sheet is decoded and uploaded on its first use. One that no shown sprite has used
    // for this many frames (half a second at 60 frames a second) is released: the logo after
    // the opening, the home screen in a battle, the unit sheets on the home screen. And before
    // a sheet is decoded, every sheet the frame does not show is released, so that the screen
    // just left gives its memory back before the next one takes it. Its next use uploads a
    // released sheet again.
    static constexpr long kReleaseIdleFrames = 30;
    struct Item {
        int order;  // sorting order
        int kind;   // sprite, label, effect
        int index;  // in the scene's list
    };

    SDL_Texture* upload(SDL_Surface* surface, const SheetInfo& info, std::string& error);
    bool load_image(const SheetInfo& info, Sheet& sheet, std::string& error);
    bool load_silhouette(const SheetInfo& info, Sheet& sheet, std::string& error);
    SDL_Texture* image(std::size_t sheet);       // uploaded on first use
    SDL_Texture* part(std::size_t sheet, int frame);  // a split sheet's frame, the same
    bool load_parts(const SheetInfo& info, Sheet& sheet, std::string& error);
    SDL_Texture* silhouette(std::size_t sheet);  // made on the sheet's first flash
    // With the software renderer: the silhouette of one source rectangle of a texture, made
    // in the one texture that every flash shares. Its top-left corner holds it.
    SDL_Texture* shared_silhouette(SDL_Texture* picture, const SDL_Rect& src);
    void add_sheet_slots();
    void upload_new_sheets();
    bool release(Sheet& sheet);  // whether it held a texture
    void release_idle_sheets();
    void release_unwanted_sheets();  // every sheet the frame does not show
    // angle: degrees counter-clockwise about the pivot (the scene's sprites have none yet).
    void draw_sprite(const SpriteObject& s, float angle = 0);
    void draw_label(const TextLabel& l);

    SDL_Renderer* renderer_ = nullptr;
    // The software renderer's textures are plain surfaces: sheets are converted straight into
    // them, and a flash's silhouette is made from its sheet's pixels.
    bool software_ = false;
    SDL_Texture* flash_ = nullptr;  // the shared silhouette, grown to the largest flash so far
    int flash_w_ = 0, flash_h_ = 0;
    const FileResources* resources_ = nullptr;
    std::vector<Sheet> sheets_;
    std::vector<Item> items_;  // reused every frame so drawing does not allocate
    TextCache text_;
    EffectDrawer* effect_drawer_ = nullptr;
    Log* log_ = nullptr;
    OverlayDrawer* overlay_drawer_ = nullptr;
    long textures_created_ = 0;
    long frame_ = 0;  // frames drawn so far
};

// The font for labels: the asset folder's copy (fonts/DejaVuSans.ttf), else the system's DejaVu
// Sans. False with a message naming the asset folder's copy when neither can be read.
bool read_label_font(FileSource& files, LabelFont& font, std::string& error);

}  // namespace rf::platform
