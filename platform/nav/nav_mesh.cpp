/*
 * Bakes a Detour navigation mesh from the scene's static colliders with Recast, then answers
 * nearest-point and path queries on it. A bake gathers triangles, marks the walkable ones, turns
 * them into cells, regions, contours and polygons, and hands those to Detour. The old mesh is
 * dropped first and the new one stored only after the last stage, so a failed bake leaves none and
 * the queries return false.
 */
#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_walkable.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace engine {

struct Navigation::Mesh {
  dtNavMesh* navMesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  int polygons = 0;
  ~Mesh() {
    // The query keeps a pointer to the mesh, so it is freed first. Both calls accept null, so a
    // bake that fails halfway can drop a Mesh with only part of it set.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(navMesh);
  }
};

namespace {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Recast and Detour read points as packed floats");

// Caps both the polygons of a path and its corners. A route through more polygons is cut to its
// first 512 and then treated as a partial path.
constexpr int kMaxPolys = 512;
constexpr unsigned short kWalkFlag = 1;

// Frees Recast's intermediate buffers on every way out of a bake.
struct Scratch {
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* compact = rcAllocCompactHeightfield();
  rcContourSet* contours = rcAllocContourSet();
  rcPolyMesh* polys = rcAllocPolyMesh();
  rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
  ~Scratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

// A marker on the collider's own object or on any ancestor counts; a disabled one is passed over
// and the search goes on upward.
bool walkable(const Collider& c) {
  for (GameObject* o = c.gameObject(); o; o = o->parent())
    if (NavMeshWalkable* w = o->getComponent<NavMeshWalkable>(); w && w->enabled()) return true;
  return false;
}

// Bodies moved by the simulation are left out, since the mesh would keep them where they stood at
// the bake; kinematic ones count as fixed.
bool staticShape(const Collider& c) {
  if (c.isTrigger || !c.enabled() || dynamic_cast<const CharacterController*>(&c)) return false;
  const Rigidbody* rb = c.attachedRigidbody();
  return !rb || rb->isKinematic;
}

}  // namespace

Navigation::Navigation(Engine& e) : Service(e) {}
// Defined here because unique_ptr needs the complete Mesh to delete it.
Navigation::~Navigation() = default;

void Navigation::clear() { mesh_.reset(); }

int Navigation::polygonCount() const { return mesh_ ? mesh_->polygons : 0; }

bool Navigation::build(const NavMeshSettings& s) {
  clear();
  settings_ = s;
  std::vector<Vec3> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  bool anyWalkable = false;
  float groundMin[3] = {0, 0, 0}, groundMax[3] = {0, 0, 0};
  for (Collider* c : engine().findObjectsOfType<Collider>()) {
    if (!staticShape(*c)) continue;
    const size_t firstVert = verts.size();
    const size_t firstTri = tris.size() / 3;
    c->appendTriangles(verts, tris);
    const size_t count = tris.size() / 3 - firstTri;
    // One area per triangle, in step with tris. New ones start as not walkable, so obstacles are
    // still rasterized and block the space they fill.
    areas.resize(areas.size() + count, RC_NULL_AREA);
    if (walkable(*c)) {
      // The mesh covers the ground only; obstacles far from it cost nothing.
      float lo[3], hi[3];
      rcCalcBounds(&verts[firstVert].x, static_cast<int>(verts.size() - firstVert), lo, hi);
      // Seeds the bounds from the first ground; starting from zero would stretch ground at x
      // 10..20 to 0..20.
      if (!anyWalkable) {
        rcVcopy(groundMin, lo);
        rcVcopy(groundMax, hi);
      }
      rcVmin(groundMin, lo);
      rcVmax(groundMax, hi);
      anyWalkable = true;
      // Only faces that are flat enough become ground; the rest still block.
      rcContext ctx(false);
      rcMarkWalkableTriangles(&ctx, s.maxSlope, &verts[0].x, static_cast<int>(verts.size()),
                              tris.data() + firstTri * 3, static_cast<int>(count), areas.data() + firstTri);
    }
  }
  if (!anyWalkable) {
    Log::warning("navigation: no walkable colliders in the scene, no navigation mesh");
    return false;
  }

  rcConfig cfg{};
  cfg.cs = std::fmax(s.cellSize, 0.01f);
  cfg.ch = std::fmax(s.cellHeight, 0.01f);
  cfg.walkableSlopeAngle = s.maxSlope;
  // Rounding goes against the agent: height and radius up, climb down. With the defaults that is 2
  // / 0.1 = 20 cells of height, 0.4 / 0.1 = 4 of climb, and 0.5 / 0.2 = 2.5, taken as 3 cells of
  // radius.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  const int nv = static_cast<int>(verts.size());
  const int nt = static_cast<int>(tris.size() / 3);
  rcVcopy(cfg.bmin, groundMin);
  rcVcopy(cfg.bmax, groundMax);
  // Anything above the highest ground lies outside its bounds; the extra agent height takes in
  // obstacles low enough to block an agent standing there.
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  Scratch b;
  auto fail = [](const char* stage) {
    Log::error(std::string("navigation: baking failed at ") + stage);
    return false;
  };
  if (!rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("the height field");
  if (!rcRasterizeTriangles(&ctx, &verts[0].x, nv, tris.data(), areas.data(), nt, *b.solid, cfg.walkableClimb))
    return fail("rasterizing");
  // Runs before the ledge filter, which must be able to take back spans this one has made
  // walkable.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact))
    return fail("the compact height field");
  // Pulls the ground in by the agent's radius, so later searches can treat the agent as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact)) return fail("eroding");
  if (!rcBuildDistanceField(&ctx, *b.compact)) return fail("the distance field");
  if (!rcBuildRegions(&ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
  if (!rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours))
    return fail("contours");
  if (!rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.polys)) return fail("polygons");
  if (!rcBuildPolyMeshDetail(&ctx, *b.polys, *b.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.detail))
    return fail("the detail mesh");
  if (b.polys->npolys == 0) {
    Log::warning("navigation: nothing is left to walk on once the agent's size is taken off");
    return false;
  }
  // The query filter accepts only polygons with this flag; with the flags left at 0, every lookup
  // would come back empty.
  for (int i = 0; i < b.polys->npolys; ++i) b.polys->flags[i] = b.polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = b.polys->verts;
  params.vertCount = b.polys->nverts;
  params.polys = b.polys->polys;
  params.polyAreas = b.polys->areas;
  params.polyFlags = b.polys->flags;
  params.polyCount = b.polys->npolys;
  params.nvp = b.polys->nvp;
  params.detailMeshes = b.detail->meshes;
  params.detailVerts = b.detail->verts;
  params.detailVertsCount = b.detail->nverts;
  params.detailTris = b.detail->tris;
  params.detailTriCount = b.detail->ntris;
  // Detour takes these three in world units, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, b.polys->bmin);
  rcVcopy(params.bmax, b.polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return fail("the Detour data");

  auto mesh = std::make_unique<Mesh>();
  mesh->navMesh = dtAllocNavMesh();
  // On success the mesh owns data and frees it; on failure it is still ours to free.
  if (dtStatusFailed(mesh->navMesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail("loading the Detour mesh");
  }
  mesh->query = dtAllocNavMeshQuery();
  // 2048 is the limit of search nodes; a search that runs out of them yields a partial path.
  if (dtStatusFailed(mesh->query->init(mesh->navMesh, 2048))) return fail("the Detour query");
  mesh->filter.setIncludeFlags(kWalkFlag);
  mesh->polygons = b.polys->npolys;
  mesh_ = std::move(mesh);
  return true;
}

bool Navigation::sample(const Vec3& point, float searchRadius, Vec3& onMesh) const {
  if (!mesh_) return false;
  const float extents[3] = {searchRadius, 2 * searchRadius, searchRadius};
  dtPolyRef ref = 0;
  float nearest[3];
  // Finding no polygon in the box is still a success for Detour, with ref 0, so both are tested.
  // onMesh is left alone on failure.
  if (dtStatusFailed(mesh_->query->findNearestPoly(&point.x, extents, &mesh_->filter, &ref, nearest)) || !ref)
    return false;
  onMesh = {nearest[0], nearest[1], nearest[2]};
  return true;
}

bool Navigation::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  corners.clear();
  if (!mesh_) return false;
  // Reach for snapping either end: by default 0.5 * 4 + 2 = 4 across and 2 * 2 + 2 = 6 up and
  // down.
  const float extents[3] = {settings_.agentRadius * 4 + 2, settings_.agentHeight * 2 + 2, settings_.agentRadius * 4 + 2};
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  dtNavMeshQuery& q = *mesh_->query;
  if (dtStatusFailed(q.findNearestPoly(&from.x, extents, &mesh_->filter, &startRef, start)) || !startRef) return false;
  if (dtStatusFailed(q.findNearestPoly(&to.x, extents, &mesh_->filter, &endRef, end)) || !endRef) return false;
  dtPolyRef path[kMaxPolys];
  int count = 0;
  if (dtStatusFailed(q.findPath(startRef, endRef, start, end, &mesh_->filter, path, &count, kMaxPolys)) || !count)
    return false;
  // A partial path stops at the point of its last polygon nearest to the goal.
  float goal[3] = {end[0], end[1], end[2]};
  if (path[count - 1] != endRef) q.closestPointOnPoly(path[count - 1], end, goal, nullptr);
  float straight[kMaxPolys * 3];
  int n = 0;
  // Pulls the polygon corridor tight into corner points, from the snapped start to goal.
  if (dtStatusFailed(q.findStraightPath(start, goal, path, count, straight, nullptr, nullptr, &n, kMaxPolys)) || !n)
    return false;
  for (int i = 0; i < n; ++i) corners.push_back({straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]});
  return true;
}

}  // namespace engine
