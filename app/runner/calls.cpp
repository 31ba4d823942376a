/*
 * Holds the table of routines that a script can call by name, and checks a script's arguments
 * against it. find_routine turns a name into a table entry, prepare_args turns the script's values
 * into an array of CallArg, and the entry's run function reads that array. The adapter in calls.h
 * derives both the parameter kinds and run from each function's signature, so the table states
 * only function and name. run does not check its arguments, so prepare_args has to succeed before
 * it is called. The table is constant and nothing here keeps state between calls.
 */
#include "app/runner/calls.h"

#include <cmath>
#include <limits>

#include "game/battle/battle.h"
#include "game/core/helpers.h"
#include "game/step/pipeline.h"
#include "game/core/world.h"
#include "game/display/display.h"
#include "game/menus/menus.h"
#include "game/services/storage.h"

namespace rf::app {

namespace {

// Scene-script routines, called on the script next to the controller.
void play_sound(Main& m, std::string_view k) {
    m.sound.play_sound_text(k);
}
// The adapter accepts only free functions, with the world as an optional first parameter, so these
// wrappers forward to member functions of the objects in Main.
void ShowAd(Main& m) { m.ads.ShowAd(); }
void RequestVideo(Main& m) { m.ads.RequestVideo(); }
void ads_run(Main& m) { m.ads.ads_run(); }

// fire_add2 also has a brace-list overload for the game's own callers.
using FireAdd2 = void (*)(Main&, std::string_view, double, double, double, double, std::int32_t,
                          std::int32_t, std::span<const double>);

// Every routine a script can call. Add one line per routine; the adapter takes care of the
// arguments and the result.
const Routine kRoutines[] = {
    // Numeric and layout helpers.
    routine<&distancia>("distancia"),
    routine<&signo>("signo"),
    routine<&coord_to_grado>("coord_to_grado"),
    routine<&coord_to_gradoU>("coord_to_gradoU"),
    routine<&grade_to_coord>("grade_to_coord"),
    routine<&grade_to_coordU>("grade_to_coordU"),
    routine<&suma_grados>("suma_grados"),
    routine<&max2>("max2"),
    routine<&fuin_fuan>("fuin_fuan"),
    routine<&inte>("inte"),
    routine<&range>("range"),
    routine<&irn4>("irn4"),
    routine<&SCR>("SCR"),
    routine<&CUA>("CUA"),
    routine<&TXT4>("TXT4"),
    // Plane list and tweens.
    routine<&add_plane>("add_plane"),
    routine<&motion_add>("motion_add"),
    routine<&busca_motion_scl>("busca_motion_scl"),
    routine<&busca_motion_pos>("busca_motion_pos"),
    // Units.
    routine<&unit_add2>("unit_add2"),
    routine<&busca_speed>("busca_speed"),
    routine<&busca_size>("busca_size"),
    routine<&set_hp>("set_hp"),
    routine<&busca_bono_atk>("busca_bono_atk"),
    routine<&set_hpimpact>("set_hpimpact"),
    // Projectiles and coins.
    routine<static_cast<FireAdd2>(&fire_add2)>("fire_add2"),
    routine<&busca_arcomoveB>("busca_arcomoveB"),
    routine<&coin_add>("coin_add"),
    // The shop.
    routine<&busca_item>("busca_item"),
    // Stored progress.
    routine<&storage_int_get>("storage_int_get"),
    routine<&storage_str_get>("storage_str_get"),
    routine<&storage_int_set>("storage_int_set"),
    routine<&storage_str_set>("storage_str_set"),
    // Sound and the back key.
    routine<&play_sound>("play_sound"),
    routine<&onBackKeyDown>("onBackKeyDown"),
    // The score and the advertising script.
    routine<&score_run>("score_run"),
    routine<&ShowAd>("ShowAd"),
    routine<&RequestVideo>("RequestVideo"),
    routine<&ads_run>("ads_run"),
};

bool fits(ArgKind k, const Value& v) {
    switch (k) {
        case ArgKind::Real:
            return v.kind == Value::Kind::Number;
        case ArgKind::Int:
            return v.kind == Value::Kind::Number && std::trunc(v.number) == v.number &&
                   v.number >= std::numeric_limits<std::int32_t>::min() &&
                   v.number <= std::numeric_limits<std::int32_t>::max();
        case ArgKind::Bool:
            return v.kind == Value::Kind::Bool;
        case ArgKind::Text:
            return v.kind == Value::Kind::Text;
        case ArgKind::RealList:
            if (v.kind != Value::Kind::List) return false;
            // Every item must be a number; an empty list passes and reaches the routine as zero
            // reals.
            for (const Value& item : v.items)
                if (item.kind != Value::Kind::Number) return false;
            return true;
        case ArgKind::World:
            // The world is never written in a script. make_routine leaves it out of params, and a
            // value offered for it would be refused.
            return false;
    }
    return false;
}

}  // namespace

std::span<const Routine> routines() {
    // The table has static storage, so this span and the pointers from find_routine stay valid for
    // the whole run.
    return kRoutines;
}

// Compares the exact text, case included, in table order, and gives null for an unknown name,
// which the caller must test before using the result.
const Routine* find_routine(std::string_view name) {
    for (const Routine& r : kRoutines)
        if (name == r.name) return &r;
    return nullptr;
}

// The phrase completes the "must be ..." message of prepare_args, so it carries its own article.
const char* arg_word(ArgKind k) {
    switch (k) {
        case ArgKind::World:
            return "the world";
        case ArgKind::Real:
            return "a number";
        case ArgKind::Int:
            return "a whole number";
        case ArgKind::Bool:
            return "true or false";
        case ArgKind::Text:
            return "a text in double quotes";
        case ArgKind::RealList:
            return "a list of numbers";
    }
    return "?";
}

bool prepare_args(const Routine& r, const std::vector<Value>& given, std::vector<CallArg>& out,
                  std::string& error) {
    // The counts must agree before anything else, because the loop below uses one index for both
    // given and r.params.
    if (given.size() != r.params.size()) {
        error = std::string(r.name) + " takes " + std::to_string(r.params.size()) + " argument" +
                (r.params.size() == 1 ? "" : "s") + ", not " + std::to_string(given.size());
        return false;
    }
    // Earlier contents are discarded, so one vector can serve several calls. If a later argument
    // is refused, out keeps the ones converted before it and must not be passed to run.
    out.clear();
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (!fits(r.params[i], given[i])) {
            // Arguments are numbered from 1 in the message, so index 0 is reported as argument 1.
            error = std::string(r.name) + ": argument " + std::to_string(i + 1) + " must be " +
                    arg_word(r.params[i]) + ", not " + to_json(given[i]);
            return false;
        }
        CallArg a;
        a.value = given[i];
        // Numbers inside a list are spread over separate Value items, while a routine wants
        // adjacent doubles, so they are copied into reals. A span parameter points straight into
        // that vector, so the CallArg must outlive the call.
        if (r.params[i] == ArgKind::RealList)
            for (const Value& item : given[i].items) a.reals.push_back(item.number);
        out.push_back(std::move(a));
    }
    return true;
}

}  // namespace rf::app
