#pragma once
// The retained scene: sprite objects, text labels and particle effects as plain data.
// The game writes it; a backend shows it (the SDL renderer) or records it (headless).
// Everything is allocated up front so that a step in steady state allocates nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rf::platform {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// One frame of a sprite sheet: where it sits in its sheet, its natural size and its pivot.
// A sheet may hold more pixels than the natural size (its density): the frame is still shown
// at its natural size, from its pixel rectangle.
struct SpriteFrame {
    int sheet = -1;      // index of the sheet in the resource loader, -1 = no frame
    int index = 0;       // frame number within that sheet
    int x = 0, y = 0;    // top-left of the frame's pixels in the sheet image
    int w = 0, h = 0;    // natural size in world units (shown at this size at scale 100)
    float pivot_x = 0;   // pivot from the frame's top-left, natural units, y down
    float pivot_y = 0;
    int pixel_w = 0;     // the frame's pixels in the sheet image; 0 = w and h (one per unit)
    int pixel_h = 0;
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight };

// Handles into the scene; -1 is the null reference.
using ObjectRef = int;
using LabelRef = int;
using EffectRef = int;
constexpr int kNull = -1;

struct EffectLook;     // platform/particles.h: the emitters an effect object shows
struct ParticleState;  // platform/particles.h: the live particles of every effect object

struct SpriteObject {
    std::string name;
    ObjectRef parent = kNull;
    bool active = false;
    bool has_frame = false;
    SpriteFrame frame;
    float x = 0, y = 0, z = 0;
    float scale_x = 100, scale_y = 100;  // percent of the frame's natural size
    bool flip = false;                   // mirrored horizontally
    int sorting_order = 0;
    Color tint;
    float flash_amount = 0;  // the material's "_FlashAmount": 0 none, 1 the whole sprite in flash_color
    Color flash_color;       // the material's "_FlashColor"
};

struct TextLabel {
    ObjectRef parent = kNull;
    bool enabled = false;
    float x = 0, y = 0, z = 0;
    float pivot_x = 0.5f, pivot_y = 0.5f;  // fractions of the rectangle from its lower left
    TextAlign align = TextAlign::UpperCenter;
    int font_size = 30;
    std::string text;
    int sorting_order = 0;  // the order of the label's own canvas
    Color color;            // the text's colour, white unless a label sets another
};

// A particle effect object: an instance of one of the named effect templates.
struct Effect {
    std::string template_name;
    bool alive = false;     // false once destroyed; the slot can be reused
    bool active = false;
    bool emitting = false;  // the first emitter plays
    float x = 0, y = 0, z = 0;
    float rotation = 0;     // degrees about the view axis, counter-clockwise
    float scale = 1;
    int sorting_order = 0;
    std::uint32_t serial = 0;  // bumped on every instantiation so a backend can tell reuse apart
    const EffectLook* look = nullptr;  // copied from the template; null shows nothing
};

class Scene {
public:
    Scene();
    ~Scene();

    // Scene objects that the level provides before any script runs.
    ObjectRef plane_template() const { return plane_template_; }
    ObjectRef folder() const { return folder_; }
    ObjectRef canvas() const { return canvas_; }
    LabelRef text_template() const { return text_template_; }
    LabelRef debug_label() const { return debug_label_; }
    EffectRef effect_template(const std::string& name) const;
    const std::vector<std::string>& effect_template_names() const { return effect_template_names_; }

    // Copies a sprite object template at a position; the copy starts inactive like its template.
    ObjectRef instantiate_sprite(ObjectRef templ, float x, float y, float z);
    // Copies a text label template at a position.
    LabelRef instantiate_label(LabelRef templ, float x, float y, float z);
    // Copies an effect template at a position; returns kNull for an unknown template.
    EffectRef instantiate_effect(EffectRef templ, float x, float y, float z);
    // Destroys an effect object; its handle may be handed out again later.
    void destroy_effect(EffectRef e);

    SpriteObject& sprite(ObjectRef r) { return sprites_[static_cast<std::size_t>(r)]; }
    const SpriteObject& sprite(ObjectRef r) const { return sprites_[static_cast<std::size_t>(r)]; }
    TextLabel& label(LabelRef r) { return labels_[static_cast<std::size_t>(r)]; }
    const TextLabel& label(LabelRef r) const { return labels_[static_cast<std::size_t>(r)]; }
    Effect& effect(EffectRef r) { return effects_[static_cast<std::size_t>(r)]; }
    const Effect& effect(EffectRef r) const { return effects_[static_cast<std::size_t>(r)]; }

    const std::vector<SpriteObject>& sprites() const { return sprites_; }
    const std::vector<TextLabel>& labels() const { return labels_; }
    const std::vector<Effect>& effects() const { return effects_; }

    // How many effect templates exist; effect handles below this are templates.
    int effect_template_count() const { return static_cast<int>(effect_template_names_.size()); }

    // The particles of the effect objects (platform/particles.h).
    ParticleState& particles() { return *particles_; }
    const ParticleState& particles() const { return *particles_; }

private:
    std::vector<SpriteObject> sprites_;
    std::vector<TextLabel> labels_;
    std::vector<std::string> spare_texts_;  // texts with room made, for the labels to come
    std::vector<Effect> effects_;
    std::vector<std::string> effect_template_names_;
    ObjectRef plane_template_ = kNull, folder_ = kNull, canvas_ = kNull;
    LabelRef text_template_ = kNull, debug_label_ = kNull;
    std::uint32_t next_serial_ = 1;
    std::unique_ptr<ParticleState> particles_;
};

// The names of the effect templates the scene provides.
inline constexpr const char* kEffectTemplates[] = {"ps_blank", "ps_arrow", "ps_bomb",
                                                   "ps_bomb_explote", "ps_population", "ps_ray"};

}  // namespace rf::platform
