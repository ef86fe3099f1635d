/*
 * Builds a detached object tree from scene JSON in two passes. The first walks the entries,
 * expands templates, attaches objects and components, records ids and queues field values as jobs.
 * The second runs the jobs, when a reference can point at anything in the scene, including objects
 * written later in the file. Jobs hold bare pointers into the JSON documents and id scopes, so
 * both must outlive the second pass. Errors gather in one shared list, and loadSceneText hands
 * over the tree only if that list is empty.
 */
#include <cfloat>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>

#include "platform/core/event.h"
#include "platform/core/reflect.h"
#include "platform/scene_files/json_read.h"
#include "platform/scene_files/scene_files.h"

namespace engine {
namespace {

using scene_files::brief;
using scene_files::checkKeys;
using scene_files::Errors;
using scene_files::Json;
using scene_files::kindOf;
using scene_files::kMaxDepth;

const std::string kDeep = std::to_string(kMaxDepth);

// Ids are local to the file they are written in: the scene, or one instance of a template.
struct Scope {
  std::string file;
  std::unordered_map<std::string, Object*> ids;
};

// A field value set in the second pass, once every object and component exists.
struct FieldJob {
  Component* component;
  const TypeInfo* type;
  const FieldInfo* field;
  const Json* value;
  const Scope* scope;
};

// Takes only a GameObject or a Component, the two kinds that ids and paths lead to; the
// static_cast relies on that.
GameObject* ownerOf(Object* o) {
  if (auto* go = dynamic_cast<GameObject*>(o)) return go;
  return static_cast<Component*>(o)->gameObject();
}

std::string describeTarget(Object* o) {
  if (auto* go = dynamic_cast<GameObject*>(o)) return go->path();
  auto* c = static_cast<Component*>(o);
  const TypeInfo* t = c->typeInfo();
  return c->gameObject()->path() + ":" + (t ? t->name : std::string("Component"));
}

// Direct children only. Where siblings share a name, the first one is taken.
GameObject* childNamed(const GameObject& go, const std::string& name) {
  for (auto& c : go.children())
    if (c->name == name) return c.get();
  return nullptr;
}

// Keeps empty parts: "A//B" gives "A", "", "B", and "" gives one empty part. The result therefore
// has at least one element, which findAbsolute relies on, and callers can refuse doubled or
// trailing slashes.
std::vector<std::string> splitPath(const std::string& s) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    size_t slash = s.find('/', from);
    parts.push_back(s.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    if (slash == std::string::npos) return parts;
    from = slash + 1;
  }
}

bool readVec3(const Json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  float f[3];
  for (size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    double d = j[i].get<double>();
    // Checked as a double before the cast, because converting a value outside float range is
    // undefined. 1e39 is a fine double but is refused here. `out` stays untouched on failure.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    f[i] = static_cast<float>(d);
  }
  out = {f[0], f[1], f[2]};
  return true;
}

// Serves one load. The job list is not emptied after the second pass, so a second read on the same
// reader would run the old jobs again.
class SceneReader {
 public:
  SceneReader(const std::string& contentDir, Errors& errors) : contentDir_(contentDir), errors_(errors) {}

  void read(const Json& doc, const std::string& file, std::vector<std::unique_ptr<GameObject>>& roots) {
    // Set before anything is built: attach adds to this list, and absolute references search it.
    roots_ = &roots;
    Scope& scope = newScope(file);
    if (!doc.is_object()) {
      errors_.add(file, "", "", "a scene file holds {\"objects\": [...]}, not " + kindOf(doc));
      return;
    }
    checkKeys(doc, {"objects"}, errors_, file, "", "");
    auto objects = doc.find("objects");
    if (objects == doc.end()) {
      errors_.add(file, "", "objects", "missing");
      return;
    }
    if (!objects->is_array()) {
      errors_.add(file, "", "objects", "expected a list of objects, got " + kindOf(*objects));
      return;
    }
    for (size_t i = 0; i < objects->size(); ++i)
      build((*objects)[i], scope, nullptr, "objects[" + std::to_string(i) + "]", 0, nullptr);
    // Runs even when the first pass reported errors, so one load can show both kinds. An object
    // that could not be built may then also show up as a dangling reference.
    setFields();
  }

