#pragma once
// The window the game shows in, for play and for replays: its size, place and full screen kept
// across runs, F11 for full screen, high-density screens drawn at their own pixels, and the
// pause: P, the window losing the focus or the app going to the background stops the game
// until P, a click or a tap plays on (that press is the pause's own: it never reaches the
// game). SDL's video must be started.

#include <SDL.h>

#include <memory>
#include <string>

#include "app/options.h"
#include "app/layer/player_layer_draw.h"
#include "app/desktop/window_settings.h"
#include "platform/assets.h"
#include "platform/scene.h"
#include "platform/sdl/particle_drawer.h"
#include "platform/sdl/renderer.h"

namespace rf::app {

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window as the settings file (or, before it, --window and --fullscreen) says,
    // with a renderer over the sheets the resources know. False with a message.
    bool open(const Options& options, const std::string& settings_file,
              const platform::FileResources& files, std::string& error);

    // What an event meant to the window.
    enum class Outcome {
        Pass,     // not the window's: the game's input may take it
        Taken,    // the window's own (F11, P, anything while paused)
        Paused,   // the game is paused from now on
        Resumed,  // the game plays on from now on
        Closed,   // the player closed the window
    };
    Outcome handle(const SDL_Event& e);

    bool paused() const { return paused_; }
    // In the background there is nothing to draw on.
    bool hidden() const { return background_; }

    // Draws the scene, the layers over it (the player's layer, when asked the key hint, and
    // the advert's card) and the pause card while paused, on top of all; presents.
    void present(const platform::Scene& scene, bool key_hint);

    // What is drawn over the scene: the front end says from which world and with which card.
    FrontLayers& layers() { return layers_; }
    // The settings as they will be written (the front end keeps its own lines up to date).
    WindowSettings& settings() { return settings_; }

    // Writes the settings file; a failure is said once on stderr.
    void save_settings();

    SDL_Window* window() const { return window_; }
    // The renderer of the scene, once open: for its log and the advert card drawn over it.
    platform::SceneRenderer& scene_renderer() { return *scene_; }
    // Whether the last open failed on a file of the game (the font, a sheet) rather than on
    // the display.
    bool failed_on_files() const { return failed_on_files_; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    Outcome pause();
    Outcome resume();
    void remember_geometry();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // Textures go before the renderer: these are destroyed first (see the destructor).
    std::unique_ptr<platform::SceneRenderer> scene_;
    bool failed_on_files_ = false;
    std::unique_ptr<platform::ParticleDrawer> particles_;
    FrontLayers layers_;
    bool key_hint_ = false;
    std::string settings_file_;
    WindowSettings settings_;
    bool paused_ = false;
    bool background_ = false;
    bool reported_save_error_ = false;
};

}  // namespace rf::app
