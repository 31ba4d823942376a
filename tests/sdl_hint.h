#pragma once
// SDL hints for one test: set over anything in the environment (an SDL_VIDEODRIVER or
// SDL_AUDIODRIVER there beats a hint of normal priority) and reset when the test is done, so
// that nothing a test chose carries over into the next one in the same process.

#include <SDL.h>

#include <string>

namespace rf::test {

inline std::string hint_text(const char* name) {
    const char* value = SDL_GetHint(name);
    return value != nullptr ? value : "";
}

class ScopedHint {
public:
    ScopedHint(const char* name, const char* value) : name_(name) {
        SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE);
    }
    ~ScopedHint() { SDL_ResetHint(name_); }
    ScopedHint(const ScopedHint&) = delete;
    ScopedHint& operator=(const ScopedHint&) = delete;

private:
    const char* name_;
};

}  // namespace rf::test