 private:
  Scope& newScope(const std::string& file) {
    // scopes_ is a deque because growing it at the end leaves existing elements in place. Callers
    // hold a Scope& while nested templates add more, and jobs keep pointers until the second pass;
    // a vector would move the scopes.
    scopes_.emplace_back();
    scopes_.back().file = file;
    return scopes_.back();
  }

  // The returned pointer stays valid as the root list grows, since the vector moves the
  // unique_ptrs and not the objects.
  GameObject* attach(std::unique_ptr<GameObject> go, GameObject* parent) {
    if (parent) return parent->addChild(std::move(go));
    roots_->push_back(std::move(go));
    return roots_->back().get();
  }

  // One object entry, plain or a template instance, appended under `parent` (or as a
  // root). `rename` is the name an enclosing instance gives it.
  GameObject* build(const Json& j, Scope& scope, GameObject* parent, const std::string& slot, int depth,
                    const std::string* rename) {
    const std::string parentPath = parent ? parent->path() : "";
    if (!j.is_object()) {
      errors_.add(scope.file, parentPath, slot, "an object entry is a JSON object, not " + kindOf(j));
      return nullptr;
    }
    // Counts child levels and template expansions together: depth 64 is still built, 65 is
    // refused. This bounds the recursion even where no template includes itself.
    if (depth > kMaxDepth) {
      errors_.add(scope.file, parentPath, slot, "objects and templates nest more than " + kDeep + " deep");
      return nullptr;
    }
    // Template entries leave here, so "overrides" on a plain object is reported as an unknown key
    // below.
    if (j.contains("template")) return instance(j, scope, parent, slot, depth, rename);

    std::string name = "GameObject";
    auto n = j.find("name");
    if (n == j.end()) {
      // A template's root may go without a name if the instance supplies one. Otherwise this is an
      // error, and building goes on under the default name so that problems further in are
      // reported too.
      if (!rename) errors_.add(scope.file, parentPath, slot, "an object needs a \"name\"");
    } else if (!n->is_string()) {
      errors_.add(scope.file, parentPath, slot + ".name", "expected a string, got " + brief(*n));
    } else {
      name = n->get<std::string>();
    }
    // The name from the instance wins over the one written in the template.
    if (rename) name = *rename;
    // Attached before anything else is read, because path() runs through the parents and the
    // messages below use the full path.
    GameObject* go = attach(std::make_unique<GameObject>(name), parent);
    const std::string path = go->path();
    checkKeys(j, {"name", "id", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"},
              errors_, scope.file, path, "");
    setProperties(j, *go, scope.file);
    registerId(j, go, scope, path, "id");
    addComponents(j, *go, scope);
    addChildren(j, *go, scope, depth);
    return go;
  }

  // Expands the template first, then applies the entry's own settings to the resulting root. The
  // template's content belongs to an inner scope, while everything written in this entry belongs
  // to `outer`, including its ids and the references in its fields.
  GameObject* instance(const Json& j, Scope& outer, GameObject* parent, const std::string& slot, int depth,
                       const std::string* rename) {
    const std::string parentPath = parent ? parent->path() : "";
    const Json& t = *j.find("template");
    if (!t.is_string()) {
      errors_.add(outer.file, parentPath, slot + ".template", "expected a template name, got " + brief(t));
      return nullptr;
    }
    const std::string templateName = t.get<std::string>();
    std::string ownName;
    auto n = j.find("name");
    if (n != j.end()) {
      if (n->is_string()) ownName = n->get<std::string>();
      else errors_.add(outer.file, parentPath, slot + ".name", "expected a string, got " + brief(*n));
    }
    // The outermost name wins. If a scene names an instance "Boss" and that template's root is
    // itself an instance of another template, "Boss" is passed down through both.
    const std::string* nextRename = rename ? rename : (n != j.end() && n->is_string() ? &ownName : nullptr);
    // Stands in for the object's path in messages, as the object does not exist yet.
    const std::string label = parentPath + "/" + (nextRename ? *nextRename : templateName);

    const Json* doc = loadTemplate(templateName, outer.file, label);
    if (!doc) return nullptr;
    // stack_ holds the templates being expanded right now, outermost first. If "a" contains "b"
    // and "b" contains "a", the stack is a, b when "a" turns up again, and the message shows "a ->
    // b -> a". Using a template twice side by side is fine, since the first use has been popped.
    for (auto& open : stack_)
      if (open == templateName) {
        std::string chain;
        for (auto& s : stack_) chain += s + " -> ";
        errors_.add(outer.file, label, "template", "template \"" + templateName + "\" includes itself (" + chain +
                                                       templateName + ")");
        return nullptr;
      }
    stack_.push_back(templateName);
    Scope& inner = newScope(templatePath(templateName));
    // The template's root entry takes this entry's place: same parent and slot, one level deeper.
    GameObject* root = build(*doc, inner, parent, slot, depth + 1, nextRename);
    // Popped before this entry's own children are built: they are written in the outer file and
    // are not part of the template, so they may use the same template again.
    stack_.pop_back();
    if (!root) return nullptr;

    const std::string path = root->path();
    checkKeys(j,
              {"template", "name", "id", "tag", "layer", "active", "position", "rotation", "scale", "components",
               "children", "overrides"},
              errors_, outer.file, path, "");
    // From here on the entry's values land on top of the template's. Keys the entry leaves out
    // keep what the template set.
    setProperties(j, *root, outer.file);
    // The root can carry two ids: the template's own in the inner scope and this one in the outer.
    registerId(j, root, outer, path, "id");
    addComponents(j, *root, outer);
    addChildren(j, *root, outer, depth);
    // Last, so that paths can also reach children and components this entry has just added.
    applyOverrides(j, *root, outer);
    return root;
  }

  std::string templatePath(const std::string& name) const { return contentDir_ + "/templates/" + name + ".json"; }

  // Parsed once per load; a template that failed is reported once.
  const Json* loadTemplate(const std::string& name, const std::string& file, const std::string& label) {
    // Checked before a path is made from the name. Invalid names do not enter the cache, so each
    // use of one is reported.
    if (!scene_files::validFileName(name)) {
      errors_.add(file, label, "template", "\"" + name + "\" is not a valid template name");
      return nullptr;
    }
    auto cached = templates_.find(name);
    // May be null: an earlier attempt failed and was reported then, so the caller just gives up on
    // this instance.
    if (cached != templates_.end()) return cached->second.get();
    const std::string path = templatePath(name);
    std::unique_ptr<Json> doc;
    std::string text, why;
    if (!scene_files::readFile(path, text, why)) {
      errors_.add(file, label, "template", "template \"" + name + "\": " + why);
    } else if (auto parsed = scene_files::parseJson(text, path, errors_)) {
      if (parsed->is_object()) doc = std::make_unique<Json>(std::move(*parsed));
      else errors_.add(path, "", "", "a template file holds one object entry, not " + kindOf(*parsed));
    }
    // Moving the unique_ptr into the map leaves the Json where it is, so this pointer, and the
    // field values that jobs point to inside it, stay valid for the life of the reader.
    const Json* out = doc.get();
    templates_.emplace(name, std::move(doc));
    return out;
  }

  // Used for plain objects, instances and overrides alike. Only keys that are present change
  // anything, and a bad value is reported and leaves the current setting alone.
  void setProperties(const Json& j, GameObject& go, const std::string& file) {
    auto fail = [&](const char* field, const std::string& what) { errors_.add(file, go.path(), field, what); };
    if (auto it = j.find("tag"); it != j.end()) {
      if (it->is_string()) go.tag = it->get<std::string>();
      else fail("tag", "expected a string, got " + brief(*it));
    }
    if (auto it = j.find("layer"); it != j.end()) {
      // Integers only, so 3.0 is refused. The range is checked in 64 bits before narrowing to int,
      // so that a huge number cannot wrap round into a valid layer.
      if (it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() < kLayerCount)
        go.layer = static_cast<int>(it->get<int64_t>());
      else
        fail("layer", "expected a layer 0..31, got " + brief(*it));
    }
    if (auto it = j.find("active"); it != j.end()) {
      if (it->is_boolean()) go.setActive(it->get<bool>());
      else fail("active", "expected true or false, got " + brief(*it));
    }
    Vec3 v;
    if (auto it = j.find("position"); it != j.end()) {
      if (readVec3(*it, v)) go.transform().setLocalPosition(v);
      else fail("position", "expected [x, y, z], got " + brief(*it));
    }
    if (auto it = j.find("rotation"); it != j.end()) {
      if (readVec3(*it, v)) go.transform().setLocalEulerAngles(v);
      else fail("rotation", "expected Euler degrees [x, y, z], got " + brief(*it));
    }
    if (auto it = j.find("scale"); it != j.end()) {
      if (readVec3(*it, v)) go.transform().setLocalScale(v);
      else fail("scale", "expected [x, y, z], got " + brief(*it));
    }
  }

  void registerId(const Json& j, Object* o, Scope& scope, const std::string& path, const std::string& field) {
    auto it = j.find("id");
    if (it == j.end()) return;
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      errors_.add(scope.file, path, field, "expected a non-empty string, got " + brief(*it));
      return;
    }
    const std::string& id = it->get_ref<const std::string&>();
    // resolve tells ids from paths by the first character, so an id starting like a path could
    // never be found.
    if (id[0] == '/' || id[0] == '.') {
      errors_.add(scope.file, path, field, "id \"" + id + "\" may not start with '/' or '.', which begin paths");
      return;
    }
    // emplace keeps the first owner of an id, and references go to that one; the duplicate is
    // still an error and fails the load.
    auto [at, fresh] = scope.ids.emplace(id, o);
    if (!fresh)
      errors_.add(scope.file, path, field, "duplicate id \"" + id + "\" (also on " + describeTarget(at->second) + ")");
  }

