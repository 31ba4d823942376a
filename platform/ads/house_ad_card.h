#pragma once
// The house advert's card on screen: draws the popups, the card with its countdown and close
// button over the whole view after the scene, and hands the card the pointer and back-key
// events of a window while it is up. Reads the card's state from HouseAds; plays nothing.

#include <SDL.h>

#include "platform/ads/house_ads.h"
#include "platform/sdl/renderer.h"

namespace rf::platform {

class HouseAdCard final : public OverlayDrawer {
public:
    explicit HouseAdCard(HouseAds& ads) : ads_(ads) {}

    void draw(SDL_Renderer* renderer, TextCache& text) override;

    // A window's event: true when the card took it, so that the game must not see it.
    bool handle(const SDL_Event& e, SDL_Renderer* renderer);

private:
    HouseAds& ads_;
};

}  // namespace rf::platform
