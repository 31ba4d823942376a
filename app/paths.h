#pragma once
// Paths into the world state as scripts write them (`fps`, `unit[3].hp`, `count(unit.team==1)`,
// `store["gold"]`, `sound.effects`, ...), the values they evaluate to, and those values as JSON.
// A path is compiled once when the script is read, so a bad path is reported with its line and
// evaluating it later needs no parsing.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/fields.h"

namespace rf {
struct Main;
}
namespace rf::platform {
class HeadlessAudio;
class HeadlessLog;
}  // namespace rf::platform

namespace rf::app {

// A JSON value: what a path evaluates to, and the literals scripts write.
struct Value {
    enum class Kind { Null, Bool, Number, Text, List, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    bool single = false;  // a single-precision number: printed in float's shortest form
    std::string text;
    std::vector<Value> items;
    struct Member;  // a key and its value; defined below, once Value is complete
    std::vector<Member> members;

    static Value null();
    static Value of_bool(bool b);
    static Value of_number(double d);
    static Value of_float(float f);
    static Value of_text(std::string_view s);
    static Value list();
    static Value object();
    Value& add(std::string key, Value v);  // appends a member of an object
};

// Defined out of the class so that clang does not need Value complete inside it.
struct Value::Member {
    std::string first;
    Value second;
};

inline Value Value::null() {
    return {};
}

// Deep equality; numbers compare as reals, so an integer field equals the same real.
bool operator==(const Value& a, const Value& b);
inline bool operator==(const Value::Member& a, const Value::Member& b) {
    return a.first == b.first && a.second == b.second;
}

void write_json(std::string& out, const Value& v);
void write_json_text(std::string& out, std::string_view s);
void write_json_number(std::string& out, double d);
std::string to_json(const Value& v);

// Parses a literal: a number, true, false, null, a text in double quotes (\" \\ \n \t escape)
// or a list of literals in brackets. The whole of text must be the literal.
bool parse_literal(std::string_view text, Value& out, std::string& error);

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

// Whether `set PATH VALUE` can assign this value; says why not.
bool check_assign(const Path& path, const Value& value, std::string& error);
// Assigns a value that check_assign accepted; false when a list element or length does not
// match the list as it is now.
bool assign(const Path& path, const Value& value, Main& m, std::string& error);

}  // namespace rf::app
