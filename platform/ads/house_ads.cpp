// The house adverts' network side and the card's stages; see house_ads.h.
#include "platform/ads/house_ads.h"

#include <cmath>

#include "platform/headless/headless.h"

namespace rf::platform {

void HouseAds::configure(const std::string&, const std::vector<std::string>&,
                         AdHandlers handlers) {
    // Our own adverts need no account: the identifiers are taken and not checked.
    configured_ = true;
    handlers_ = std::move(handlers);
}

// Requests made before configure() are dropped and not counted. The options are copied, so the
// caller's object need not outlive the call; null gives the defaults.
void HouseAds::request_interstitial(const std::string& zone, const AdOptions* options) {
    if (!configured_) return;
    ++requests_;
    zone_ = zone;
    // One request is pending at a time; a newer one takes its options and keeps its clock.
    if (!pending_) pending_left_ = kReadySeconds;
    pending_ = true;
    pending_options_ = options != nullptr ? *options : AdOptions{};
}

// Replaces whatever was loaded, so show() refuses the earlier advert's reference from here on.
// References start at 1, which leaves 0 to mean that nothing is loaded. The report is only queued;
// the handler runs later, from deliver_events().
void HouseAds::make_ready(const AdOptions& options) {
    loaded_ = Advert{next_ref_++, options, false};
    reports_.push_back({AdEvent::Ready, loaded_.ref});
}

void HouseAds::advance(double seconds) {
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0)) return;
    if (timed_ && pending_) {
        // With 3.0 seconds left, three steps of 1.0 bring this to 0 and the third one makes the
        // advert ready.
        pending_left_ -= seconds;
        if (pending_left_ <= 0) {
            pending_ = false;
            make_ready(pending_options_);
        }
    }
    // Time counts only in the Playing stage, so a popup before the card uses none of the
    // countdown. The value may end a little below zero, which can_close() and seconds_left() both
    // allow for.
    if (stage_ == Stage::Playing && countdown_ > 0) countdown_ -= seconds;
}

void HouseAds::report(AdEvent e) {
    if (!configured_) return;  // an unconfigured network reports nothing
    switch (e) {
        case AdEvent::Ready:
            make_ready(pending_ ? pending_options_ : AdOptions{});
            pending_ = false;
            break;
        case AdEvent::Expire:
            // The reference is copied into the report before the advert is reset; afterwards it
            // would read 0.
            reports_.push_back({AdEvent::Expire, loaded_.ref});
            loaded_ = Advert{};  // an expired advert can no longer be shown
            break;
        case AdEvent::Reward:
            reports_.push_back({AdEvent::Reward, loaded_.ref});
            break;
    }
}

void HouseAds::deliver_events() {
    while (!reports_.empty()) {
        Report r = reports_.front();
        // Taken off the queue before its handler runs, so a handler may queue further reports;
        // this same loop then delivers them.
        reports_.pop_front();
        switch (r.event) {
            case AdEvent::Ready:
                if (handlers_.ready) handlers_.ready(r.ad);
                break;
            case AdEvent::Expire:
                if (handlers_.expiring) handlers_.expiring(r.ad);
                break;
            case AdEvent::Reward:
                if (handlers_.reward) handlers_.reward(zone_, true, "reward", 1);
                break;
        }
    }
}

void HouseAds::show(AdRef ad) {
    // Like a network's, an advert plays once: a stale or used one shows nothing.
    if (!configured_ || showing() || ad == 0 || ad != loaded_.ref || loaded_.used) return;
    loaded_.used = true;
    ++shown_;
    // Kept apart from the loaded advert, because another one may become ready while the card is
    // up, and close_card() still needs the options of the one being shown.
    card_options_ = loaded_.options;
    countdown_ = kCountdownSeconds;
    stage_ = card_options_.popup_before ? Stage::PopupBefore : Stage::Playing;
}

void HouseAds::close_card() {
    stage_ = card_options_.popup_after ? Stage::PopupAfter : Stage::Closed;
}

int HouseAds::seconds_left() const {
    // Rounding up shows 4.2 as 5 and 0.3 as 1, so 0 appears only once the countdown has run out.
    return countdown_ > 0 ? static_cast<int>(std::ceil(countdown_)) : 0;
}

bool HouseAds::press(double x, double y) {
    if (!showing()) return false;
    // Set before the stage changes, and for presses that miss every button too: this press may
    // close the card, yet its release must still be kept from the game.
    pointer_taken_ = true;
    switch (stage_) {
        case Stage::PopupBefore:
            if (kContinueButton.contains(x, y)) {
                stage_ = Stage::Playing;
                countdown_ = kCountdownSeconds;
            }
            break;
        case Stage::Playing:
            if (can_close() && kCloseButton.contains(x, y)) close_card();
            break;
        case Stage::PopupAfter:
            if (kOkButton.contains(x, y)) stage_ = Stage::Closed;
            break;
        case Stage::Closed:
            break;
    }
    return true;
}

bool HouseAds::release() {
    if (!pointer_taken_) return false;
    pointer_taken_ = false;
    return true;
}

// While the countdown runs, the key is taken without any effect, so the game does not react to it
// under the card.
bool HouseAds::back() {
    switch (stage_) {
        case Stage::Closed:
            return false;
        case Stage::PopupBefore:
            stage_ = Stage::Closed;  // declined: there is nothing to thank for
            break;
        case Stage::Playing:
            if (can_close()) close_card();
            break;
        case Stage::PopupAfter:
            stage_ = Stage::Closed;
            break;
    }
    return true;
}

void HouseAds::filter(HeadlessInput& in) {
    // Read before the press is handled, since that press may close the card and the frame's held
    // state must be cleared even then. After that, pointer_taken_ keeps it cleared until the
    // release.
    const bool was_showing = showing();
    if (in.down && press(in.x, in.y)) in.down = false;
    if (in.up && release()) in.up = false;
    if (in.back && back()) in.back = false;
    if (was_showing || pointer_taken_) in.held = false;
}

}  // namespace rf::platform
