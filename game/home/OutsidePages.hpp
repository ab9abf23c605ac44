#pragma once
#include <string>
#include <string_view>

/// Addresses of the pages outside the game, from the game's configuration: the store's page of
/// this app and the privacy policy and terms pages, opened through the device's URL opener.
class OutsidePages final {
public:
    OutsidePages() = delete;

    /// The configured store-page prefix followed by the package identifier; "" (logged) when the
    /// prefix is not configured.
    static std::string StorePageUrl();
    /// `page` ("policy.html", "terms.html") of the configured policy site; "" (logged) when the site
    /// is not configured.
    static std::string PolicyPageUrl(std::string_view page);
    /// Opens `url` through the device; an empty address opens nothing.
    static bool Open(const std::string& url);
};
