#pragma once
// A closed terminal (SIGHUP) ends a window's game as SIGTERM and SIGINT do. The signal only
// raises a flag; the loop that polls the window's events takes it and quits as for any other
// request to close, so that the window's size and the kept saves are written on the way out.

namespace rf::app {

// From now on SIGHUP raises the flag instead of ending the process at once.
void catch_hangup();

// Whether SIGHUP came since the last call.
bool take_hangup();

}  // namespace rf::app
