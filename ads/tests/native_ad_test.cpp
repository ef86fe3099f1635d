// The native ad's hand-over from the SDK's worker thread to the frame loop, with
// the worker running alongside the frames as on a device. Built on its own so a
// ThreadSanitizer build can run it.
#include <chrono>
#include <thread>

#include "ads/tests/ads_fixture.h"

namespace ads_test {
namespace {

TEST_F(AdsTest, ANativeAdArrivingOnAWorkerIsPlacedByTheFrameLoop) {
  engine::ads::AdsConfig::global().concurrentNativeArrival = true;
  engine::ads::AdsConfig::global().initSeconds = 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    SCOPED_TRACE(attempt);
    engine::Engine run;
    run.service<engine::Application>().setReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    answer("native", Answer::Fill, 0);
    auto root = std::make_unique<engine::GameObject>("AdServices");
    auto* m = root->addComponent<MobAdsNetwork>();
    engine::GameObject* panel = root->createChild("Panel");
    auto* headline = panel->createChild("Headline")->addComponent<engine::Text>();
    auto* icon = panel->createChild("Icon")->addComponent<engine::RawImage>();
    m->adNativePanel = panel;
    m->adHeadline = headline;
    m->adIcon = icon;
    run.addRoot(std::move(root));
    run.step(kFrame);
    ASSERT_FALSE(panel->activeSelf());
    // Frames keep coming while the worker delivers; some of them may run before
    // the flag is up, one after, never a torn ad.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!panel->activeInHierarchy() && std::chrono::steady_clock::now() < deadline) {
      run.step(kFrame);
      if (attempt % 2) std::this_thread::yield();
    }
    ASSERT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(headline->text, "Ride further with Moto Stunt");
    ASSERT_TRUE(icon->texture);
    EXPECT_EQ(icon->texture->width(), 64);
    EXPECT_EQ(run.service<engine::ads::AdsSdk>().requestCount(Format::Native), 1);
  }
  EXPECT_EQ(logged("Native ad loaded."), 20);
}

}  // namespace
}  // namespace ads_test
