#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace engine::ads {

// The second ad network's manager: a kept service with its own singleton. Its
// full-screen ads stop the game (time scale 0) while up and resume it (1) after.
class SecondAdNetwork : public Component {
 public:
  static inline Handle<SecondAdNetwork> instance;

  std::string interstitialId = "test-network2/interstitial";
  std::string rewardedId = "test-network2/rewarded";

  void awake() override;
  void start() override;

  void ShowInterstitial();
  // Success once the video was watched to the end; failure when one of its ads
  // fails to load before the video shows, or another ad is on screen.
  void ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure);

  static void reflect(TypeBuilder<SecondAdNetwork>& r) {
    r.field("interstitialId", &SecondAdNetwork::interstitialId)
        .field("rewardedId", &SecondAdNetwork::rewardedId)
        .op("ShowInterstitial", &SecondAdNetwork::ShowInterstitial);
  }

 private:
  class Ad;
  void load(std::shared_ptr<Ad>& slot, Format f, const std::string& id);
  void loaded(Ad& ad);
  void failed();

  std::shared_ptr<Ad> interstitial_;
  std::shared_ptr<Ad> rewarded_;
  bool showRewardedWhenLoaded_ = false;
  bool awaitingVideo_ = false;  // a request whose video has not shown yet
  std::function<void()> onSuccess_;
  std::function<void()> onFailure_;
};

}  // namespace engine::ads
