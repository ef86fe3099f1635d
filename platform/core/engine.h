#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/core/game_object.h"
#include "platform/core/scheduler.h"
#include "platform/core/service.h"
#include "platform/core/time.h"

namespace engine {

// One application run: its scenes, clocks, lifecycle and services. Creating a new
// Engine is a new run; everything per-run dies with the old one.
class Engine {
 public:
  // Builds a scene's objects, detached and fully configured; no hook runs inside.
  using SceneBuilder = std::function<bool(Engine&, const std::string& name,
                                          std::vector<std::unique_ptr<GameObject>>& roots, std::string& error)>;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static Engine* currentOrNull();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }

  // One frame of the frame order: input, physics steps, starts, frame steps,
  // sequences, tweens, destroys and scene changes.
  void step(double realDt);

  // ---- objects
  GameObject* createObject(const std::string& name);  // a root of the active scene
  GameObject* addRoot(std::unique_ptr<GameObject> root);
  GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  void destroy(GameObject* go);
  void destroy(Component* c);
  // Goes up whenever an object or component is destroyed: lets a cache of live
  // components tell whether it needs a look.
  uint64_t destroyCount() const { return destroyCount_; }
  void dontDestroyOnLoad(GameObject* go);

  // Active scene roots first, then kept objects, each in creation order.
  std::vector<GameObject*> roots() const;
  const std::vector<std::unique_ptr<GameObject>>& sceneRoots() const { return sceneRoots_; }
  const std::vector<std::unique_ptr<GameObject>>& keptRoots() const { return keptRoots_; }
  // A name anywhere (depth-first), or a path "/Root/Child" or "Root/Child"; active objects only.
  GameObject* find(const std::string& nameOrPath) const;
  std::vector<GameObject*> findWithTag(const std::string& tag) const;
  GameObject* findOneWithTag(const std::string& tag) const;
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* r : roots())
      for (T* t : r->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
  }
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (GameObject* r : roots())
      if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // ---- scenes
  void setBuildOrder(std::vector<std::string> names) { buildOrder_ = std::move(names); }
  const std::vector<std::string>& buildOrder() const { return buildOrder_; }
  int buildIndexOf(const std::string& name) const;
  void setSceneBuilder(SceneBuilder b) { builder_ = std::move(b); }
  // Requests a load at the end of this frame; false for an unknown scene.
  bool loadScene(const std::string& name);
  bool loadScene(int buildIndex);
  // Loads at once, outside a frame (boot).
  bool loadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  int activeSceneIndex() const { return buildIndexOf(activeScene_); }
  const std::string& lastSceneError() const { return sceneError_; }
  const std::string& lastSceneName() const { return lastScene_; }  // the last one asked to load
  int sceneLoadCount() const { return sceneLoads_; }
  // Loads that failed and left the active scene as it was.
  int sceneLoadFailures() const { return sceneLoadFailures_; }

  // What a scene's simulation starts from besides its files and the stored keys:
  // the random numbers and the physics clock's phase when its load began, and
  // the counters then. Restoring it before loading the same scene again makes
  // the same inputs give the very same run (replays).
  struct SceneEntry {
    Random::State random{};
    double physicsAccumulator = 0;
    int64_t physicsStep = 0;
    int64_t frame = 0;
  };
  const SceneEntry& sceneEntry() const { return sceneEntry_; }
  void restoreSceneEntry(const SceneEntry& entry);

  // ---- services and per-run state
  template <class S>
  S& service() {
    if (S* found = findService<S>()) return *found;
    auto made = std::make_unique<S>(*this);
    made->order_ = S::kOrder;
    S& service = *made;
    services_.push_back(std::move(made));
    addToServiceOrder(service);
    return service;
  }
  // The services in the order their frame hooks run.
  const std::vector<Service*>& servicesInOrder() const { return serviceOrder_; }
  template <class S>
  S* findService() const {
    // A type's info is one object within the program, so its address finds the
    // service without comparing the names of all those before it; the names
    // still decide across shared libraries.
    for (auto& s : services_) {
      const Service& ref = *s;
      if (&typeid(ref) == &typeid(S)) return static_cast<S*>(s.get());
    }
    for (auto& s : services_) {
      const Service& ref = *s;
      if (typeid(ref) == typeid(S)) return static_cast<S*>(s.get());
    }
    return nullptr;
  }
  // What the game calls static for the run: a new run starts with a fresh T.
  template <class T>
  T& perRun() {
    for (auto& [type, p] : perRun_)
      if (type == std::type_index(typeid(T))) return *static_cast<T*>(p.get());
    auto p = std::make_shared<T>();
    perRun_.emplace_back(std::type_index(typeid(T)), p);
    return *p;
  }

  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- lifecycle plumbing for GameObject and Component
  void objectActiveChanged(GameObject& go);
  void componentAttached(Component& c);
  void componentEnabledChanged(Component& c);
  void treeAttached(GameObject& go);

 private:
  void attachTree(GameObject& go);
  void refresh(GameObject& go, bool parentActive, std::vector<Component*>& on, std::vector<Component*>& off);
  void applyActivation(std::vector<Component*>& on, std::vector<Component*>& off);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void queueStart(Component& c);
  void startPass();
  void physicsPass(double scaledDt);
  void updatePass();
  void flushDestroys();
  void freeTree(GameObject& go);
  void runDestroyHooks(GameObject& go);
  void markDestroyed(GameObject& go);
  void detachAndDelete(GameObject& go);
  void unloadScene();
  void performLoad(const std::string& name);
  void removeDead();
  static bool runsBefore(const Component* a, const Component* b);
  void pruneRunList();
  void refreshPassLists();

  Time time_;
  Scheduler scheduler_{time_};
  double physicsAccumulator_ = 0;
  uint64_t nextSeq_ = 1;

  std::vector<std::unique_ptr<GameObject>> sceneRoots_;
  std::vector<std::unique_ptr<GameObject>> keptRoots_;
  // Enabled components of active objects, the only ones the frame passes visit,
  // sorted by execution order, then creation. A disabled one leaves it at the next
  // prune, so switching a large tree off costs one sweep, not one erase each.
  std::vector<Component*> running_;
  bool runListStale_ = false;
  // The run list less the components whose step is the do-nothing default, in its
  // order: made again whenever the run list changes or a default is first met.
  std::vector<Component*> updating_;
  std::vector<Component*> fixedUpdating_;
  bool passListsStale_ = false;
  std::vector<Component*> pendingStarts_;
  std::vector<GameObject*> pendingObjectDestroys_;
  std::vector<Component*> pendingComponentDestroys_;
  bool haveDead_ = false;
  uint64_t destroyCount_ = 0;

  std::vector<std::string> buildOrder_;
  SceneBuilder builder_;
  std::string activeScene_;
  std::string pendingScene_;
  bool scenePending_ = false;
  std::string sceneError_;
  std::string lastScene_;
  int sceneLoads_ = 0;
  int sceneLoadFailures_ = 0;
  SceneEntry sceneEntry_;

  std::vector<std::unique_ptr<Service>> services_;  // in creation order, which they are destroyed against
  std::vector<Service*> serviceOrder_;               // by ServiceOrder
  void addToServiceOrder(Service& s);
  // Visits the services present when it began, so one made during a hook waits a frame.
  template <class F>
  void eachService(F hook) {
    const std::vector<Service*> present = serviceOrder_;
    for (Service* s : present) hook(*s);
  }
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> perRun_;
  bool quitRequested_ = false;
  bool tearingDown_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace engine
