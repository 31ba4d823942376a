#pragma once
// What must hold after every step of any game, whatever was played: the soak checks these after
// each of its millions of steps. Each check returns true when all holds; otherwise false with
// the first thing that does not in why. Nothing is allocated while all holds.

#include <string>

namespace rf {
struct Main;
}
namespace rf::platform {
class KeyValueStore;
class Scene;
}  // namespace rf::platform

namespace rf::app {

// The world after a step: every pool record's slot references within their pools, no number
// that is not finite in any field of the world or of a record in use, the slots no pool hands
// out left free, the result register, counts and caps within their pools, flags with the
// values they can take, the display list and the scene within their slots.
bool check_world(Main& m, std::string& why);

// The store once the stored progress has been loaded: exactly the fifteen keys of a first
// start, each of its form and range, and what the world holds of them (the purse, the owned
// and equipped items) the same as what is stored.
bool check_store(Main& m, platform::KeyValueStore& store, std::string& why);

}  // namespace rf::app
