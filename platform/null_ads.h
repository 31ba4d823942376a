#pragma once
// An ad network that serves nothing: configuring, requesting and showing do nothing and no event
// ever comes, so the game plays on as it does with no advert loaded. The window uses it until
// it has a provider of its own.

#include "platform/platform.h"

namespace rf::platform {

class NullAds final : public AdNetwork {
public:
    void configure(const std::string&, const std::vector<std::string>&, AdHandlers) override {}
    void request_interstitial(const std::string&, const AdOptions*) override {}
    void show(AdRef) override {}
    void deliver_events() override {}
};

}  // namespace rf::platform
