/*
 * Checks that the runner's command line becomes the right options, that arguments it cannot use
 * are refused with a message saying why, and that the help text and the parser agree on the flags.
 * Each test hands parseCommandLine a list of words without the program name, then looks at the
 * CommandLine it filled or the error it set. The first test also carries the result on through
 * runnerOptions, the step before a real run.
 */
#include "platform/qa/command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace engine::qa {
namespace {

TEST(CommandLine, ReadsTheGamesFlags) {
  CommandLine line;
  std::string error;
  ASSERT_TRUE(parseCommandLine({"--qa", "a.qa", "b.qa", "--data-dir", "dev", "--seed", "5", "--offline",
                                "--content", "fixtures", "--render", "--verbose", "--size", "1024x768",
                                "--scene-scale", "0.5"},
                               line, error))
      << error;
  // --qa takes words up to the next flag, so both scripts land in one list and --data-dir ends it.
  EXPECT_EQ(line.qaFiles, (std::vector<std::string>{"a.qa", "b.qa"}));
  EXPECT_EQ(line.dataDir, "dev");
  EXPECT_EQ(line.contentDir, "fixtures");
  EXPECT_EQ(line.seed, 5u);
  EXPECT_EQ(line.width, 1024);
  EXPECT_EQ(line.height, 768);
  EXPECT_EQ(line.sceneScale, 0.5f);
  EXPECT_TRUE(line.offline && line.render && line.verbose);
  EXPECT_FALSE(line.headless || line.help);

  // --verbose comes out as echoLog in the runner's options. Nothing is run here, so no scene
  // installer is needed.
  RunnerOptions o = runnerOptions(line, nullptr);
  EXPECT_EQ(o.dataDir, "dev");
  EXPECT_EQ(o.seed, 5u);
  EXPECT_TRUE(o.offline && o.echoLog);

  // Parses into the object still filled by the first call. The checks below hold only if each
  // parse puts the fields back to their defaults, here 1280x720 instead of 1024x768.
  ASSERT_TRUE(parseCommandLine({}, line, error));
  EXPECT_TRUE(line.qaFiles.empty());
  EXPECT_EQ(line.width, 1280);
  EXPECT_EQ(line.height, 720);
  EXPECT_EQ(line.sceneScale, 0.0f) << "automatic";
  ASSERT_TRUE(parseCommandLine({"--scene-scale", "auto"}, line, error));
  EXPECT_EQ(line.sceneScale, 0.0f);
  EXPECT_EQ(runnerOptions(line, nullptr).seed, 1u);
}

TEST(CommandLine, RejectsWhatItCannotUse) {
  const std::string dir = std::filesystem::temp_directory_path().string();
  const std::string notes = dir + "/command-line-test-notes.txt";
  // The --data-dir case needs a path that exists and is a plain file, to be refused as "not a
  // directory".
  std::ofstream(notes) << "the player's own file";
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--qa"}, "--qa needs at least one script"},
      {{"--qa", "--offline"}, "--qa needs at least one script"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--data-dir", "--qa", "a.qa"}, "--data-dir needs a value"},
      {{"--seed", "x"}, "--seed needs a whole number"},
      {{"--seed", "-3"}, "--seed needs a whole number"},
      {{"--size", "1024"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "x768"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "1024x768x2"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "100x100"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "99999x99999"}, "--size needs WIDTHxHEIGHT"},
      {{"--scene-scale", "0.1"}, "--scene-scale needs a share from 0.25 to 1"},
      {{"--scene-scale", "1.5"}, "--scene-scale needs a share from 0.25 to 1"},
      {{"--scene-scale", "half"}, "--scene-scale needs a share from 0.25 to 1"},
      {{"--scene-scale", "nan"}, "--scene-scale needs a share from 0.25 to 1"},
      {{"--fast"}, "unknown argument \"--fast\""},
      {{"a.qa"}, "unknown argument \"a.qa\""},
      {{"--qa", "a.qa", dir}, "a directory, not a script"},
      {{"--data-dir", notes}, "not a directory"},
  };
  for (auto& c : cases) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(parseCommandLine(c.args, line, error)) << c.args[0];
    // Looks for a part of the message, so the parser may add details such as the path.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.args[0] << " gave: " << error;
  }
  std::filesystem::remove(notes);
}

// The help is the reference players read: every flag it names must parse, and
// every flag the parser takes must be in it.
TEST(CommandLine, HelpNamesExactlyTheFlagsThatParse) {
  const std::string help = commandLineHelp("motostunt");
  std::set<std::string> named;
  // Cuts each flag out of the text: from "--" on, lower-case letters and hyphens belong to it, so
  // "--data-dir" is taken whole and stops at the next space or bracket.
  for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
    size_t end = at + 2;
    while (end < help.size() && (std::islower(static_cast<unsigned char>(help[end])) || help[end] == '-')) ++end;
    named.insert(help.substr(at, end - at));
  }
  // Sample values for the flags that take one. Flags not listed are parsed alone, so a new flag
  // with a value needs an entry here.
  const std::map<std::string, std::vector<std::string>> args = {
      {"--qa", {"a.qa"}}, {"--data-dir", {"d"}}, {"--content", {"c"}}, {"--seed", {"2"}}, {"--size", {"800x600"}},
      {"--scene-scale", {"0.75"}}, {"--replay", {"r.ride"}}, {"--benchmark", {"r.ride"}}};
  for (const std::string& flag : named) {
    std::vector<std::string> line{flag};
    if (auto it = args.find(flag); it != args.end()) line.insert(line.end(), it->second.begin(), it->second.end());
    CommandLine parsed;
    std::string error;
    EXPECT_TRUE(parseCommandLine(line, parsed, error)) << flag << ": " << error;
  }
  // The parser offers no list of its flags, so this one is kept by hand and a new flag has to be
  // added.
  for (const char* flag : {"--qa", "--render", "--size", "--headless", "--data-dir", "--offline", "--seed",
                           "--content", "--verbose", "--help", "--scene-scale", "--replay", "--benchmark"})
    EXPECT_TRUE(named.count(flag)) << flag << " is missing from the help";
}

}  // namespace
}  // namespace engine::qa
