#include "level_play/track_layout.h"

#include <algorithm>
#include <cmath>

namespace {

using engine::Vec3;
using Kind = TrackPiece::Kind;

constexpr float kPi = 3.14159265f;
constexpr float kWidth = TrackLayout::kTrackWidth;
constexpr float kRampLength = 5;  // of the plain levels' kickers
constexpr float kRampPitch = 12;  // degrees
constexpr float kCalm = 20;       // of plain road between the last stunt and the finish


// Lays a stunt course from the start on, piece after piece; `at` and `lift` are
// where the next piece begins.
class Course {
 public:
  explicit Course(TrackLayout& layout) : layout_(layout) {}

  float at = 0;
  float lift = 0;

  Course& RoadTo(float to) {
    if (to > at) Add(to, lift, kWidth, 0);
    return *this;
  }
  Course& Road(float length) { return RoadTo(at + length); }
  // A narrow road `side` metres right of the line (left when negative).
  Course& Beam(float length, float width, float side) {
    Add(at + length, lift, width, side);
    return Stunt();
  }
  // Up (or down) by `rise` over `length`.
  Course& Slope(float length, float rise) {
    Add(at + length, lift + rise, kWidth, 0);
    return Stunt();
  }
  // A bend of `degrees` to the right (left when negative) over `length`.
  Course& Turn(float length, float degrees) {
    layout_.Turns.push_back({at, at + length, degrees});
    Add(at + length, lift, kWidth, 0);
    return Stunt();
  }
  // The next piece starts `height` lower: the rider rides off the edge.
  Course& Drop(float height) {
    lift -= height;
    return Stunt();
  }
  Course& Gap(float length) {
    at += length;
    return Stunt();
  }
  // A wedge on the last `length` metres of road, its lip `rise` above it here.
  Course& Kicker(float length, float rise, float width = kWidth) {
    TrackPiece p;
    p.kind = Kind::Kicker;
    p.From = at - length;
    p.To = at;
    p.Lift = lift;
    p.EndLift = lift + rise;
    p.Width = width;
    layout_.Pieces.push_back(p);
    return Stunt();
  }
  // An obstacle on the road laid so far, `length` long from `from`.
  Course& Block(float from, float length, float width, float side, float tall) {
    const TrackPiece* road = layout_.RoadAt(from);
    TrackPiece p;
    p.kind = Kind::Block;
    p.From = from;
    p.To = from + length;
    p.Lift = p.EndLift = road ? road->LiftAt(from) : lift;
    p.Width = width;
    p.Offset = side;
    p.Tall = tall;
    layout_.Pieces.push_back(p);
    featureEnd_ = std::max(featureEnd_, p.To);
    return *this;
  }
  // A place to respawn at: flat, with a run-up to what comes next.
  Course& Safe(float along) {
    safe_.push_back(along);
    return *this;
  }
  Course& TaskEnd(float along) {
    layout_.TaskEnds.push_back(along);
    return *this;
  }
  Course& Tower(float along) {
    layout_.Towers.push_back(along);
    return *this;
  }

  // The finish on calm road after the last stunt, the run-out past it and the
  // checkpoints: the first just after the spawn, the rest on the safe places
  // spread out, the last of them nearest the finish.
  void Finish(const LevelDescription& level) {
    layout_.Finish = std::max(level.Length - TrackLayout::kFinishBeforeEnd, featureEnd_ + kCalm);
    RoadTo(layout_.Finish + TrackLayout::kFinishBeforeEnd + TrackLayout::kRunOut);
    layout_.End = at;
    std::vector<float> places;
    for (float s : safe_)
      if (s > TrackLayout::kFirstCheckpoint && s < layout_.Finish - 5) places.push_back(s);
    std::sort(places.begin(), places.end());
    layout_.Checkpoints = {TrackLayout::kFirstCheckpoint};
    const size_t more = std::min(places.size(), static_cast<size_t>(std::max(level.Checkpoints - 1, 0)));
    for (size_t k = 0; k < more; ++k) layout_.Checkpoints.push_back(places[(k + 1) * places.size() / more - 1]);
  }

 private:
  void Add(float to, float endLift, float width, float side) {
    TrackPiece p;
    p.From = at;
    p.To = to;
    p.Lift = lift;
    p.EndLift = endLift;
    p.Width = width;
    p.Offset = side;
    layout_.Pieces.push_back(p);
    at = to;
    lift = endLift;
  }
  Course& Stunt() {
    featureEnd_ = std::max(featureEnd_, at);
    return *this;
  }

