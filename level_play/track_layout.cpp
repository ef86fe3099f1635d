#include "level_play/track_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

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
  // A gap `length` metres across as ridden, however the line is heading there.
  Course& Gap(float length) {
    at += length * std::cos(layout_.Heading(at) * kPi / 180);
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

  // The road between two walls that curve up either side, `length` long.
  Course& HalfPipe(float length) {
    for (float side : {-1.0f, 1.0f}) {
      TrackPiece w;
      w.kind = Kind::Wall;
      w.From = at;
      w.To = at + length;
      w.Lift = w.EndLift = lift;
      w.Width = 2.4f;
      w.Offset = side * kWidth / 2;
      w.Roll = side * 38;
      layout_.Pieces.push_back(w);
    }
    Add(at + length, lift, kWidth, 0);
    return Stunt();
  }
  // No faster than `speed` from `before` metres ahead of here for `length` metres.
  Course& Slow(float before, float length, float speed) {
    layout_.Slow.push_back({at - before, at - before + length, speed});
    return *this;
  }
  Course& Put(std::vector<float> TrackLayout::*places, float along) {
    (layout_.*places).push_back(along);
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

// The stunts of the later levels, one word each, in riding order: a letter and a
// number. The number means, by letter:
//   Sky Stunts   J gap metres (a kicker over it), S steps down, B beam metres, C climb and
//                drop in tenths of a metre, K a chicane of two blocks, H half-pipe metres,
//                T a bend in degrees (slowed as tight as it is), P a short landing to
//                hit at speed (gap metres);
//   Time Trial   K kicker, R rollers, A table-tops (a count each), T bend degrees,
//                G raised gap metres, W the tower, U bridge metres.
// Every stunt ends on flat road, a safe place to respawn. Bends keep the heading
// within 45 degrees of straight on.
constexpr size_t kFirstLater = 5;
const char* const kSkyLevels[] = {
    "J7 S3 B40 C15 J8",
    "J8 K0 B45 S3 J9",
    "C20 J9 H40 B45 S4",
    "J9 B50 K0 J10 C20",
    "H50 J10 S4 T35 B50 T-35",
    "J10 T-40 K0 B55 T40 J11 S4",
    "C25 J11 H55 T45 B55 T-45",
    "J11 K0 T-45 B60 T45 J11 S5",
    "H55 J12 T45 B60 T-45 K0 P4",
    "J12 S5 T-45 B60 T45 C25 J12",
    "K0 J12 H60 T45 B65 T-45 P4",
    "J12 T-45 B65 T45 K0 J12 S5",
    "C30 J12 H60 T45 B65 T-45 P5",
    "J12 K0 T-45 B70 T45 H50 P5 J12",
    "J12 T45 P5 B60 K0 T-45 H50 P5",
};
const char* const kTrialLevels[] = {
    "K1 T25 R2 A1 T-25 K1",
    "A1 T30 G6 R2 T-30 K1",
    "K1 T30 R3 U30 T-30 K1",
    "W0 T30 G7 R2 U30",
    "K1 T35 A2 T-35 G7 R2",
    "A1 T40 K1 R3 T-40 G8 K1",
    "G8 T40 R2 U35 T-40 A2 K1",
    "K1 T45 A2 G8 T-45 R3 K1",
    "T45 G8 R2 U35 T-45 K1",
    "A2 T45 K1 G9 T-45 R3 K1",
    "G9 T45 R3 A2 T-45 K1 G9",
    "K1 T45 A2 T-45 G9 R3 U40 K1",
    "A2 T45 G10 R3 T-45 K1 A2",
    "W0 T45 G10 R2 T-45 U40 K1",
    "K1 T45 G10 A2 T-45 R3 G10 K1",
};

struct Stunt {
  char what;
  float size;
};

std::vector<Stunt> Words(const char* text) {
  std::vector<Stunt> out;
  for (const char* p = text; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    char* end = nullptr;
    const char what = *p;
    const float size = std::strtof(p + 1, &end);
    out.push_back({what, size});
    p = end;
  }
  return out;
}

// A bend tight enough to need the brakes is slowed to what a lean can hold.
float BendSpeed(float length, float degrees) {
  const float radius = length / (std::fabs(degrees) * kPi / 180);
  return std::min(22.0f, std::sqrt(0.55f * 9 * radius));
}

void LaterSkyCourse(Course& c, size_t tier) {
  const float beam = 2.6f - 0.05f * static_cast<float>(tier - kFirstLater);
  c.RoadTo(30).Safe(20).Put(&TrackLayout::Cranes, 24);
  int stunt = 0;
  for (const Stunt& s : Words(kSkyLevels[tier - kFirstLater])) {
    switch (s.what) {
      case 'J':
        c.Road(20).Kicker(6, 1.2f).Put(&TrackLayout::Cranes, c.at - 3).Gap(s.size).Road(28);
        break;
      case 'S':
        for (int k = 0; k < static_cast<int>(s.size); ++k) c.Road(8).Drop(0.6f);
        c.Road(12);
        break;
      case 'B':
        c.Road(8).Beam(s.size, beam, 0).Road(12);
        break;
      case 'C':
        c.Road(8).Slope(12, s.size / 10).Road(12).Drop(s.size / 10).Road(15);
        break;
      case 'K':
        c.Road(8);
        c.Block(c.at + 6, 1.5f, 2.8f, -1.6f, 0.9f).Block(c.at + 30, 1.5f, 2.8f, 1.6f, 0.9f);
        c.Road(42);
        break;
      case 'H':
        c.Road(8).Put(&TrackLayout::Banners, c.at + 4).HalfPipe(s.size).Road(12);
        break;
      case 'T': {
        const float length = std::max(30.0f, std::fabs(s.size) * 0.55f);
        c.Road(25).Slow(20, 20 + length, BendSpeed(length, s.size));
        c.Turn(length, s.size).Road(15);
        break;
      }
      case 'P':
        // A short, narrow table between two gaps: too fast and the rider flies past it.
        c.Road(28).Slow(26, 30, 13).Kicker(5, 0.8f);
        c.Gap(s.size).Beam(9, 3.2f, 0).Gap(3).Drop(1).Road(22);
        break;
    }
    c.Safe(c.at - 3);
    if (++stunt % 2 == 0) c.Put(&TrackLayout::Marshals, c.at - 6);
    if (stunt % 3 == 1) c.Put(&TrackLayout::Props, c.at - 8);
  }
}

void LaterTrialCourse(Course& c, size_t tier, float height, const LevelDescription& level) {
  const float raise = std::max(TrackLayout::kGapClearance - height, 0.0f) + 1;
  auto ends = [&](const char* task) {
    return std::find(level.Tasks.begin(), level.Tasks.end(), task) + 1 < level.Tasks.end();
  };
  c.RoadTo(30).Safe(20).Put(&TrackLayout::Drones, 40);
  int stunt = 0;
  for (const Stunt& s : Words(kTrialLevels[tier - kFirstLater])) {
    const int n = std::max(1, static_cast<int>(s.size));
    switch (s.what) {
      case 'K':
        c.Road(15).Kicker(5, 0.8f).Road(20);
        break;
      case 'R':
        for (int k = 0; k < n; ++k) c.Slope(8, 0.8f).Slope(8, -0.8f);
        c.Road(15);
        break;
      case 'A':
        for (int k = 0; k < n; ++k) c.Slope(8, 1.2f).Road(10).Slope(10, -1.2f).Road(5);
        c.Road(10);
        break;
      case 'T': {
        const float length = std::max(25.0f, std::fabs(s.size) * 1.1f);
        const float speed = BendSpeed(length, s.size);
        c.Road(20);
        if (speed < 22) c.Slow(15, 15 + length, speed);
        c.Turn(length, s.size).Road(10);
        break;
      }
      case 'G':
        c.Road(10).Put(&TrackLayout::Cranes, c.at).Slope(25, raise).Gap(s.size).Road(20);
        if (ends("jump the gap")) c.TaskEnd(c.at - 10);
        c.Slope(25, -raise).Road(15);
        break;
      case 'W':
        c.Road(25).Tower(c.at - 8);
        if (ends("reach the tower")) c.TaskEnd(c.at);
        c.Road(15);
        break;
      case 'U':
        c.Road(10).Slope(12, 1.5f).Put(&TrackLayout::Banners, c.at + 3).Road(s.size).Slope(12, -1.5f).Road(15);
        if (ends("cross the bridge")) c.TaskEnd(c.at - 5);
        break;
    }
    c.Safe(c.at - 3);
    ++stunt;
    if (stunt % 2 == 0) c.Put(&TrackLayout::Marshals, c.at - 6);
    if (stunt % 3 == 1) c.Put(&TrackLayout::Props, c.at - 8);
    // Hazards on the straights between stunts: more of them level by level.
    if (stunt % 2 == 1) c.Put(&TrackLayout::Drones, c.at - 2);
    if (stunt % 3 == 2) c.Put(&TrackLayout::Scares, c.at - 2);
    // From level 13 a pair, either side of the road: one yard's worth of navigation
    // mesh to bake rather than the whole stretch between two.
    if (stunt == 3) c.Put(&TrackLayout::Dolls, c.at - 1);
    if (stunt == 3 && tier >= 12) c.Put(&TrackLayout::Dolls, c.at - 1);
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

Vec3 TrackLayout::Line(float along) const {
  constexpr float kAhead = 10, kFree = 1.5f;  // start moving over this far before an obstacle
  Vec3 p = Point(along);
  for (const TrackPiece& b : Pieces)
    if (b.kind == Kind::Block && along > b.From - TrackLayout::kHazardLead - kAhead && along < b.To + 1) {
      const Vec3 right = engine::Quat::euler(0, Heading(along), 0) * Vec3::right();
      p += right * (b.Offset > 0 ? -kFree : kFree);
      break;
    }
  return p;
}

float TrackLayout::SpeedLimit(float along) const {
  float limit = 0;
  for (const SpeedZone& z : Slow)
    if (along >= z.From && along <= z.To && (limit == 0 || z.Speed < limit)) limit = z.Speed;
  return limit;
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
    const bool later = index >= kFirstLater && index - kFirstLater < std::size(kSkyLevels);
    if (floating) {
      if (later) LaterSkyCourse(course, index);
      else SkyCourse(course, index, level.Bend);
    } else {
      if (later) LaterTrialCourse(course, index, height, level);
      else TrialCourse(course, index, height, level.Bend);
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
