#pragma once
#include <memory>
#include <optional>
#include <string>

#include "front_end/medals.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/text.h"
#include "replays/ride.h"

// Records every ride of a level in the gameplay scene: what the level started
// from, then each frame's clock and each physics step's controls and bike pose.
// When the ride ends (finish, or the last heart or the time lost) it keeps it as
// the level's last ride and, when faster, as its best, with the best time and the
// medal under their stored keys. Around the ride it shows the split at each
// checkpoint with the gap to the best ride's, and on the level-complete dialog the
// time, the best time, a new-record mark and the medal.
class RideRecorder : public engine::Component {
 public:
  engine::Handle<engine::Text> SplitText;     // HUD: shown for SplitSeconds after a checkpoint
  engine::Handle<engine::Text> RideTimeText;  // level-complete dialog
  engine::Handle<engine::Text> BestTimeText;
  engine::Handle<engine::Text> MedalText;
  engine::Handle<engine::GameObject> NewRecord;
  float SplitSeconds = 2;
  // Set as the ride ends: its time (0 unless finished) and the level's best after it.
  float RideTime = 0;
  float BestTime = 0;

  static inline engine::Handle<RideRecorder> instance;

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onDestroy() override;

  // The ride so far (or as it ended), and the level's best before it.
  const Ride& ride() const { return ride_; }
  const std::shared_ptr<const Ride>& best() const { return best_; }
  bool ended() const { return ended_; }
  // Physics steps run since the level loaded.
  int64_t stepsSinceLoad() const;

  static void reflect(engine::TypeBuilder<RideRecorder>& r) {
    r.field("SplitText", &RideRecorder::SplitText)
        .field("RideTimeText", &RideRecorder::RideTimeText)
        .field("BestTimeText", &RideRecorder::BestTimeText)
        .field("MedalText", &RideRecorder::MedalText)
        .field("NewRecord", &RideRecorder::NewRecord)
        .field("SplitSeconds", &RideRecorder::SplitSeconds)
        .field("RideTime", &RideRecorder::RideTime)
        .field("BestTime", &RideRecorder::BestTime);
  }

 private:
  void End(bool finished);
  void ShowSplit(size_t index);
  void ShowResult(bool record, std::optional<Medals::Medal> medal);

  Ride ride_;
  std::shared_ptr<const Ride> best_;
  std::optional<double> par_;  // of the level played, when the scene has it
  int64_t entryStep_ = 0;
  int checkpoints_ = 0;
  bool resetPressed_ = false;
  bool ended_ = false;
  double splitShownUntil_ = -1;
};
