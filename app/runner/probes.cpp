// What paths evaluate to: the world's fields, records, pools and counts, and the probes of what
// the platform shows, plays, stores and logs.
#include "app/runner/paths.h"

#include "app/runner/field_values.h"
#include "game/core/pools.h"
#include "game/core/world.h"
#include "platform/headless/headless.h"

namespace rf::app {

namespace {

// Evaluates compiled paths into freshly built Values: evaluate switches on the path's kind and
// hands over to one helper per probe, or to data_value and count_value for the world's own data.
// World carries all that is read, namely the game state, with the scene and store reached through
// its pf, and the two optional recorders. A missing recorder or store gives null, which stays
// distinct from an empty list, object or text. The helpers assign nothing in the world, and they
// rely on compile_path having checked names, record indices and the compared value.
Value planes_value(Main& m) {
    Value list = Value::list();
    for (int i = 0; i < kPlanes; ++i) {
        const class8_plane& p = at(m.plane, i);
        // Planes that are not "on" are left out, so a position in the list is not a slot number;
        // that is why slot is stored with each one.
        if (p.o != "on") continue;
        Value v = Value::object();
        v.add("slot", Value::of_number(i));
        v.add("kind", Value::of_text(p.kind));
        v.add("name", Value::of_text(p.name));
        v.add("xx", Value::of_number(p.xx));
        v.add("yy", Value::of_number(p.yy));
        v.add("w", Value::of_number(p.w));
        v.add("h", Value::of_number(p.h));
        v.add("frame", Value::of_number(p.frame));
        v.add("flip", Value::of_bool(p.flip));
        v.add("text", Value::of_text(p.text));
        v.add("screen_move", Value::of_text(p.screen_move));
        list.items.push_back(std::move(v));
    }
    return list;
}

// The order red, green, blue, alpha is all that identifies the channels, as the list has no names.
Value color_value(const platform::Color& c) {
    Value v = Value::list();
    v.items.push_back(Value::of_float(c.r));
    v.items.push_back(Value::of_float(c.g));
    v.items.push_back(Value::of_float(c.b));
    v.items.push_back(Value::of_float(c.a));
    return v;
}

// The catalogue nick whose frames come from this sheet, "" if none.
std::string_view nick_of_sheet(const Main& m, int sheet) {
    // Only an entry's first frame is compared, and the first matching entry wins when several
    // share a sheet. Testing for empty must come before front(), which is undefined on an empty
    // container.
    for (const class8_sprite& s : m.sprite)
        if (s.filled && !s.sprite.empty() && s.sprite.front().sheet == sheet) return s.nick;
    return "";
}

const char* align_word(platform::TextAlign a) {
    switch (a) {
        case platform::TextAlign::UpperLeft:
            return "upper left";
        case platform::TextAlign::UpperCenter:
            return "upper center";
        case platform::TextAlign::UpperRight:
            return "upper right";
    }
    // Reached only by a value outside the three alignments; a new one needs its own case, or
    // labels using it show an empty text.
    return "";
}

Value scene_value(const Main& m) {
    Value scene = Value::object();
    Value sprites = Value::list();
    Value labels = Value::list();
    Value effects = Value::list();
    // Without a scene the result is still an object with its three lists, all empty, not null as
    // for a missing store.
    if (const platform::Scene* sc = m.pf.scene) {
        // Only what can be seen: active sprite objects with a frame (the folder, the canvas and
        // the templates hold none), enabled labels, live and active effects that are no template.
        for (std::size_t i = 0; i < sc->sprites().size(); ++i) {
            const platform::SpriteObject& o = sc->sprites()[i];
            if (!o.active || !o.has_frame) continue;
            Value v = Value::object();
            // The id is the index in the scene's own array, not in this list. If objects 0 and 1
            // are skipped, the first entry has id 2, and an object's id does not shift when others
            // are hidden.
            v.add("id", Value::of_number(static_cast<double>(i)));
            v.add("name", Value::of_text(o.name));
            v.add("nick", Value::of_text(nick_of_sheet(m, o.frame.sheet)));
            v.add("frame", Value::of_number(o.frame.index));
            v.add("x", Value::of_float(o.x));
            v.add("y", Value::of_float(o.y));
            v.add("scale_x", Value::of_float(o.scale_x));
            v.add("scale_y", Value::of_float(o.scale_y));
            v.add("flip", Value::of_bool(o.flip));
            v.add("order", Value::of_number(o.sorting_order));
            v.add("tint", color_value(o.tint));
            v.add("flash_amount", Value::of_float(o.flash_amount));
            v.add("flash_color", color_value(o.flash_color));
            sprites.items.push_back(std::move(v));
        }
        for (std::size_t i = 0; i < sc->labels().size(); ++i) {
            const platform::TextLabel& l = sc->labels()[i];
            if (!l.enabled) continue;
            Value v = Value::object();
            v.add("id", Value::of_number(static_cast<double>(i)));
            v.add("text", Value::of_text(l.text));
            v.add("x", Value::of_float(l.x));
            v.add("y", Value::of_float(l.y));
            v.add("pivot_x", Value::of_float(l.pivot_x));
            v.add("pivot_y", Value::of_float(l.pivot_y));
            v.add("align", Value::of_text(align_word(l.align)));
            v.add("font_size", Value::of_number(l.font_size));
            v.add("order", Value::of_number(l.sorting_order));
            labels.items.push_back(std::move(v));
        }
        // Templates fill the front of the effects array, so the loop starts behind them. Ids still
        // count from the array's start: with 5 templates the lowest possible id is 5.
        for (std::size_t i = static_cast<std::size_t>(sc->effect_template_count());
             i < sc->effects().size(); ++i) {
            const platform::Effect& e = sc->effects()[i];
            if (!e.alive || !e.active) continue;
            Value v = Value::object();
            v.add("id", Value::of_number(static_cast<double>(i)));
            v.add("template", Value::of_text(e.template_name));
            v.add("emitting", Value::of_bool(e.emitting));
            v.add("x", Value::of_float(e.x));
            v.add("y", Value::of_float(e.y));
            v.add("rotation", Value::of_float(e.rotation));
            v.add("scale", Value::of_float(e.scale));
            v.add("order", Value::of_number(e.sorting_order));
            effects.items.push_back(std::move(v));
        }
    }
    scene.add("sprites", std::move(sprites));
    scene.add("labels", std::move(labels));
    scene.add("effects", std::move(effects));
    return scene;
}

// Three outcomes: null without an audio recorder, an empty text while nothing plays, otherwise the
// key that the world's sound table gives for the clip. Testing playing first keeps a clip number
// left in music from being reported after it stopped.
Value music_value(const World& w) {
    if (w.audio == nullptr) return Value::null();
    if (!w.audio->playing) return Value::of_text("");
    return Value::of_text(w.m.sound.key_of_clip(w.audio->music));
}

// False whenever nothing plays, even if the looping flag is still set.
Value looping_value(const World& w) {
    if (w.audio == nullptr) return Value::null();
    return Value::of_bool(w.audio->playing && w.audio->looping);
}

// Keeps the recorder's order and its repeats: a clip recorded twice is listed twice.
Value effects_value(const World& w) {
    if (w.audio == nullptr) return Value::null();
    Value v = Value::list();
    for (int clip : w.audio->effects)
        v.items.push_back(Value::of_text(w.m.sound.key_of_clip(clip)));
    return v;
}

// is_int decides which of the entry's two value members counts, so a stored number 5 and a stored
// text "5" stay different.
Value entry_value(const platform::KeyValueStore::Entry& e) {
    return e.is_int ? Value::of_number(e.int_value) : Value::of_text(e.string_value);
}

// An empty store gives an object without members, while null means there is no store at all.
Value store_value(const World& w) {
    if (w.m.pf.store == nullptr) return Value::null();
    Value v = Value::object();
    for (const auto& e : w.m.pf.store->entries()) v.add(e.key, entry_value(e));
    return v;
}

// A missing store and an absent key both give null, so the result alone cannot tell them apart.
Value store_key_value(const World& w, const std::string& key) {
    if (w.m.pf.store == nullptr || !w.m.pf.store->has(key)) return Value::null();
    for (const auto& e : w.m.pf.store->entries())
        if (e.key == key) return entry_value(e);
    return Value::null();
}

// An empty list means a recorder is there but holds no lines; null means there is no recorder.
Value log_value(const World& w) {
    if (w.log == nullptr) return Value::null();
    Value v = Value::list();
    for (const std::string& line : w.log->lines) v.items.push_back(Value::of_text(line));
    return v;
}

Value data_value(const Path& p, Main& m) {
    // The whole pool has to be handled before path_base is called, which would otherwise ask the
    // pool for record -1.
    if (p.pool != nullptr && p.record < 0) {
        Value v = Value::list();
        // Free records are included too, so position i in the list is always record i. count_value
        // differs here: it skips them.
        for (int i = 0; i < p.pool->size; ++i)
            v.items.push_back(record_value(*p.pool->type, p.pool->at(m, i)));
        return v;
    }
    void* base = path_base(p, m);
    // Without a field the result is the entire base, be it the world, a scene script or one
    // record.
    if (p.field == nullptr) return record_value(path_type(p), base);
    if (p.element >= 0) return element_value(*p.field, base, static_cast<std::size_t>(p.element));
    return field_value(*p.field, base);
}

// Counts records in use only, and with a count_field only those whose field equals the value. If
// records 0, 1 and 3 are in use with teams 1, 2 and 1, count(unit.team==1) gives 2. The use test
// comes first, so what a free record still holds is never compared.
double count_value(const Path& p, Main& m) {
    int n = 0;
    for (int i = 0; i < p.pool->size; ++i) {
        void* r = p.pool->at(m, i);
        if (!p.pool->in_use(r)) continue;
        if (p.count_field != nullptr && !field_equals(*p.count_field, r, p.count_value)) continue;
        ++n;
    }
    return n;
}

}  // namespace

Value evaluate(const Path& path, const World& world) {
    switch (path.kind) {
        case Path::Kind::Data:
            return data_value(path, world.m);
        case Path::Kind::Count:
            return Value::of_number(count_value(path, world.m));
        case Path::Kind::Planes:
            return planes_value(world.m);
        case Path::Kind::Scene:
            return scene_value(world.m);
        case Path::Kind::Sound: {
            // Checked here so that the whole probe is null; the three helpers would otherwise
            // yield an object with three null members.
            if (world.audio == nullptr) return Value::null();
            Value v = Value::object();
            v.add("music", music_value(world));
            v.add("looping", looping_value(world));
            v.add("effects", effects_value(world));
            return v;
        }
        case Path::Kind::SoundMusic:
            return music_value(world);
        case Path::Kind::SoundLooping:
            return looping_value(world);
        case Path::Kind::SoundEffects:
            return effects_value(world);
        case Path::Kind::Store:
            return store_value(world);
        case Path::Kind::StoreKey:
            return store_key_value(world, path.key);
        case Path::Kind::Log:
            return log_value(world);
    }
    // Every kind returns from the switch, so this serves only a value outside the enum. A newly
    // added kind would also end up here as null until it gets a case.
    return Value::null();
}

}  // namespace rf::app
