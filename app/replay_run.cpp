/*
 * Plays a recorded ride again, either as a run of its own or within a script's engine. The
 * standalone run loads the file first, so a refused one costs no window or engine. It then puts an
 * in-memory store behind Prefs, opens a face if one is wanted, boots the game and plays the ride
 * with a callback for each frame. The exit status comes from comparing the ride that results with
 * the recorded one.
 */
#include "app/replay_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <optional>
#include <vector>

#include "app/game_session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/desktop_face.h"
#include "replays/ride.h"
#include "replays/ride_archive.h"
#include "replays/ride_player.h"

namespace motostunt {
namespace {

// What differs between the recorded ride and the replay, "" when nothing does.
std::string difference(const Ride& recorded, const Ride& replayed) {
  // The first mismatch is the one reported, so the order runs from the outcome of the ride down to
  // single poses.
  if (recorded.finished != replayed.finished) return "finished";
  if (recorded.raceStart != replayed.raceStart) return "race start";
  if (recorded.finish != replayed.finish) return "finish step";
  if (recorded.hearts != replayed.hearts) return "hearts";
  if (recorded.coins != replayed.coins) return "coins";
  if (recorded.splits != replayed.splits) return "splits";
  // Equal digests settle the poses without walking them; the loop below only serves to name the
  // first step that differs.
  if (recorded.posesDigest() == replayed.posesDigest()) return "";
  const size_t n = std::min(recorded.poses.size(), replayed.poses.size());
  for (size_t i = 0; i < n; ++i)
    if (!(recorded.poses[i] == replayed.poses[i])) return "the bike's pose at physics step " + std::to_string(i);
  // Reached when the shared steps all match, as when one ride simply has more poses than the
  // other.
  return "the bike's poses";
}

void printFrameRates(std::vector<double> seconds, int width, int height) {
  if (seconds.empty()) return;
  std::sort(seconds.begin(), seconds.end());
  const double total = std::accumulate(seconds.begin(), seconds.end(), 0.0);
  // With an even count this is the upper of the two middle values: index 2 of 4.
  const double median = seconds[seconds.size() / 2];
  // 1% low: the frame rate of the slowest hundredth of the frames.
  const size_t slow = std::max<size_t>(1, seconds.size() / 100);
  // Averages times, not rates, over the end of the sorted list. For 250 frames `slow` is 2; if
  // those took 0.02 s and 0.03 s, the mean is 0.025 s and the 1% low 40 fps. Below 100 frames the
  // single slowest one stands for it.
  const double slowest = std::accumulate(seconds.end() - static_cast<long>(slow), seconds.end(), 0.0) / slow;
  std::printf("benchmark: %zu frames at %dx%d: mean %.1f fps, median %.1f fps, 1%% low %.1f fps\n", seconds.size(),
              width, height, seconds.size() / total, 1 / median, 1 / slowest);
}

}  // namespace

bool replayInScript(engine::Engine& game, const std::string& file, const std::function<void(engine::Engine&)>& frame,
                    std::string& why) {
  Ride ride;
  if (file == "last") {
    const Ride* latest = game.perRun<RideArchive>().latest();
    if (!latest) {
      why = "no ride was recorded in this run";
      return false;
    }
    // Copied out of the archive, so playback does not depend on the pointer staying valid.
    ride = *latest;
  } else if (!loadRide(file, ride, why)) {
    return false;
  }
  ReplayOutcome out;
  // Success means the ride could be played; the outcome is not compared with the recording here.
  return playRide(game, ride, out, why, frame);
}

int runReplay(const ReplayRunOptions& options) {
  Ride ride;
  std::string why;
  if (!loadRide(options.file, ride, why)) {
    std::fprintf(stderr, "motostunt: %s\n", why.c_str());
    return 2;
  }
  engine::Log::setEcho(options.verbose);
  auto store = engine::PrefStore::inMemory();
  engine::Prefs::use(store.get());

  std::optional<engine::DesktopFace> face;
  if (options.render || options.benchmark) {
    face.emplace();
    engine::DesktopFace::Options o = unattendedFace(options.width, options.height, options.sceneScale);
    // Sound only for a replay someone watches; a benchmark stays silent even with rendering asked
    // for.
    o.audio = options.render && !options.benchmark;
    if (!face->open(o, why)) {
      std::fprintf(stderr, "motostunt: no window for the replay (%s)\n", why.c_str());
      // The store dies with this function, so each way out after Prefs took it has to detach it
      // first.
      engine::Prefs::use(nullptr);
      return 2;
    }
  }

  // Stays 2 unless playback gets as far as the comparison, which sets 0 or 1.
  int status = 2;
  {
    // The inner block destroys the engine while the face and the store it was using are still
    // there, and before Prefs is detached.
    engine::Engine game;
    if (face) face->attach(game);
    const BootOptions boot{options.scenes, 1, false};
    if (!bootGame(game, boot, why)) {
      std::fprintf(stderr, "motostunt: %s\n", why.c_str());
    } else {
      game.step(1.0 / 60);
      std::vector<double> frameSeconds;
      auto last = std::chrono::steady_clock::now();
      const auto frame = [&](engine::Engine& g) {
        // Without a face there is nothing to show or to wait for, so the ride runs as fast as it
        // computes.
        if (!face) return;
        face->pollEvents(g);
        face->render(g);
        if (options.benchmark) {
          // A sample runs from the end of one render to the end of the next, so it covers the
          // game's own step as well as the drawing.
          const auto now = std::chrono::steady_clock::now();
          frameSeconds.push_back(std::chrono::duration<double>(now - last).count());
          last = now;
        } else {
          // Left out of a benchmark, where pacing would hold the frame rate down to the game's.
          face->syncAudio(g);
          face->pace(g);
        }
      };
      ReplayOutcome out;
      if (!playRide(game, ride, out, why, frame)) {
        std::fprintf(stderr, "motostunt: %s\n", why.c_str());
      } else {
        const std::string diff = difference(ride, out.ride);
        std::printf("replay %s: mode %d level %d bike %d: %s\n", options.file.c_str(), ride.mode, ride.level,
                    ride.bike, describeOutcome(out.ride).c_str());
        if (diff.empty()) {
          std::printf("replay: the same ride as recorded (%lld frames)\n", static_cast<long long>(out.frames));
          status = 0;
        } else {
          std::printf("replay: differs from the recording (%s); recorded: %s\n", diff.c_str(),
                      describeOutcome(ride).c_str());
          status = 1;
        }
        if (options.benchmark) printFrameRates(frameSeconds, options.width, options.height);
      }
    }
  }
  engine::Prefs::use(nullptr);
  return status;
}

}  // namespace motostunt
