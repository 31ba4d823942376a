#pragma once
// The headless runner: the game without a window, driven by a script, as fast as it goes.

#include <iosfwd>
#include <string>
#include <string_view>

#include "app/exit_codes.h"
#include "app/options.h"

namespace rf::platform {
class FileResources;
class MixerAudio;
class Scene;
}  // namespace rf::platform

namespace rf {
struct Main;
}

namespace rf::app {

class LayerWatch;

// A window that shows a scripted run as it plays, in real time: the desktop's --script. The
// script is the input; the window keeps only its own keys (pause, full screen) and its close.
class ScriptView {
public:
    virtual ~ScriptView() = default;
    // The sound device the run plays on, or null for a silent run; asked before start-up.
    virtual platform::MixerAudio* audio() = 0;
    // Opens the window over the run's sheets, once the game has started; false with a message.
    virtual bool open(const platform::FileResources& files, std::string& error) = 0;
    // Shows a frame of the run.
    virtual void show(const platform::Scene& scene) = 0;
    // Waits until the next step is due, keeping the window alive meanwhile (paused, resized);
    // false once the player has closed it.
    virtual bool wait_for_step() = 0;
    // Draws the player's layer over the run's frames from this world and watch; none: the
    // frames as the game alone draws them. Said once the window is open.
    virtual void show_layer(const Main& m, const LayerWatch* watch) {
        (void)m;
        (void)watch;
    }
};

// Runs --headless or --offscreen with the script named in options (or none). Dumps and call
// results go to out, failures and "quit at step N" to err. Returns the exit status.
int run_headless(const Options& options, std::ostream& out, std::ostream& err);

// The script of options.script (or none) shown in a view as it plays.
int run_in_view(const Options& options, ScriptView& view, std::ostream& out, std::ostream& err);

// The same with the script's text given; name is used in messages about its lines.
int run_script(const Options& options, std::string_view script, std::string_view name,
               std::ostream& out, std::ostream& err);

}  // namespace rf::app
