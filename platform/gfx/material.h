#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/gfx/texture.h"

namespace engine {

enum class RenderMode { Opaque, Transparent };

// How a surface looks: a colour, a main texture with offset and scale, and named
// properties a shader reads ("_EmissionColor", "_FogColor", ...). Renderers share
// a material unless they take their own copy.
class Material : public Asset {
 public:
  static constexpr const char* kAssetType = "Material";

  Color color = Color::white();  // also the colour property "_Color"
  std::shared_ptr<Texture> mainTexture;
  std::array<float, 2> mainTextureOffset{0, 0};
  std::array<float, 2> mainTextureScale{1, 1};
  std::string shader = "Standard";
  RenderMode renderMode = RenderMode::Opaque;

  bool transparent() const { return renderMode == RenderMode::Transparent; }

  void setColor(const std::string& property, const Color& c);
  // Clear (0, 0, 0, 0) for a property never set.
  Color getColor(const std::string& property) const;
  bool hasColor(const std::string& property) const;
  void setFloat(const std::string& property, float v);
  float getFloat(const std::string& property) const;  // 0 for a property never set
  bool hasFloat(const std::string& property) const;
  const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

  // A copy with every property, named "<name> (Instance)".
  std::shared_ptr<Material> clone() const;

 private:
  std::vector<std::pair<std::string, Color>> colors_;  // in the order first set
  std::vector<std::pair<std::string, float>> floats_;
};

struct NamedColor {
  std::string name;
  Color value;
  static void reflect(TypeBuilder<NamedColor>& r) { r.field("name", &NamedColor::name).field("value", &NamedColor::value); }
};

struct NamedFloat {
  std::string name;
  float value = 0;
  static void reflect(TypeBuilder<NamedFloat>& r) { r.field("name", &NamedFloat::name).field("value", &NamedFloat::value); }
};

// How the asset manifest describes a material; the texture by asset name ("" none).
struct MaterialDesc {
  Color color = Color::white();
  std::string mainTexture;
  std::array<float, 2> mainTextureOffset{0, 0};
  std::array<float, 2> mainTextureScale{1, 1};
  std::string shader = "Standard";
  RenderMode renderMode = RenderMode::Opaque;
  std::vector<NamedColor> colors;
  std::vector<NamedFloat> floats;

  static void reflect(TypeBuilder<MaterialDesc>& r) {
    r.field("color", &MaterialDesc::color)
        .field("mainTexture", &MaterialDesc::mainTexture)
        .field("mainTextureOffset", &MaterialDesc::mainTextureOffset)
        .field("mainTextureScale", &MaterialDesc::mainTextureScale)
        .field("shader", &MaterialDesc::shader)
        .field("renderMode", &MaterialDesc::renderMode)
        .field("colors", &MaterialDesc::colors)
        .field("floats", &MaterialDesc::floats);
  }
};

// Looks the texture up in the asset catalogue; null with the reason in `error`.
std::shared_ptr<Material> makeMaterial(const MaterialDesc& desc, std::string& error);

}  // namespace engine
