/*
 * Keeps the links of the scene tree and leaves lifecycle work to the engine. A child is owned by
 * its parent's list, a scene root by a list in the engine, and parent_ is a plain back pointer, so
 * a move must change both sides. The tree is changed first and the engine told afterwards; an
 * object without an engine, or one already destroyed, changes without that report.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
  // Children and components go with their object; handles to them read absent.
  children_.clear();
  // Members are torn down in reverse order of declaration, which would free components first;
  // clearing by hand frees the children before them.
  components_.clear();
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (engine_ && !destroyed_) engine_->objectActiveChanged(*this);
}

GameObject* GameObject::find(const std::string& path) const {
  const GameObject* at = this;
  size_t pos = 0;
  // For "a/b" the first pass takes "a", the second "b". There is no backtracking: if the first
  // live "a" has no "b", a later sibling "a" is not tried.
  while (at && pos <= path.size()) {
    size_t slash = path.find('/', pos);
    std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    const GameObject* next = nullptr;
    for (auto& ch : at->children_)
      if (ch->name == part && !ch->destroyed_) {
        next = ch.get();
        break;
      }
    at = next;
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return const_cast<GameObject*>(at);
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before the link changes, since the world pose depends on the parent.
  Vec3 worldPos = transform_.position();
  Quat worldRot = transform_.rotation();
  std::unique_ptr<GameObject> self;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == this) {
        self = std::move(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  };
  Engine* e = engine_;
  if (parent_) {
    take(parent_->children_);
  } else if (e) {
    // Roots live in the engine; move through its lists.
    auto& scene = const_cast<std::vector<std::unique_ptr<GameObject>>&>(e->sceneRoots());
    take(scene);
    if (!self) take(const_cast<std::vector<std::unique_ptr<GameObject>>&>(e->keptRoots()));
  }
  // A detached root is in none of these lists, so there is no ownership to move and the tree stays
  // as it was.
  if (!self) return;
  linkParent(newParent);
  if (newParent) {
    newParent->children_.push_back(std::move(self));
  } else if (e) {
    // persistent() reads only the root's flag, so a value left on this object would count again
    // once it is a root.
    persistent_ = false;
    const_cast<std::vector<std::unique_ptr<GameObject>>&>(e->sceneRoots()).push_back(std::move(self));
  }
  if (keepWorldPose) {
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
  }
  if (e && !destroyed_) e->objectActiveChanged(*this);
}

GameObject* GameObject::addChild(std::unique_ptr<GameObject> child) {
  GameObject* raw = child.get();
  raw->linkParent(this);
  children_.push_back(std::move(child));
  if (engine_ && !destroyed_) engine_->treeAttached(*raw);
  return raw;
}

GameObject* GameObject::createChild(const std::string& childName) {
  return addChild(std::make_unique<GameObject>(childName));
}

int GameObject::siblingIndex() const {
  // A root gives 0 whatever its place among the roots.
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return -1;
}

GameObject* GameObject::root() {
  GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

bool GameObject::persistent() const {
  const GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return r->persistent_;
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name : "/" + name;
}

Component* GameObject::attachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  // Raised before the engine is told, so code it runs already sees older lookups as stale.
  ++componentsVersion_;
  if (engine_ && !destroyed_) {
    engine_->componentAttached(*raw);
    if (activeInHierarchy_) engine_->componentEnabledChanged(*raw);
  }
  return raw;
}

}  // namespace engine
