/*
 * Checks the application service and its free functions against fixed tables and a live engine.
 * Refusals are observed through the process-wide log, accepted addresses through both the
 * service's record and a fake opener. Interface classification runs on made-up interfaces, so its
 * expected results do not depend on the machine; only the probe itself reads the real ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using engine::Application;
using engine::Engine;
using engine::NetworkInterface;
using engine::NetworkReachability;

namespace {

// Each test gets its own Engine, and app refers to the service inside it, so engine must stay
// declared before app.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::setEcho(false); }
  Engine engine;
  Application& app = engine.service<Application>();
};

TEST_F(ApplicationTest, OpensOnlyWebAddressesAndRecordsThem) {
  struct Case {
    std::string url;
    bool opened;
  };
  const std::vector<Case> cases = {
      {"https://play.example.com/store/apps/details?id=com.motostunt.game", true},
      {"http://motostunt.example.com/privacy-policy.html", true},
      {"HTTPS://Example.com", true},
      {"https://user@example.com:8443/a#frag", true},
      {"http://[2001:db8::1]/", true},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/file", false},
      {"mailto:someone@example.com", false},
      {"example.com", false},
      {"http://", false},
      {"https:///path", false},
      {"http://@/", false},
      {"http://:80/", false},
      {"http://[]/", false},
      {"https://example.com/a b", false},
      {" https://example.com", false},
      {"https://example.com/\n--help", false},
      {"https://example.com/\t", false},
      {"https://example.com/\x7f", false},
      {"https://exämple.com/", false},
      {"-https://example.com", false},
      {"https://example.com/" + std::string(9000, 'a'), false},
  };
  std::vector<std::string> handed;
  // The opener holds a reference to a local, so no address may be opened after this body returns.
  app.setUrlOpener([&](const std::string& u) { handed.push_back(u); });
  std::vector<std::string> accepted;
  for (const Case& c : cases) {
    // The log keeps lines from earlier cases; counting from this mark sees only what the current
    // one adds.
    const size_t from = engine::Log::lineCount();
    EXPECT_EQ(app.openUrl(c.url), c.opened) << "\"" << c.url << "\"";
    EXPECT_EQ(engine::Log::count("openUrl: refused", from), c.opened ? 0 : 1) << "\"" << c.url << "\"";
    EXPECT_EQ(engine::isOpenableUrl(c.url), c.opened) << "\"" << c.url << "\"";
    if (c.opened) accepted.push_back(c.url);
  }
  EXPECT_EQ(app.openedUrls(), accepted);
  EXPECT_EQ(handed, accepted);
  // The case with a newline before "--help" would break this if the refused address were logged
  // raw instead of escaped.
  for (const auto& line : engine::Log::lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);
}

TEST_F(ApplicationTest, SystemOpenerRefusesWhatOpenUrlRefuses) {
  const size_t from = engine::Log::lineCount();
  // Only refused addresses are tried here, because an accepted one would really start the system
  // opener.
  EXPECT_FALSE(engine::openWithSystem("javascript:alert(1)"));
  EXPECT_FALSE(engine::openWithSystem("https://example.com/ --new-window"));
  EXPECT_EQ(engine::Log::count("openWithSystem: refused", from), 2);
}

TEST_F(ApplicationTest, ReachabilityOverrideWinsOverTheInterfaces) {
  for (NetworkReachability r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                                NetworkReachability::ReachableViaLocalAreaNetwork}) {
    app.setReachabilityOverride(r);
    EXPECT_EQ(app.internetReachability(), r);
  }
  app.setReachabilityOverride(std::nullopt);
  // The live result differs between machines, so it is compared with a second probe rather than a
  // fixed value.
  EXPECT_EQ(app.internetReachability(), engine::detectReachability());
}

TEST(NetworkInterfaces, ClassifiedByUsableNonLoopbackInterfaces) {
  // The values follow the struct's order: name, up, running, loopback, hasRoutableAddress. Each
  // unusable Ethernet entry lacks something: ethDown is neither up nor running, ethNoCable is not
  // running, ethNoAddress has no routable address.
  const NetworkInterface lo{"lo", true, true, true, true};
  const NetworkInterface eth{"eth0", true, true, false, true};
  const NetworkInterface ethDown{"eth0", false, false, false, true};
  const NetworkInterface ethNoCable{"enp3s0", true, false, false, true};
  const NetworkInterface ethNoAddress{"eth1", true, true, false, false};
  const NetworkInterface wifi{"wlan0", true, true, false, true};
  const NetworkInterface modem{"wwan0", true, true, false, true};
  struct Case {
    std::vector<NetworkInterface> interfaces;
    NetworkReachability expected;
  };
  // The third row combines every unusable kind, so a single one wrongly counted would fail it. The
  // last puts the modem first to show that a later local network still wins.
  const std::vector<Case> cases = {
      {{}, NetworkReachability::NotReachable},
      {{lo}, NetworkReachability::NotReachable},
      {{lo, ethDown, ethNoCable, ethNoAddress}, NetworkReachability::NotReachable},
      {{lo, eth}, NetworkReachability::ReachableViaLocalAreaNetwork},
      {{lo, wifi}, NetworkReachability::ReachableViaLocalAreaNetwork},
      {{lo, modem}, NetworkReachability::ReachableViaCarrierDataNetwork},
      {{modem, wifi}, NetworkReachability::ReachableViaLocalAreaNetwork},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(engine::classifyInterfaces(cases[i].interfaces), cases[i].expected) << "case " << i;

  // This machine has a loopback interface at least, and it never counts.
  bool sawLoopback = false;
  for (const NetworkInterface& i : engine::listNetworkInterfaces()) sawLoopback = sawLoopback || i.loopback;
  EXPECT_TRUE(sawLoopback);
}

TEST_F(ApplicationTest, VibrationsAreCountedAndHandedToTheMotor) {
  app.vibrate();
  EXPECT_EQ(app.vibrationCount(), 1);
  int buzzes = 0;
  // The motor is plugged in after the first vibration, so the count reaches 3 while the motor sees
  // 2.
  app.setVibrator([&] { ++buzzes; });
  app.vibrate();
  app.vibrate();
  EXPECT_EQ(app.vibrationCount(), 3);
  EXPECT_EQ(buzzes, 2);
}

TEST_F(ApplicationTest, FrameRatePlatformIdentityQuitAndScreen) {
  app.setTargetFrameRate(60);
  // Read straight from the engine to prove the setting is stored there and not in a copy inside
  // the service.
  EXPECT_EQ(engine.time().targetFrameRate, 60);
  EXPECT_EQ(app.targetFrameRate(), 60);

  EXPECT_EQ(app.platform(), engine::kPlatformDesktopLinux);
  // The editor id is 0, so this also shows that an override counts by being present, not by being
  // non-zero.
  app.setPlatformOverride(engine::kPlatformEditor);
  EXPECT_EQ(app.platform(), 0);
  app.setPlatformOverride(std::nullopt);
  EXPECT_EQ(app.platform(), 13);

  EXPECT_EQ(app.identifier(), MS_APP_ID);
  app.setIdentifier("com.example.other");
  EXPECT_EQ(app.identifier(), "com.example.other");

  EXPECT_FALSE(app.keepScreenAwake());
  app.setKeepScreenAwake(true);
  EXPECT_TRUE(app.keepScreenAwake());

  // quit only raises a request on the engine; the test goes on running after it.
  EXPECT_FALSE(engine.quitRequested());
  app.quit();
  EXPECT_TRUE(engine.quitRequested());
}

// The first engine is destroyed before the second is built. Any count, record or override moved
// into a global would survive into the second run and fail here.
TEST(ApplicationRuns, ANewRunStartsClean) {
  engine::Log::setEcho(false);
  {
    Engine first;
    auto& app = first.service<Application>();
    app.vibrate();
    app.openUrl("https://example.com");
    app.setReachabilityOverride(NetworkReachability::NotReachable);
  }
  Engine second;
  auto& app = second.service<Application>();
  EXPECT_EQ(app.vibrationCount(), 0);
  EXPECT_TRUE(app.openedUrls().empty());
  EXPECT_FALSE(app.reachabilityOverride().has_value());
}

}  // namespace
