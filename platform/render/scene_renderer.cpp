/*
 * Draws the engine's scene with OpenGL. render() gathers the camera, fog, sky and lights into a
 * View, and drawScene() draws from it: opaque meshes, the sky, transparent meshes and sprites from
 * far to near, then particles. Meshes use variants of one shader, compiled when first needed and
 * given the View's uniforms once a frame; sprites and particles share the billboard program.
 * init() must have succeeded first, and scaleInto() can then stretch a finished image onto another
 * framebuffer.
 */
#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/image_effect.h"
#include "platform/gfx/light.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/gfx/particle_system.h"
#include "platform/gfx/render_settings.h"
#include "platform/gfx/skinned_mesh_renderer.h"
#include "platform/gfx/sprite_renderer.h"
#include "platform/render/gl_vertices.h"

namespace engine {

namespace {

// The view depth is linear over a triangle, so interpolated it is exact in every
// fragment, which turns it into fog; a factor per vertex would fog the near part
// of a large ground triangle as much as its far corners.
const char* kLitVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out float vDepth;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vDepth = dot(world.xyz - uCameraPos, uCameraForward);
  gl_Position = uViewProj * world;
}
)";

// uFogShape: density in powers of two a metre, start, amount.
const char* kFogFactor = R"(
float fogFactor(float depth) { return (1.0 - exp2(-uFogShape.x * max(depth - uFogShape.y, 0.0))) * uFogShape.z; }
)";

// LIT, WET and POINT_LIGHTS are defined ahead of this source, one program for
// each mix in use: a software rasteriser runs both sides of a branch on a
// uniform for every fragment, and a loop bounded by a uniform costs it far more
// than one of a fixed count, which the compiler unrolls (and drops at 0).
const char* kLitFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in float vDepth;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uOpaque;
uniform vec3 uAmbient;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec4 uPointPos[8];
uniform vec3 uPointColor[8];
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec4 uFogShape;
uniform float uWetness;
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
out vec4 fragColor;
FOG_FACTOR
float cellNoise(uvec2 q) {
  uint h = q.x * 374761393u + q.y * 668265263u;
  h = (h ^ (h >> 13u)) * 1274126177u;
  return float(h >> 8u) / 16777216.0;
}
void main() {
  vec4 base = uColor * texture(uMainTex, vUv);
  vec3 c = base.rgb;
#if LIT
  {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
    for (int i = 0; i < POINT_LIGHTS; ++i) {
      vec3 d = uPointPos[i].xyz - vWorld;
      float dist = length(d);
      float att = clamp(1.0 - dist / max(uPointPos[i].w, 1e-4), 0.0, 1.0);
      light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * att * att;
    }
    c *= light;
    // A wet surface is darker and mirrors the sky, the more at grazing angles
    // (Schlick's fresnel for water; the sky three times as bright as a lit
    // surface), with a glint of the sun. Puddles, where a coarse noise over the
    // ground peaks, are a clear mirror; the rest is damp.
#if WET
    {
      vec2 p = vWorld.xz * 0.3;
      uvec2 q = uvec2(ivec2(floor(p)) + 32768);
      vec2 t = fract(p);
      t = t * t * (3.0 - 2.0 * t);
      float h = mix(mix(cellNoise(q), cellNoise(q + uvec2(1u, 0u)), t.x),
                    mix(cellNoise(q + uvec2(0u, 1u)), cellNoise(q + uvec2(1u, 1u)), t.x), t.y);
      float wet = uWetness * mix(0.3, 1.0, smoothstep(0.5, 0.65, h));
      vec3 v = normalize(uCameraPos - vWorld);
      vec3 r = reflect(-v, n);
      float f = 0.04 + 0.96 * pow(1.0 - max(dot(n, v), 0.0), 5.0);
      vec3 sky = mix(uSkyBottom, uSkyTop, clamp(r.y, 0.0, 1.0));
      float glint = pow(max(dot(r, -uLightDir), 0.0), 64.0);
      c = c * (1.0 - 0.5 * wet) + wet * (3.0 * f * sky + glint * uLightColor);
    }
#endif
  }
#endif
  c += uEmission;
  fragColor = vec4(mix(c, uFogColor, fogFactor(vDepth)), uOpaque != 0 ? 1.0 : base.a);
}
)";

