#pragma once
// The pointer (mouse or the first finger down) and the back key from SDL events, as seen in one
// rendered frame. The loop starts a frame, feeds it the frame's events and then samples where
// the pointer is through the renderer's letterboxed logical view.
//
// A frame may run no step, one or several. The back key is read by the steps, so a press stays
// down until a step has run (the loop calls step_seen after each): a press in a frame without a
// step reaches the next frame's first step, and the second step of a frame no longer sees it.

#include <SDL.h>

#include "platform/platform.h"

namespace rf::platform {

class SdlInput final : public Input {
public:
    bool pointer_went_down() const override { return went_down_ || tap_; }
    bool pointer_went_up() const override { return went_up_ || tap_; }
    bool pointer_held() const override { return held_; }
    double pointer_world_x() const override { return tap_ ? tap_x_ : world_x_; }
    double pointer_world_y() const override { return tap_ ? tap_y_ : world_y_; }
    bool back_key_down() const override { return back_; }  // pressed, not yet seen by a step

    // A new rendered frame: presses and releases of the last one are forgotten; a back key press
    // or a tap that no step has seen yet is kept.
    void begin_frame();
    // A step has run on this input: the back key press and the tap it saw are used up.
    void step_seen() override {
        back_ = false;
        tap_ = false;
    }
    // A press and release at a place of the view (a key standing for a button), seen by the
    // next step as a finger's tap there. Refused while the pointer is held: there is one
    // pointer, and it is busy.
    bool tap_at(double world_x, double world_y);
    // Forgets every press, release and tap not yet seen, and lets go of the pointer (the game
    // was paused: what happened meanwhile was not meant for it).
    void drop_pending();
    // Takes the pointer and key events it knows; others pass untouched.
    void handle(const SDL_Event& e);
    // Samples the pointer position in world units of the view.
    void end_frame(SDL_Renderer* renderer);

private:
    enum class Source { None, Mouse, Touch };

    bool went_down_ = false, went_up_ = false, held_ = false, back_ = false;
    bool tap_ = false;
    double tap_x_ = 0, tap_y_ = 0;
    double world_x_ = 0, world_y_ = 0;
    Source source_ = Source::None;
    SDL_FingerID finger_ = 0;
    bool finger_down_ = false;
    float finger_x_ = 0, finger_y_ = 0;  // the last finger event's place, fractions of the view
};

// A point in window coordinates to world units of the view (origin at the centre, y up),
// through the renderer's logical size and letterbox.
void window_to_world(SDL_Renderer* renderer, int wx, int wy, double& x, double& y);

}  // namespace rf::platform
