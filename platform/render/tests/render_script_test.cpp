/*
 * Runs the real game binary as a child process on small scripts and judges it from outside, by its
 * exit code, its printed output and the screenshot it leaves. The fixture writes a default script
 * into a temporary folder, game runs it and collects the result, and the tests cover a rendered
 * run, a headless one and a failed write.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/gfx/texture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the process could not be started or did not exit normally, so it matches
// neither 0 nor 1.
struct GameRun {
  int exitCode = -1;
  std::string output;
};

// The game binary on a script over this folder's fixture scene, on SDL's offscreen driver.
// Where the game cannot make a GL window (a CI runner without EGL) it runs headless and says so.
constexpr const char* kNoWindow = "--render: no window";

GameRun game(const std::string& args) {
  // Standard error is folded into the pipe so that the tests can search all messages in output.
  const std::string command = std::string("SDL_VIDEODRIVER=offscreen \"") + MS_GAME_BINARY + "\" --content \"" +
                              MS_SOURCE_DIR + "/platform/render/tests/fixture\" " + args + " 2>&1";
  GameRun r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  // The pipe has been read to its end by now, so the child cannot be stuck on a full pipe while
  // pclose waits for it.
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class RenderedScript : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(MS_GAME_BINARY)) << "build the game (motostunt) first";
    dir = fs::temp_directory_path() / ("motostunt-render-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    shot = (dir / "frame.png").string();
    script = (dir / "shot.qa").string();
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before the game reads it.
    std::ofstream(script) << "boot\nframes 3\nscreenshot \"" << shot << "\"\nexpect text /Canvas/Play/Label == \"PLAY\"\n";
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a failed cleanup does not fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::string shot, script;
};

TEST_F(RenderedScript, ScreenshotIsTheRenderedFrame) {
  const GameRun r = game("--qa \"" + script + "\" --render");
  // This comes before the checks because a headless run leaves no picture to load.
  if (r.output.find(kNoWindow) != std::string::npos) GTEST_SKIP() << r.output;
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("1 passed, 0 failed"), std::string::npos) << r.output;
  std::string error;
  auto png = Texture::loadPng(shot, error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->width(), 1280);
  EXPECT_EQ(png->height(), 720);
  std::set<uint32_t> colours;
  const auto& px = png->pixels();
  // Takes every 97th pixel, about 9,500 of 921,600. A row of 1280 is no multiple of 97, so the
  // sampled columns shift from row to row.
  for (size_t i = 0; i + 3 < px.size(); i += 4 * 97) colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
  EXPECT_GT(colours.size(), 20u) << "sky gradient, button and label";
  // The button's orange in the middle of the screen, left of its label.
  const Color c = png->pixel(1280 / 2 - 140, 720 / 2);
  EXPECT_NEAR(c.r, 1.0f, 0.02f);
  EXPECT_NEAR(c.g, 0.55f, 0.02f);
  EXPECT_NEAR(c.b, 0.1f, 0.02f);
}

TEST_F(RenderedScript, HeadlessScreenshotWritesNothingAndSaysSo) {
  const GameRun r = game("--qa \"" + script + "\"");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("headless run, nothing written"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(RenderedScript, AScreenshotThatCannotBeWrittenFailsTheScript) {
  // Opening the file again empties it, which replaces the script from SetUp. Nothing creates
  // no-such-dir, so the screenshot has nowhere to go.
  std::ofstream(script) << "boot\nscreenshot \"" << (dir / "no-such-dir" / "x.png").string() << "\"\n";
  const GameRun r = game("--qa \"" + script + "\" --render");
  if (r.output.find(kNoWindow) != std::string::npos) GTEST_SKIP() << r.output;
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("cannot write"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace engine
