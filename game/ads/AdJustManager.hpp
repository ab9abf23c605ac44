#pragma once
#include "game/data/AdjustEventType.hpp"
#include "game/shell/MonoSingleton.hpp"

#include <string>
#include <utility>
#include <vector>

/// Callback parameters of one event, sent in this order.
using AdjustArgs = std::vector<std::pair<std::string, std::string>>;

/// Sends the game's analytics events to the attribution service. Events are named only by the
/// members of AdjustEventType; the service's token for each comes from the SDK configuration.
/// Started by the engine on its first frame: configures the attribution SDK and sends "open".
class AdJustManager final : public MonoSingleton<AdJustManager> {
public:
    static constexpr const char* kClassName = "AdJustManager";
    const char* TypeName() const override { return kClassName; }

    /// The app token, copied from the configuration at start (never logged).
    static inline std::string APPID;

    /// Sends the event named `id` (the name of an AdjustEventType member); an unknown name is logged
    /// ("枚举AdjustEventType不存在" + id) and nothing is sent.
    void AdjustEvent(const std::string& id, const AdjustArgs& args = {});
    /// Sends the event of that type with the parameters in list order.
    void AdjustEvent(AdjustEventType adjustType, const AdjustArgs& args = {});

    /// Result notifications of the attribution SDK (logged only).
    void EventSuccessCallback(const std::string& message);
    void EventFailureCallback(const std::string& message);
    void SessionSuccessCallback(const std::string& message);
    void SessionFailureCallback(const std::string& message);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Back to the launch state (test fixtures).
    static void Reset();

private:
    bool started_ = false;
};
