#pragma once
// Our own house adverts behind the ad network interface: no account and no connection. Each
// request turns into a ready interstitial a few seconds later (or, driven by a script, when the
// script says so); showing it opens a full-screen card over the game: an optional popup before,
// the card itself with a short countdown and then a close button, an optional popup after. The
// game keeps stepping underneath while the card takes the pointer and the back key. It never
// reports an expiry or a reward on its own: an expiry pays coins, so only a real network sends
// one. Time is what the loop hands to advance(); reports wait in a queue for deliver_events().
// The card is drawn by HouseAdCard (house_ad_card.h) from the state read here.

#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace rf::platform {

class HeadlessInput;

// A button of the card in world units of the view: centre and full size.
struct AdButton {
    double x, y, w, h;
    bool contains(double px, double py) const {
        return px > x - w / 2 && px < x + w / 2 && py > y - h / 2 && py < y + h / 2;
    }
};

class HouseAds final : public AdNetwork {
public:
    enum class Stage { Closed, PopupBefore, Playing, PopupAfter };

    // A request is ready after this many seconds; a card can be closed after this many.
    static constexpr double kReadySeconds = 3.0;
    static constexpr double kCountdownSeconds = 5.0;

    static constexpr AdButton kContinueButton{0, -90, 300, 84};  // the popup before
    static constexpr AdButton kCloseButton{570, 290, 96, 96};    // the card, once counted down
    static constexpr AdButton kOkButton{0, -90, 300, 84};        // the popup after

    // timed: requests ripen by themselves; otherwise only report() makes an advert ready.
    explicit HouseAds(bool timed = true) : timed_(timed) {}

    void configure(const std::string& app_id, const std::vector<std::string>& zone_ids,
                   AdHandlers handlers) override;
    void request_interstitial(const std::string& zone, const AdOptions* options) override;
    void show(AdRef ad) override;
    void deliver_events() override;

    // Time goes by: a pending request may ripen, the card's countdown runs.
    void advance(double seconds);

    // A script's report, queued like one of the network's own. Ready serves the pending
    // request (or a plain advert when there is none); expire and reward concern the loaded one.
    void report(AdEvent e);

    // Input while the card is up. Each returns true when the card took it, so that the game
    // does not see it: every press while the card shows, and the release of a press it took.
    bool press(double x, double y);
    bool release();
    bool back();
    // The same for a frame of headless input: clears what the card took.
    void filter(HeadlessInput& in);

    Stage stage() const { return stage_; }
    bool showing() const { return stage_ != Stage::Closed; }
    bool can_close() const { return stage_ == Stage::Playing && countdown_ <= 0; }
    int seconds_left() const;  // whole seconds of the countdown, rounded up
    int requests() const { return requests_; }
    int shown() const { return shown_; }  // cards opened so far

private:
    struct Advert {
        AdRef ref = 0;
        AdOptions options;
        bool used = false;
    };
    struct Report {
        AdEvent event;
        AdRef ad;
    };

    void make_ready(const AdOptions& options);
    void close_card();

    bool timed_;
    bool configured_ = false;
    AdHandlers handlers_;
    std::string zone_;  // the zone of the last request, for reward reports
    bool pending_ = false;
    AdOptions pending_options_;
    double pending_left_ = 0;
    Advert loaded_;
    AdRef next_ref_ = 1;
    std::deque<Report> reports_;
    int requests_ = 0;
    int shown_ = 0;

    Stage stage_ = Stage::Closed;
    AdOptions card_options_;
    double countdown_ = 0;
    bool pointer_taken_ = false;
};

}  // namespace rf::platform
