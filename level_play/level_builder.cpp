#include "level_play/level_builder.h"

#include <algorithm>
#include <cmath>

#include "level_play/game_manager.h"
#include "level_play/pref_keys.h"
#include "platform/core/engine.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/gfx/particle_system.h"
#include "platform/gfx/render_settings.h"
#include "platform/gfx/texture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "rider_track/coin_pickup.h"
#include "rider_track/ray_cast.h"
#include "rider_track/task_controller.h"

// Before gameManager: its level set-up reads what this builds.
MS_REGISTER(LevelBuilder, -100);

namespace {

using engine::GameObject;
using engine::Vec3;
using Kind = TrackPiece::Kind;

constexpr float kPi = 3.14159265f;
constexpr float kTrackThickness = 0.5f;
constexpr float kWidth = LevelBuilder::kTrackWidth;
constexpr float kRampLength = 5;  // of the plain levels' kickers
constexpr float kRampPitch = 12;  // degrees
constexpr float kJoint = 0.05f;   // overlap of the boxes of one piece, so bends leave no seams
constexpr float kCalm = 20;       // of plain road between the last stunt and the finish

std::string Numbered(const std::string& name, size_t i) { return name + "_" + std::to_string(i + 1); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

float Fraction(const TrackPiece& p, float along) {
  return p.To > p.From ? std::clamp((along - p.From) / (p.To - p.From), 0.0f, 1.0f) : 0.0f;
}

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
    p.Lift = p.EndLift = road ? Lerp(road->Lift, road->EndLift, Fraction(*road, from)) : lift;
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
    layout_.Finish = std::max(level.Length - LevelBuilder::kFinishBeforeEnd, featureEnd_ + kCalm);
    RoadTo(layout_.Finish + LevelBuilder::kFinishBeforeEnd + LevelBuilder::kRunOut);
    layout_.End = at;
    std::vector<float> places;
    for (float s : safe_)
      if (s > LevelBuilder::kFirstCheckpoint && s < layout_.Finish - 5) places.push_back(s);
    std::sort(places.begin(), places.end());
    layout_.Checkpoints = {LevelBuilder::kFirstCheckpoint};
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
  const float raise = std::max(LevelBuilder::kGapClearance - height, 0.0f) + 1;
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

// ---------------------------------------------------------------- layout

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
    const float t = Fraction(*road, along);
    p.x += road->Offset;
    p.y += Lerp(road->Lift, road->EndLift, t);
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
    const float from = p.kind == Kind::Block ? p.From - LevelBuilder::kHazardLead : p.From;
    if (p.kind != Kind::Road && from < along + margin && p.To > along - margin) return false;
  }
  for (float cp : layout.Checkpoints)
    if (std::fabs(cp - along) < margin) return false;
  return true;
}

void PlaceCoins(TrackLayout& layout) {
  constexpr float kLead = 12;  // of the first row past the start gate
  for (float row = layout.Start + kLead; row < layout.Finish - kLead; row += LevelBuilder::kCoinEvery)
    for (int k = 0; k < LevelBuilder::kCoinRow; ++k) {
      const float along = row + LevelBuilder::kCoinGap * static_cast<float>(k);
      if (along < layout.Finish - kLead && Calm(layout, along, 2)) layout.Coins.push_back(along);
    }
}

}  // namespace

