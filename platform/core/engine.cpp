/*
 * Owns the scene's object trees, calls component hooks in a set order each frame and swaps scenes.
 * Activation changes go through refresh, which collects the affected components, and
 * applyActivation, which wakes and enables them and queues their start. Destruction has two
 * phases: destroy marks and queues, then flushDestroys runs the hooks and frees memory late in the
 * frame, so a pass can still test the flags of a component destroyed during it. The run and pass
 * lists hold raw pointers and are rebuilt lazily, guided by stale flags.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/notices.h"
#include "platform/core/reflect.h"

namespace engine {
namespace {

Engine* g_current = nullptr;

}  // namespace

// Engines can nest: each remembers the one that was current before it and puts it back when
// destroyed. This relies on the newest engine being destroyed first.
Engine::Engine() : previous_(g_current) { g_current = this; }

Engine::~Engine() {
  // Every tree is marked before the first hook runs, so a hook sees all objects as destroyed
  // whichever tree is handled first.
  tearingDown_ = true;
  // The application closes: every object hears disable and destroy, kept ones last.
  for (auto& r : sceneRoots_) markDestroyed(*r);
  for (auto& r : keptRoots_) markDestroyed(*r);
  for (auto& r : sceneRoots_) runDestroyHooks(*r);
  for (auto& r : keptRoots_) runDestroyHooks(*r);
  scheduler_.clear();
  sceneRoots_.clear();
  keptRoots_.clear();
  running_.clear();
  updating_.clear();
  fixedUpdating_.clear();
  serviceOrder_.clear();
  while (!services_.empty()) services_.pop_back();
  if (g_current == this) g_current = previous_;
}

Engine& Engine::current() { return *g_current; }
Engine* Engine::currentOrNull() { return g_current; }

// ---------------------------------------------------------------- frame

void Engine::step(double realDt) {
  time_.realDeltaTime = realDt;
  time_.realTime += realDt;
  time_.frameTimeScale = time_.timeScale;
  // The cap comes before the scale: a 0.5 s hitch with a maxDeltaTime of 0.1 and a timeScale of 2
  // gives 0.2. realTime still advances by the full 0.5.
  double dt = std::min(realDt, time_.maxDeltaTime) * time_.timeScale;
  time_.deltaTime = dt;
  time_.time += dt;
  ++time_.frameCount;

  eachService([](Service& s) { s.beginFrame(); });
  startPass();
  physicsPass(dt);
  // Repeated so that components enabled by physics hooks get their start before this frame's
  // updates.
  startPass();
  updatePass();
  scheduler_.run();
  eachService([&](Service& s) { s.lateFrame(time_.deltaTime, realDt); });
  flushDestroys();
  if (scenePending_) {
    // Cleared before the load, so a hook that requests another scene during it sets the flag again
    // and is served next frame.
    scenePending_ = false;
    performLoad(pendingScene_);
  }
  eachService([](Service& s) { s.endFrame(); });
}

void Engine::addToServiceOrder(Service& s) {
  // upper_bound places a service after those of equal order, so ties keep the order in which they
  // were added.
  auto at = std::upper_bound(serviceOrder_.begin(), serviceOrder_.end(), s.order(),
                             [](ServiceOrder o, const Service* other) { return o < other->order(); });
  serviceOrder_.insert(at, &s);
}

void Engine::startPass() {
  if (pendingStarts_.empty()) return;
  std::vector<Component*> batch;
  // Swapped out because a start hook may enable more components; those queue in the emptied list
  // and wait for the next start pass.
  batch.swap(pendingStarts_);
  std::stable_sort(batch.begin(), batch.end(), runsBefore);
  for (Component* c : batch) {
    // Cleared even if the component is skipped below, so one disabled before its start can be
    // queued again when it is re-enabled.
    c->startQueued_ = false;
    if (c->destroyed_ || c->started_ || !c->enabledCalled_) continue;
    c->started_ = true;
    c->start();
  }
}

void Engine::physicsPass(double scaledDt) {
  physicsAccumulator_ += scaledDt;
  const double fixed = time_.fixedDeltaTime;
  int steps = 0;
  // With an interval of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The tiny
  // tolerance lets a sum that rounding left just short of the interval still count as a full step.
  while (physicsAccumulator_ + 1e-9 >= fixed && steps < time_.maxPhysicsStepsPerFrame) {
    physicsAccumulator_ -= fixed;
    ++steps;
    ++time_.physicsStepCount;
    const double frameDt = time_.deltaTime;
    time_.inPhysicsStep = true;
    // Hooks that read deltaTime during a step get the fixed interval; the frame's value is put
    // back after the step.
    time_.deltaTime = fixed;
    refreshPassLists();
    std::vector<Component*> snapshot = fixedUpdating_;
    // An earlier hook in the same step may have disabled or destroyed a component further along,
    // so the flags are tested just before each call.
    for (Component* c : snapshot)
      if (c->started_ && c->enabledCalled_ && !c->destroyed_) {
        c->fixedUpdate();
        passListsStale_ = passListsStale_ || c->noFixedUpdate_;
      }
    eachService([fixed](Service& s) { s.physicsStep(fixed); });
    time_.inPhysicsStep = false;
    time_.deltaTime = frameDt;
  }
  // A frame that needed more steps than allowed drops the backlog instead of
  // spiralling; the remainder stays below one interval.
  if (physicsAccumulator_ >= fixed) physicsAccumulator_ = std::fmod(physicsAccumulator_, fixed);
  // The tolerance above can leave a tiny negative remainder.
  if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
}

void Engine::updatePass() {
  refreshPassLists();
  std::vector<Component*> snapshot = updating_;
  for (Component* c : snapshot)
    if (c->started_ && c->enabledCalled_ && !c->destroyed_) {
      c->update();
      // The default update sets noUpdate_, so a component without its own update is visited once
      // and then left out at the next refresh.
      passListsStale_ = passListsStale_ || c->noUpdate_;
    }
}

void Engine::refreshPassLists() {
  // Must come first, since pruning can itself mark the pass lists stale. They are then filled from
  // running_ and inherit its sorted order.
  pruneRunList();
  if (!passListsStale_) return;
  passListsStale_ = false;
  updating_.clear();
  fixedUpdating_.clear();
  for (Component* c : running_) {
    if (!c->noUpdate_) updating_.push_back(c);
    if (!c->noFixedUpdate_) fixedUpdating_.push_back(c);
  }
}

// ---------------------------------------------------------------- lifecycle

bool Engine::runsBefore(const Component* a, const Component* b) {
  // Lower execution order runs first, and the attach number breaks ties, so components of equal
  // order run in the order they were attached.
  const int oa = a->executionOrder(), ob = b->executionOrder();
  return oa != ob ? oa < ob : a->seq_ < b->seq_;
}

void Engine::componentAttached(Component& c) { c.seq_ = nextSeq_++; }

void Engine::attachTree(GameObject& go) {
  go.engine_ = this;
  for (auto& c : go.components_) componentAttached(*c);
  for (auto& ch : go.children_) attachTree(*ch);
}

// The whole tree gets its engine pointer and attach numbers before any hook runs, so hooks can
// already rely on every object below.
void Engine::treeAttached(GameObject& go) {
  attachTree(go);
  std::vector<Component*> on, off;
  bool parentActive = go.parent_ ? go.parent_->activeInHierarchy_ : true;
  refresh(go, parentActive, on, off);
  applyActivation(on, off);
}

void Engine::objectActiveChanged(GameObject& go) {
  std::vector<Component*> on, off;
  bool parentActive = go.parent_ ? go.parent_->activeInHierarchy_ : true;
  refresh(go, parentActive, on, off);
  applyActivation(on, off);
}

// Only updates flags and collects components; no hook runs here, so the tree cannot change during
// the walk. Turning a parent off also puts a child's components in the off list, though the
// child's own activeSelf_ stays true.
void Engine::refresh(GameObject& go, bool parentActive, std::vector<Component*>& on, std::vector<Component*>& off) {
  if (go.destroyed_) return;
  bool now = parentActive && go.activeSelf_;
  if (now != go.activeInHierarchy_) {
    go.activeInHierarchy_ = now;
    for (auto& c : go.components_)
      if (!c->destroyed_) (now ? on : off).push_back(c.get());
  }
  for (auto& ch : go.children_) refresh(*ch, now, on, off);
}

void Engine::applyActivation(std::vector<Component*>& on, std::vector<Component*>& off) {
  for (Component* c : off) {
    if (c->enabledCalled_) disableComponent(*c);
    // Done here and not in disableComponent, so timed calls end when the object goes inactive but
    // survive the component alone being switched off.
    scheduler_.endAllOf(*c);
  }
  std::stable_sort(on.begin(), on.end(), [](Component* a, Component* b) {
    return a->executionOrder() < b->executionOrder();
  });
  for (Component* c : on) {
    // The awake or onEnable of an earlier component may have destroyed or deactivated this one
    // since it was collected.
    if (c->destroyed_ || !c->owner_->activeInHierarchy_) continue;
    if (!c->awoken_) {
      // Set before the call, so an activation triggered from inside awake cannot wake the
      // component twice.
      c->awoken_ = true;
      c->awake();
    }
    // Awake may have switched the component off, or already caused it to be enabled, so everything
    // is tested again. Each component is enabled right after its own awake, which means later ones
    // in the list may not be awake yet.
    if (!c->destroyed_ && c->enabled_ && !c->enabledCalled_ && c->owner_->activeInHierarchy_) enableComponent(*c);
  }
}

void Engine::enableComponent(Component& c) {
  // Set before onEnable, so a component that disables itself in that hook still gets its
  // onDisable.
  c.enabledCalled_ = true;
  // A component disabled and re-enabled before the next prune still has its place in running_; the
  // flag prevents a second entry.
  if (!c.inRunList_) {
    c.inRunList_ = true;
    running_.insert(std::upper_bound(running_.begin(), running_.end(), &c, runsBefore), &c);
    passListsStale_ = true;
  }
  c.onEnable();
  queueStart(c);
}

void Engine::disableComponent(Component& c) {
  // The entry stays in running_ until the next prune, and until then the passes skip it by this
  // flag.
  c.enabledCalled_ = false;
  runListStale_ = true;
  c.onDisable();
}

void Engine::pruneRunList() {
  if (!runListStale_) return;
  runListStale_ = false;
  passListsStale_ = true;
  std::erase_if(running_, [](Component* c) {
    if (c->enabledCalled_ && !c->destroyed_) return false;
    c->inRunList_ = false;
    return true;
  });
}

void Engine::queueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(&c);
}

void Engine::componentEnabledChanged(Component& c) {
  // On an inactive object only the enabled flag changes; applyActivation reads it when the object
  // becomes active.
  if (c.destroyed_ || !c.owner_ || !c.owner_->activeInHierarchy_) return;
  if (c.enabled_) {
    // Activation wakes disabled components too, so this case arises when another component's hook
    // toggles this one before its turn in applyActivation.
    if (!c.awoken_) {
      c.awoken_ = true;
      c.awake();
    }
    if (!c.enabledCalled_ && c.enabled_ && !c.destroyed_) enableComponent(c);
  } else if (c.enabledCalled_) {
    disableComponent(c);
  }
}

// ---------------------------------------------------------------- objects

GameObject* Engine::createObject(const std::string& name) { return addRoot(std::make_unique<GameObject>(name)); }

GameObject* Engine::addRoot(std::unique_ptr<GameObject> root) {
  // Ownership moves into sceneRoots_ below, while hooks may already run inside treeAttached. A
  // destroy call from such a hook is deferred, so it does not free the object at once.
  GameObject* raw = root.get();
  raw->linkParent(nullptr);
  sceneRoots_.push_back(std::move(root));
  treeAttached(*raw);
  return raw;
}

// Persistence applies to the whole tree: keeping a child keeps its root and everything under it. A
// root not found among the scene roots is left unchanged.
void Engine::dontDestroyOnLoad(GameObject* go) {
  if (!go || go->destroyed_) return;
  GameObject* r = go->root();
  if (r->persistent_) return;
  for (size_t i = 0; i < sceneRoots_.size(); ++i)
    if (sceneRoots_[i].get() == r) {
      r->persistent_ = true;
      keptRoots_.push_back(std::move(sceneRoots_[i]));
      sceneRoots_.erase(sceneRoots_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

namespace {

using CloneMap = std::unordered_map<const Object*, Object*>;

// Builds the objects and components without their field values, recording each original and its
// copy. Fields wait until the whole tree exists, because a reference may point to an object that
// is cloned later.
std::unique_ptr<GameObject> cloneStructure(const GameObject& src, CloneMap& map,
                                           std::vector<std::pair<const Component*, Component*>>& pairs) {
  auto copy = std::make_unique<GameObject>(src.name);
  copy->tag = src.tag;
  copy->layer = src.layer;
  copy->setActive(src.activeSelf());
  copy->transform().setLocalPosition(src.transform().localPosition());
  copy->transform().setLocalRotation(src.transform().localRotation());
  copy->transform().setLocalScale(src.transform().localScale());
  map[&src] = copy.get();
  for (auto& c : src.components()) {
    if (c->destroyed()) continue;
    const TypeInfo* t = c->typeInfo();
    if (!t || !t->create) {
      Log::warning("instantiate: " + src.path() + " has an unregistered component; it is not copied");
      continue;
    }
    Component* made = copy->attachComponent(t->create());
    made->setEnabled(c->enabled());
    map[c.get()] = made;
    pairs.emplace_back(c.get(), made);
  }
  for (auto& ch : src.children())
    if (!ch->destroyed()) copy->addChild(cloneStructure(*ch, map, pairs));
  return copy;
}

// True when something was pointed at a copy.
bool remap(Value& v, const CloneMap& map) {
  bool changed = false;
  if (v.isObject()) {
    auto it = map.find(v.asObject());
    if (it != map.end()) {
      v = Value(it->second);
      changed = true;
    }
  } else if (v.isList()) {
    // remap is called before the test of changed; the other way round, short-circuiting would skip
    // the remaining elements after the first hit.
    for (auto& e : v.list()) changed = remap(e, map) || changed;
  } else if (v.isRecord()) {
    for (auto& [k, e] : v.record()) changed = remap(e, map) || changed;
  }
  return changed;
}

// A detached deep copy. Fields are copied as they are (assets, values and
// references alike); then references into the copied tree are pointed at the
// copies, as a designer expects of a prefab.
std::unique_ptr<GameObject> cloneTree(const GameObject& original) {
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  auto copy = cloneStructure(original, map, pairs);
  // Only the top object is renamed, "Crate" becoming "Crate(Clone)"; children keep their names, so
  // paths below the root still match.
  copy->name = original.name + "(Clone)";
  for (auto& [src, dst] : pairs) {
    const TypeInfo* t = src->typeInfo();
    const void* from = t->cast(const_cast<Component*>(src));
    void* to = t->cast(dst);
    for (const FieldInfo* f : t->allFields()) {
      f->copy(to, from);
      Value v = f->get(from);
      // Fields without a reference into the tree keep the direct copy. A car's field that points
      // at its own wheel is redirected to the copied wheel, while one that points at an outside
      // object still points there.
      if (!remap(v, map)) continue;
      std::string err = f->set(to, v);
      if (!err.empty()) Log::warning("instantiate: " + t->name + "." + f->name + ": " + err);
    }
  }
  return copy;
}

}  // namespace

GameObject* Engine::instantiate(const GameObject& original, GameObject* parent) {
  auto copy = cloneTree(original);
  if (parent) return parent->addChild(std::move(copy));
  return addRoot(std::move(copy));
}

GameObject* Engine::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
  // Placed before it wakes, so its first hooks see the final pose.
  auto copy = cloneTree(original);
  if (parent) {
    // The given pose is in world space, so it is converted to the parent's space before the copy
    // is attached.
    copy->transform().setLocalPosition(parent->transform().inverseTransformPoint(position));
    copy->transform().setLocalRotation(parent->transform().rotation().inverse() * rotation);
    return parent->addChild(std::move(copy));
  }
  copy->transform().setLocalPosition(position);
  copy->transform().setLocalRotation(rotation);
  return addRoot(std::move(copy));
}

// Marks the subtree and ends its timed calls but runs no hooks and frees nothing. Objects already
// marked are skipped, so they are not counted twice.
void Engine::markDestroyed(GameObject& go) {
  if (go.destroyed_) return;
  go.destroyed_ = true;
  go.markDead();
  ++go.componentsVersion_;
  for (auto& c : go.components_) {
    if (!c->destroyed_) {
      c->destroyed_ = true;
      c->markDead();
    }
    scheduler_.endAllOf(*c);
  }
  for (auto& ch : go.children_) markDestroyed(*ch);
  haveDead_ = true;
  ++destroyCount_;
}

void Engine::destroy(GameObject* go) {
  if (!go || go->destroyed_) return;
  markDestroyed(*go);
  pendingObjectDestroys_.push_back(go);
}

void Engine::destroy(Component* c) {
  if (!c || c->destroyed_) return;
  c->destroyed_ = true;
  c->markDead();
  if (c->owner_) ++c->owner_->componentsVersion_;
  scheduler_.endAllOf(*c);
  pendingComponentDestroys_.push_back(c);
  haveDead_ = true;
  ++destroyCount_;
}

// Children hear the hooks before their parent. A component that never woke hears neither hook, and
// clearing awoken_ stops a second onDestroy.
void Engine::runDestroyHooks(GameObject& go) {
  for (auto& ch : go.children_) runDestroyHooks(*ch);
  for (auto& c : go.components_) {
    if (c->enabledCalled_) disableComponent(*c);
    if (c->awoken_) c->onDestroy();
    c->awoken_ = false;
  }
}

void Engine::removeDead() {
  // Before the dead are freed: the run list must not keep them.
  runListStale_ = true;
  pruneRunList();
  // The start queue also holds raw pointers, so a component destroyed before its start must leave
  // it before the memory is freed.
  std::erase_if(pendingStarts_, [](Component* c) { return c->destroyed_; });
}

void Engine::detachAndDelete(GameObject& go) {
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == &go) {
        // Moved out first, so the object is deleted only after its entry has left the list, when
        // the lambda returns.
        std::unique_ptr<GameObject> owned = std::move(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    return false;
  };
  if (go.parent_) take(go.parent_->children_);
  else if (!take(sceneRoots_)) take(keptRoots_);
}

void Engine::flushDestroys() {
  // Hooks may destroy more; keep going until nothing is left, children first.
  for (int round = 0; round < 64 && (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty());
       ++round) {
    std::vector<Component*> comps;
    // Swapped out so that hooks can queue further destroys for the next round. Anything still
    // queued after 64 rounds waits for the next flush.
    comps.swap(pendingComponentDestroys_);
    for (Component* c : comps) {
      if (c->owner_ && c->owner_->destroyed_) continue;  // goes with its object
      if (c->enabledCalled_) disableComponent(*c);
      if (c->awoken_) c->onDestroy();
      c->awoken_ = false;
    }
    std::vector<GameObject*> objs;
    // Taken after the component hooks, so objects destroyed by those hooks go in this same round.
    objs.swap(pendingObjectDestroys_);
    std::vector<GameObject*> tops;
    for (GameObject* go : objs) {
      // Destroying a wheel and then its car queues both. Freeing the car also frees the wheel, so
      // only the car is kept as a top; handling the wheel separately would use a dangling pointer.
      bool ancestorGoing = false;
      for (GameObject* p = go->parent_; p; p = p->parent_)
        if (std::find(objs.begin(), objs.end(), p) != objs.end()) ancestorGoing = true;
      if (!ancestorGoing) tops.push_back(go);
    }
    for (GameObject* go : tops) runDestroyHooks(*go);
    removeDead();
    // Components are freed only after all of this round's hooks have run and removeDead has
    // dropped the engine's pointers to them.
    for (Component* c : comps) {
      if (c->owner_ && c->owner_->destroyed_) continue;
      GameObject& owner = *c->owner_;
      std::erase_if(owner.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      ++owner.componentsVersion_;
    }
    for (GameObject* go : tops) detachAndDelete(*go);
  }
  haveDead_ = false;
}

// ---------------------------------------------------------------- finding

std::vector<GameObject*> Engine::roots() const {
  std::vector<GameObject*> out;
  out.reserve(sceneRoots_.size() + keptRoots_.size());
  for (auto& r : sceneRoots_)
    if (!r->destroyed_) out.push_back(r.get());
  for (auto& r : keptRoots_)
    if (!r->destroyed_) out.push_back(r.get());
  return out;
}

namespace {

// Searches depth first with the parent before its children; an inactive or destroyed object hides
// everything below it.
GameObject* findByName(GameObject* go, const std::string& name) {
  if (!go->activeInHierarchy() || go->destroyed()) return nullptr;
  if (go->name == name) return go;
  for (auto& ch : go->children())
    if (GameObject* f = findByName(ch.get(), name)) return f;
  return nullptr;
}

void collectTag(GameObject* go, const std::string& tag, std::vector<GameObject*>& out) {
  if (!go->activeInHierarchy() || go->destroyed()) return;
  if (go->tag == tag) out.push_back(go);
  for (auto& ch : go->children()) collectTag(ch.get(), tag, out);
}

}  // namespace

GameObject* Engine::find(const std::string& nameOrPath) const {
  // A plain name matches at any depth, while a path must begin at a root.
  if (nameOrPath.find('/') == std::string::npos) {
    for (GameObject* r : roots())
      if (GameObject* f = findByName(r, nameOrPath)) return f;
    return nullptr;
  }
  // "/Car/Wheel" splits into the root "Car" and the rest "Wheel"; "/Car" matches only a root of
  // that name. If one root leads nowhere, the next with the same name is tried.
  std::string path = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (GameObject* r : roots()) {
    if (r->name != first) continue;
    GameObject* f = slash == std::string::npos ? r : r->find(path.substr(slash + 1));
    if (f && f->activeInHierarchy()) return f;
  }
  return nullptr;
}

std::vector<GameObject*> Engine::findWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (GameObject* r : roots()) collectTag(r, tag, out);
  return out;
}

GameObject* Engine::findOneWithTag(const std::string& tag) const {
  auto all = findWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

// ---------------------------------------------------------------- scenes

int Engine::buildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < buildOrder_.size(); ++i)
    if (buildOrder_[i] == name) return static_cast<int>(i);
  return -1;
}

bool Engine::loadScene(const std::string& name) {
  if (buildIndexOf(name) < 0) {
    Log::error("scene \"" + name + "\" is not in the build order");
    return false;
  }
  // Only recorded here: step does the load at the end of the frame, and a later request in the
  // same frame replaces this one. A true result means the request was accepted, not that the scene
  // loaded.
  pendingScene_ = name;
  scenePending_ = true;
  return true;
}

bool Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
    Log::error("no scene at build index " + std::to_string(buildIndex));
    return false;
  }
  return loadScene(buildOrder_[static_cast<size_t>(buildIndex)]);
}

// Loads before returning, so after a success, pointers to the old scene's objects are no longer
// valid.
bool Engine::loadSceneNow(const std::string& name) {
  if (buildIndexOf(name) < 0) {
    Log::error("scene \"" + name + "\" is not in the build order");
    return false;
  }
  flushDestroys();
  performLoad(name);
  return sceneError_.empty();
}

void Engine::unloadScene() {
  // Services are told while the old objects are still alive and unmarked.
  eachService([](Service& s) { s.sceneUnloading(); });
  for (auto& r : sceneRoots_)
    if (!r->destroyed_) {
      markDestroyed(*r);
      pendingObjectDestroys_.push_back(r.get());
    }
  flushDestroys();
}

void Engine::restoreSceneEntry(const SceneEntry& entry) {
  Random::global().setState(entry.random);
  physicsAccumulator_ = entry.physicsAccumulator;
}

void Engine::performLoad(const std::string& name) {
  // Built before the old scene goes: a scene that fails to build never becomes
  // active, and the player stays on the screen that works.
  const SceneEntry entry{Random::global().state(), physicsAccumulator_, time_.physicsStepCount, time_.frameCount};
  sceneError_.clear();
  lastScene_ = name;
  std::vector<std::unique_ptr<GameObject>> built;
  if (!builder_) {
    sceneError_ = "no scene builder set";
  } else if (!builder_(*this, name, built, sceneError_)) {
    if (sceneError_.empty()) sceneError_ = "scene \"" + name + "\" could not be built";
  }
  // The message decides, not the builder's return value: a builder that returns true but leaves an
  // error also fails. The objects built so far are released on return.
  if (!sceneError_.empty()) {
    Log::error(sceneError_);
    ++sceneLoadFailures_;
    if (activeScene_.empty()) return;
    Notices::post("This screen could not be opened: " + sceneError_.substr(0, sceneError_.find('\n')));
    // Collected before any call, because a hook may create objects or change the trees being
    // walked.
    std::vector<Component*> listeners;
    for (GameObject* r : roots())
      for (Component* c : r->getComponentsInChildren<Component>()) listeners.push_back(c);
    for (Component* c : listeners)
      if (!c->destroyed_ && c->enabledCalled_) c->onSceneLoadFailed(name);
    return;
  }
  unloadScene();
  // Changed only after the unload, so the old objects' destroy hooks still run under the old
  // scene's name.
  activeScene_ = name;
  // Captured before the builder ran, so restoring it also rewinds the random numbers drawn while
  // building.
  sceneEntry_ = entry;
  ++sceneLoads_;
  // Everything exists and is configured before the first hook runs.
  std::vector<GameObject*> added;
  for (auto& r : built) {
    r->linkParent(nullptr);
    added.push_back(r.get());
    sceneRoots_.push_back(std::move(r));
  }
  // All roots are attached and collected before one shared activation, so execution order holds
  // across the whole scene and not just within each root.
  for (GameObject* r : added) attachTree(*r);
  std::vector<Component*> on, off;
  for (GameObject* r : added) refresh(*r, true, on, off);
  applyActivation(on, off);
  const int index = buildIndexOf(name);
  // Gathered after the new scene's first hooks, so an object made persistent in its awake hears
  // onSceneLoaded too.
  std::vector<Component*> kept;
  for (auto& r : keptRoots_)
    if (!r->destroyed_)
      for (Component* c : r->getComponentsInChildren<Component>()) kept.push_back(c);
  for (Component* c : kept)
    if (!c->destroyed_ && c->enabledCalled_) c->onSceneLoaded(name, index);
}

}  // namespace engine
