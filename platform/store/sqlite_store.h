#pragma once
// The progress store on SQLite: every set is its own durable transaction.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace rf::platform {

// Opens (or creates) the store file, which this process then owns until the store goes: a
// second copy of the game on the same file is refused (in_use tells it apart from the other
// refusals). Only a file that is damaged or not a store of ours is moved aside (never deleted)
// and a fresh store made in its place. A sound store this run may not write (a full disk, a
// read-only or unreadable file, another program's lock) is left as it is: reads give what could
// be read, and saves are made once the file takes them. What happened is told once, to the log,
// or to stderr when there is none; so is the first of a run of failed saves.
// Returns null when no store can be had at that path: something other than a file stands
// there, its folder cannot be made, or another copy of the game owns it.
std::unique_ptr<KeyValueStore> open_sqlite_store(const std::string& file, Log* log,
                                                 bool* in_use = nullptr);

}  // namespace rf::platform
