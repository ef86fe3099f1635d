/*
 * Builds GL programs through a ProgramCache on disk and checks what can be loaded back from it.
 * The fixture gives each test a cache over an empty temporary folder, and build installs that
 * cache just for one GlProgram build. The tests then call load directly, or overwrite the stored
 * file first, to see which contents are accepted.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/render/gl_program.h"
#include "platform/render/program_cache.h"
#include "platform/render/tests/gl_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const char* kVs = "#version 330 core\nlayout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0, 1); }\n";
const char* kFs = "#version 330 core\nuniform vec4 tint;\nout vec4 c;\nvoid main() { c = tint; }\n";
// Differs from kFs only in the factor, so a cache that mixed up the two sources would hand back a
// working but wrong program.
const char* kOtherFs = "#version 330 core\nuniform vec4 tint;\nout vec4 c;\nvoid main() { c = tint * 0.5; }\n";

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ProgramCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MS_REQUIRE_GL();
    Log::setEcho(false);
    // The process id keeps test processes running at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("motostunt-programs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    cache = std::make_unique<ProgramCache>(dir.string(), "test driver");
    if (!cache->enabled()) GTEST_SKIP() << "this driver gives no program binaries";
  }
  // The global pointer is cleared first because the cache it may point to dies with the fixture,
  // right after this.
  void TearDown() override {
    ProgramCache::use(nullptr);
    fs::remove_all(dir);
  }

  // Builds through the cache as the renderer does; the program's id, 0 when it failed.
  GLuint build(const char* fs) {
    // Here fs is the fragment source and hides the namespace alias of that name.
    ProgramCache::use(cache.get());
    programs.push_back(std::make_unique<GlProgram>());
    std::string error;
    EXPECT_TRUE(programs.back()->build(kVs, fs, error)) << error;
    ProgramCache::use(nullptr);
    return programs.back()->id();
  }

  fs::path dir;
  std::unique_ptr<ProgramCache> cache;
  // Keeps every built GlProgram alive until the test ends, so the ids that build returned still
  // have their owners.
  std::vector<std::unique_ptr<GlProgram>> programs;
};

TEST_F(ProgramCacheTest, AProgramBuiltOnceIsReadBackWithItsUniforms) {
  ASSERT_NE(build(kFs), 0u);
  const std::string file = cache->fileFor(kVs, kFs);
  ASSERT_TRUE(fs::exists(file));
  // load hands over a bare program id, which the test has to delete itself.
  const GLuint loaded = cache->load(kVs, kFs);
  ASSERT_NE(loaded, 0u);
  // GL answers -1 for a uniform it does not know, so 0 is a valid location.
  EXPECT_GE(gl::GetUniformLocation(loaded, "tint"), 0);
  gl::DeleteProgram(loaded);
  // Other sources and another driver have files of their own.
  EXPECT_EQ(cache->load(kVs, kOtherFs), 0u);
  EXPECT_NE(ProgramCache(dir.string(), "another driver").fileFor(kVs, kFs), file);
  EXPECT_EQ(ProgramCache(dir.string(), "another driver").load(kVs, kFs), 0u);
}

TEST_F(ProgramCacheTest, AFileThatIsNotThisProgramsIsRefusedAndMadeAgain) {
  ASSERT_NE(build(kFs), 0u);
  ASSERT_NE(build(kOtherFs), 0u);
  const std::string file = cache->fileFor(kVs, kFs);
  const std::string good = readAll(file);
  const std::string other = readAll(cache->fileFor(kVs, kOtherFs));
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string flipped = good;
  // One changed byte near the end leaves the length as it was, so a size check alone would not
  // notice it.
  flipped[flipped.size() - 9] ^= 0x5a;
  const Case cases[] = {
      {"another program's file under this name", other},
      {"the binary damaged", flipped},
      {"cut short in the binary", good.substr(0, good.size() - 16)},
      {"cut short in the sources", good.substr(0, 40)},
      {"empty", ""},
  };
  // Each round ends with a good file again, since the build after the refused load must have
  // rewritten it for the second load to succeed.
  for (const Case& c : cases) {
    writeAll(file, c.bytes);
    EXPECT_EQ(cache->load(kVs, kFs), 0u) << c.what;
    // The renderer still gets its program, and the next start reads it again.
    EXPECT_NE(build(kFs), 0u) << c.what;
    const GLuint again = cache->load(kVs, kFs);
    EXPECT_NE(again, 0u) << c.what;
    if (again) gl::DeleteProgram(again);
  }
}

TEST_F(ProgramCacheTest, NoFolderKeepsNothing) {
  ProgramCache none("", "test driver");
  EXPECT_FALSE(none.enabled());
  ProgramCache::use(&none);
  GlProgram p;
  std::string error;
  EXPECT_TRUE(p.build(kVs, kFs, error)) << error;
  ProgramCache::use(nullptr);
  EXPECT_EQ(none.load(kVs, kFs), 0u);
  // SetUp removed this folder and then made a cache on it, so this also shows that making a cache
  // creates no folder.
  EXPECT_FALSE(fs::exists(dir));
}

}  // namespace
}  // namespace engine
