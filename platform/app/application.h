#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/service.h"

namespace engine {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

// Platform ids as the game compares them.
constexpr int kPlatformEditor = 0;  // never reported by a running game
constexpr int kPlatformDesktopLinux = 13;

// What the game asks of the device for one run: frame rate, identity, web pages,
// quitting, the network, the screen and the vibration motor. Headless, the
// requests are recorded; the desktop face plugs in the real openers.
class Application : public Service {
 public:
  static constexpr ServiceOrder kOrder = ServiceOrder::Application;
  using UrlOpener = std::function<void(const std::string& url)>;
  using Vibrator = std::function<void()>;

  explicit Application(Engine& e);

  int targetFrameRate() const;
  void setTargetFrameRate(int fps);

  int platform() const;
  void setPlatformOverride(std::optional<int> id) { platformOverride_ = id; }

  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string id) { identifier_ = std::move(id); }

  // Only http:// and https:// addresses without blanks or control characters are
  // opened; anything else is refused with a warning. Accepted ones are recorded
  // and handed to the opener, if one is set.
  bool openUrl(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  void setUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }

  void quit();

  // The override when set (QA, tests, --offline), else what the network interfaces say.
  NetworkReachability internetReachability() const;
  void setReachabilityOverride(std::optional<NetworkReachability> r) { reachabilityOverride_ = r; }
  std::optional<NetworkReachability> reachabilityOverride() const { return reachabilityOverride_; }
  // The device counts as online when the internet is reachable through the
  // carrier's data network or a local area network.
  bool online() const;

  bool keepScreenAwake() const { return keepScreenAwake_; }
  void setKeepScreenAwake(bool on) { keepScreenAwake_ = on; }

  void vibrate();
  int vibrationCount() const { return vibrations_; }
  void setVibrator(Vibrator v) { vibrator_ = std::move(v); }

 private:
  std::optional<int> platformOverride_;
  std::string identifier_;
  std::vector<std::string> openedUrls_;
  UrlOpener urlOpener_;
  std::optional<NetworkReachability> reachabilityOverride_;
  bool keepScreenAwake_ = false;
  int vibrations_ = 0;
  Vibrator vibrator_;
};

// An address the system opener may be given: http or https, a host, printable
// ASCII without blanks.
bool isOpenableUrl(const std::string& url);

// Hands an acceptable address to the desktop's opener as its one argument
// (no shell), without waiting for it. False when refused or not started.
bool openWithSystem(const std::string& url);

// One network interface as the reachability check sees it.
struct NetworkInterface {
  std::string name;
  bool up = false;
  bool running = false;
  bool loopback = false;
  bool hasRoutableAddress = false;  // IPv4, or IPv6 beyond link-local
};

// Any usable non-loopback interface means the internet counts as reachable:
// through a mobile broadband modem (ww*) as carrier data, otherwise as a local network.
NetworkReachability classifyInterfaces(const std::vector<NetworkInterface>& interfaces);
std::vector<NetworkInterface> listNetworkInterfaces();
NetworkReachability detectReachability();

}  // namespace engine
