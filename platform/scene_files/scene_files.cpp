/*
 * Reads the build order and connects a content folder to an engine. installSceneFiles sets the
 * order, the scene builder and the asset manifest in turn, and a failure in one does not stop the
 * next. Scenes themselves are not read here: the builder it installs loads them when the engine
 * asks for one.
 */
#include "platform/scene_files/scene_files.h"

#include <filesystem>

#include "platform/scene_files/asset_manifest.h"
#include "platform/scene_files/json_read.h"

namespace engine {

using scene_files::brief;
using scene_files::Errors;
using scene_files::kindOf;

std::optional<std::vector<std::string>> loadBuildOrderText(const std::string& text, const std::string& fileName,
                                                           std::string& error) {
  Errors errors;
  std::vector<std::string> names;
  if (auto doc = scene_files::parseJson(text, fileName, errors)) {
    // find needs an object, so other documents get end() and are turned away by the first branch
    // below.
    auto scenes = doc->is_object() ? doc->find("scenes") : doc->end();
    if (!doc->is_object()) {
      errors.add(fileName, "", "", "a build order file holds {\"scenes\": [...]}, not " + kindOf(*doc));
    } else if (scenes == doc->end()) {
      errors.add(fileName, "", "scenes", "missing");
    } else if (!scenes->is_array()) {
      errors.add(fileName, "", "scenes", "expected a list of scene names, got " + kindOf(*scenes));
    } else {
      scene_files::checkKeys(*doc, {"scenes"}, errors, fileName, "", "");
      for (size_t i = 0; i < scenes->size(); ++i) {
        const auto& s = (*scenes)[i];
        const std::string slot = "scenes[" + std::to_string(i) + "]";
        if (!s.is_string() || !scene_files::validFileName(s.get<std::string>())) {
          errors.add(fileName, "", slot, "expected a scene name (a valid file name), got " + brief(s));
          // Dropping an entry would shift the build index of those after it, but the recorded
          // error makes the whole list be thrown away, so a returned list matches the file slot
          // for slot.
          continue;
        }
        const std::string name = s.get<std::string>();
        bool duplicate = false;
        for (size_t k = 0; k < names.size() && !duplicate; ++k)
          if (names[k] == name) {
            errors.add(fileName, "", slot, "scene \"" + name + "\" is listed twice (also at " + std::to_string(k) + ")");
            duplicate = true;
          }
        if (!duplicate) names.push_back(name);
      }
      // Added only when nothing else was reported; a list whose entries were all rejected already
      // has its errors.
      if (names.empty() && errors.empty()) errors.add(fileName, "", "scenes", "the build order lists no scene");
    }
  }
  if (!errors.empty()) {
    error = errors.text();
    return std::nullopt;
  }
  error.clear();
  return names;
}

std::optional<std::vector<std::string>> loadBuildOrder(const std::string& path, std::string& error) {
  std::string text;
  if (!scene_files::readFile(path, text, error)) return std::nullopt;
  return loadBuildOrderText(text, path, error);
}

bool installSceneFiles(Engine& engine, const std::string& contentDir, std::string& error) {
  std::string problems, err;
  // On failure setBuildOrder is not called, so the engine keeps the order it had.
  if (auto order = loadBuildOrder(contentDir + "/build_order.json", err)) engine.setBuildOrder(std::move(*order));
  else problems = err;
  engine.setSceneBuilder(sceneFileBuilder(contentDir));
  const std::string manifest = contentDir + "/assets.json";
  // With an error code, exists returns false on a file system error instead of throwing.
  std::error_code ec;
  if (std::filesystem::exists(manifest, ec) && !loadAssetManifest(manifest, err))
    problems += (problems.empty() ? "" : "\n") + err;
  error = problems;
  return problems.empty();
}

}  // namespace engine
