#pragma once
// A run with the ad manager on a kept object, the simulated SDK answering as each
// test configures it, and the device online unless a test says otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/mob_ads_network.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ads_sdk/second_ad_network.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"

namespace ads_test {

using engine::ads::Answer;
using engine::ads::Behaviour;
using engine::ads::Format;

constexpr double kFrame = 1.0 / 60;

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    engine::Log::setEcho(false);
    engine::Log::clear();
    engine::ads::AdsConfig::global().reset();
    engine::Prefs::use(store_.get());
    setOnline(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  ~AdsTest() override {
    engine::Prefs::use(nullptr);
    engine::ads::AdsConfig::global().reset();
  }

  void setOnline(engine::NetworkReachability r) { e.service<engine::Application>().setReachabilityOverride(r); }
  void offline() { setOnline(engine::NetworkReachability::NotReachable); }

  // An answer for an ad unit or a format.
  static void answer(const std::string& target, Answer a, double loadSeconds = 0.5, double showSeconds = 2) {
    Behaviour b;
    b.answer = a;
    b.loadSeconds = loadSeconds;
    b.showSeconds = showSeconds;
    engine::ads::AdsConfig::global().set(target, b);
  }

  // The manager on its own kept object; `configure` runs before its first hook.
  MobAdsNetwork& addManager(const std::function<void(MobAdsNetwork&)>& configure = {}) {
    auto root = std::make_unique<engine::GameObject>("AdServices");
    auto* m = root->addComponent<MobAdsNetwork>();
    m->PackageName = "com.motostunt.game";
    if (configure) configure(*m);
    e.addRoot(std::move(root));
    return *m;
  }
  engine::ads::SecondAdNetwork& addSecondNetwork() {
    return *e.createObject("SecondAdNetwork")->addComponent<engine::ads::SecondAdNetwork>();
  }

  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) e.step(kFrame);
  }
  template <class F>
  bool runUntil(F condition, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (condition()) return true;
      e.step(kFrame);
    }
    return condition();
  }

  engine::ads::AdsSdk& sdk() { return e.service<engine::ads::AdsSdk>(); }
  std::vector<std::string> requested(Format f) { return sdk().requestedIds(f); }
  static int logged(const std::string& text) { return engine::Log::count(text); }

  std::unique_ptr<engine::PrefStore> store_ = engine::PrefStore::inMemory();
  engine::Engine e;
};

}  // namespace ads_test
