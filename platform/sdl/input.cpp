/*
 * Reduces SDL's mouse, finger and key events to one pointer and a back key. begin_frame clears the
 * press and release flags, handle folds in each event and notes which device moved the pointer
 * last, and end_frame works out the position for that device, so they must run in this order. A
 * mouse position is asked from SDL at the end of the frame, while a finger's is kept from its own
 * events.
 */
#include "platform/sdl/input.h"

#include "platform/sdl/renderer.h"

namespace rf::platform {

void window_to_world(SDL_Renderer* renderer, int wx, int wy, double& x, double& y) {
    auto lx = static_cast<float>(wx), ly = static_cast<float>(wy);
    // With no renderer the window coordinates are taken as view coordinates unchanged.
    if (renderer != nullptr) SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
    x = world_x_of(lx);
    y = world_y_of(ly);
}

void SdlInput::begin_frame() {
    went_down_ = false;
    went_up_ = false;
}

bool SdlInput::tap_at(double world_x, double world_y) {
    if (held_) return false;
    tap_ = true;
    tap_x_ = world_x;
    tap_y_ = world_y;
    return true;
}

void SdlInput::drop_pending() {
    // With held_ and finger_down_ cleared, the release of a button or finger that is still down is
    // later ignored rather than reported. The last position and its source stay.
    went_down_ = went_up_ = held_ = back_ = tap_ = false;
    finger_down_ = false;
}

void SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches; taking those too would handle one touch
            // twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            source_ = Source::Mouse;
            went_down_ = true;
            held_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            source_ = Source::Mouse;
            // A release counts only after a press that is still held, so none is reported after
            // drop_pending or a loss of focus.
            if (held_) went_up_ = true;
            held_ = false;
            break;
        case SDL_MOUSEMOTION:
            // While a finger is down, mouse motion must not switch the source, or the pointer
            // would jump to the mouse.
            if (e.motion.which == SDL_TOUCH_MOUSEID || finger_down_) break;
            source_ = Source::Mouse;
            break;
        case SDL_FINGERDOWN:
            if (finger_down_ || held_) break;  // only the first finger is the pointer
            source_ = Source::Touch;
            finger_ = e.tfinger.fingerId;
            finger_down_ = true;
            finger_x_ = e.tfinger.x;
            finger_y_ = e.tfinger.y;
            went_down_ = true;
            held_ = true;
            break;
        case SDL_FINGERMOTION:
            if (!finger_down_ || e.tfinger.fingerId != finger_) break;
            finger_x_ = e.tfinger.x;
            finger_y_ = e.tfinger.y;
            break;
        case SDL_FINGERUP:
            if (!finger_down_ || e.tfinger.fingerId != finger_) break;
            // The place of the lift is kept, so end_frame still samples where the finger left.
            finger_x_ = e.tfinger.x;
            finger_y_ = e.tfinger.y;
            finger_down_ = false;
            went_up_ = true;
            held_ = false;
            break;
        case SDL_KEYDOWN:
            // Repeats of a key kept down would set back_ again after step_seen had cleared it.
            if (e.key.repeat != 0) break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                e.key.keysym.sym == SDLK_AC_BACK)
                back_ = true;
            break;
        case SDL_WINDOWEVENT:
            // A release that happens while another window has the focus never arrives.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && held_) {
                // The lost release is made up here; clearing finger_down_ makes a late finger-up
                // pass without a second one.
                went_up_ = true;
                held_ = false;
                finger_down_ = false;
            }
            break;
        default: break;
    }
}

void SdlInput::end_frame(SDL_Renderer* renderer) {
    if (source_ == Source::Mouse) {
        // The mouse state is in window coordinates; the renderer maps them into the view.
        int wx = 0, wy = 0;
        SDL_GetMouseState(&wx, &wy);
        window_to_world(renderer, wx, wy, world_x_, world_y_);
    } else if (source_ == Source::Touch) {
        // With a logical size set, SDL hands finger events over as fractions of the view.
        world_x_ = world_x_of(finger_x_ * static_cast<float>(kViewWidth));
        world_y_ = world_y_of(finger_y_ * static_cast<float>(kViewHeight));
    }
}

}  // namespace rf::platform
