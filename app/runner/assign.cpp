// `set PATH VALUE`: which values a path takes, and writing them into the world.
#include <cmath>
#include <cstdint>
#include <string>

#include "app/runner/field_values.h"
#include "app/runner/paths.h"
#include "game/core/startup.h"
#include "game/core/world.h"
#include "game/services/sound.h"

namespace rf::app {

namespace {

// Writes v through p with a cast chosen by kind alone, so p must point at a field of exactly that
// type. Only the member of v that matches the kind is read. The integer cast relies on
// check_assign having passed the value first: fits lets through whole numbers within 32 bits, and
// converting a double outside that range is undefined.
void assign_scalar(FieldKind kind, void* p, const Value& v) {
    switch (kind) {
        case FieldKind::Real:
            *static_cast<double*>(p) = v.number;
            break;
        case FieldKind::Int:
            *static_cast<std::int32_t*>(p) = static_cast<std::int32_t>(v.number);
            break;
        case FieldKind::Bool:
            *static_cast<bool*>(p) = v.boolean;
            break;
        case FieldKind::Text:
            *static_cast<std::string*>(p) = v.text;
            break;
        // List kinds write nothing here; assign handles them before it falls back to this
        // function.
        default:
            break;
    }
}

// --- indices ---------------------------------------------------------------------------------

// "from 0 to 99 or -1 for none": the values an index from lo (0, or -1 for none) takes among n.
std::string range_text(int lo, std::size_t n) {
    // An empty range needs its own wording, because n is unsigned and n - 1 would wrap to a huge
    // number when n is 0.
    if (n == 0) return lo < 0 ? "-1 for none only (there is none)" : "nothing (there is none)";
    std::string s = "from 0 to " + std::to_string(n - 1);
    if (lo < 0) s += " or -1 for none";
    return s;
}

// True when v is a whole number with lo <= v < n. With lo -1 and n 3 it accepts -1, 0, 1 and 2,
// and refuses 3 and 1.5. With n 0 only -1 can pass, and only if lo allows it. n is converted to
// double so that -1 is not compared as an unsigned number; NaN fails the first test.
bool whole_in(double v, int lo, std::size_t n) {
    return std::trunc(v) == v && v >= lo && v < static_cast<double>(n);
}

// Fills error and always returns false, so a check can refuse and leave in one return statement.
bool refuse(const Path& path, const std::string& takes, const Value& value, std::string& error) {
    error = "'" + path.text + "' takes " + takes + ", not " + to_json(value);
    return false;
}

// The text of a sibling field of the record being set.
const std::string& text_of(const Path& path, void* base, const char* name) {
    // The found field is used without a null test and cast without a kind test: name must be a
    // text field of the path's record type. int_of has the same rule for 32-bit integer fields.
    return *static_cast<const std::string*>(find_field(path_type(path), name)->at(base));
}
std::int32_t int_of(const Path& path, void* base, const char* name) {
    return *static_cast<const std::int32_t*>(find_field(path_type(path), name)->at(base));
}

// How many objects of the wanted sort the scene holds at this moment. Without a scene the count is
// 0, so whole_in then accepts nothing but a permitted -1. Slot and scene variants share a count
// because both index the same scene lists.
std::size_t scene_count(const Main& m, Indexes what) {
    if (m.pf.scene == nullptr) return 0;
    const platform::Scene& scene = *m.pf.scene;
    switch (what) {
        case Indexes::SceneSprite:
        case Indexes::SlotSprite:
            return scene.sprites().size();
        case Indexes::SceneLabel:
        case Indexes::SlotLabel:
            return scene.labels().size();
        case Indexes::SceneEffect:
            return scene.effects().size();
        case Indexes::EffectTemplate:
            return static_cast<std::size_t>(scene.effect_template_count());
        default:
            return 0;
    }
}

const char* scene_items(Indexes what) {
    switch (what) {
        case Indexes::SceneSprite:
        case Indexes::SlotSprite:
            return "a sprite object of the scene";
        case Indexes::SceneLabel:
        case Indexes::SlotLabel:
            return "a text label of the scene";
        case Indexes::SceneEffect:
            return "a particle effect of the scene";
        default:
            return "an effect template of the scene";
    }
}

// The indices whose range is fixed: checked when the line is read.
bool check_fixed_index(const Path& path, const Value& value, std::string& error) {
    const Bounds& b = path.field->bounds;
    switch (b.what) {
        case Indexes::Slots: {
            // b.hi is the last valid index, while whole_in and range_text take a count, hence the
            // 1 added: hi 99 gives n 100, so 99 passes and 100 is refused.
            const std::size_t n = static_cast<std::size_t>(b.hi + 1);
            if (whole_in(value.number, b.lo, n)) return true;
            return refuse(path, std::string(b.of) + " " + range_text(b.lo, n), value, error);
        }
        case Indexes::Clip: {
            const std::size_t n = sound_clip_paths().size();
            if (whole_in(value.number, b.lo, n)) return true;
            return refuse(path, "a sound clip " + range_text(b.lo, n), value, error);
        }
        // Every other kind of bound passes here; those that depend on the running world are left
        // to check_running_index.
        default:
            return true;
    }
}

// The indices whose range is known only while the game runs: checked when the line is applied.
bool check_running_index(const Path& path, const Value& value, Main& m, std::string& error) {
    const Bounds& b = path.field->bounds;
    void* base = path_base(path, m);
    switch (b.what) {
        case Indexes::SceneSprite:
        case Indexes::SceneLabel:
        case Indexes::SceneEffect:
        case Indexes::EffectTemplate: {
            const std::size_t n = scene_count(m, b.what);
            if (whole_in(value.number, b.lo, n)) return true;
            return refuse(path, std::string(scene_items(b.what)) + " " + range_text(b.lo, n),
                          value, error);
        }
        case Indexes::SlotSprite:
        case Indexes::SlotLabel: {
            // A slot shows or hides its objects every step once they are made; until then
            // (upload "on") it has none, and -1 says so.
            const std::size_t n = scene_count(m, b.what);
            // The slot's own upload text decides whether -1 is allowed. With three sprites in the
            // scene, an unmade slot takes -1 to 2 and a made one 0 to 2.
            const bool unmade = text_of(path, base, "upload") == "on";
            if (whole_in(value.number, unmade ? -1 : 0, n)) return true;
            // The range is worded from 0 even for an unmade slot, because the ending added below
            // explains -1 in terms of the slot's state.
            std::string takes = std::string(scene_items(b.what)) + " " + range_text(0, n);
            if (!unmade) takes += " (the slot's objects are made: its upload is not \"on\")";
            else takes += " or -1 while its objects are still to be made";
            return refuse(path, takes, value, error);
        }
        case Indexes::SlotUpload: {
            // Any text other than "on" marks the slot's objects as made, so GO and TXT must both
            // already index existing objects. A script therefore has to set those two before it
            // changes upload: with GO 2, TXT -1 and three sprites the change is refused because of
            // TXT.
            if (value.text == "on") return true;
            const std::int32_t go = int_of(path, base, "GO");
            const std::int32_t txt = int_of(path, base, "TXT");
            if (whole_in(go, 0, scene_count(m, Indexes::SlotSprite)) &&
                whole_in(txt, 0, scene_count(m, Indexes::SlotLabel)))
                return true;
            return refuse(path,
                          "only \"on\" while the slot has no sprite object and label of the "
                          "scene (GO " + std::to_string(go) + ", TXT " + std::to_string(txt) +
                              ")",
                          value, error);
        }
        case Indexes::SheetFrame: {
            // Here b.of names the sibling text field that holds the sheet's name, so the valid
            // range follows whatever that field says now. Set the name before the frame, or the
            // frame is checked against the previous sheet.
            const std::string& nick = text_of(path, base, b.of);
            const int sheet = find_sprite(m, nick);
            // With no sheet of that name there is no frame count to compare with, so only negative
            // numbers are refused.
            if (sheet < 0) {
                if (value.number >= 0) return true;
                return refuse(path, "a frame from 0 (its " + std::string(b.of) + " '" + nick +
                                        "' names no sheet)",
                              value, error);
            }
            const std::size_t n = m.sprite[static_cast<std::size_t>(sheet)].sprite.size();
            // The lower limit is 0 whatever b.lo says: a sheet of four frames takes 0 to 3.
            if (whole_in(value.number, 0, n)) return true;
            return refuse(path, "a frame of '" + nick + "' " + range_text(0, n), value, error);
        }
        default:
            return true;
    }
}

}  // namespace

// The part of the check that needs no world, so it can run before the game does. Passing it is a
// precondition of assign, which uses path.field and the value's members without testing them
// again.
bool check_assign(const Path& path, const Value& value, std::string& error) {
    if (path.kind != Path::Kind::Data || path.field == nullptr) {
        error = "only a field or a list element can be set, not '" + path.text + "'";
        return false;
    }
    // An element is judged by what its list holds: one entry of a RealList must be a number, while
    // the whole field needs a list. Frames stay Frames in both cases and are refused next.
    FieldKind kind = path.element >= 0 ? element_kind(path.field->kind) : path.field->kind;
    if (kind == FieldKind::Frames) {
        error = "'" + path.text + "' cannot be set";
        return false;
    }
    // This must precede the index check, which reads value.number without looking at the value's
    // kind.
    if (!fits(kind, value)) {
        error = "'" + path.text + "' is " + kind_word(kind) + ", it cannot take " + to_json(value);
        return false;
    }
    // Index bounds are applied to whole fields only; for an element the kind test is the last one
    // here, and assign checks its position.
    return path.element >= 0 || check_fixed_index(path, value, error);
}

// Writes a value that check_assign has accepted. Each refusal comes before the first write, so
// when this returns false with error filled, the field has not been changed here. A negative
// path.element means the whole field.
bool assign(const Path& path, const Value& value, Main& m, std::string& error) {
    void* base = path_base(path, m);
    const Field& f = *path.field;
    std::size_t n = is_list(f.kind) ? list_size(f, base) : 0;
    if (path.element >= 0) {
        std::size_t i = static_cast<std::size_t>(path.element);
        // The length is known only from the live world, so the position is tested now: a list of
        // five takes elements 0 to 4. For a field that is not a list n is 0, and every element is
        // refused.
        if (i >= n) {
            error = "'" + path.text + "': the list has " + std::to_string(n) + " elements";
            return false;
        }
        switch (f.kind) {
            case FieldKind::RealList:
                f.reals(base)[i] = value.number;
                break;
            case FieldKind::IntList:
                f.ints(base)[i] = static_cast<std::int32_t>(value.number);
                break;
            case FieldKind::TextList:
                (*static_cast<std::vector<std::string>*>(f.at(base)))[i] = value.text;
                break;
            default:
                break;
        }
        return true;
    }
    if (!check_running_index(path, value, m, error)) return false;
    // Lists of reals and integers keep their fixed length; a list of texts takes any length.
    if ((f.kind == FieldKind::RealList || f.kind == FieldKind::IntList) &&
        value.items.size() != n) {
        // Equal lengths are what allow the copy loops below to index value.items and the field
        // with the same i.
        error = "'" + path.text + "' holds " + std::to_string(n) + " elements, not " +
                std::to_string(value.items.size());
        return false;
    }
    switch (f.kind) {
        case FieldKind::RealList:
            for (std::size_t i = 0; i < n; ++i) f.reals(base)[i] = value.items[i].number;
            break;
        case FieldKind::IntList:
            for (std::size_t i = 0; i < n; ++i)
                f.ints(base)[i] = static_cast<std::int32_t>(value.items[i].number);
            break;
        case FieldKind::TextList: {
            auto& v = *static_cast<std::vector<std::string>*>(f.at(base));
            // The old texts are dropped first, so the new list replaces them instead of being
            // appended; an empty list from the script leaves the field empty.
            v.clear();
            for (const Value& item : value.items) v.push_back(item.text);
            break;
        }
        default:
            assign_scalar(f.kind, f.at(base), value);
            break;
    }
    return true;
}

}  // namespace rf::app
