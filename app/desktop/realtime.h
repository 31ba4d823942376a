#pragma once
// The real-time game in a window on SDL: input once per rendered frame, fixed steps from the
// clock through the host, rendering, sound. It runs one frame at a time, so each target drives
// it its own way: the desktop in a loop (desktop.cpp). The page, whose canvas the page itself
// sizes and which has no window to remember or pause, has a driver of its own
// (app/web/web_main.cpp).

#include <iosfwd>
#include <memory>
#include <string>

union SDL_Event;

#include "app/options.h"

namespace rf::app {

class Host;
class Attract;
class LayerWatch;

class RealtimeGame {
public:
    RealtimeGame();
    ~RealtimeGame();
    RealtimeGame(const RealtimeGame&) = delete;
    RealtimeGame& operator=(const RealtimeGame&) = delete;

    // Opens the audio device, the store, the game and then its window; SDL's video must be
    // started. Returns kExitOk, or the exit status after printing why it cannot run.
    int open(const Options& options);

    // One rendered frame: the frame's events, the host's turn for the time since the last
    // frame, the drawing and the present. False once the game has quit or the window closed.
    bool frame();

    // The game it runs, whether it is paused and the attract mode over it (for tests).
    Host& host();
    bool paused() const;
    Attract* attract();
    // What the player's layer follows of the steps (for tests).
    LayerWatch& layer_watch();

    // Offers what the disk could not take yet to it again; done at the close, in the
    // background and every kStoreRetrySeconds while something waits.
    void flush_store();
    static constexpr double kStoreRetrySeconds = 5;

    // Ends the --record file once the game has ended: false with a message naming it when any
    // of it could not be written. Otherwise it is ended as the game closes.
    bool end_recording(std::string& error);

private:
    static int on_background(void* self, SDL_Event* e);
    unsigned long thread_ = 0;  // the game's thread: the store is only touched on it
    struct Parts;
    std::unique_ptr<Parts> p_;
};

// Prints that no window can be opened, in a player's words, and with verbose the video
// driver's reason; returns kExitEnvironment.
int no_display(const char* why, bool verbose);

// The asset folder, also when started from another folder; the progress store's file.
std::string asset_folder(const Options& o);
std::string store_file(const Options& o);
// The progress store's file, and what to tell the player when it is not in the user's data
// folder because there is none ("" when it is, or when --store names it). window.txt goes
// beside it.
struct StorePlace {
    std::string file;
    std::string note;
};
StorePlace store_place(const Options& o);

// Replays options.script in a window, in real time, with sound: probes print as in a headless
// run. SDL's video must be started.
int replay_in_window(const Options& options, std::ostream& out, std::ostream& err);

// The desktop's driver: starts SDL's video, runs frames until the game quits or the window
// closes; returns the process exit status.
int run_realtime(const Options& options);

}  // namespace rf::app
