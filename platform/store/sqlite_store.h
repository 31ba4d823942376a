#pragma once
// The progress store on SQLite: every set is its own durable transaction.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace rf::platform {

// Opens (or creates) the store file. A file that cannot be opened or is damaged is moved
// aside (never deleted) and a fresh store is made in its place. What happened is told once,
// to the log, or to stderr when there is none; so is the first of a run of failed saves.
// Returns null only if no store can be made at that path at all.
std::unique_ptr<KeyValueStore> open_sqlite_store(const std::string& file, Log* log);

}  // namespace rf::platform
