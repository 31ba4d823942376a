#pragma once
// The player's layer on screen, drawn over the game's own frame from the world, read only:
// a mark over every unit saying its side, the cost on each battle button and a cue when a
// press is turned down, the first battle's hints, what a tap on a shop row does and which
// sound switches are off. Then, over everything, whatever covers the whole game (the advert's
// card). With the layer off only that cover is drawn, so frames are the game's alone.

#include <SDL.h>

#include <functional>

#include "app/layer/player_layer.h"
#include "platform/sdl/renderer.h"

namespace rf::app {

// Draws the layer's parts for the world as it is after the last step.
void draw_player_layer(SDL_Renderer* renderer, platform::TextCache& text, const Main& m,
                       const LayerWatch* watch);

// Everything the app draws after the scene, in order from the bottom: the player's layer,
// then what the front end adds under the cards (the desktop's key hint), then the card that
// covers the whole game. A pause card is drawn by the window after all of these.
class FrontLayers final : public platform::OverlayDrawer {
public:
    void draw(SDL_Renderer* renderer, platform::TextCache& text) override {
        if (layer_on && world != nullptr) draw_player_layer(renderer, text, *world, watch);
        if (under_cards) under_cards(renderer, text);
        if (card != nullptr) card->draw(renderer, text);
    }

    bool layer_on = true;
    const Main* world = nullptr;
    const LayerWatch* watch = nullptr;  // none: no refusals, no hints
    std::function<void(SDL_Renderer*, platform::TextCache&)> under_cards;
    platform::OverlayDrawer* card = nullptr;
};

}  // namespace rf::app
