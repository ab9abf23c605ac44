#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sdk {

struct SocialSettings {
    std::string appId;
    /// The link that brought this install; the desktop layer answers with it ("" for none).
    std::string deferredLink;
};

struct AppLinkResult {
    std::string targetUrl;
    std::string error;
};

/// The social layer: initialise, then fetch the deferred app link. Answers come on the main loop,
/// from Poll (once a frame), never inside the call that asked.
class Social {
public:
    virtual ~Social() = default;

    virtual void Initialise(const SocialSettings& settings, std::function<void()> done) = 0;
    virtual bool IsInitialised() const = 0;
    virtual void FetchDeferredAppLink(std::function<void(const AppLinkResult&)> done) = 0;
    /// Runs the answers queued before this call.
    void Poll();

    static Social& Get();
    static void Install(std::unique_ptr<Social> layer);
    static void Reset();

    /// "scheme://host/path" of a link: what may be logged (the query and fragment may carry ids).
    static std::string LoggableLink(std::string_view url);

protected:
    void Later(std::function<void()> answer) { queue_.push_back(std::move(answer)); }

private:
    std::deque<std::function<void()>> queue_;
};

}  // namespace sdk
