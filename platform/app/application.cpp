/*
 * Carries the game's requests to the device: web pages, quitting, frame rate, vibration and the
 * state of the network. An address is filtered by isOpenableUrl in Application::openUrl, which
 * records it and calls the plugged-in opener, and again in openWithSystem, which starts a child
 * process. Reachability runs from listNetworkInterfaces through classifyInterfaces; an override on
 * Application cuts that path short. Frame rate and the quit request live in the Engine and are
 * only passed on here.
 */
#include "platform/app/application.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"

#ifndef MS_APP_ID
#error "MS_APP_ID (the application identifier) is set by the build"
#endif

extern char** environ;

namespace engine {
namespace {

constexpr size_t kMaxUrlLength = 8192;

// Refused addresses go to the log readable and on one line.
std::string printable(const std::string& s) {
  std::string out;
  // Reading bytes as unsigned puts those from 0x80 up above the printable range instead of making
  // them negative. A newline comes out as the four characters \x0a.
  for (unsigned char c : s.substr(0, 200)) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (s.size() > 200) out += "...";
  return out;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

Application::Application(Engine& e) : Service(e), identifier_(MS_APP_ID) {}

int Application::targetFrameRate() const { return engine().time().targetFrameRate; }

void Application::setTargetFrameRate(int fps) { engine().time().targetFrameRate = fps; }

int Application::platform() const { return platformOverride_.value_or(kPlatformDesktopLinux); }

bool Application::openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    Log::warning("openUrl: refused \"" + printable(url) + "\" (only http and https addresses are opened)");
    return false;
  }
  // Recorded before the opener runs and even when none is set. True means the address was
  // accepted, not that a page appeared.
  openedUrls_.push_back(url);
  if (urlOpener_) urlOpener_(url);
  return true;
}

void Application::quit() { engine().requestQuit(); }

NetworkReachability Application::internetReachability() const {
  // Nothing is cached: without an override each call walks the interfaces again.
  return reachabilityOverride_ ? *reachabilityOverride_ : detectReachability();
}

bool Application::online() const {
  const NetworkReachability r = internetReachability();
  return r == NetworkReachability::ReachableViaCarrierDataNetwork ||
         r == NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Application::vibrate() {
  ++vibrations_;
  if (vibrator_) vibrator_();
}

bool isOpenableUrl(const std::string& url) {
  if (url.size() > kMaxUrlLength) return false;
  // Non-ASCII bytes are refused too, so an international host name must arrive already encoded.
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f) return false;
  size_t at;
  if (startsWithNoCase(url, "http://"))
    at = 7;
  else if (startsWithNoCase(url, "https://"))
    at = 8;
  else
    return false;
  std::string authority = url.substr(at, url.find_first_of("/?#", at) - at);
  const size_t user = authority.rfind('@');
  std::string host = user == std::string::npos ? authority : authority.substr(user + 1);
  // An IPv6 literal contains colons, so it must be handled before the port is cut at the first
  // one. close > 1 refuses the empty "[]"; the text between the brackets is not parsed.
  if (!host.empty() && host[0] == '[') {
    const size_t close = host.find(']');
    return close != std::string::npos && close > 1;
  }
  host = host.substr(0, host.find(':'));
  return !host.empty();
}

bool openWithSystem(const std::string& url) {
  if (!isOpenableUrl(url)) {
    Log::warning("openWithSystem: refused \"" + printable(url) + "\"");
    return false;
  }
  // argv needs writable strings, hence the local copies, which must outlive the spawn call.
  std::string program = "xdg-open";
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  // The opener and the browser it starts get none of the game's open files.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
  if (rc != 0) {
    Log::warning(std::string("openWithSystem: the system opener could not be started: ") + std::strerror(rc));
    return false;
  }
  // Reaped in the background so the game never waits on the browser.
  std::thread([pid] {
    // Without this wait the finished child would stay a zombie. The pid is captured by value
    // because the function returns first, and the exit status is dropped.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

NetworkReachability classifyInterfaces(const std::vector<NetworkInterface>& interfaces) {
  // A modem is only remembered while the search goes on, so a local network wins in either order.
  bool carrier = false;
  for (const NetworkInterface& i : interfaces) {
    if (!i.up || !i.running || i.loopback || !i.hasRoutableAddress) continue;
    if (i.name.rfind("ww", 0) == 0)
      carrier = true;
    else
      return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::vector<NetworkInterface> listNetworkInterfaces() {
  std::vector<NetworkInterface> out;
  ifaddrs* list = nullptr;
  // A failed query gives an empty list, which classifies as NotReachable.
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    // getifaddrs gives one node per address, so nodes with the same name are merged into one
    // entry. The pointer is looked up afresh for each node because push_back may move the vector's
    // elements.
    NetworkInterface* entry = nullptr;
    for (NetworkInterface& i : out)
      if (i.name == a->ifa_name) entry = &i;
    if (!entry) {
      out.push_back({a->ifa_name});
      entry = &out.back();
    }
    entry->up = entry->up || (a->ifa_flags & IFF_UP);
    entry->running = entry->running || (a->ifa_flags & IFF_RUNNING);
    entry->loopback = entry->loopback || (a->ifa_flags & IFF_LOOPBACK);
    if (!a->ifa_addr) continue;
    if (a->ifa_addr->sa_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
      const uint32_t ip = ntohl(in->sin_addr.s_addr);
      const bool linkLocal = (ip >> 16) == 0xA9FE;  // 169.254/16: no DHCP answer
      if (ip != 0 && !linkLocal) entry->hasRoutableAddress = true;
    } else if (a->ifa_addr->sa_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      if (!IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) &&
          !IN6_IS_ADDR_UNSPECIFIED(&in6->sin6_addr))
        entry->hasRoutableAddress = true;
    }
  }
  freeifaddrs(list);
  return out;
}

NetworkReachability detectReachability() { return classifyInterfaces(listNetworkInterfaces()); }

}  // namespace engine
