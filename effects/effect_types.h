#pragma once
#include <cstdint>

// Settings of the look effects, as the scenes store them.
enum class FadeType : int32_t { FadeIn = 0, FadeOut = 1 };
enum class SkinType : int32_t { MeshRenderer = 0, SkinMeshRenderer = 1 };
enum class ExtraMeshes : int32_t { NotUseable = 0, HaveExtraMeshes = 1 };
enum class MeshType : int32_t { skinMesh = 0, Mesh = 1 };
enum class OffsetDirection : int32_t { right = 0, left = 1, up = 2, down = 3 };
enum class EnvironmentType : int32_t { Dirt = 0, Snow = 1, Rain = 2 };

// The triangle wave between 0 and length, rising first.
float PingPong(double t, double length);