// There is no model matrix: drawScene() works out the corners in world space, so quads from
// different objects can share one draw.
const char* kBillboardVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
  vUv = aUv;
  vColor = aColor;
  vDepth = dot(aPos - uCameraPos, uCameraForward);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Fog changes the colour but not the alpha, so a distant sprite takes on the fog's colour and
// keeps its shape.
const char* kBillboardFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform sampler2D uMainTex;
uniform vec3 uFogColor;
uniform vec4 uFogShape;
out vec4 fragColor;
FOG_FACTOR
void main() {
  vec4 c = vColor * texture(uMainTex, vUv);
  fragColor = vec4(mix(c.rgb, uFogColor, fogFactor(vDepth)), c.a);
}
)";

// One triangle over the whole screen, from the vertex index alone.
const char* kFullScreenVs = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The same triangle on the far plane; the view ray of each corner is worked out
// here, and as it is linear across the screen the fragments get it interpolated.
const char* kSkyVs = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = far.xyz / far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The exponent below 1 brings the top colour down towards the horizon: at up = 0.25 the mix is
// already about 0.47. Below the horizon the colour darkens to 0.85 of the bottom one, reached at
// dir.y = -0.25.
const char* kSkyFs = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vRay);
  float up = clamp(dir.y, 0.0, 1.0);
  vec3 c = mix(uBottom, uTop, pow(up, 0.55));
  c = mix(c, uBottom * 0.85, clamp(-dir.y * 4.0, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

// The scaling is done by the source texture's own filter, so that texture must be set to linear
// for a smooth result.
const char* kCopyFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColor;
void main() { fragColor = texture(uSource, vUv); }
)";

// A fragment shader of this file: its version, the defines and the body with the
// fog factor put in.
std::string fragmentSource(const std::string& defines, const char* body) {
  // GLSL wants #version ahead of everything but comments and blanks, so the defines go after it
  // and the bodies carry no version of their own.
  std::string source = "#version 330 core\n" + defines + body;
  const size_t at = source.find("FOG_FACTOR");
  // The marker must stand below the declaration of uFogShape in the body, because the inserted
  // function reads it. Only the first marker is replaced.
  if (at != std::string::npos) source.replace(at, std::strlen("FOG_FACTOR"), kFogFactor);
  return source;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Goes by the start of the shader's name, case included: "Unlit/Texture" is unlit, while
// "Custom/Unlit" is lit.
bool unlitShader(const std::string& shader) {
  return startsWith(shader, "Unlit") || startsWith(shader, "Sprites") || startsWith(shader, "UI") ||
         startsWith(shader, "Particles") || startsWith(shader, "Skybox");
}

bool fogShader(const std::string& shader) {
  std::string lower;
  // The cast to unsigned char matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can hold.
  for (char ch : shader) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower.find("fog") != std::string::npos;
}

Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

std::shared_ptr<Texture> discTexture() {
  constexpr int kSize = 64;
  auto t = std::make_shared<Texture>(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Measured at pixel centres from -1 to 1, so the disc is symmetric: x = 0 gives about -0.984
      // and x = 63 gives 0.984.
      const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = clamp01(1 - r);
      // Smoothstep softens both the middle and the rim: halfway out a is 0.5 and so is the alpha,
      // and from r = 1 into the corners it is 0. The white leaves the tint to the vertex colour.
      t->setPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
    }
  t->wrap = TextureWrap::Clamp;
  return t;
}

template <class T>
void collectMeshes(Engine& engine, std::vector<std::pair<Renderer*, std::shared_ptr<Mesh>>>& out) {
  for (T* r : engine.findObjectsOfType<T>())
    if (r->isActiveAndEnabled() && r->mesh) out.emplace_back(r, r->mesh);
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  // Null when GL was never loaded, in which case no object was created either.
  if (!gl::DeleteVertexArrays) return;
  if (emptyVao_) gl::DeleteVertexArrays(1, &emptyVao_);
  if (billboardVao_) gl::DeleteVertexArrays(1, &billboardVao_);
  if (billboardVbo_) gl::DeleteBuffers(1, &billboardVbo_);
}

bool SceneRenderer::init(std::string& error) {
  // The default variant is built here so that a broken shader fails at start-up and useLit() has
  // something to fall back on.
  if (!litProgram({}, error) || !billboard_.build(kBillboardVs, fragmentSource("", kBillboardFs).c_str(), error) ||
      !sky_.build(kSkyVs, kSkyFs, error) || !copy_.build(kFullScreenVs, kCopyFs, error))
    return false;
  // A core profile draws nothing without a vertex array bound, even when the shader needs only
  // gl_VertexID as the sky and the copy do.
  gl::GenVertexArrays(1, &emptyVao_);
  gl::GenVertexArrays(1, &billboardVao_);
  gl::GenBuffers(1, &billboardVbo_);
  gl::BindVertexArray(billboardVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  static_assert(sizeof(BillboardVertex) == 9 * sizeof(float), "the attributes cover the whole vertex");
  // Position, texture coordinates and colour, in the order of locations 0 to 2 in kBillboardVs and
  // of the fields in BillboardVertex.
  setFloatAttributes({3, 2, 4});
  gl::BindVertexArray(0);
  // Stands in where a surface has no texture: multiplying by white leaves its colour alone, so the
  // shaders need no untextured case.
  white_ = Texture::solid(1, 1, Color::white());
  disc_ = discTexture();
  return true;
}

void SceneRenderer::render(Engine& engine, GLuint framebuffer, int w, int h) {
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl::Viewport(0, 0, w, h);
  Camera* camera = Camera::current(engine);
  if (!camera) {
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    return;
  }
  // glClear obeys the depth mask, so with writes off the last frame's depth would stay and hide
  // this one.
  gl::DepthMask(GL_TRUE);
  gl::ClearDepth(1.0);

  const RenderSettings* found = engine.findService<RenderSettings>();
  const RenderSettings fallback(engine);
  const RenderSettings& settings = found ? *found : fallback;

  const Transform& ct = camera->transform();
  View view;
  view.position = ct.position();
  view.right = ct.right();
  view.up = ct.up();
  view.forward = ct.forward();
  const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1;
  const float nearZ = std::max(camera->nearClipPlane, 1e-3f);
  // Keeping farZ at least twice nearZ avoids a division by zero in perspective(): planes of 0 and
  // 0 become 0.001 and 0.002. The angle is clamped for the same reason, since the tangent is 0 at
  // 0 degrees.
  const float farZ = std::max(camera->farClipPlane, nearZ * 2);
  const Mat4 proj = Mat4::perspective(std::clamp(camera->fieldOfView, 1.0f, 179.0f), aspect, nearZ, farZ);
  view.viewProj = proj * viewMatrix(view.position, ct.rotation());
  view.fog = fogOf(*camera, settings);

  const Color& clear = camera->clearColor;
  gl::ClearColor(clear.r, clear.g, clear.b, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  view.sky = camera->clearFlags == CameraClear::Skybox;
  // With the camera placed at the origin, unprojecting a point of the far plane gives the view
  // direction itself, with no position to subtract.
  if (view.sky) view.skyInverse = (proj * viewMatrix(Vec3{}, ct.rotation())).inverse();
  // Also what wet surfaces mirror, with or without the sky drawn.
  view.skyTop = settings.skyTopColor;
  view.skyBottom = settings.skyBottomColor;

  Lights& lights = view.lights;
  lights.ambient = {settings.ambientColor.r * settings.ambientIntensity,
                    settings.ambientColor.g * settings.ambientIntensity,
                    settings.ambientColor.b * settings.ambientIntensity, 1};
  // One directional light is kept, the most intense; of equals the first found wins, as the test
  // is strict.
  float strongest = -1;
  for (Light* l : engine.findObjectsOfType<Light>()) {
    if (!l->isActiveAndEnabled() || l->intensity <= 0) continue;
    const Color c{l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
    if (l->type == LightType::Directional) {
      if (l->intensity > strongest) {
        strongest = l->intensity;
        // This is the way the light travels, so the shader negates it to point at the source.
        lights.direction = l->transform().forward().normalized();
        lights.directional = c;
      }
    } else if (lights.pointColors.size() < kMaxPointLights) {
      // Every type other than directional ends up here. Once the limit is reached, later lights
      // are dropped in the order found, not by distance. The shader's arrays hold 8, so
      // kMaxPointLights must not be larger.
      lights.pointPositions.emplace_back(l->transform().position(), l->range);
      lights.pointColors.push_back(c);
    }
  }

  drawScene(engine, view);
}

// A fog effect on the camera is laid on every surface as it is drawn, by the same
// rule as a pass over the finished image would (view depth past a start, the sky
// left clear), so no such pass is run; without one, the scene's own fog.
SceneRenderer::Fog SceneRenderer::fogOf(const Camera& camera, const RenderSettings& settings) {
  std::shared_ptr<Material> effect;
  // When several enabled effects have a fog shader, the last one wins.
  for (ImageEffect* e : camera.gameObject()->getComponents<ImageEffect>())
    if (e->enabled())
      if (auto m = e->effectMaterial(); m && fogShader(m->shader)) effect = m;
  Fog fog;
  // The effect fogs by the depth image, which the camera must be asked to render.
  if (effect && camera.depthTexture) {
    fog.color = effect->hasColor("_FogColor") ? effect->getColor("_FogColor") : settings.fogColor;
    fog.density = effect->hasFloat("_FogDensity") ? effect->getFloat("_FogDensity") : settings.fogDensity;
    fog.start = effect->getFloat("_FogStart");
    // The colour's alpha caps the fog: at 0.5 even the farthest surface keeps half of its own
    // colour.
    fog.amount = fog.color.a;
  } else if (settings.fog) {
    fog.color = settings.fogColor;
    fog.density = settings.fogDensity;
    fog.amount = 1;
  }
  // A negative density would make exp2 grow with depth and push the fog factor below 0.
  fog.density = std::max(fog.density, 0.0f);
  return fog;
}

void SceneRenderer::scaleInto(GLuint source, GLuint output, int outputWidth, int outputHeight) {
  gl::BindFramebuffer(GL_FRAMEBUFFER, output);
  gl::Viewport(0, 0, outputWidth, outputHeight);
  // State left over from the scene could reject, blend or cull the triangle, and it has to replace
  // every pixel.
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_BLEND);
  gl::Disable(GL_CULL_FACE);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, source);
  copy_.use();
  gl::Uniform1i(copy_.uniform("uSource"), 0);
  gl::BindVertexArray(emptyVao_);
  // kFullScreenVs places the three vertices at (-1, -1), (3, -1) and (-1, 3), which covers the
  // screen without a diagonal seam.
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
}

void SceneRenderer::setFrameUniforms(GlProgram& p, const View& view) {
  p.use();
  gl::UniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, view.viewProj.data());
  gl::Uniform3f(p.uniform("uCameraPos"), view.position.x, view.position.y, view.position.z);
  gl::Uniform3f(p.uniform("uCameraForward"), view.forward.x, view.forward.y, view.forward.z);
  // exp2(-1.4427 * x) equals exp(-x), so the settings keep a density to base e while the shader
  // uses exp2. Density 0.02 at 50 past the start gives 1 - exp(-1), about 0.63 of the amount.
  gl::Uniform4f(p.uniform("uFogShape"), view.fog.density * 1.44269504f, view.fog.start, view.fog.amount, 0);
  gl::Uniform3f(p.uniform("uFogColor"), view.fog.color.r, view.fog.color.g, view.fog.color.b);
  gl::Uniform1i(p.uniform("uMainTex"), 0);
}

// Drawn after the opaque surfaces at the far plane, so it only shades the pixels
// nothing covers.
void SceneRenderer::drawSky(const View& view) {
  gl::Enable(GL_DEPTH_TEST);
  // The sky lies at depth 1, the value the buffer was cleared to, so a strict less-than would
  // reject it everywhere.
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_BLEND);
  gl::Disable(GL_CULL_FACE);
  sky_.use();
  gl::UniformMatrix4fv(sky_.uniform("uInvViewProj"), 1, GL_FALSE, view.skyInverse.data());
  gl::Uniform3f(sky_.uniform("uTop"), view.skyTop.r, view.skyTop.g, view.skyTop.b);
  gl::Uniform3f(sky_.uniform("uBottom"), view.skyBottom.r, view.skyBottom.g, view.skyBottom.b);
  gl::BindVertexArray(emptyVao_);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  gl::DepthMask(GL_TRUE);
}

SceneRenderer::LitVariant& SceneRenderer::variant(const LitKey& key) {
  // Gives each mix its own slot: 3 lights, lit and dry is (3 * 2 + 1) * 2 + 0 = 14. The table
  // needs four slots for each light count from 0 to the limit.
  return litVariants_[(std::min(key.pointLights, kMaxPointLights) * 2 + (key.lit ? 1 : 0)) * 2 + (key.wet ? 1 : 0)];
}

GlProgram* SceneRenderer::litProgram(const LitKey& key, std::string& error) {
  LitVariant& v = variant(key);
  if (!v.program) {
    auto built = std::make_unique<GlProgram>();
    const std::string defines = "#define POINT_LIGHTS " + std::to_string(key.pointLights) + "\n#define LIT " +
                                (key.lit ? "1" : "0") + "\n#define WET " + (key.wet ? "1" : "0") + "\n";
    // A failed build leaves the slot empty, so the next request for this key tries again.
    if (!built->build(kLitVs, fragmentSource(defines, kLitFs).c_str(), error)) return nullptr;
    // Filled by position, so the order must match the fields of SurfaceUniforms. Keeping the
    // locations saves looking them up by name for each mesh.
    v.surface = {built->uniform("uModel"),    built->uniform("uNormalMatrix"), built->uniform("uUvTransform"),
                 built->uniform("uColor"),    built->uniform("uEmission"),     built->uniform("uOpaque"),
                 built->uniform("uWetness")};
    v.program = std::move(built);
  }
  return v.program.get();
}

const SceneRenderer::LitVariant& SceneRenderer::useLit(const LitKey& key, const View& view) {
  std::string error;
  LitKey k = key;
  GlProgram* p = litProgram(k, error);
  if (!p) {
    // The plain variant was built at start-up: this is a driver out of resources.
    if (!litFailed_) Log::error("Scene: cannot build the lit shader: " + error);
    // Limits the message to one, since each later draw with this key may fail in the same way.
    litFailed_ = true;
    k = {};
    p = litProgram(k, error);
  }
  LitVariant& v = variant(k);
  // Uniforms belong to a program and outlast a switch to another, so a variant already set up in
  // this frame only has to be made current.
  if (v.frame == frame_) {
    p->use();
    return v;
  }
  v.frame = frame_;
  setFrameUniforms(*p, view);
  gl::Uniform3f(p->uniform("uSkyTop"), view.skyTop.r, view.skyTop.g, view.skyTop.b);
  gl::Uniform3f(p->uniform("uSkyBottom"), view.skyBottom.r, view.skyBottom.g, view.skyBottom.b);
  const Lights& l = view.lights;
  gl::Uniform3f(p->uniform("uAmbient"), l.ambient.r, l.ambient.g, l.ambient.b);
  gl::Uniform3f(p->uniform("uLightDir"), l.direction.x, l.direction.y, l.direction.z);
  gl::Uniform3f(p->uniform("uLightColor"), l.directional.r, l.directional.g, l.directional.b);
  const int n = static_cast<int>(l.pointColors.size());
  for (int i = 0; i < n; ++i) {
    const std::string idx = "[" + std::to_string(i) + "]";
    const auto& [pos, range] = l.pointPositions[static_cast<size_t>(i)];
    // Array elements are looked up by full name, such as "uPointPos[0]". The light's range travels
    // in w, where the shader uses it as the distance at which the light fades to nothing.
    gl::Uniform4f(p->uniform(("uPointPos" + idx).c_str()), pos.x, pos.y, pos.z, range);
    const Color& c = l.pointColors[static_cast<size_t>(i)];
    gl::Uniform3f(p->uniform(("uPointColor" + idx).c_str()), c.r, c.g, c.b);
  }
  return v;
}

void SceneRenderer::drawScene(Engine& engine, const View& view) {
  std::vector<std::pair<Renderer*, std::shared_ptr<Mesh>>> meshes;
  collectMeshes<MeshRenderer>(engine, meshes);
  collectMeshes<SkinnedMeshRenderer>(engine, meshes);

  // Makes the stamps of all variants stale, so each gets the new camera, fog and lights on its
  // first use below.
  ++frame_;
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  // The view mirrors z, so faces wound counter-clockwise outward reach the screen clockwise.
  gl::FrontFace(GL_CW);

  // Blended surfaces must be drawn after everything behind them, so their draws wait here to be
  // sorted. The closures refer to view and to cached meshes, and so must run before this function
  // returns.
  struct Deferred {
    float distance;
    std::function<void()> draw;
  };
  std::vector<Deferred> transparent;
  const auto distanceTo = [&](const Mat4& m) {
    // Squared distance sorts the same and saves a root. It is taken to the object's origin, not
    // its nearest point, so large overlapping objects may sort differently from what their
    // surfaces suggest.
    return (Vec3(m.at(0, 3), m.at(1, 3), m.at(2, 3)) - view.position).sqrLength();
  };

  for (auto& [renderer, source] : meshes) {
    // A deferred draw holds on to this pointer, so the cache must not move or drop the mesh while
    // the later ones are fetched.
    const GpuCache::GpuMesh* mesh = cache_.mesh(source);
    if (!mesh) continue;
    const Mat4 model = worldMatrix(renderer->transform());
    std::shared_ptr<Material> material = renderer->sharedMaterial();
    if (material && material->transparent())
      transparent.push_back({distanceTo(model), [this, mesh, model, material, &view] {
                               drawMesh(*mesh, model, material.get(), view, true);
                             }});
    else
      drawMesh(*mesh, model, material.get(), view, false);
  }

  for (SpriteRenderer* sr : engine.findObjectsOfType<SpriteRenderer>()) {
    if (!sr->isActiveAndEnabled() || !sr->sprite || !sr->sprite->texture) continue;
    const Sprite& s = *sr->sprite;
    // Turns pixels into world units, with 100 in place of a zero or negative setting: a rect 200
    // pixels wide becomes 2 units.
    const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100;
    const float w = s.rect.width / ppu, h = s.rect.height / ppu;
    // The pivot is a fraction of the size that lands on the object's origin: 0.5 centres the
    // sprite, 0 puts its left or lower edge there.
    const float x0 = -s.pivot[0] * w, y0 = -s.pivot[1] * h;
    const Mat4 model = worldMatrix(sr->transform());
    const auto uv = s.uvRect();
    std::shared_ptr<Material> material = sr->sharedMaterial();
    const Color c = material ? times(sr->color, material->color) : sr->color;
    const Vec3 corners[4] = {model.transformPoint({x0, y0, 0}), model.transformPoint({x0 + w, y0, 0}),
                             model.transformPoint({x0 + w, y0 + h, 0}), model.transformPoint({x0, y0 + h, 0})};
    // The rect's v is flipped for the texture: a v from 0 to 0.25 becomes 0.75 at the lower
    // corners and 1 at the upper ones.
    const float tc[4][2] = {{uv[0], 1 - uv[3]}, {uv[2], 1 - uv[3]}, {uv[2], 1 - uv[1]}, {uv[0], 1 - uv[1]}};
    std::vector<BillboardVertex> quad;
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (int i : {0, 1, 2, 0, 2, 3})
      quad.push_back({corners[i].x, corners[i].y, corners[i].z, tc[i][0], tc[i][1], c.r, c.g, c.b, c.a});
    std::shared_ptr<Texture> texture = s.texture;
    transparent.push_back({distanceTo(model), [this, quad = std::move(quad), texture, &view] {
                             drawBillboards(quad, cache_.texture(texture), view);
                           }});
  }

  // The sky has to come before anything blended, which would otherwise mix with the clear colour
  // and then be painted over, as it writes no depth.
  if (view.sky) drawSky(view);

  // Farthest first. A stable sort keeps objects at equal distance in the order collected, so they
  // do not swap because of the sort.
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const Deferred& a, const Deferred& b) { return a.distance > b.distance; });
  gl::Enable(GL_BLEND);
  // Alpha is added with a factor of ONE so that an opaque target stays opaque: 0.5 over 1 gives
  // 0.5 + 0.5 * 1 = 1, where GL_SRC_ALPHA would give 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blended surfaces are still hidden by opaque ones but must not hide each other. Culling goes
  // off as well, so that sprites show from both sides.
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  for (auto& d : transparent) d.draw();

  // The particles of all systems go into one list and one draw, after the sorted surfaces and
  // without sorting among themselves.
  std::vector<BillboardVertex> particles;
  for (ParticleSystem* ps : engine.findObjectsOfType<ParticleSystem>()) {
    if (!ps->isActiveAndEnabled()) continue;
    for (const Particle& p : ps->particles()) {
      const float half = p.size * 0.5f;
      // Fade over the last quarter of a life instead of popping out.
      const float fade = p.lifetime > 0 ? clamp01((p.lifetime - p.age) / (0.25f * p.lifetime)) : 1;
      // By default a square facing the camera; r and u reach from the centre to its edges, hence
      // the half size.
      Vec3 r = view.right * half, u = view.up * half;
      if (ps->lengthScale > 0) {
        // A streak: its long side along the motion, its short side facing the camera.
        const Vec3 motion = p.velocity + Vec3{0, -9.81f * ps->gravityModifier * p.age, 0};
        // Half the streak, as u reaches both ways from the centre: a speed of 10 with a
        // lengthScale of 0.05 gives a streak 0.5 long.
        const Vec3 along = motion * (ps->lengthScale * 0.5f);
        const Vec3 side = cross(along, p.position - view.position);
        // The cross product vanishes when the particle is at rest or heads straight along the line
        // of sight. There is no side to normalise then, and the square is kept.
        if (side.sqrLength() > 1e-8f) {
          u = along;
          r = side.normalized() * half;
        }
      }
      const Vec3 q[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
      const float tc[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int i : {0, 1, 2, 0, 2, 3})
        particles.push_back({q[i].x, q[i].y, q[i].z, tc[i][0], tc[i][1], p.color.r, p.color.g, p.color.b,
                             p.color.a * fade});
    }
  }
  if (!particles.empty()) drawBillboards(particles, cache_.texture(disc_), view);
  // Restored along with blending, so that later depth clears and opaque draws work.
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
}

