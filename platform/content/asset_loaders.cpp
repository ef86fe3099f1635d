/*
 * Turns manifest entries into live assets, with one loader registered per type name. The graphics
 * types decode an entry's description into a typed record and pass it to a make function, while
 * clips, mixers and fonts read the description's keys directly. A loader signals failure with a
 * null pointer and leaves the reason in the error string. The constant at the end runs the
 * registration during static initialisation, so no explicit call is needed.
 */
#include "platform/content/asset_loaders.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/sprite.h"
#include "platform/gfx/texture.h"
#include "platform/scene_files/asset_manifest.h"
#include "platform/ui/font.h"
#include "tools/sfx/synth.h"

namespace engine {
namespace {

// Decodes an entry's description into its record; a missing one keeps the defaults.
template <class Desc>
bool decode(const AssetEntry& entry, Desc& desc, std::string& error) {
  if (entry.desc.isNull()) return true;
  // An empty message from the codec means success, so the result is read from the same string that
  // carries the reason.
  error = Codec<Desc>::set(desc, entry.desc);
  return error.empty();
}

// "art/ui/a.png" gives "art/ui"; a bare file name or an empty path gives ".".
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A mixer's description: {"parameters": {"Music": 0}, "groups": {"Music": "Music"}}.
std::shared_ptr<AudioMixer> makeMixer(const AssetEntry& entry, std::string& error) {
  auto mixer = std::make_shared<AudioMixer>();
  if (const Value* params = entry.desc.member("parameters")) {
    for (auto& [name, v] : params->record()) {
      if (!v.isNumber()) {
        error = "parameter \"" + name + "\" needs a number";
        return nullptr;
      }
      mixer->expose(name, static_cast<float>(v.asDouble()));
    }
  }
  if (const Value* groups = entry.desc.member("groups")) {
    for (auto& [group, param] : groups->record()) {
      if (!param.isString()) {
        error = "group \"" + group + "\" needs the name of its volume parameter";
        return nullptr;
      }
      mixer->addGroup(group, param.asString());
    }
  }
  // Runs after both known keys are read, so a bad value under them is reported before a stray key.
  // One unknown key, such as "group", fails the whole entry and the mixer built so far is dropped.
  for (auto& [k, v] : entry.desc.record())
    if (k != "parameters" && k != "groups") {
      error = "unknown key \"" + k + "\"";
      return nullptr;
    }
  return mixer;
}

// A clip's description: {"synth": "crash"} makes it in code when first played; otherwise "file" names a WAV.
std::shared_ptr<AudioClip> makeClip(const AssetEntry& entry, std::string& error) {
  // A "synth" key wins over "file": when an entry has both, the file is not read.
  if (const Value* synth = entry.desc.member("synth")) {
    // The name is looked up now, so an unknown sound fails the load rather than the first play.
    auto clip = sfx::synthesizeOnUse(synth->asString());
    if (!clip) error = "no sound called \"" + synth->asString() + "\" to synthesise";
    return clip;
  }
  if (entry.file.empty()) {
    error = "a clip needs \"file\" or a desc with \"synth\"";
    return nullptr;
  }
  return loadWav(entry.file, error);
}

// A font's description: {"builtin": "bold"} or {"builtin": "regular"}; otherwise "file" names a TrueType file.
std::shared_ptr<Font> makeFont(const AssetEntry& entry, std::string& error) {
  if (const Value* builtin = entry.desc.member("builtin")) {
    if (builtin->asString() == "bold") return Font::builtin(true);
    if (builtin->asString() == "regular") return Font::builtin(false);
    error = "builtin font is \"regular\" or \"bold\"";
    return nullptr;
  }
  if (entry.file.empty()) {
    error = "a font needs \"file\" or a desc with \"builtin\"";
    return nullptr;
  }
  auto font = std::make_shared<Font>();
  // Only the path is recorded here; this loader does not open the file.
  font->path = entry.file;
  return font;
}

}  // namespace

void registerEngineAssetLoaders() {
  // The return type is spelled out because the branches return nullptr and a shared_ptr, which a
  // lambda cannot deduce to one type.
  registerAssetLoader("Texture", [](const AssetEntry& e, std::string& error) -> std::shared_ptr<Texture> {
    TextureDesc desc;
    if (!decode(e, desc, error)) return nullptr;
    // Applied after decoding, so an entry's "file" overrides any kind and path given in its
    // description. Without a file, the folder passed below is ".".
    if (!e.file.empty()) {
      desc.kind = TextureKind::File;
      desc.path = e.file;
    }
    return makeTexture(desc, folderOf(e.file), error);
  });
  registerAssetLoader("Sprite", [](const AssetEntry& e, std::string& error) -> std::shared_ptr<Sprite> {
    SpriteDesc desc;
    if (!decode(e, desc, error)) return nullptr;
    return makeSprite(desc, error);
  });
  registerAssetLoader("Material", [](const AssetEntry& e, std::string& error) -> std::shared_ptr<Material> {
    MaterialDesc desc;
    if (!decode(e, desc, error)) return nullptr;
    return makeMaterial(desc, error);
  });
  registerAssetLoader("Mesh", [](const AssetEntry& e, std::string& error) -> std::shared_ptr<Mesh> {
    MeshDesc desc;
    if (!decode(e, desc, error)) return nullptr;
    return makeMesh(desc, error);
  });
  registerAssetLoader("AudioClip", makeClip);
  registerAssetLoader("AudioMixer", makeMixer);
  registerAssetLoader("Font", makeFont);
}

}  // namespace engine

namespace {
// Linked whole into the game and tests, so the manifest can name these types anywhere.
[[maybe_unused]] const bool kRegistered = (engine::registerEngineAssetLoaders(), true);
}  // namespace