  void addComponents(const Json& j, GameObject& go, Scope& scope) {
    auto list = j.find("components");
    if (list == j.end()) return;
    const std::string path = go.path();
    if (!list->is_array()) {
      errors_.add(scope.file, path, "components", "expected a list, got " + kindOf(*list));
      return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
      const Json& c = (*list)[i];
      const std::string slot = "components[" + std::to_string(i) + "]";
      if (!c.is_object()) {
        errors_.add(scope.file, path, slot, "a component entry is a JSON object, not " + kindOf(c));
        continue;
      }
      auto type = c.find("type");
      if (type == c.end() || !type->is_string()) {
        errors_.add(scope.file, path, slot, "a component needs a \"type\" name");
        continue;
      }
      const std::string& typeName = type->get_ref<const std::string&>();
      const TypeInfo* t = Registry::global().find(typeName);
      // A registered type without a create function cannot be added from a file and is reported
      // like an unknown one.
      if (!t || !t->create) {
        errors_.add(scope.file, path, slot, "unknown component type \"" + typeName + "\"");
        continue;
      }
      checkKeys(c, {"type", "id", "enabled", "fields"}, errors_, scope.file, path, typeName);
      // Attached now and filled in later: references from other objects must find the component
      // before any field is set.
      Component* comp = go.attachComponent(t->create());
      if (auto e = c.find("enabled"); e != c.end()) {
        if (e->is_boolean()) comp->setEnabled(e->get<bool>());
        else errors_.add(scope.file, path, typeName + ".enabled", "expected true or false, got " + brief(*e));
      }
      registerId(c, comp, scope, path, typeName + ".id");
      if (auto f = c.find("fields"); f != c.end()) queueFields(*f, comp, t, scope, path);
    }
  }

