/*
 * Keeps a material's named colours and floats, and builds materials from manifest descriptions.
 * Properties are name and value pairs searched from the front: setting one replaces the match or
 * appends. "_Color" is routed to the color field and so does not enter the list.
 */
#include "platform/gfx/material.h"


namespace engine {
namespace {

const bool kEnums [[maybe_unused]] = registerEnum<RenderMode>("RenderMode", {{"Opaque", 0}, {"Transparent", 1}});

constexpr const char* kColorProperty = "_Color";

// The pointer leads into the vector and holds only until the next append.
template <class V>
V* findProperty(std::vector<std::pair<std::string, V>>& list, const std::string& name) {
  for (auto& [n, v] : list)
    if (n == name) return &v;
  return nullptr;
}

template <class V>
const V* findProperty(const std::vector<std::pair<std::string, V>>& list, const std::string& name) {
  for (auto& [n, v] : list)
    if (n == name) return &v;
  return nullptr;
}

}  // namespace

void Material::setColor(const std::string& property, const Color& c) {
  if (property == kColorProperty) {
    color = c;
    return;
  }
  if (Color* v = findProperty(colors_, property)) *v = c;
  else colors_.emplace_back(property, c);
}

Color Material::getColor(const std::string& property) const {
  if (property == kColorProperty) return color;
  const Color* v = findProperty(colors_, property);
  return v ? *v : Color::clear();
}

bool Material::hasColor(const std::string& property) const {
  return property == kColorProperty || findProperty(colors_, property) != nullptr;
}

void Material::setFloat(const std::string& property, float value) {
  if (float* v = findProperty(floats_, property)) *v = value;
  else floats_.emplace_back(property, value);
}

// A stored 0 looks the same as a missing property here; hasFloat tells them apart.
float Material::getFloat(const std::string& property) const {
  const float* v = findProperty(floats_, property);
  return v ? *v : 0.0f;
}

bool Material::hasFloat(const std::string& property) const { return findProperty(floats_, property) != nullptr; }

// The property lists are copied, but the texture pointer is, too, so both materials use the same
// texture.
std::shared_ptr<Material> Material::clone() const {
  auto m = std::make_shared<Material>(*this);
  m->name = name + " (Instance)";
  return m;
}

std::shared_ptr<Material> makeMaterial(const MaterialDesc& desc, std::string& error) {
  auto m = std::make_shared<Material>();
  // An empty name means no texture, while an unknown one fails the whole material.
  if (!desc.mainTexture.empty()) {
    m->mainTexture = AssetDb::global().find<Texture>(desc.mainTexture);
    if (!m->mainTexture) {
      error = "unknown Texture asset \"" + desc.mainTexture + "\"";
      return nullptr;
    }
  }
  m->color = desc.color;
  m->mainTextureOffset = desc.mainTextureOffset;
  m->mainTextureScale = desc.mainTextureScale;
  m->shader = desc.shader;
  m->renderMode = desc.renderMode;
  // These run after color is set, so a "_Color" entry replaces desc.color, and of two entries with
  // one name the later wins.
  for (const NamedColor& c : desc.colors) m->setColor(c.name, c.value);
  for (const NamedFloat& f : desc.floats) m->setFloat(f.name, f.value);
  return m;
}

}  // namespace engine
