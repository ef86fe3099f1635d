/*
 * Turns Bullet's contact manifolds into enter and exit hooks on components. findContacts reduces
 * the manifolds to one Pair for two touching entries, compares them with the set kept in pairs_
 * from the call before, and gives the differences to deliver, exits first. deliver tells each side
 * about the other through about and hear. sendTriggerEnter takes the same path without Bullet or
 * pairs_. Hooks can change the scene, so sides and components are held as handles and looked up
 * again before use.
 */
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world.h"

namespace engine::physics_detail {
namespace {

// Resting contacts sit a hair apart or inside; a point further out than this is a
// near miss that Bullet keeps in case the bodies close in.
constexpr float kTouchDistance = 0.01f;

using Hook = void (Component::*)(const Contact&);

// Handles are gathered before the first call because a hook may add or remove components, which
// would upset a walk over the live list. Each is looked up again just before its turn, so a
// component destroyed or disabled by an earlier hook is skipped, and one added meanwhile is not
// told.
void callHooks(GameObject* go, const Contact& contact, Hook hook) {
  if (!go || !go->activeInHierarchy()) return;
  std::vector<Handle<Component>> components;
  components.reserve(go->components().size());
  for (auto& c : go->components()) components.emplace_back(c.get());
  for (auto& h : components) {
    Component* c = h.get();
    if (!c || !c->enabled() || !go->activeInHierarchy()) continue;
    (c->*hook)(contact);
  }
}

Contact about(const Side& other, const Vec3& point, const Vec3& normal, float speed) {
  Contact c;
  c.collider = other.collider.get();
  if (GameObject* go = other.colliderObject.get()) {
    c.other = go;
    c.tag = go->tag;
    c.name = go->name;
    c.layer = go->layer;
  }
  c.point = point;
  c.normal = normal;
  c.relativeSpeed = speed;
  return c;
}

// The shape's object hears first, then the body's object if it is another one. The body handle is
// read only after the first round, whose hooks may have destroyed it.
void hear(const Side& self, const Contact& c, Hook hook) {
  GameObject* own = self.colliderObject.get();
  callHooks(own, c, hook);
  GameObject* body = self.bodyObject.get();
  if (body && body != own) callHooks(body, c, hook);
}

}  // namespace

Side World::sideOf(const Entry& e, int childIndex, const Vec3& velocity) const {
  Side s;
  Collider* c = e.collider;
  if (e.kind == EntryKind::Body) {
    // An index outside the members falls back to the first: with three members, 2 picks the third,
    // while -1 or 3 picks the first.
    size_t i = childIndex >= 0 && static_cast<size_t>(childIndex) < e.members.size() ? static_cast<size_t>(childIndex) : 0;
    c = e.members.empty() ? nullptr : e.members[i];
  }
  s.collider = Handle<Collider>(c);
  if (c) s.colliderObject = Handle<GameObject>(c->gameObject());
  if (e.kind == EntryKind::Body) s.bodyObject = Handle<GameObject>(e.gameObject());
  else if (e.attachedTo) s.bodyObject = Handle<GameObject>(e.attachedTo->gameObject());
  s.velocity = velocity;
  return s;
}

// Forgets the pairs without sending exits. If the entry still touches something at the next
// findContacts, that counts as a new enter.
void World::dropPairsOf(const Entry& e) {
  std::erase_if(pairs_, [&](const auto& kv) { return kv.first.first == e.id || kv.first.second == e.id; });
}

void World::findContacts() {
  std::map<std::pair<uint64_t, uint64_t>, Pair> now;
  // Two entries can share several manifolds; this holds the distance of the point kept so far for
  // each key, so the deepest one wins.
  std::map<std::pair<uint64_t, uint64_t>, float> depth;
  const int n = dispatcher_.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const Entry* e0 = entryOf(m->getBody0());
    const Entry* e1 = entryOf(m->getBody1());
    if (!e0 || !e1 || !e0->inWorld || !e1->inWorld) continue;
    const bool trigger = e0->kind == EntryKind::Trigger || e1->kind == EntryKind::Trigger;
    // Distances are negative when shapes overlap. A gap of 0.005 counts as touching between solids
    // but not for a trigger, which needs a distance of 0 or less.
    const float limit = trigger ? 0.0f : kTouchDistance;
    int best = -1;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      float d = m->getContactPoint(k).getDistance();
      if (d <= limit && (best < 0 || d < m->getContactPoint(best).getDistance())) best = k;
    }
    if (best < 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(best);
    // Bullet may hold the two bodies in either order. Sorting by id gives the pair one key, so it
    // is not taken for a new contact when the order flips.
    const bool swap = e1->id < e0->id;
    const Entry& a = swap ? *e1 : *e0;
    const Entry& b = swap ? *e0 : *e1;
    const auto key = std::make_pair(a.id, b.id);
    auto found = depth.find(key);
    if (found != depth.end() && found->second <= pt.getDistance()) continue;
    depth[key] = pt.getDistance();
    Pair p;
    p.trigger = trigger;
    p.a = sideOf(a, swap ? pt.m_index1 : pt.m_index0, a.stepVelocity);
    p.b = sideOf(b, swap ? pt.m_index0 : pt.m_index1, b.stepVelocity);
    // Bullet's normal points from body 1 towards body 0; ours from b towards a.
    p.normalOnB = swap ? -vec(pt.m_normalWorldOnB) : vec(pt.m_normalWorldOnB);
    p.point = vec(swap ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
    now[key] = p;
  }
  // Bullet stops testing a pair when both sides sleep; asleep they still touch.
  for (auto& [key, pair] : pairs_) {
    if (now.count(key)) continue;
    const Entry* ea = nullptr;
    const Entry* eb = nullptr;
    for (auto& e : entries_) {
      if (e->id == key.first) ea = e.get();
      if (e->id == key.second) eb = e.get();
    }
    if (ea && eb && ea->inWorld && eb->inWorld && !ea->object->isActive() && !eb->object->isActive())
      now[key] = pair;
  }
  std::vector<Pair> exits, enters;
  for (auto& [key, pair] : pairs_)
    if (!now.count(key)) exits.push_back(pair);
  for (auto& [key, pair] : now)
    if (!pairs_.count(key)) enters.push_back(pair);
  // Replaced before any hook runs, so hooks that reach pairs_ see the new state. The loops below
  // walk copies and are not disturbed.
  pairs_ = std::move(now);
  for (const Pair& p : exits) deliver(p, false);
  for (const Pair& p : enters) deliver(p, true);
}

void World::deliver(const Pair& p, bool enter) {
  // A side switched off by an earlier hook has left quietly.
  auto present = [](const Side& s) {
    Collider* c = s.collider.get();
    return c && c->inWorld();
  };
  if (!present(p.a) || !present(p.b)) return;
  // Built from the velocities before the step, as the solver has already changed the current ones:
  // 3 to the right against 1 to the left gives 4.
  const float speed = (p.a.velocity - p.b.velocity).length();
  Hook hook = p.trigger ? (enter ? &Component::onTriggerEnter : &Component::onTriggerExit)
                        : (enter ? &Component::onCollisionEnter : nullptr);
  if (!hook) return;
  hear(p.a, about(p.b, p.point, p.normalOnB, speed), hook);
  // Hooks on the first side may have removed the second.
  if (!present(p.b)) return;
  hear(p.b, about(p.a, p.point, -p.normalOnB, speed), hook);
}

// Returns false if the volume has no trigger collider or the other object has no collider. Nothing
// is recorded in pairs_, so this call leads to no exit later.
bool World::sendTriggerEnter(GameObject& volume, GameObject& other) {
  Collider* trigger = nullptr;
  for (Collider* c : volume.getComponents<Collider>())
    if (c->isTrigger) {
      trigger = c;
      break;
    }
  Collider* collider = other.getComponent<Collider>();
  if (!trigger || !collider) return false;
  auto side = [](Collider* c) {
    Side s;
    s.collider = Handle<Collider>(c);
    s.colliderObject = Handle<GameObject>(c->gameObject());
    if (Rigidbody* rb = c->attachedRigidbody()) s.bodyObject = Handle<GameObject>(rb->gameObject());
    return s;
  };
  Side a = side(trigger), b = side(collider);
  Vec3 point = collider->transform().position();
  Vec3 towardsTrigger = (trigger->transform().position() - point).normalized();
  hear(a, about(b, point, towardsTrigger, 0), &Component::onTriggerEnter);
  hear(b, about(a, point, -towardsTrigger, 0), &Component::onTriggerEnter);
  return true;
}

}  // namespace engine::physics_detail
