#pragma once
// Where everything of a level goes, worked out from its description alone: plain
// maths, no scene objects, so a layout can be checked and ridden in a test.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflect.h"

// The compact description of one level, from which its objects are built.
struct LevelDescription {
  float Length = 150;                // metres of track; the finish is near its end, a run-out follows
  int Checkpoints = 2;
  float Bend = 0;                    // how far the track swings sideways, metres (see TrackLayout::Build)
  int Ramps = 0;                     // kickers spread along the track
  float Time = 0;                    // seconds on the level timer; 0: no timer
  std::vector<std::string> Tasks;    // objective tasks, in order; empty: no tasks
  std::string Story;                 // the objective text typed at the start

  static void reflect(engine::TypeBuilder<LevelDescription>& r) {
    r.field("Length", &LevelDescription::Length)
        .field("Checkpoints", &LevelDescription::Checkpoints)
        .field("Bend", &LevelDescription::Bend)
        .field("Ramps", &LevelDescription::Ramps)
        .field("Time", &LevelDescription::Time)
        .field("Tasks", &LevelDescription::Tasks)
        .field("Story", &LevelDescription::Story);
  }
};

// One solid part of a level's track over the stretch [From, To] metres along it.
// Roads and kickers are ridden (the track layer); a block is an obstacle off it.
struct TrackPiece {
  enum class Kind { Road, Kicker, Block, Wall };
  Kind kind = Kind::Road;
  float From = 0, To = 0;
  float Lift = 0, EndLift = 0;  // of the surface above the layout's Height, at From and To
  float Width = 6;
  float Offset = 0;  // of the piece's middle from the centre line, metres to the right
  float Tall = 0;    // of a block, above the surface it stands on
  float Roll = 0;    // of a wall, degrees about the line (positive: its top leans right)

  // The surface's lift at a place along the piece (clamped to its ends).
  float LiftAt(float along) const;
};

// A stretch to ride no faster than Speed (metres per second): a bend too tight or a
// landing too short for full speed. A sign stands at its start.
struct SpeedZone {
  float From = 0, To = 0;
  float Speed = 0;
};

// A bend of the centre line: its heading turns by Degrees (positive: to the right)
// evenly over the stretch [From, To].
struct TrackTurn {
  float From = 0, To = 0;
  float Degrees = 0;
};

struct TrackLayout {
  static constexpr float kTrackWidth = 6;
  static constexpr float kSegmentLength = 10;
  static constexpr float kFirstCheckpoint = 10;  // passed at once after the spawn
  static constexpr float kFinishBeforeEnd = 10;
  static constexpr float kRunOut = 40;  // of track past the end, to stop on after the finish
  // Gaps only where the ground lies beyond the crash ray of a bike over them.
  static constexpr float kGapClearance = 3;
  // A block stands on a hazard patch (off the track layer too) this much larger:
  // ahead of it and to either side.
  static constexpr float kHazardLead = 2.5f;
  static constexpr float kHazardMargin = 0.4f;
  // Coins come in rows along the road.
  static constexpr int kCoinRow = 5;
  static constexpr float kCoinGap = 2.5f;
  static constexpr float kCoinEvery = 30;

  float Height = 0;      // of the unlifted surface above the ground
  float Sway = 0;        // sideways swing of the centre line, metres
  float SwayPeriod = 1;  // metres along one full swing
  std::vector<TrackTurn> Turns;  // in riding order, apart
  std::vector<TrackPiece> Pieces;
  std::vector<float> Checkpoints;  // metres along, in riding order
  std::vector<float> TaskEnds;     // where each task but the last is done
  std::vector<float> Towers;       // landmarks beside the track
  std::vector<float> Coins;        // metres along, on calm road between the start and the finish
  std::vector<SpeedZone> Slow;     // in riding order
  // Where the level's people, props and hazards stand, metres along.
  std::vector<float> Marshals;  // beside the road: marshals and spectators in turn
  std::vector<float> Cranes;    // camera cranes that follow the rider
  std::vector<float> Props;     // spinning and bobbing props
  std::vector<float> Banners;   // hinged banners hanging over the road
  std::vector<float> Drones;    // drones flying over the road
  std::vector<float> Dolls;     // haunted dolls beside the road (in the rain)
  std::vector<float> Scares;    // ghost and whisper volumes across the road (in the rain)
  float Spawn = 2;
  float Start = 4;
  float Finish = 0;
  float End = 0;  // of the run-out past the finish

  // The layout of the level at `index` of a mode whose track lies `height` above the
  // ground. The first `stuntLevels` levels are stunt courses that grow harder with
  // the index: where the track floats high enough that the ground is out of the crash
  // ray's reach, kickers over gaps, drops, steps, obstacles and narrow beams set Bend
  // metres aside; near the ground, rollers, kickers, table-tops, a raised gap and
  // bends that turn 6 degrees for every metre of Bend. From the sixth level on each
  // course is its own list of stunts (loops of half-pipe, bends slowed by signs,
  // short landings, bridges, towers), with the places of the level's people, props
  // and hazards. Levels past the stunt courses are a road swaying Bend metres to
  // either side, with their kickers.
  static TrackLayout Build(const LevelDescription& level, size_t index, float height, int stuntLevels);

  // The road piece under a place along the track (the last one listed there), if any.
  const TrackPiece* RoadAt(float along) const;
  // The middle of the road's surface at a place along the track.
  engine::Vec3 Point(float along) const;
  // The centre line before lifts and offsets, and its heading (degrees), which
  // every piece and marker there faces.
  engine::Vec3 Centre(float along) const;
  float Heading(float along) const;
  // Whether a stretch of the track lies in a bend.
  bool Turning(float from, float to) const;
  // Where to ride at a place along the track: the middle of the road, or of the
  // free side where an obstacle stands ahead.
  engine::Vec3 Line(float along) const;
  // The speed to keep to there; 0 where the throttle may stay open.
  float SpeedLimit(float along) const;
};