  void queueFields(const Json& fields, Component* comp, const TypeInfo* t, const Scope& scope,
                   const std::string& path) {
    if (!fields.is_object()) {
      errors_.add(scope.file, path, t->name + ".fields", "expected an object of field values, got " + kindOf(fields));
      return;
    }
    // Unknown fields are reported here; the values themselves are not looked at until the second
    // pass.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const FieldInfo* f = t->field(it.key());
      if (!f) {
        errors_.add(scope.file, path, t->name + "." + it.key(), "unknown field \"" + it.key() + "\" on " + t->name);
        continue;
      }
      // Order matters. A template's jobs are queued before those of the instance's overrides, so
      // where both set the same field, the override is applied later and wins. The pointer to the
      // value is good only while its document lives.
      jobs_.push_back({comp, t, f, &it.value(), &scope});
    }
  }

  void addChildren(const Json& j, GameObject& go, Scope& scope, int depth) {
    auto list = j.find("children");
    if (list == j.end()) return;
    if (!list->is_array()) {
      errors_.add(scope.file, go.path(), "children", "expected a list, got " + kindOf(*list));
      return;
    }
    for (size_t i = 0; i < list->size(); ++i)
      build((*list)[i], scope, &go, "children[" + std::to_string(i) + "]", depth + 1, nullptr);
  }