TrackLayout LevelBuilder::Layout(const LevelDescription& level, size_t index, float height, int stuntLevels) {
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

// ---------------------------------------------------------------- look

namespace {

using engine::Color;
using engine::Material;
using engine::Texture;

constexpr Color Hex(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255, static_cast<float>((rgb >> 8) & 0xff) / 255,
          static_cast<float>(rgb & 0xff) / 255, 1};
}

// The road, hills and sky of one environment.
struct EnvironmentLook {
  const char* name;
  Color road, road2, lines;
  Color hill, hill2;
  Color skyTop, skyBottom, fog, ambient;
  float fogDensity;
  bool wet;  // streaks of sheen along the road
};

const EnvironmentLook kLooks[] = {
    {"Dirt", Hex(0x8e6c47), Hex(0x6b4f33), Hex(0xd9c39b), Hex(0x6f8a3c), Hex(0x8f7a4b), Hex(0x4a8ad6),
     Hex(0xf1d9b0), Hex(0xecd6b2), Hex(0x78705f), 0.0035f, false},
    {"Snow", Hex(0x9db1c6), Hex(0x8399b2), Hex(0x3a6aa3), Hex(0xd2dde8), Hex(0xb4c5d6), Hex(0x86aed8),
     Hex(0xeef3f8), Hex(0xe3eaf1), Hex(0x5e6873), 0.006f, false},
    {"Rain", Hex(0x393c42), Hex(0x26282c), Hex(0xe6e6e6), Hex(0x2f4a2c), Hex(0x3f5c36), Hex(0x48525c),
     Hex(0x8d969e), Hex(0x7c858d), Hex(0x5c636b), 0.009f, true},
};

template <class F>
std::shared_ptr<Texture> Painted(int width, int height, F colourAt) {
  auto t = std::make_shared<Texture>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) t->setPixel(x, y, colourAt(x, y));
  return t;
}

// Rows of the road texture run along the road: its edges are the first and last rows.
std::shared_ptr<Texture> RoadTexture(const EnvironmentLook& look, uint64_t seed) {
  auto speckle = Texture::noise(128, 128, look.road, look.road2, 8, seed);
  auto sheen = Texture::noise(128, 128, Color::clear(), Color{1, 1, 1, 1}, 4, seed + 1);
  return Painted(128, 128, [&](int x, int y) {
    if ((y >= 4 && y < 9) || (y >= 119 && y < 124)) return look.lines;
    Color c = speckle->pixel(x, y);
    // Wet asphalt: thin light streaks along the road where the noise peaks.
    if (look.wet && sheen->pixel(x, y / 6).r > 0.8f) c = engine::lerp(c, Hex(0x9aa3ad), 0.35f);
    return c;
  });
}

std::shared_ptr<Texture> Stripes(const Color& a, const Color& b, int width) {
  return Painted(64, 64, [&](int x, int y) { return ((x + y) / width) % 2 == 0 ? a : b; });
}

std::shared_ptr<Texture> Planks() {
  auto grain = Texture::noise(64, 64, Hex(0xc08a4e), Hex(0x95643a), 4, 7);
  return Painted(64, 64, [&](int x, int y) { return y % 16 < 2 ? Hex(0x5a3a1e) : grain->pixel(x, y); });
}

std::shared_ptr<Material> Paint(const std::string& name, const Color& color, std::shared_ptr<Texture> texture = nullptr,
                                std::array<float, 2> tiling = {1, 1}, float glow = 0) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = color;
  m->mainTexture = std::move(texture);
  m->mainTextureScale = tiling;
  if (glow > 0) m->setColor("_EmissionColor", {color.r * glow, color.g * glow, color.b * glow, 1});
  return m;
}