  TrackLayout& layout_;
  std::vector<float> safe_;
  float featureEnd_ = 0;
};

// High over the ground: gaps, drops, steps, narrow beams and obstacles, one new
// idea a level. `bend` is how far the beams sit aside from the line ridden so far.
void SkyCourse(Course& c, size_t tier, float bend) {
  const float beam = 2.5f;
  switch (tier) {
    case 0:  // a climb and a drop, all wide: hold the throttle
      c.RoadTo(45).Safe(30).Slope(15, 1.2f).Road(28).Safe(66).Drop(1.2f).Road(20).Safe(112);
      break;
    case 1:  // a long narrow beam, then steps down
      c.RoadTo(40).Safe(25).Beam(60, beam, bend).Safe(104);
      c.Road(10).Drop(0.6f).Road(8).Drop(0.6f).Road(8).Drop(0.6f).Road(10).Safe(140);
      break;
    case 2:  // the first gap, then an obstacle to swerve around onto an offset beam
      c.RoadTo(42).Safe(25).Kicker(5, 0.7f).Gap(5).Road(48).Safe(62);
      c.Block(78, 1.5f, 2.7f, -1.65f, 0.9f).Beam(25, beam + 0.1f, bend).Road(12).Safe(127);
      break;
    case 3:  // a real kicker over a wide gap, a block before an offset beam, a climb and a drop
      c.RoadTo(40).Safe(25).Kicker(6, 1.2f).Gap(9).Road(59).Safe(85);
      c.Block(102, 1.5f, 2.7f, -1.65f, 0.9f).Beam(25, beam, bend);
      c.Road(10).Safe(138).Slope(12, 1.5f).Road(15).Drop(1.5f).Road(12).Safe(176);
      break;
    default:  // a long gap, a long drop onto a beam, then a chicane
      c.RoadTo(35).Safe(22).Kicker(6, 1.2f).Gap(11).Road(34).Safe(60);
      c.Drop(3).Beam(45, beam, 0).Road(20).Safe(132);
      c.Block(150, 1.5f, 2.8f, -1.6f, 0.9f).Block(190, 1.5f, 2.8f, 1.6f, 0.9f);
      c.RoadTo(200).Safe(205);
      break;
  }
}

// Near the ground on a flowing road: rollers, kickers, table-tops, bends (each
// turns 6 degrees for every metre of `bend`) and a gap raised high enough to fall
// through.
void TrialCourse(Course& c, size_t tier, float height, float bend) {
  const float raise = std::max(TrackLayout::kGapClearance - height, 0.0f) + 1;
  const float turn = 6 * bend;
  auto roller = [&c] { c.Slope(8, 0.8f).Slope(8, -0.8f); };
  auto tableTop = [&c] { c.Slope(8, 1.2f).Road(10).Slope(10, -1.2f); };
  switch (tier) {
    case 0:
      c.RoadTo(40).Safe(25);
      roller();
      c.RoadTo(85).Safe(65);
      roller();
      c.Road(10).Safe(110);
      break;
    case 1:
      c.RoadTo(30).Safe(20).Kicker(5, 0.8f).RoadTo(55).Safe(50).Turn(25, turn).Road(5);
      roller();
      roller();
      c.Road(5).Safe(120).Turn(25, -turn);
      break;
    case 2:  // "a bend to carry speed through"
      c.RoadTo(40).Safe(25);
      tableTop();
      c.RoadTo(75).Safe(72).Turn(30, turn).Road(10).Kicker(5, 0.8f).Road(25).Safe(140).Turn(30, -turn);
      break;
    case 3:  // "reach the tower", then "jump the gap" off the top of a climb
      c.RoadTo(40).Safe(25).Turn(25, turn).Road(10).Tower(72).TaskEnd(80).Safe(70).Turn(25, -turn);
      c.Road(5).Slope(25, raise).Gap(7).Road(25).Slope(25, -raise);
      c.Road(10).Safe(200);
      break;
    default:
      c.RoadTo(30).Safe(20).Kicker(5, 0.8f).RoadTo(50).Turn(25, turn).Road(5).Safe(78);
      tableTop();
      c.Road(5).Turn(40, -2 * turn).Road(10).Safe(160).Kicker(5, 0.8f).Road(20).Turn(25, turn);
      c.Road(10).Safe(215);
      break;
  }
}

}  // namespace

float TrackPiece::LiftAt(float along) const {
  const float t = To > From ? std::clamp((along - From) / (To - From), 0.0f, 1.0f) : 0.0f;
  return Lift + (EndLift - Lift) * t;
}

Vec3 TrackLayout::Centre(float along) const {
  // The bends' sideways run: tan of the heading summed along, exactly for a
  // heading that turns evenly.
  float x = 0, at = 0, heading = 0;  // radians
  for (const TrackTurn& turn : Turns) {
    if (along <= at) break;
    const float straight = std::min(along, turn.From);
    if (straight > at) x += (straight - at) * std::tan(heading);
    at = std::max(at, straight);
    if (along <= turn.From) break;
    const float end = std::min(along, turn.To);
    const float rate = turn.Degrees * kPi / 180 / (turn.To - turn.From);
    const float next = heading + rate * (end - turn.From);
    x += std::fabs(rate) > 1e-7f ? (std::log(std::cos(heading)) - std::log(std::cos(next))) / rate
                                 : (end - turn.From) * std::tan(heading);
    at = end;
    heading = next;
  }
  if (along > at) x += (along - at) * std::tan(heading);
  return {x + Sway * std::sin(2 * kPi * along / SwayPeriod), Height, along};
}

