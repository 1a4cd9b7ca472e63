#pragma once
// The Kestrel network (the engine vendor's ad service): no loading by the
// game; placements are ready or not, and a show reports one result.
#include <functional>
#include <string>

namespace engine::ads {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class KestrelSdk {
public:
    virtual ~KestrelSdk() = default;
    // The default placement: a skippable interstitial.
    static constexpr const char* kDefaultPlacement = "video";

    virtual bool isSupported() const = 0;
    virtual void Initialize(const std::string& gameId) = 0;
    // Empty placement: the default one.
    virtual bool IsReady(const std::string& placement = "") const = 0;
    virtual void Show(const std::string& placement, std::function<void(ShowResult)> resultCallback) = 0;
};

}  // namespace engine::ads
