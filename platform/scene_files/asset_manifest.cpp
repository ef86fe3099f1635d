/*
 * Keeps a process-wide list of loaders by asset type name and runs a manifest's entries through
 * it. Loading from a path reads the text and hands it on with the file's folder as the base for
 * asset paths. Each entry is checked first and reaches its loader only when nothing was wrong with
 * it. Problems are gathered across the entries instead of stopping at the first, and decide the
 * result at the end.
 */
#include "platform/scene_files/asset_manifest.h"

#include <utility>
#include <vector>

#include "platform/scene_files/json_read.h"

namespace engine {
namespace {

using scene_files::brief;
using scene_files::Errors;
using scene_files::kindOf;

// Function-local so that loaders registered from static initialisers find it built.
std::vector<std::pair<std::string, detail::ErasedAssetLoader>>& loaders() {
  static std::vector<std::pair<std::string, detail::ErasedAssetLoader>> list;
  return list;
}

// The result points into the list, so it must be used before another registration can move the
// elements. Null means no loader has that type name.
const detail::ErasedAssetLoader* findLoader(const std::string& type) {
  for (auto& [name, fn] : loaders())
    if (name == type) return &fn;
  return nullptr;
}

}  // namespace

// Replaces the function in place when the type is known, which keeps type names unique in the
// list.
void detail::addAssetLoader(const std::string& type, ErasedAssetLoader loader) {
  for (auto& [name, fn] : loaders())
    if (name == type) {
      fn = std::move(loader);
      return;
    }
  loaders().emplace_back(type, std::move(loader));
}

bool loadAssetManifestText(const std::string& text, const std::string& fileName, const std::string& baseDir,
                           std::string& error) {
  Errors errors;
  if (auto doc = scene_files::parseJson(text, fileName, errors)) {
    auto assets = doc->is_object() ? doc->find("assets") : doc->end();
    if (!doc->is_object()) {
      errors.add(fileName, "", "", "an asset manifest holds {\"assets\": [...]}, not " + kindOf(*doc));
    } else if (assets == doc->end()) {
      errors.add(fileName, "", "assets", "missing");
    } else if (!assets->is_array()) {
      errors.add(fileName, "", "assets", "expected a list of assets, got " + kindOf(*assets));
    } else {
      scene_files::checkKeys(*doc, {"assets"}, errors, fileName, "", "");
      std::vector<std::pair<std::string, std::string>> seen;
      for (size_t i = 0; i < assets->size(); ++i) {
        const auto& e = (*assets)[i];
        std::string label = "assets[" + std::to_string(i) + "]";
        if (!e.is_object()) {
          errors.add(fileName, "", label, "an asset entry is a JSON object, not " + kindOf(e));
          continue;
        }
        auto type = e.find("type");
        auto name = e.find("name");
        // Type and name are needed for the label, the duplicate check and the loader lookup, so an
        // entry without them is dropped here.
        if (type == e.end() || !type->is_string() || name == e.end() || !name->is_string() ||
            name->get_ref<const std::string&>().empty()) {
          errors.add(fileName, "", label, "an asset needs a \"type\" and a non-empty \"name\"");
          continue;
        }
        AssetEntry entry;
        entry.type = type->get<std::string>();
        entry.name = name->get<std::string>();
        label += " (" + entry.type + " \"" + entry.name + "\")";
        bool ok = true;
        // Records a problem but lets the checks go on, so one entry can report several at once;
        // `ok` then keeps it from its loader.
        auto fail = [&](const std::string& what) {
          errors.add(fileName, "", label, what);
          ok = false;
        };
        for (auto it = e.begin(); it != e.end(); ++it)
          if (it.key() != "type" && it.key() != "name" && it.key() != "file" && it.key() != "desc")
            fail("unknown key \"" + it.key() + "\"");
        auto file = e.find("file");
        auto desc = e.find("desc");
        if (file != e.end()) {
          // With base folder "content", the file "tex/road.png" becomes "content/tex/road.png".
          if (!file->is_string() || !scene_files::validFileName(file->get<std::string>()))
            fail("\"file\" takes a path inside the manifest's folder, not " + brief(*file));
          else
            entry.file = baseDir + "/" + file->get<std::string>();
        }
        if (desc != e.end()) {
          if (!desc->is_object()) {
            fail("\"desc\" takes an object, not " + kindOf(*desc));
          } else {
            // An empty string means the record was converted into entry.desc; otherwise it is the
            // reason it was not.
            std::string why = scene_files::plainValue(*desc, entry.desc);
            if (!why.empty()) fail("desc: " + why);
          }
        }
        if (file == e.end() && desc == e.end()) fail("an asset needs a \"file\" or a \"desc\"");
        for (auto& [seenType, seenName] : seen)
          if (seenType == entry.type && seenName == entry.name) fail("listed twice");
        // Added even when the entry has failed, so a later copy is still reported. The first copy
        // can load while the second does not. The same name under two types is no duplicate.
        seen.emplace_back(entry.type, entry.name);
        const detail::ErasedAssetLoader* loader = findLoader(entry.type);
        if (!loader) fail("unknown asset type \"" + entry.type + "\" (no loader registered for it)");
        // Must come before the call below, since a missing loader also ends up here with `loader`
        // null.
        if (!ok) continue;
        std::string why;
        // Runs at once, so this asset is in the database before the next entry is looked at.
        if (!(*loader)(entry, why)) fail(why.empty() ? "the loader made no asset" : why);
      }
    }
  }
  // Entries that loaded stay loaded even when others failed and the result is false.
  if (!errors.empty()) {
    error = errors.text();
    return false;
  }
  error.clear();
  return true;
}

bool loadAssetManifest(const std::string& path, std::string& error) {
  std::string text;
  if (!scene_files::readFile(path, text, error)) return false;
  return loadAssetManifestText(text, path, scene_files::parentDir(path), error);
}

}  // namespace engine
