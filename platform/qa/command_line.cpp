/*
 * Turns the argument list into a CommandLine, supplies the help text, and copies what concerns QA
 * scripts into RunnerOptions. Parsing goes from left to right and stops at the first bad argument
 * with a reason in `error`. Scripts from several --qa flags add up in one list.
 */
#include "platform/qa/command_line.h"

#include <charconv>
#include <filesystem>

namespace engine::qa {

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  // Clears what an earlier parse left. After a failure `out` still holds the arguments read before
  // the bad one.
  out = CommandLine{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value of `a` and moves `i` past it, so the loop does not read
    // it as a flag. One that begins with "--" counts as missing: "--seed --offline" gives "--seed
    // needs a value", while "--seed -1" gets as far as the number check.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (a == "--qa") {
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) out.qaFiles.push_back(args[++i]);
      if (out.qaFiles.empty()) {
        error = "--qa needs at least one script";
        return false;
      }
      for (const std::string& file : out.qaFiles) {
        // With an error code the test does not throw. A file that does not exist passes here and
        // is reported when the runner tries to read it.
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec)) {
          error = "--qa " + file + ": a directory, not a script";
          return false;
        }
      }
    } else if (a == "--data-dir") {
      if (!value(out.dataDir)) return false;
      // A file here is the player's own, never a store to move aside.
      std::error_code ec;
      // A path that does not exist yet is accepted, since the runner creates the directory.
      if (std::filesystem::exists(out.dataDir, ec) && !std::filesystem::is_directory(out.dataDir, ec)) {
        error = "--data-dir " + out.dataDir + ": not a directory";
        return false;
      }
    } else if (a == "--content") {
      if (!value(out.contentDir)) return false;
    } else if (a == "--replay") {
      if (!value(out.replayFile)) return false;
    } else if (a == "--benchmark") {
      if (!value(out.benchmarkFile)) return false;
    } else if (a == "--seed") {
      std::string s;
      if (!value(s)) return false;
      uint64_t n = 0;
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
      // The number must use up the whole text: "12x" stops at the x and is refused, as are a minus
      // sign, an empty text and a number too large for 64 bits.
      if (ec != std::errc() || p != s.data() + s.size()) {
        error = "--seed needs a whole number, got \"" + s + "\"";
        return false;
      }
      out.seed = n;
    } else if (a == "--size") {
      std::string s;
      if (!value(s)) return false;
      // Reads one side of the size. The `from != to` test refuses an empty side, as in "x720".
      const auto whole = [](const char* from, const char* to, int& v) {
        auto [p, ec] = std::from_chars(from, to, v);
        return from != to && ec == std::errc() && p == to;
      };
      const size_t x = s.find('x');
      int w = 0, h = 0;
      // For "1280x720" the x is at 4, so the width is read from characters 0 to 3 and the height
      // from 5 to 7. The npos test has to come first, because the pointers after it are built from
      // `x`.
      const bool ok = x != std::string::npos && whole(s.data(), s.data() + x, w) &&
                      whole(s.data() + x + 1, s.data() + s.size(), h);
      if (!ok || w < 320 || h < 240 || w > 7680 || h > 4320) {
        error = "--size needs WIDTHxHEIGHT from 320x240 to 7680x4320, got \"" + s + "\"";
        return false;
      }
      out.width = w;
      out.height = h;
    } else if (a == "--scene-scale") {
      std::string s;
      if (!value(s)) return false;
      if (s != "auto") {
        float v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // Written as a negated range so that "nan", which from_chars accepts, is refused too: both
        // comparisons are false for it.
        if (ec != std::errc() || p != s.data() + s.size() || !(v >= 0.25f && v <= 1.0f)) {
          error = "--scene-scale needs a share from 0.25 to 1, or auto, got \"" + s + "\"";
          return false;
        }
        out.sceneScale = v;
      }
    } else if (a == "--offline") {
      out.offline = true;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--render") {
      out.render = true;
    } else if (a == "--verbose") {
      out.verbose = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  return true;
}

// The defaults and limits in this text are typed in by hand. They must change together with
// CommandLine (1280x720), runnerOptions (seed 1) and the ranges that parseCommandLine checks.
std::string commandLineHelp(const std::string& program) {
  return "usage: " + program +
         " [--headless] [--qa FILE.qa... [--render]] [--replay FILE.ride [--render]]\n"
         "       [--benchmark FILE.ride] [--size WxH] [--scene-scale S] [--data-dir DIR]\n"
         "       [--content DIR] [--offline] [--seed N] [--verbose] [--help]\n"
         "\n"
         "With a display it opens the game's window; without one (or with --headless) it\n"
         "plays a short checked demo run headless.\n"
         "\n"
         "  --qa FILE...     run QA scripts headless; prints FILE:LINE for each failed\n"
         "                   expectation and \"N passed, N failed\"; exits 0 when all\n"
         "                   passed, 1 when one failed, 2 on a script error\n"
         "  --render         with --qa: show the run in a window (SDL's offscreen\n"
         "                   driver without a display), so `screenshot` writes PNGs;\n"
         "                   with --replay: play the ride in the window with the HUD\n"
         "  --replay FILE    play a recorded ride (a .ride file from the data\n"
         "                   directory's rides/ folder) headless and print what it came\n"
         "                   to; exits 0 when it is the recorded ride, 1 when not, 2\n"
         "                   when the file is refused\n"
         "  --benchmark FILE play a recorded ride rendered as fast as it goes and print\n"
         "                   its frame rate (mean, median, 1% low)\n"
         "  --size WxH       size of the window (default 1280x720)\n"
         "  --scene-scale S  draw the 3D scene at S (0.25 to 1) of the window's\n"
         "                   resolution, the UI always at all of it; auto (the\n"
         "                   default) starts at 1, then follows the frame rate in a\n"
         "                   window\n"
         "  --headless       run the game without a window: a short demo run (also\n"
         "                   what happens with no display)\n"
         "  --data-dir DIR   where the preference store lives (default: the\n"
         "                   MOTOSTUNT_DATA_DIR variable, else $XDG_DATA_HOME/motostunt,\n"
         "                   else ~/.local/share/motostunt; for QA scripts: shared by\n"
         "                   every script; by default each gets a new temporary one)\n"
         "  --offline        the game sees no internet connection\n"
         "  --seed N         seed of the random numbers (default 1)\n"
         "  --content DIR    scenes, templates and assets from DIR (default: the\n"
         "                   checkout's content/ beside the build directory, or the\n"
         "                   installed share/motostunt/content)\n"
         "  --verbose        show the game's log\n"
         "  --help           this text\n";
}

// Without --seed the seed is 1, so runs repeat the same random numbers unless asked otherwise. The
// output stream and the render and replay hooks keep their defaults.
RunnerOptions runnerOptions(const CommandLine& line, SceneSource scenes) {
  RunnerOptions o;
  o.scenes = std::move(scenes);
  o.dataDir = line.dataDir;
  o.seed = line.seed.value_or(1);
  o.offline = line.offline;
  o.echoLog = line.verbose;
  return o;
}

}  // namespace engine::qa
