#include "platform/scene.h"

#include "platform/particles.h"

namespace rf::platform {

namespace {
// Room for every display slot's sprite and label plus the templates, and for every live effect,
// so that creating them during play never reallocates.
constexpr std::size_t kSpriteCapacity = 256;
constexpr std::size_t kLabelCapacity = 256;
constexpr std::size_t kEffectCapacity = 128;
// Room in each label's text for the longest line the game draws: a display slot shows texts
// of every length over a game, and must not grow its text in the middle of one.
constexpr std::size_t kLabelTextRoom = 96;
}  // namespace

Scene::Scene() : particles_(std::make_unique<ParticleState>(kEffectCapacity)) {
    sprites_.reserve(kSpriteCapacity);
    labels_.reserve(kLabelCapacity);
    effects_.reserve(kEffectCapacity);
    spare_texts_.resize(kLabelCapacity);
    for (std::string& t : spare_texts_) t.reserve(kLabelTextRoom);

    SpriteObject folder;
    folder.name = "folder";
    folder.active = true;
    folder_ = static_cast<ObjectRef>(sprites_.size());
    sprites_.push_back(folder);

    SpriteObject canvas;
    canvas.name = "MyCanvas";
    canvas.active = true;
    canvas_ = static_cast<ObjectRef>(sprites_.size());
    sprites_.push_back(canvas);

    SpriteObject plane;
    plane.name = "GO_plane1";
    plane.active = false;  // a template is never shown itself
    plane_template_ = static_cast<ObjectRef>(sprites_.size());
    sprites_.push_back(plane);

    TextLabel text;
    text.parent = canvas_;
    text.enabled = false;
    text_template_ = static_cast<LabelRef>(labels_.size());
    labels_.push_back(text);

    TextLabel debug;
    debug.parent = canvas_;
    debug.enabled = true;
    debug.align = TextAlign::UpperLeft;
    debug.pivot_x = 0;
    debug.pivot_y = 1;
    debug.x = -630;
    debug.y = 350;
    debug.font_size = 20;
    debug.sorting_order = 10000;
    debug_label_ = static_cast<LabelRef>(labels_.size());
    labels_.push_back(debug);

    for (const char* name : kEffectTemplates) {
        Effect e;
        e.template_name = name;
        e.alive = true;
        e.active = false;
        effect_template_names_.push_back(name);
        effects_.push_back(e);
    }
}

Scene::~Scene() = default;

EffectRef Scene::effect_template(const std::string& name) const {
    for (std::size_t i = 0; i < effect_template_names_.size(); ++i)
        if (effect_template_names_[i] == name) return static_cast<EffectRef>(i);
    return kNull;
}

ObjectRef Scene::instantiate_sprite(ObjectRef templ, float x, float y, float z) {
    SpriteObject copy = sprite(templ);
    copy.x = x;
    copy.y = y;
    copy.z = z;
    sprites_.push_back(copy);
    return static_cast<ObjectRef>(sprites_.size() - 1);
}

LabelRef Scene::instantiate_label(LabelRef templ, float x, float y, float z) {
    TextLabel copy = label(templ);
    copy.x = x;
    copy.y = y;
    copy.z = z;
    if (!spare_texts_.empty()) {
        std::string room = std::move(spare_texts_.back());
        spare_texts_.pop_back();
        room.assign(copy.text);
        copy.text = std::move(room);
    }
    labels_.push_back(std::move(copy));
    return static_cast<LabelRef>(labels_.size() - 1);
}

EffectRef Scene::instantiate_effect(EffectRef templ, float x, float y, float z) {
    if (templ < 0 || templ >= effect_template_count()) return kNull;
    Effect copy = effects_[static_cast<std::size_t>(templ)];
    copy.alive = true;
    copy.active = true;
    copy.emitting = false;
    copy.x = x;
    copy.y = y;
    copy.z = z;
    copy.serial = next_serial_++;
    // Reuse a destroyed slot first so that a long battle does not grow the list.
    for (std::size_t i = static_cast<std::size_t>(effect_template_count()); i < effects_.size();
         ++i) {
        if (!effects_[i].alive) {
            effects_[i] = copy;
            return static_cast<EffectRef>(i);
        }
    }
    effects_.push_back(copy);
    return static_cast<EffectRef>(effects_.size() - 1);
}

void Scene::destroy_effect(EffectRef e) {
    if (e < effect_template_count() || e >= static_cast<EffectRef>(effects_.size())) return;
    Effect& fx = effects_[static_cast<std::size_t>(e)];
    fx.alive = false;
    fx.active = false;
    fx.emitting = false;
}

}  // namespace rf::platform
