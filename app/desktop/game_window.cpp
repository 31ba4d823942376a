#include "app/desktop/game_window.h"

#include <algorithm>
#include <cstdio>

#include "app/layer/overlay.h"

namespace rf::app {

namespace {

// A saved place is used only while the window's top middle lies on a display: a screen that
// was unplugged since must not keep the window out of sight.
bool on_some_display(const WindowSettings& s) {
    const SDL_Point top{s.x + s.width / 2, s.y + 8};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(d, &r) == 0 && SDL_PointInRect(&top, &r)) return true;
    }
    return false;
}

bool is_fullscreen(SDL_Window* w) {
    return (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

}  // namespace

GameWindow::~GameWindow() {
    particles_.reset();
    scene_.reset();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool GameWindow::open(const Options& options, const std::string& settings_file,
                      const platform::FileResources& files, std::string& error) {
    settings_file_ = settings_file;
    std::string unread;
    settings_ = read_window_settings(settings_file, &unread);
    if (!unread.empty())
        std::fprintf(stderr, "rushfield: the window settings '%s' are not read (%s): the window "
                     "opens at its default size\n", settings_file.c_str(), unread.c_str());
    if (options.window_width > 0) {
        settings_.width = options.window_width;
        settings_.height = options.window_height;
    }
    if (options.fullscreen) settings_.fullscreen = true;

    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int w = settings_.width, h = settings_.height;
    if (settings_.has_position && on_some_display(settings_)) {
        x = settings_.x;
        y = settings_.y;
    } else {
        settings_.has_position = false;
    }
    // A window larger than the screen it opens on is shrunk to fit, keeping its aspect.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        !settings_.has_position && (w > usable.w || h > usable.h)) {
        const double k = std::min(static_cast<double>(usable.w) / w,
                                  static_cast<double>(usable.h) / h);
        w = std::max(kMinWindowSide, static_cast<int>(w * k));
        h = std::max(kMinWindowSide, static_cast<int>(h * k));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Rushfield", x, y, w, h, flags);
    if (window_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    // The view keeps its aspect at any window size: bars fill the rest. The renderer draws at
    // the window's own pixels, which a high-density screen has more of than points.
    SDL_RenderSetLogicalSize(renderer_, platform::kViewWidth, platform::kViewHeight);
    scene_ = std::make_unique<platform::SceneRenderer>();
    particles_ = std::make_unique<platform::ParticleDrawer>();
    failed_on_files_ = false;
    if (!scene_->init(renderer_, files, error)) {
        failed_on_files_ = true;
        return false;
    }
    scene_->set_effect_drawer(particles_.get());
    // The key hint lies under the advert's card, which covers the whole game.
    layers_.under_cards = [this](SDL_Renderer* r, platform::TextCache&) {
        if (key_hint_ && !paused_) draw_key_hint(r, *scene_);
    };
    scene_->set_overlay_drawer(&layers_);
    if (!settings_.fullscreen) remember_geometry();
    return true;
}

void GameWindow::remember_geometry() {
    if (window_ == nullptr || is_fullscreen(window_)) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) return;
    SDL_GetWindowSize(window_, &settings_.width, &settings_.height);
    SDL_GetWindowPosition(window_, &settings_.x, &settings_.y);
    settings_.has_position = true;
}

void GameWindow::save_settings() {
    if (window_ == nullptr || settings_file_.empty()) return;
    remember_geometry();
    settings_.fullscreen = is_fullscreen(window_);
    std::string error;
    if (!write_window_settings(settings_file_, settings_, error) && !reported_save_error_) {
        std::fprintf(stderr, "rushfield: the window's place is not kept: %s\n", error.c_str());
        reported_save_error_ = true;
    }
}

GameWindow::Outcome GameWindow::pause() {
    if (paused_) return Outcome::Taken;
    paused_ = true;
    return Outcome::Paused;
}

GameWindow::Outcome GameWindow::resume() {
    if (!paused_ || background_) return Outcome::Taken;
    paused_ = false;
    return Outcome::Resumed;
}

GameWindow::Outcome GameWindow::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return Outcome::Closed;
        case SDL_APP_WILLENTERBACKGROUND:
            // The system may end the app from here on without a word: keep what is worth it.
            background_ = true;
            save_settings();
            return pause();
        case SDL_APP_DIDENTERFOREGROUND:
            // Back on the screen, still paused: the player says when to play on.
            background_ = false;
            return Outcome::Taken;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: {
                    Outcome o = pause();
                    save_settings();
                    return o == Outcome::Paused ? o : Outcome::Pass;
                }
                case SDL_WINDOWEVENT_MOVED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    remember_geometry();
                    break;
                default:
                    break;
            }
            // The input still needs to hear of the focus coming and going.
            return Outcome::Pass;
        case SDL_KEYDOWN:
            if (e.key.repeat != 0) return paused_ ? Outcome::Taken : Outcome::Pass;
            if (e.key.keysym.sym == SDLK_F11) {
                SDL_SetWindowFullscreen(window_, is_fullscreen(window_) ? 0
                                                                        : SDL_WINDOW_FULLSCREEN_DESKTOP);
                return Outcome::Taken;
            }
            if (e.key.keysym.sym == SDLK_p) return paused_ ? resume() : pause();
            // While paused, the back key and Space play on too; other keys do nothing.
            if (paused_) {
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK || k == SDLK_SPACE)
                    return resume();
                return Outcome::Taken;
            }
            return Outcome::Pass;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            return paused_ ? resume() : Outcome::Pass;
        default:
            return paused_ ? Outcome::Taken : Outcome::Pass;
    }
}

void GameWindow::present(const platform::Scene& scene, bool key_hint) {
    if (background_) return;
    key_hint_ = key_hint;
    scene_->draw(scene);
    if (paused_) draw_pause_card(renderer_, *scene_);
    SDL_RenderPresent(renderer_);
}

}  // namespace rf::app
