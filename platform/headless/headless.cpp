/*
 * Stands in for an ad network by recording the calls made to it and replaying events that a driver
 * queues. Nothing reaches the handlers until events are delivered, and those delivered before
 * configuration are discarded, not held back. Requests and shows are only recorded and cause no
 * event.
 */
#include "platform/headless/headless.h"

namespace rf::platform {

void HeadlessAds::configure(const std::string& id, const std::vector<std::string>& zones,
                            AdHandlers handlers) {
    configured = true;
    app_id = id;
    zone_ids = zones;
    handlers_ = std::move(handlers);
}

void HeadlessAds::request_interstitial(const std::string& zone, const AdOptions* options) {
    ++requests;
    last_zone = zone;
    last_with_options = options != nullptr;
}

void HeadlessAds::show(AdRef ad) { shown.push_back(ad); }

void HeadlessAds::report(Event e) { queue_.push_back(e); }

void HeadlessAds::deliver_events() {
    while (!queue_.empty()) {
        Event e = queue_.front();
        // Removed before the handler runs, so an event queued by a handler is delivered in this
        // same loop.
        queue_.pop_front();
        if (!configured) continue;  // an unconfigured network reports nothing
        switch (e) {
            case Event::Ready:
                // The reference is stored as well as passed on, so that a later Expire names the
                // advert last made ready.
                loaded_ = next_ad_++;
                if (handlers_.ready) handlers_.ready(loaded_);
                break;
            case Event::Expire:
                if (handlers_.expiring) handlers_.expiring(loaded_);
                break;
            case Event::Reward:
                if (handlers_.reward)
                    handlers_.reward(zone_ids.empty() ? std::string() : zone_ids[0], true,
                                     "reward", 1);
                break;
        }
    }
}

}  // namespace rf::platform
