#pragma once
#include <memory>
#include <string>

#include "platform/ads_sdk/ads_sdk.h"

namespace engine::ads {

// The SDK's stand-alone app-open ad helper: one per run, created on first use.
class AppOpenAdManager {
 public:
  static AppOpenAdManager& Instance();
  std::string adUnitId = test_ids::kAppOpen;

  void LoadAd();
  void ShowAdIfAvailable();
  bool IsAdAvailable() const;
  bool isShowingAd() const { return showing_; }

 private:
  std::shared_ptr<AppOpenAd> ad_;
  double loadTime_ = 0;
  bool showing_ = false;
};

}  // namespace engine::ads
