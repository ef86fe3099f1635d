/*
 * Finds the game's data starting from the running binary: one function reads that binary's path
 * from the kernel's link, the other tests directories around it and returns the first that holds a
 * build order file.
 */
#include "app/content_dir.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace motostunt {

std::string findContentDir(const std::string& executable, std::string& tried) {
  // Cleared first, so a "" result with `tried` still empty means the executable's path was
  // unknown.
  tried.clear();
  if (executable.empty()) return "";
  // For /opt/g/bin/motostunt the candidates are /opt/g/bin/content, /opt/g/content and
  // /opt/g/share/motostunt/content, in that order.
  const fs::path bin = fs::path(executable).parent_path();
  // Build trees sit in the checkout (build/, build-debug/); installs put the data under share/.
  for (const fs::path& candidate : {bin / "content", bin.parent_path() / "content",
                                    bin.parent_path() / "share" / "motostunt" / "content"}) {
    std::error_code ec;
    // Accepts a path that does not exist, so a missing candidate is normally turned down by the
    // file test below, not by an error here.
    const fs::path dir = fs::weakly_canonical(candidate, ec);
    const fs::path shown = ec ? candidate.lexically_normal() : dir;
    if (!ec && fs::is_regular_file(dir / "build_order.json", ec)) return dir.string();
    tried += (tried.empty() ? "" : ", ") + shown.string();
  }
  return "";
}

std::string currentExecutable() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "" : self.string();
}

}  // namespace motostunt
