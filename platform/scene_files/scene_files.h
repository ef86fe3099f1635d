#pragma once
// JSON scene files (see FORMAT.md): scenes in <content>/scenes/NAME.json, templates in
// <content>/templates/NAME.json, the build order in <content>/build_order.json.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {

// Builds the objects of one scene file, detached, every field set and every
// reference resolved; no hook runs. On any error nothing is added to `roots` and
// `error` lists the errors found, one a line ("FILE: /Object/Path: Type.field: what").
// `fileName` is only used in messages; templates come from `contentDir`/templates.
bool loadSceneText(const std::string& text, const std::string& fileName, const std::string& contentDir,
                   std::vector<std::unique_ptr<GameObject>>& roots, std::string& error);
bool loadSceneFile(const std::string& path, const std::string& contentDir,
                   std::vector<std::unique_ptr<GameObject>>& roots, std::string& error);

// Reads `contentDir`/scenes/NAME.json for the engine's scene loads.
Engine::SceneBuilder sceneFileBuilder(const std::string& contentDir);

// The scene names by build index; nothing, with the reason in `error`, for a bad file.
std::optional<std::vector<std::string>> loadBuildOrder(const std::string& path, std::string& error);
std::optional<std::vector<std::string>> loadBuildOrderText(const std::string& text, const std::string& fileName,
                                                           std::string& error);

// Sets the engine's build order and scene builder from `contentDir`, and loads its
// asset manifest (assets.json, when there is one) into AssetDb::global(). False with
// every problem in `error`; whatever could be set up still is.
bool installSceneFiles(Engine& engine, const std::string& contentDir, std::string& error);

}  // namespace engine