// Small steady pseudo-random numbers for the scenery, apart from the game's own.
class Scatter {
 public:
  explicit Scatter(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  float Next(float lo, float hi) {
    state_ = state_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  uint32_t state_;
};

}  // namespace

int LevelBuilder::ChosenEnvironment() const {
  // "Env" 1, 2, 3 choose dirt, snow, rain; anything else keeps the builder's own.
  const int stored = engine::Prefs::getInt(PrefKeys::Env);
  const int chosen = stored >= 1 && stored <= 3 ? stored - 1 : Environment;
  return std::clamp(chosen, 0, static_cast<int>(std::size(kLooks)) - 1);
}

void LevelBuilder::Dress() {
  const EnvironmentLook& look = kLooks[ChosenEnvironment()];
  const std::string env = look.name;
  if (!TrackMaterial) TrackMaterial = Paint("Road " + env, Color::white(), RoadTexture(look, 11), {2, 1});
  if (!GroundMaterial)
    GroundMaterial = Paint("Hill " + env, Color::white(), Texture::noise(128, 128, look.hill, look.hill2, 16, 5));
  if (!KickerMaterial) KickerMaterial = Paint("Kicker", Color::white(), Planks(), {1, 2});
  if (!ObstacleMaterial)
    ObstacleMaterial = Paint("Barrier", Color::white(), Stripes(Hex(0xe0322b), Hex(0xf5f5f5), 16), {1, 1});
  if (!HazardMaterial)
    HazardMaterial = Paint("Hazard", Color::white(), Stripes(Hex(0xf5c400), Hex(0x1e1e1e), 8), {2, 2});
  if (!CheckpointMaterial) CheckpointMaterial = Paint("Checkpoint", Hex(0x2cc7f2), nullptr, {1, 1}, 0.35f);
  if (!StartMaterial) StartMaterial = Paint("Start", Hex(0x3fae4a), nullptr, {1, 1}, 0.2f);
  if (!FinishMaterial)
    FinishMaterial =
        Paint("Finish", Color::white(), Texture::checker(64, 64, Color::black(), Color::white(), 8), {4, 1});

  // The sky, haze and light of the mode being played.
  gameManager* gm = Controller.get();
  if (!gm || gm->StoredMode() != Mode) return;
  auto& settings = engine().service<engine::RenderSettings>();
  settings.skyTopColor = look.skyTop;
  settings.skyBottomColor = look.skyBottom;
  settings.fog = true;
  settings.fogColor = look.fog;
  settings.fogDensity = look.fogDensity;
  settings.ambientColor = look.ambient;
  settings.ambientIntensity = 1;
  // Rain falls from a disc over the road ahead of the player's camera.
  if (look.wet && gm->PlayerCamera) {
    GameObject* rain = gm->PlayerCamera->createChild("Rain");
    rain->transform().setLocalPosition({0, 9, 14});
    rain->transform().setLocalEulerAngles({90, 0, 0});
    auto* drops = rain->addComponent<engine::ParticleSystem>();
    drops->startSpeed = 16;
    drops->startLifetime = 0.7f;
    drops->startSize = 0.1f;
    drops->startColor = {0.78f, 0.84f, 0.92f, 0.55f};
    drops->rateOverTime = 600;
    drops->maxParticles = 600;
    drops->shapeAngle = 4;
    drops->shapeRadius = 16;
  }
}

void LevelBuilder::BuildScenery(const std::vector<TrackLayout>& layouts) {
  // Rounded hills on the ground, clear of every level's track on either side; one
  // set for the mode being played, so the levels stay light.
  gameManager* gm = Controller.get();
  if (!gm || gm->StoredMode() != Mode || layouts.empty()) return;
  const TrackLayout& longest = *std::max_element(
      layouts.begin(), layouts.end(), [](const TrackLayout& a, const TrackLayout& b) { return a.End < b.End; });
  GameObject* scenery = gameObject()->createChild("Scenery");
  auto dome = engine::Mesh::sphere(0.5f, 20, 10);
  Scatter scatter(static_cast<uint32_t>(Mode + 1));
  const int hills = static_cast<int>(longest.End / 20) + 6;
  // How far out a level's road reaches near a place along it, on the widest level.
  auto reach = [&](float along) {
    float widest = 0;
    for (const TrackLayout& layout : layouts)
      for (float s : {along - 20, along, along + 20}) widest = std::max(widest, std::fabs(layout.Centre(s).x));
    return widest + kTrackWidth;
  };
  for (int k = 0; k < hills; ++k) {
    const float along = scatter.Next(-40, longest.End + 60);
    const float size = scatter.Next(14, 40);
    const float side = (k % 2 == 0 ? -1.0f : 1.0f) * (reach(along) + size / 2 + scatter.Next(4, 40));
    GameObject* hill = scenery->createChild(Numbered("Hill", static_cast<size_t>(k)));
    hill->transform().setLocalPosition({side, 0, along});
    hill->transform().setLocalScale({size, size * scatter.Next(0.2f, 0.45f), size * scatter.Next(0.8f, 1.4f)});
    auto* renderer = hill->addComponent<engine::MeshRenderer>();
    renderer->mesh = dome;
    if (GroundMaterial) renderer->materials = {GroundMaterial};
  }
}

// ---------------------------------------------------------------- building

void LevelBuilder::awake() {
  box_ = engine::Mesh::box();
  coin_ = engine::Mesh::quad(1, 1);
  Dress();
  std::vector<Built> built;
  std::vector<TrackLayout> layouts;
  for (size_t i = 0; i < Levels.size(); ++i) {
    layouts.push_back(Layout(Levels[i], i, Height, StuntLevels));
    built.push_back(BuildLevel(i, Levels[i], layouts.back()));
  }
  BuildScenery(layouts);
  FillController(built);
}

std::unique_ptr<GameObject> LevelBuilder::OnTrack(const std::string& name, const TrackLayout& layout, float along,
                                                  float lift) const {
  auto go = std::make_unique<GameObject>(name);
  go->transform().setLocalPosition(layout.Point(along) + Vec3{0, lift, 0});
  go->transform().setLocalEulerAngles({0, layout.Heading(along), 0});
  return go;
}

void LevelBuilder::AddBox(GameObject& go, const std::shared_ptr<engine::Material>& material, bool solid) {
  auto* renderer = go.addComponent<engine::MeshRenderer>();
  renderer->mesh = box_;
  if (material) renderer->materials = {material};
  if (solid) go.addComponent<engine::BoxCollider>();
}

void LevelBuilder::AddGate(GameObject& go, const std::shared_ptr<engine::Material>& material, float width) {
  const float post = 0.3f;
  for (float side : {-1.0f, 1.0f}) {
    GameObject* p = go.createChild("Post");
    p->transform().setLocalPosition({side * width / 2, kTriggerHeight / 2 - SpawnLift, 0});
    p->transform().setLocalScale({post, kTriggerHeight, post});
    AddBox(*p, material, false);
  }
  GameObject* banner = go.createChild("Banner");
  banner->transform().setLocalPosition({0, kTriggerHeight - SpawnLift, 0});
  banner->transform().setLocalScale({width + post, 0.8f, post});
  AddBox(*banner, material, false);
}

void LevelBuilder::AddTrigger(GameObject& go, float width) {
  // Triggers stay out of the crash ray's way.
  go.layer = engine::kIgnoreRaycastLayer;
  auto* c = go.addComponent<engine::BoxCollider>();
  c->isTrigger = true;
  c->size = {width, kTriggerHeight, 1};
  c->center = {0, kTriggerHeight / 2 - SpawnLift, 0};
}

void LevelBuilder::BuildSurface(GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                                const std::string& name) {
  // Near the ground a raised road stands on a bank down to it, only to look at:
  // a rider who leaves the road falls through it to the ground.
  const bool banked = layout.Height < kGapClearance;
  auto surface = [&](float along) {
    const float t = Fraction(piece, along);
    return layout.Centre(along) + Vec3{piece.Offset, Lerp(piece.Lift, piece.EndLift, t), 0};
  };
  // Short boxes in bends, so their outer corners leave no notches.
  const float chunk = layout.Turning(piece.From, piece.To) ? kSegmentLength / 4 : kSegmentLength;
  const int n = std::max(1, static_cast<int>(std::ceil((piece.To - piece.From) / chunk - 1e-3f)));
  for (int k = 0; k < n; ++k) {
    const float a = Lerp(piece.From, piece.To, static_cast<float>(k) / n) - (k > 0 ? kJoint : 0);
    const float b = Lerp(piece.From, piece.To, static_cast<float>(k + 1) / n) + (k + 1 < n ? kJoint : 0);
    const Vec3 from = surface(a), to = surface(b);
    const Vec3 along = to - from;
    const engine::Quat facing = engine::Quat::lookRotation(along.normalized(), Vec3::up());
    GameObject* seg = parent.createChild(n == 1 ? name : name + "." + std::to_string(k + 1));
    seg->layer = RayCast::kTrackLayer;
    seg->transform().setLocalRotation(facing);
    seg->transform().setLocalPosition((from + to) * 0.5f - facing * Vec3::up() * (kTrackThickness / 2));
    seg->transform().setLocalScale({piece.Width, kTrackThickness, along.length()});
    AddBox(*seg, TrackMaterial, true);
    if (banked) BuildBank(parent, from, to, piece.Width, seg->name);
  }
}

void LevelBuilder::BuildBank(GameObject& parent, const Vec3& from, const Vec3& to, float width,
                             const std::string& name) {
  const float low = std::min(from.y, to.y) - kTrackThickness;
  const float rise = std::fabs(to.y - from.y);
  const Vec3 flat{to.x - from.x, 0, to.z - from.z};
  const float heading = std::atan2(flat.x, flat.z) * 180 / kPi;
  const Vec3 middle = (from + to) * 0.5f;
  if (low > 0) {
    GameObject* bank = parent.createChild(name + ".Bank");
    bank->transform().setLocalPosition({middle.x, low / 2, middle.z});
    bank->transform().setLocalEulerAngles({0, heading, 0});
    bank->transform().setLocalScale({width, low, flat.length()});
    AddBox(*bank, GroundMaterial, false);
  }
  if (rise > 0.01f) {
    // The wedge under a slope rises the way the road does.
    GameObject* wedge = parent.createChild(name + ".Slope");
    wedge->transform().setLocalPosition({middle.x, std::max(low, 0.0f) + rise / 2, middle.z});
    wedge->transform().setLocalEulerAngles({0, to.y > from.y ? heading : heading + 180, 0});
    auto* renderer = wedge->addComponent<engine::MeshRenderer>();
    renderer->mesh = engine::Mesh::ramp({width, rise, flat.length()});
    if (GroundMaterial) renderer->materials = {GroundMaterial};
  }
}

void LevelBuilder::BuildKicker(GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                               const std::string& name) {
  const float middle = (piece.From + piece.To) / 2;
  const Vec3 size{piece.Width, piece.EndLift - piece.Lift, piece.To - piece.From};
  GameObject* kicker = parent.createChild(name);
  kicker->layer = RayCast::kTrackLayer;
  kicker->transform().setLocalPosition(layout.Centre(middle) + Vec3{piece.Offset, piece.Lift + size.y / 2, 0});
  kicker->transform().setLocalEulerAngles({0, layout.Heading(middle), 0});
  auto mesh = engine::Mesh::ramp(size);
  auto* renderer = kicker->addComponent<engine::MeshRenderer>();
  renderer->mesh = mesh;
  if (KickerMaterial) renderer->materials = {KickerMaterial};
  auto* collider = kicker->addComponent<engine::MeshCollider>();
  collider->vertices = mesh->positions;
  collider->triangles.assign(mesh->indices.begin(), mesh->indices.end());
  collider->convex = true;
}

void LevelBuilder::BuildBlock(GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                              const std::string& name) {
  // Off the track layer, like the patch it stands on: a bike over either is a crash.
  auto place = [&](GameObject& go, float from, float to, float width, float tall, float lift) {
    const float middle = (from + to) / 2;
    go.transform().setLocalPosition(layout.Centre(middle) + Vec3{piece.Offset, piece.Lift + lift, 0});
    go.transform().setLocalEulerAngles({0, layout.Heading(middle), 0});
    go.transform().setLocalScale({width, tall, to - from});
  };
  GameObject* block = parent.createChild(name);
  place(*block, piece.From, piece.To, piece.Width, piece.Tall, piece.Tall / 2);
  AddBox(*block, ObstacleMaterial, true);
  GameObject* hazard = parent.createChild(name + ".Hazard");
  place(*hazard, piece.From - kHazardLead, piece.To, piece.Width + 2 * kHazardMargin, 0.04f, 0.02f);
  AddBox(*hazard, HazardMaterial, true);
}

void LevelBuilder::BuildTrack(GameObject& parent, const TrackLayout& layout) {
  GameObject* track = parent.createChild("Track");
  size_t roads = 0, kickers = 0, blocks = 0;
  for (const TrackPiece& piece : layout.Pieces) {
    switch (piece.kind) {
      case Kind::Road: BuildSurface(*track, layout, piece, Numbered("Segment", roads++)); break;
      case Kind::Kicker: BuildKicker(*track, layout, piece, Numbered("Ramp", kickers++)); break;
      case Kind::Block: BuildBlock(*track, layout, piece, Numbered("Block", blocks++)); break;
    }
  }
  for (size_t t = 0; t < layout.Towers.size(); ++t) {
    // A landmark on the ground beside the track, out of the way.
    const float along = layout.Towers[t];
    const float tall = layout.Height + 10;
    GameObject* tower = track->createChild(Numbered("Tower", t));
    tower->transform().setLocalPosition(layout.Centre(along) + Vec3{kTrackWidth / 2 + 5, tall / 2 - layout.Height, 0});
    tower->transform().setLocalScale({2.5f, tall, 2.5f});
    AddBox(*tower, ObstacleMaterial, false);
  }
}

void LevelBuilder::BuildGround(GameObject& parent, const TrackLayout& layout) {
  // Off the track layer: landing here is a crash.
  GameObject* ground = parent.createChild("Ground");
  ground->transform().setLocalPosition({0, -kTrackThickness, layout.End / 2});
  ground->transform().setLocalScale({2 * kGroundMargin, 2 * kTrackThickness, layout.End + 2 * kGroundMargin});
  AddBox(*ground, GroundMaterial, true);
  // Its own copy, tiled about every eight metres.
  if (GroundMaterial) {
    auto tiled = GroundMaterial->clone();
    tiled->mainTextureScale = {(layout.End + 2 * kGroundMargin) / 8, 2 * kGroundMargin / 8};
    ground->getComponent<engine::MeshRenderer>()->materials = {tiled};
  }
}

GameObject* LevelBuilder::BuildCheckpoints(GameObject& parent, const TrackLayout& layout) {
  GameObject* container = parent.createChild("CheckPoints");
  for (size_t k = 0; k < layout.Checkpoints.size(); ++k) {
    const float along = layout.Checkpoints[k];
    const TrackPiece* road = layout.RoadAt(along);
    const float width = road ? road->Width : kTrackWidth;
    auto cp = OnTrack(Numbered("CP", k), layout, along, SpawnLift);
    cp->tag = "CP";
    AddTrigger(*cp, width + 2);
    AddGate(*cp, CheckpointMaterial, width);
    container->addChild(std::move(cp));
  }
  return container;
}

void LevelBuilder::BuildCoins(GameObject& parent, const TrackLayout& layout) {
  GameObject* coins = parent.createChild("Coins");
  for (size_t k = 0; k < layout.Coins.size(); ++k) {
    auto coin = OnTrack(Numbered("Coin", k), layout, layout.Coins[k], kCoinLift);
    coin->tag = "Coin";
    coin->layer = engine::kIgnoreRaycastLayer;
    auto* volume = coin->addComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {2.2f, 2.4f, 1};
    auto* pickup = coin->addComponent<CoinPickup>();
    pickup->Sound = CoinSound;
    if (gameManager* gm = Controller.get()) {
      engine::Binding count;
      count.target = engine::Handle<engine::Object>(gm);
      count.op = "OnCoinsCount";
      count.arg = engine::Value(1);
      count.hasArg = true;
      pickup->OnPicked.bindings.push_back(count);
    }
    // A picture on both sides, so it shows as it spins.
    GameObject* picture = coin->createChild("Picture");
    pickup->Picture = picture;
    for (float turn : {0.0f, 180.0f}) {
      GameObject* face = picture->createChild(turn == 0 ? "Face" : "Back");
      face->transform().setLocalEulerAngles({0, turn, 0});
      auto* renderer = face->addComponent<engine::MeshRenderer>();
      renderer->mesh = coin_;
      if (CoinMaterial) renderer->materials = {CoinMaterial};
    }
    coins->addChild(std::move(coin));
  }
}

void LevelBuilder::BuildTasks(GameObject& parent, const LevelDescription& level, const TrackLayout& layout) {
  GameObject* tasks = parent.createChild("Tasks");
  auto* controller = tasks->addComponent<TaskController>();
  controller->Fader = Fader;
  for (size_t t = 0; t < level.Tasks.size(); ++t) {
    GameObject* task = tasks->createChild(Numbered("Task", t));
    task->setActive(t == 0);
    task->addComponent<engine::Canvas>()->sortingOrder = 5;
    GameObject* label = task->createChild("Objective");
    auto* layout2d = label->addComponent<engine::RectLayout>();
    layout2d->anchorMin = layout2d->anchorMax = {0.5f, 1};
    layout2d->pivot = {0.5f, 1};
    layout2d->anchoredPosition = {0, -150};
    layout2d->sizeDelta = {1000, 60};
    auto* text = label->addComponent<engine::Text>();
    text->text = "Task " + std::to_string(t + 1) + "/" + std::to_string(level.Tasks.size()) + ": " + level.Tasks[t];
    text->fontSize = 40;
    text->bold = true;
    text->alignment = engine::TextAnchor::MiddleCenter;
    // Every task but the last ends at a trigger further down the track.
    if (t < layout.TaskEnds.size()) {
      auto trigger = OnTrack("TaskUpdate", layout, layout.TaskEnds[t], SpawnLift);
      AddTrigger(*trigger, kTrackWidth + 2);
      task->addChild(std::move(trigger));
    }
  }
}

LevelBuilder::Built LevelBuilder::BuildLevel(size_t index, const LevelDescription& level, const TrackLayout& layout) {
  Built b;
  auto root = std::make_unique<GameObject>(Numbered("Level", index));
  root->setActive(false);
  BuildTrack(*root, layout);
  BuildGround(*root, layout);
  b.checkpoints = BuildCheckpoints(*root, layout);
  BuildCoins(*root, layout);

  auto start = OnTrack("StartPoint", layout, layout.Start, SpawnLift);
  AddGate(*start, StartMaterial, kTrackWidth);
  b.start = root->addChild(std::move(start));

  auto finish = OnTrack("FinishPoint", layout, layout.Finish, SpawnLift);
  finish->setActive(false);
  AddGate(*finish, FinishMaterial, kTrackWidth + 1);
  b.finish = root->addChild(std::move(finish));

  auto line = OnTrack("FinishLine", layout, layout.Finish + 1, SpawnLift);
  line->tag = "Finish";
  AddTrigger(*line, kTrackWidth + 4);
  GameObject* cheer = line->createChild("Celebration");
  cheer->setActive(false);
  cheer->transform().setLocalPosition({0, kTriggerHeight, 0});
  cheer->transform().setLocalScale({kTrackWidth + 4, 0.3f, 0.3f});
  AddBox(*cheer, FinishMaterial, false);
  root->addChild(std::move(line));

  auto cam = std::make_unique<GameObject>("FinishCam");
  cam->setActive(false);
  const Vec3 finishPoint = layout.Point(layout.Finish);
  cam->transform().setLocalPosition(finishPoint + Vec3{9, 4, 9});
  cam->transform().lookAt(finishPoint);
  cam->addComponent<engine::Camera>()->depth = 2;
  b.finishCam = root->addChild(std::move(cam));

  if (!level.Tasks.empty()) BuildTasks(*root, level, layout);

  b.level = LevelContainer ? LevelContainer->addChild(std::move(root)) : nullptr;

  auto position = OnTrack(Numbered("Position", index), layout, layout.Spawn, SpawnLift);
  b.position = PositionContainer ? PositionContainer->addChild(std::move(position)) : nullptr;
  return b;
}

void LevelBuilder::FillController(const std::vector<Built>& built) {
  gameManager* gm = Controller.get();
  if (!gm || gm->StoredMode() != Mode) return;
  gm->AllLevelsData.resize(built.size());
  gm->StoryTxt.resize(built.size());
  for (size_t i = 0; i < built.size(); ++i) {
    LevelsData& data = gm->AllLevelsData[i];
    data.IfLevelConsistTime = Levels[i].Time > 0;
    data.LevelsTime = Levels[i].Time;
    data.Levels = built[i].level;
    data.LevelsPosition = built[i].position;
    data.CheckPointContainer = built[i].checkpoints;
    data.StartPointContainer = built[i].start;
    data.FinishPointContainer = built[i].finish;
    data.FinishCam = built[i].finishCam;
    data.ClimateNum = Mode;
    gm->StoryTxt[i] = Levels[i].Story;
  }
}

void LevelBuilder::start() {
  // By now the controller has settled which level is played.
  gameManager* gm = Controller.get();
  if (!StartFx || !gm || gm->StoredMode() != Mode || gm->AllLevelsData.empty()) return;
  if (GameObject* gate = gm->CurrentLevel().StartPointContainer.get())
    StartFx->transform().setPosition(gate->transform().position());
}