  // Changes to the objects and components of a template instance, addressed by a
  // path relative to the instance's root.
  void applyOverrides(const Json& j, GameObject& root, Scope& scope) {
    auto list = j.find("overrides");
    if (list == j.end()) return;
    const std::string rootPath = root.path();
    if (!list->is_array()) {
      errors_.add(scope.file, rootPath, "overrides", "expected a list, got " + kindOf(*list));
      return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
      const Json& o = (*list)[i];
      const std::string slot = "overrides[" + std::to_string(i) + "]";
      if (!o.is_object()) {
        errors_.add(scope.file, rootPath, slot, "an override is a JSON object, not " + kindOf(o));
        continue;
      }
      checkKeys(o,
                {"path", "type", "index", "enabled", "fields", "active", "tag", "layer", "position", "rotation",
                 "scale"},
                errors_, scope.file, rootPath, slot);
      GameObject* target = &root;
      if (auto p = o.find("path"); p != o.end()) {
        if (!p->is_string()) {
          errors_.add(scope.file, rootPath, slot + ".path", "expected a relative path, got " + brief(*p));
          continue;
        }
        std::string rel = p->get<std::string>();
        // "./Arm/Hand" and "Arm/Hand" mean the same. An empty path, "." or no path at all leaves
        // the target at the instance's root.
        if (rel.rfind("./", 0) == 0) rel = rel.substr(2);
        if (!rel.empty() && rel != ".") target = root.find(rel);
        if (!target) {
          errors_.add(scope.file, rootPath, slot + ".path", "no object \"" + rel + "\" in this template instance");
          continue;
        }
      }
      // Object settings are applied before the component part is checked, so an override needs no
      // "type" to move, retag or switch off an object.
      setProperties(o, *target, scope.file);
      const std::string path = target->path();
      auto type = o.find("type");
      if (type == o.end()) {
        if (o.contains("index") || o.contains("enabled") || o.contains("fields"))
          errors_.add(scope.file, path, slot, "\"index\", \"enabled\" and \"fields\" need a component \"type\"");
        continue;
      }
      if (!type->is_string()) {
        errors_.add(scope.file, path, slot + ".type", "expected a component type name, got " + brief(*type));
        continue;
      }
      const std::string& typeName = type->get_ref<const std::string&>();
      const TypeInfo* t = Registry::global().find(typeName);
      // Needs cast rather than create, since the component already exists and only has to be
      // recognised.
      if (!t || !t->cast) {
        errors_.add(scope.file, path, slot + ".type", "unknown component type \"" + typeName + "\"");
        continue;
      }
      int64_t index = 0;
      if (auto ix = o.find("index"); ix != o.end()) {
        if (!ix->is_number_integer() || ix->get<int64_t>() < 0) {
          errors_.add(scope.file, path, slot + ".index", "expected an index 0 or more, got " + brief(*ix));
          continue;
        }
        index = ix->get<int64_t>();
      }
      Component* comp = nullptr;
      int64_t seen = 0;
      // `seen` advances only for components the cast accepts, so "index" counts matches and not
      // positions. With components A, B, A, type A and index 1 pick the third one.
      for (auto& c : target->components())
        if (t->cast(c.get()) && seen++ == index) {
          comp = c.get();
          break;
        }
      if (!comp) {
        errors_.add(scope.file, path, slot,
                    "no " + typeName + " component" + (index ? " #" + std::to_string(index) : "") + " to override");
        continue;
      }
      if (auto e = o.find("enabled"); e != o.end()) {
        if (e->is_boolean()) comp->setEnabled(e->get<bool>());
        else errors_.add(scope.file, path, typeName + ".enabled", "expected true or false, got " + brief(*e));
      }
      if (auto f = o.find("fields"); f != o.end()) queueFields(*f, comp, t, scope, path);
    }
  }