void SceneRenderer::drawMesh(const GpuCache::GpuMesh& mesh, const Mat4& model, const Material* material,
                             const View& view, bool transparent) {
  // Built once, on the first draw, and shared by all meshes that have no material.
  static const Material kDefault = [] {
    Material m;
    m.color = {0.8f, 0.8f, 0.8f, 1};
    return m;
  }();
  const Material& m = material ? *material : kDefault;
  const bool lit = !unlitShader(m.shader);
  const float wetness = std::clamp(m.getFloat("_Wetness"), 0.0f, 1.0f);
  // Unlit surfaces ask for no lights and no wetness, so they all share one variant, and a dry lit
  // surface avoids the cost of the wet code.
  const SurfaceUniforms& u = useLit({lit ? view.lights.pointColors.size() : 0, lit, lit && wetness > 0}, view).surface;
  gl::UniformMatrix4fv(u.model, 1, GL_FALSE, model.data());
  const auto nm = model.normalMatrix();
  gl::UniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, nm.data());
  gl::Uniform4f(u.uvTransform, m.mainTextureScale[0], m.mainTextureScale[1], m.mainTextureOffset[0],
                m.mainTextureOffset[1]);
  gl::Uniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
  const Color e = m.hasColor("_EmissionColor") ? m.getColor("_EmissionColor") : Color::clear();
  gl::Uniform3f(u.emission, e.r, e.g, e.b);
  // An opaque surface writes alpha 1 whatever its texture holds, so cut-out values do not leave
  // holes in the target's alpha.
  gl::Uniform1i(u.opaque, transparent ? 0 : 1);
  gl::Uniform1f(u.wetness, wetness);
  gl::ActiveTexture(GL_TEXTURE0);
  const GLuint tex = m.mainTexture ? cache_.texture(m.mainTexture) : 0;
  // White serves both a material without a texture and one whose texture the cache returns as 0.
  gl::BindTexture(GL_TEXTURE_2D, tex ? tex : cache_.texture(white_));
  gl::BindVertexArray(mesh.vao);
  // The null pointer is an offset of 0 into the index buffer recorded in the mesh's vertex array.
  gl::DrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::drawBillboards(const std::vector<BillboardVertex>& vertices, GLuint texture, const View& view) {
  if (vertices.empty()) return;
  // Sent on each call, without the frame check of useLit(). Blending, depth and culling are left
  // as the caller set them.
  setFrameUniforms(billboard_, view);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, texture ? texture : cache_.texture(white_));
  drawStreamed(billboardVao_, billboardVbo_, vertices);
}

}  // namespace engine