float TrackLayout::Heading(float along) const {
  float degrees = 0;
  for (const TrackTurn& turn : Turns)
    degrees += turn.Degrees * std::clamp((along - turn.From) / (turn.To - turn.From), 0.0f, 1.0f);
  const float sway = Sway * 2 * kPi / SwayPeriod * std::cos(2 * kPi * along / SwayPeriod);
  const float slope = std::tan(degrees * kPi / 180) + sway;
  return std::atan(slope) * 180 / kPi;
}

bool TrackLayout::Turning(float from, float to) const {
  return std::any_of(Turns.begin(), Turns.end(), [&](const TrackTurn& t) { return t.From < to && from < t.To; });
}

const TrackPiece* TrackLayout::RoadAt(float along) const {
  const TrackPiece* found = nullptr;
  for (const TrackPiece& p : Pieces)
    if (p.kind == Kind::Road && p.From <= along && along <= p.To) found = &p;
  return found;
}

Vec3 TrackLayout::Point(float along) const {
  Vec3 p = Centre(along);
  if (const TrackPiece* road = RoadAt(along)) {
    p.x += road->Offset;
    p.y += road->LiftAt(along);
  }
  return p;
}

namespace {

// Road that stays one piece for `margin` metres either way, clear of kickers,
// obstacles and checkpoint gates.
bool Calm(const TrackLayout& layout, float along, float margin) {
  const TrackPiece* road = layout.RoadAt(along);
  if (!road || layout.RoadAt(along - margin) != road || layout.RoadAt(along + margin) != road) return false;
  for (const TrackPiece& p : layout.Pieces) {
    const float from = p.kind == Kind::Block ? p.From - TrackLayout::kHazardLead : p.From;
    if (p.kind != Kind::Road && from < along + margin && p.To > along - margin) return false;
  }
  for (float cp : layout.Checkpoints)
    if (std::fabs(cp - along) < margin) return false;
  return true;
}

void PlaceCoins(TrackLayout& layout) {
  constexpr float kLead = 12;  // of the first row past the start gate
  for (float row = layout.Start + kLead; row < layout.Finish - kLead; row += TrackLayout::kCoinEvery)
    for (int k = 0; k < TrackLayout::kCoinRow; ++k) {
      const float along = row + TrackLayout::kCoinGap * static_cast<float>(k);
      if (along < layout.Finish - kLead && Calm(layout, along, 2)) layout.Coins.push_back(along);
    }
}

}  // namespace

TrackLayout TrackLayout::Build(const LevelDescription& level, size_t index, float height, int stuntLevels) {
  TrackLayout layout;
  layout.Height = height;
  layout.SwayPeriod = std::max(level.Length, kSegmentLength);
  const bool floating = height >= kGapClearance;
  Course course(layout);
  if (index < static_cast<size_t>(std::max(stuntLevels, 0))) {
    if (floating) {
      SkyCourse(course, index, level.Bend);
    } else {
      TrialCourse(course, index, height, level.Bend);
    }
    course.Finish(level);
  } else {
    // A swaying road with its kickers spread along it.
    layout.Sway = level.Bend;
    const float rise = kRampLength * std::sin(kRampPitch * kPi / 180);
    for (int k = 0; k < level.Ramps; ++k) {
      const float along = level.Length * static_cast<float>(k + 1) / static_cast<float>(level.Ramps + 1);
      course.RoadTo(along + kRampLength / 2).Kicker(kRampLength, rise, kTrackWidth * 0.6f);
    }
    layout.Finish = std::max(level.Length - kFinishBeforeEnd, kFirstCheckpoint + 1);
    course.RoadTo(layout.Finish + kFinishBeforeEnd + kRunOut);
    layout.End = course.at;
    const int n = std::max(level.Checkpoints, 1);
    const float last = std::max(level.Length - 3 * kFinishBeforeEnd, kFirstCheckpoint);
    for (int k = 0; k < n; ++k)
      layout.Checkpoints.push_back(n == 1 ? kFirstCheckpoint
                                          : kFirstCheckpoint + (last - kFirstCheckpoint) * k / (n - 1));
  }
  PlaceCoins(layout);
  // Tasks the course did not place end spread along the track.
  const size_t ends = level.Tasks.empty() ? 0 : level.Tasks.size() - 1;
  if (layout.TaskEnds.size() > ends) layout.TaskEnds.resize(ends);
  for (size_t t = layout.TaskEnds.size(); t < ends; ++t)
    layout.TaskEnds.push_back(level.Length * static_cast<float>(t + 1) / static_cast<float>(level.Tasks.size()));
  return layout;
}
