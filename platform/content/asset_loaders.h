#pragma once

namespace engine {

// Registers the manifest loaders of the engine's asset types: Texture, Sprite,
// Material, Mesh, AudioClip, AudioMixer and Font. Safe to call more than once.
void registerEngineAssetLoaders();

}  // namespace engine