  // ---- second pass

  void setFields() {
    // Runs in queue order, which lets overrides replace template values. A value that does not
    // convert has already been reported and is skipped, so the field keeps its value.
    for (const FieldJob& job : jobs_) {
      GameObject& holder = *job.component->gameObject();
      const std::string where = job.type->name + "." + job.field->name;
      Value v;
      if (!toValue(*job.value, *job.scope, holder, where, v, 0)) continue;
      // set works on the object as job.type sees it, hence the cast. It returns an empty string on
      // success, otherwise the reason.
      std::string err = job.field->set(job.type->cast(job.component), v);
      if (!err.empty()) errors_.add(job.scope->file, holder.path(), where, err);
    }
  }

  // Converts like plainValue but also turns {"ref": ...} into an object at any level, which is why
  // lists and records are walked here.
  bool toValue(const Json& j, const Scope& scope, GameObject& holder, const std::string& where, Value& out,
               int depth) {
    auto fail = [&](const std::string& at, const std::string& what) {
      errors_.add(scope.file, holder.path(), at, what);
      return false;
    };
    if (depth > kMaxDepth) return fail(where, "values nest more than " + kDeep + " deep");
    if (j.is_array()) {
      ValueList list;
      list.reserve(j.size());
      bool ok = true;
      for (size_t i = 0; i < j.size(); ++i) {
        list.emplace_back();
        // The call stands before `&& ok`, so later elements are still converted after a failure
        // and their errors reported. The other way round, the first bad element would hide the
        // rest.
        ok = toValue(j[i], scope, holder, where + "[" + std::to_string(i) + "]", list.back(), depth + 1) && ok;
      }
      out = Value(std::move(list));
      return ok;
    }
    if (j.is_object()) {
      // The key alone decides: an object containing "ref" is a reference, so a record cannot have
      // a field of that name.
      if (j.contains("ref")) return resolve(j, scope, holder, where, out);
      ValueRecord record;
      bool ok = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        record.emplace_back(it.key(), Value());
        ok = toValue(it.value(), scope, holder, where + "." + it.key(), record.back().second, depth + 1) && ok;
      }
      out = Value(std::move(record));
      return ok;
    }
    // Only scalars get this far, as lists and objects returned above.
    std::string err = scene_files::plainValue(j, out);
    return err.empty() || fail(where, err);
  }

  // {"ref": "id" | "/Abs/Path" | "./Rel" | "../Rel", "component": "Type"}
  bool resolve(const Json& r, const Scope& scope, GameObject& holder, const std::string& where, Value& out) {
    auto fail = [&](const std::string& what) {
      errors_.add(scope.file, holder.path(), where, what);
      return false;
    };
    for (auto it = r.begin(); it != r.end(); ++it)
      if (it.key() != "ref" && it.key() != "component")
        return fail("unknown key \"" + it.key() + "\" in a reference (it takes \"ref\" and \"component\")");
    const Json& ref = *r.find("ref");
    if (!ref.is_string() || ref.get_ref<const std::string&>().empty())
      return fail("\"ref\" takes an id or a path, not " + brief(ref));
    const std::string& s = ref.get_ref<const std::string&>();
    Object* target = nullptr;
    // The first character picks the lookup: '/' searches from the scene's roots, '.' starts at the
    // object holding the component, and anything else is an id in the scope of the file that wrote
    // it. A relative path in an override thus starts at the overridden object, not at the
    // instance's root.
    if (s[0] == '/') {
      target = findAbsolute(s);
      if (!target) return fail("dangling reference: no object at \"" + s + "\"");
    } else if (s[0] == '.') {
      target = findRelative(holder, s);
      if (!target) return fail("dangling reference: no object at \"" + s + "\" from " + holder.path());
    } else {
      auto found = scope.ids.find(s);
      if (found == scope.ids.end()) return fail("dangling reference: no object or component has id \"" + s + "\"");
      target = found->second;
    }
    if (auto c = r.find("component"); c != r.end()) {
      if (!c->is_string()) return fail("\"component\" takes a component type name, not " + brief(*c));
      const std::string& typeName = c->get_ref<const std::string&>();
      const TypeInfo* t = Registry::global().find(typeName);
      if (!t || !t->cast) return fail("unknown component type \"" + typeName + "\"");
      // An id may name a component. The search then covers all components of its object, so
      // "component" can lead to a sibling of the one with the id.
      GameObject* go = ownerOf(target);
      Object* picked = nullptr;
      for (auto& comp : go->components())
        if (t->cast(comp.get())) {
          picked = comp.get();
          break;
        }
      if (!picked) return fail("reference \"" + s + "\": " + go->path() + " has no " + typeName + " component");
      target = picked;
    }
    out = Value(target);
    return true;
  }

  // For "/Door/Handle" the parts are "Door" and "Handle": the root is matched first, then one
  // child per part. Only roots of this load are searched, and only the first root of that name is
  // followed. An empty part after the first ends the search with null.
  GameObject* findAbsolute(const std::string& s) const {
    std::vector<std::string> parts = splitPath(s.substr(1));
    GameObject* at = nullptr;
    for (auto& r : *roots_)
      if (r->name == parts[0]) {
        at = r.get();
        break;
      }
    for (size_t i = 1; at && i < parts.size(); ++i) at = parts[i].empty() ? nullptr : childNamed(*at, parts[i]);
    return at;
  }

  // "../Lamp" goes to the parent, then to its child "Lamp". Stepping above a root gives null, as
  // does an empty part, so "./" finds nothing while "." is the starting object itself.
  static GameObject* findRelative(GameObject& from, const std::string& s) {
    GameObject* at = &from;
    for (const std::string& part : splitPath(s)) {
      if (part == ".") continue;
      if (part == "..") at = at->parent();
      else at = part.empty() ? nullptr : childNamed(*at, part);
      if (!at) return nullptr;
    }
    return at;
  }

  std::string contentDir_;
  Errors& errors_;
  std::vector<std::unique_ptr<GameObject>>* roots_ = nullptr;
  std::deque<Scope> scopes_;
  std::vector<FieldJob> jobs_;
  std::map<std::string, std::unique_ptr<Json>> templates_;
  std::vector<std::string> stack_;
};

}  // namespace

