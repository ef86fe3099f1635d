// sfxgen OUTDIR [NAME...]: writes NAME.wav for the named sounds, or for all of them.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "tools/sfx/synth.h"

// Returns 2 for a missing OUTDIR, 1 when the directory or any sound failed, and 0 otherwise. A bad
// name or a failed write is counted and the remaining sounds are still made.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [NAME...]\nsounds:", argv[0]);
    for (const std::string& n : sfx::soundNames()) std::fprintf(stderr, " %s", n.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // A directory that already exists is no error, so the tool can be run again over its own output.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "%s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  // With OUTDIR alone both ends of the range are the same pointer, so the list is empty and the
  // full set is made.
  std::vector<std::string> names(argv + 2, argv + argc);
  if (names.empty()) names = sfx::soundNames();

  int failures = 0;
  for (const std::string& name : names) {
    auto clip = sfx::synthesize(name);
    if (!clip) {
      std::fprintf(stderr, "unknown sound \"%s\"\n", name.c_str());
      ++failures;
      continue;
    }
    std::string error;
    const std::string path = (dir / (name + ".wav")).string();
    if (!engine::saveWav(*clip, path, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++failures;
      continue;
    }
    std::printf("%s  %.2f s\n", path.c_str(), clip->length());
  }
  return failures ? 1 : 0;
}
