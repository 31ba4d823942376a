#pragma once
// The exit statuses of the rushfield executable, one name each.

namespace rf::app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitExpectFailed = 1;  // an expect failed or was left unchecked
inline constexpr int kExitBadInput = 2;      // a bad argument or script line
inline constexpr int kExitEnvironment = 3;   // an asset, the store, the display or the renderer
                                             // could not be set up

}  // namespace rf::app