// Builds into a local list, so on failure the partial tree is destroyed and `roots` stays as it
// was. On success the new roots are appended after those already there.
bool loadSceneText(const std::string& text, const std::string& fileName, const std::string& contentDir,
                   std::vector<std::unique_ptr<GameObject>>& roots, std::string& error) {
  Errors errors;
  std::vector<std::unique_ptr<GameObject>> built;
  if (auto doc = scene_files::parseJson(text, fileName, errors)) {
    // The reader lives inside the block that owns `doc`, because its jobs point into that
    // document.
    SceneReader reader(contentDir, errors);
    reader.read(*doc, fileName, built);
  }
  if (!errors.empty()) {
    error = errors.text();
    return false;
  }
  for (auto& r : built) roots.push_back(std::move(r));
  error.clear();
  return true;
}

// The path doubles as the file name in messages. An unreadable file sets `error` and leaves
// `roots` alone.
bool loadSceneFile(const std::string& path, const std::string& contentDir,
                   std::vector<std::unique_ptr<GameObject>>& roots, std::string& error) {
  std::string text;
  if (!scene_files::readFile(path, text, error)) return false;
  return loadSceneText(text, path, contentDir, roots, error);
}

Engine::SceneBuilder sceneFileBuilder(const std::string& contentDir) {
  // contentDir is captured by copy, as the builder outlives this call. The name is checked before
  // it becomes part of a path, so "../x" is refused without opening a file.
  return [contentDir](Engine&, const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots,
                      std::string& error) {
    if (!scene_files::validFileName(name)) {
      error = "scene \"" + name + "\" is not a valid scene file name";
      return false;
    }
    return loadSceneFile(contentDir + "/scenes/" + name + ".json", contentDir, roots, error);
  };
}

}  // namespace engine
