#pragma once
// Paths into the world state as scripts write them (`fps`, `unit[3].hp`, `count(unit.team==1)`,
// `store["gold"]`, `sound.effects`, ...). A path is compiled once when the script is read
// (paths.cpp), so a bad path is reported with its line and evaluating it later (probes.cpp)
// needs no parsing; `set` assigns through one (assign.cpp).

#include <string>
#include <string_view>

#include "app/runner/fields.h"
#include "app/runner/value.h"

namespace rf {
struct Main;
}
namespace rf::platform {
class HeadlessAudio;
class HeadlessLog;
}  // namespace rf::platform

namespace rf::app {

// What a path reads from besides the world itself: the recorders of the headless backend.
// Either may be null, and then `sound` and `log` evaluate to null.
struct World {
    Main& m;
    const platform::HeadlessAudio* audio = nullptr;
    const platform::HeadlessLog* log = nullptr;
};

struct Path {
    enum class Kind {
        Data,    // a field, a list element, a whole record, script or pool
        Count,   // count(POOL) or count(POOL.FIELD==VALUE)
        Planes,  // the display list drawn in the step
        Scene,   // what the platform shows
        Sound,   // music, looping and the effects of the step
        SoundMusic,
        SoundLooping,
        SoundEffects,
        Store,     // every key
        StoreKey,  // one key, null when absent
        Log,       // the lines logged in the step
    };
    Kind kind = Kind::Data;
    std::string text;  // as written

    // Data and Count. The base is the world, a scene script or one record of a pool (or, with
    // record -1, the whole pool).
    const SceneScript* script = nullptr;
    const Pool* pool = nullptr;
    int record = -1;
    const Field* field = nullptr;  // null: the whole base
    int element = -1;              // an element of a list field, -1 = the whole field

    Value count_value;  // Count with count_field: the value compared
    const Field* count_field = nullptr;

    std::string key;  // StoreKey
};

bool compile_path(std::string_view text, Path& out, std::string& error);
Value evaluate(const Path& path, const World& world);

// The record a data path reads or writes (the world, a scene script or a pool's record) and
// its type.
void* path_base(const Path& path, Main& m);
const RecordType& path_type(const Path& path);

// Whether `set PATH VALUE` can assign this value; says why not.
bool check_assign(const Path& path, const Value& value, std::string& error);
// Assigns a value that check_assign accepted; false when a list element or length does not
// match the list as it is now.
bool assign(const Path& path, const Value& value, Main& m, std::string& error);

}  // namespace rf::app
