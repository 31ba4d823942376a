#pragma once
// A reflection table of the world state: every field of Main, of the scene scripts and of each
// pool record, by name, with what it holds. The script runner reads and writes the world through
// it; the tables themselves are plain lists in fields.cpp.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene.h"

namespace rf {
struct Main;
}

namespace rf::app {

enum class FieldKind {
    Real,      // double
    Int,       // std::int32_t (also scene handles)
    Bool,      // bool
    Text,      // std::string
    RealList,  // a fixed-length list of doubles (std::array or std::vector)
    IntList,   // a fixed-length list of std::int32_t
    TextList,  // std::vector<std::string>
    Frames,    // std::vector<SpriteFrame>, read-only
};

// What a field's value indexes, when it is an index: `set` gives it only values inside what it
// indexes. A fixed range is checked when the line is read; a range that is known only while the
// game runs (the scene's objects, a sheet's frames) when the line is applied.
enum class Indexes : unsigned char {
    Nothing,         // not an index
    Slots,           // a whole number from lo to hi: a pool slot, a variant, or a number the
                     // game keeps inside such a range and counts on (a drawing order)
    Clip,            // a sound clip of the sound script, from lo (-1: none)
    SceneSprite,     // a sprite object of the scene, from lo (-1: none)
    SceneLabel,      // a text label of the scene, from lo (-1: none)
    SceneEffect,     // a particle effect object of the scene, from lo (-1: none)
    EffectTemplate,  // one of the scene's effect templates, from lo (-1: none)
    SlotSprite,      // a display slot's sprite object: -1 only while its objects are to be made
    SlotLabel,       // a display slot's label: the same
    SlotUpload,      // a display slot's upload: only "on" while its objects are not made
    SheetFrame,      // a frame of the sheet that the record's text field `of` names
};

struct Bounds {
    Indexes what = Indexes::Nothing;
    int lo = 0;
    int hi = 0;                 // Slots: the greatest value
    const char* of = nullptr;   // Slots: what the number picks ("a unit slot"); SheetFrame: the
                                // field that names the sheet
};

constexpr Bounds slots(int lo, int hi, const char* of) { return {Indexes::Slots, lo, hi, of}; }
constexpr Bounds scene(Indexes what, int lo) { return {what, lo, 0, nullptr}; }
constexpr Bounds frame_of(const char* sheet_field) {
    return {Indexes::SheetFrame, 0, 0, sheet_field};
}

struct Field {
    const char* name;
    FieldKind kind;
    void* (*at)(void* record);                      // the member itself
    std::span<double> (*reals)(void* record);       // RealList only
    std::span<std::int32_t> (*ints)(void* record);  // IntList only
    Bounds bounds{};                                // what the value indexes, if anything
};

// A record type or a scene script: its fields in declaration order.
struct RecordType {
    const char* name;
    std::span<const Field> fields;
};

// One of the world's pools.
struct Pool {
    const char* name;
    const RecordType* type;
    int size;
    void* (*at)(Main& m, int index);
    bool (*in_use)(const void* record);  // `o` is "on" (the catalogue: the entry is filled)
};

// One of the scene scripts next to the controller.
struct SceneScript {
    const char* name;  // "ads_cs", "sound_cs", "function_cs"
    const RecordType* type;
    void* (*at)(Main& m);
};

const RecordType& main_type();
std::span<const Pool> pools();
std::span<const SceneScript> scene_scripts();

const Field* find_field(const RecordType& type, std::string_view name);
const Pool* find_pool(std::string_view name);
const SceneScript* find_scene_script(std::string_view name);

// --- how the tables are made -------------------------------------------------------------

namespace detail {
template <class T>
struct member_traits;
template <class R, class M>
struct member_traits<M R::*> {
    using record = R;
    using type = M;
};

// Not constant expressions: named in make_field where a row is wrong.
inline void an_index_is_a_number() {}
inline void an_index_counts_from_0_or_minus_1() {}

template <auto P>
void* member_at(void* r) {
    using R = typename member_traits<decltype(P)>::record;
    return &(static_cast<R*>(r)->*P);
}

template <auto P>
std::span<double> reals_at(void* r) {
    using R = typename member_traits<decltype(P)>::record;
    auto& v = static_cast<R*>(r)->*P;
    return {v.data(), v.size()};
}

template <auto P>
std::span<std::int32_t> ints_at(void* r) {
    using R = typename member_traits<decltype(P)>::record;
    auto& v = static_cast<R*>(r)->*P;
    return {v.data(), v.size()};
}
}  // namespace detail

template <auto P>
constexpr Field make_field(const char* name, Bounds bounds = {}) {
    using M = typename detail::member_traits<decltype(P)>::type;
    Field f{name, FieldKind::Real, &detail::member_at<P>, nullptr, nullptr, bounds};
    if constexpr (std::is_same_v<M, double>) {
        f.kind = FieldKind::Real;
    } else if constexpr (std::is_same_v<M, std::int32_t>) {
        f.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<M, bool>) {
        f.kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<M, std::string>) {
        f.kind = FieldKind::Text;
    } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
        f.kind = FieldKind::TextList;
    } else if constexpr (std::is_same_v<M, std::vector<platform::SpriteFrame>>) {
        f.kind = FieldKind::Frames;
    } else if constexpr (std::is_same_v<typename M::value_type, double>) {
        f.kind = FieldKind::RealList;
        f.reals = &detail::reals_at<P>;
    } else if constexpr (std::is_same_v<typename M::value_type, std::int32_t>) {
        f.kind = FieldKind::IntList;
        f.ints = &detail::ints_at<P>;
    } else {
        static_assert(sizeof(M) == 0, "a field of a type the runner cannot show");
    }
    // A row of a table that breaks these stops the build: the call is no constant expression.
    if (bounds.what != Indexes::Nothing && !std::is_same_v<M, std::int32_t> &&
        !std::is_same_v<M, double> && !(bounds.what == Indexes::SlotUpload &&
                                         std::is_same_v<M, std::string>))
        detail::an_index_is_a_number();
    if (bounds.lo != 0 && bounds.lo != -1) detail::an_index_counts_from_0_or_minus_1();
    return f;
}

}  // namespace rf::app

// One line of a field table: RF_FIELD(class8_unit, hp); a field that indexes something says
// what: RF_INDEX(class8_unit, victim, slots(-1, kUnits - 1, "a unit slot")).
#define RF_FIELD(Record, member) ::rf::app::make_field<&Record::member>(#member)
#define RF_INDEX(Record, member, bounds) ::rf::app::make_field<&Record::member>(#member, bounds)
