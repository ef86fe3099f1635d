/*
 * Turns engine textures and meshes into OpenGL objects and keeps them keyed by the asset's
 * address. texture() and mesh() compare a fingerprint of the data with the stored one and rebuild
 * the entry on a difference. A weak pointer in each entry tells a living asset from a new one at a
 * reused address, and lets collect() find the dead ones. All of it needs the GL context current,
 * and uploads leave their texture bound.
 */
#include "platform/render/gpu_cache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/render/gl_vertices.h"
#include "platform/render/mip_chain.h"

namespace engine {

namespace {

// A cheap identity of the data: its storage, its size and a spread of samples,
// so a texture or mesh rewritten in place is uploaded again.
template <class T>
uint64_t fingerprint(const std::vector<T>& v, uint64_t seed) {
  // The seed separates data that would otherwise look alike: textures pass their width and height,
  // meshes a number for each list.
  uint64_t h = seed ^ (reinterpret_cast<uintptr_t>(v.data()) * 0x9E3779B97F4A7C15ull) ^ (v.size() << 1);
  if (v.empty()) return h;
  const size_t samples = std::min<size_t>(v.size(), 64);
  for (size_t i = 0; i < samples; ++i) {
    // Samples run evenly from the first element to the last: with 1000 elements they are 0, 15, 31
    // and so on up to 999. A single element divides by 1 instead of 0.
    const T& e = v[i * (v.size() - 1) / (samples > 1 ? samples - 1 : 1)];
    uint64_t bits = 0;
    // At most the first eight bytes of an element count.
    std::memcpy(&bits, &e, std::min(sizeof(e), sizeof(bits)));
    h = (h ^ bits) * 0x100000001B3ull;
  }
  return h;
}

}  // namespace

GpuCache::~GpuCache() {
  // GlWindow::close() unloads the functions and then deletes the context, so a cache that outlives
  // the window has nothing to call.
  if (!gl::DeleteTextures) return;
  for (auto& [k, e] : textures_) release(e);
  for (auto& [k, e] : meshes_) release(e);
}

void GpuCache::release(TextureEntry& e) {
  if (e.id) gl::DeleteTextures(1, &e.id);
  e.id = 0;
}

void GpuCache::release(MeshEntry& e) {
  if (e.gpu.vao) gl::DeleteVertexArrays(1, &e.gpu.vao);
  if (e.gpu.vbo) gl::DeleteBuffers(1, &e.gpu.vbo);
  if (e.gpu.ibo) gl::DeleteBuffers(1, &e.gpu.ibo);
  // Cleared names make a second release do nothing and force the next mesh() to build again.
  e.gpu = {};
}

GLuint GpuCache::texture(const std::shared_ptr<Texture>& t) {
  if (!t || t->width() <= 0 || t->height() <= 0) return 0;
  // Read through a const view: a write would keep its pixels from being let go.
  const Texture& image = *t;
  const uint64_t sampling = static_cast<uint64_t>(t->wrap) << 1 | static_cast<uint64_t>(t->filter);
  // Pixels let go after their upload are as uploaded: a write would have painted them first.
  if (auto it = textures_.find(t.get()); it != textures_.end()) {
    const TextureEntry& e = it->second;
    // Wrap and filter are set on the texture object itself, so a change in either means a rebuild
    // even when the pixels are gone.
    if (e.id && !image.painted() && e.sampling == sampling && e.source.lock() == t) return e.id;
  }
  if (image.pixels().size() < static_cast<size_t>(t->width()) * static_cast<size_t>(t->height()) * 4) return 0;
  const uint64_t fp = fingerprint(image.pixels(), static_cast<uint64_t>(t->width()) << 32 | static_cast<uint32_t>(t->height())) ^
                      (static_cast<uint64_t>(t->wrap) << 60) ^ (static_cast<uint64_t>(t->filter) << 62);
  TextureEntry& e = textures_[t.get()];
  if (e.id && e.fingerprint == fp && !e.source.expired() && e.source.lock() == t) return e.id;
  // The entry may hold an older upload, or one from a dead texture that had the same address.
  release(e);
  e.source = t;
  e.fingerprint = fp;
  e.sampling = sampling;

  // Our textures store the top row first; OpenGL's t = 0 is the bottom row.
  const int w = t->width(), h = t->height();
  std::vector<uint8_t> flipped(image.pixels().size());
  for (int y = 0; y < h; ++y)
    std::memcpy(&flipped[static_cast<size_t>(y) * w * 4], &image.pixels()[static_cast<size_t>(h - 1 - y) * w * 4],
                static_cast<size_t>(w) * 4);
  // This must follow the copy above; from here on only the flipped rows are used.
  image.releasePixels();
  gl::GenTextures(1, &e.id);
  gl::BindTexture(GL_TEXTURE_2D, e.id);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const bool point = t->filter == TextureFilter::Point;
  if (!point) {
    MipLevel level{w, h, std::move(flipped)};
    // The chain goes down to 1x1, because a mipmapping filter needs every level: 256x64 gets
    // levels 1 to 8.
    for (GLint n = 1; level.width > 1 || level.height > 1; ++n) {
      level = halveRgba(level.pixels.data(), level.width, level.height);
      gl::TexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.pixels.data());
    }
  }
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  const GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return e.id;
}

const GpuCache::GpuMesh* GpuCache::mesh(const std::shared_ptr<Mesh>& m) {
  if (!m || m->positions.empty() || m->indices.size() < 3) return nullptr;
  const uint64_t fp = fingerprint(m->positions, 1) ^ fingerprint(m->indices, 2) * 31 ^ fingerprint(m->normals, 3) * 7 ^
                      fingerprint(m->uvs, 4) * 13;
  // The map's nodes stay put as it grows, so the returned pointer holds until collect() drops the
  // entry; a rebuild changes it in place.
  MeshEntry& e = meshes_[m.get()];
  if (e.gpu.vao && e.fingerprint == fp && e.source.lock() == m) return &e.gpu;
  release(e);
  e.source = m;
  e.fingerprint = fp;

  const size_t n = m->positions.size();
  std::vector<float> v;
  v.reserve(n * 8);
  // Missing normals or uvs become zeros, so each vertex is eight floats, matching the {3, 3, 2}
  // layout below.
  for (size_t i = 0; i < n; ++i) {
    const Vec3& p = m->positions[i];
    const Vec3 nrm = i < m->normals.size() ? m->normals[i] : Vec3{};
    const std::array<float, 2> uv = i < m->uvs.size() ? m->uvs[i] : std::array<float, 2>{0, 0};
    v.insert(v.end(), {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv[0], uv[1]});
  }
  // An index past the vertices would read outside the buffer: such triangles are dropped.
  std::vector<uint32_t> idx;
  // The loop also leaves out an incomplete last triangle: 8 indices make at most two.
  idx.reserve(m->indices.size());
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3)
    if (m->indices[i] < n && m->indices[i + 1] < n && m->indices[i + 2] < n)
      idx.insert(idx.end(), {m->indices[i], m->indices[i + 1], m->indices[i + 2]});

  gl::GenVertexArrays(1, &e.gpu.vao);
  // The vertex array records the index buffer binding and the attribute pointers, so it is bound
  // before both. The attributes also need the vertex buffer still bound when they are set.
  gl::BindVertexArray(e.gpu.vao);
  gl::GenBuffers(1, &e.gpu.vbo);
  gl::BindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  gl::GenBuffers(1, &e.gpu.ibo);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  setFloatAttributes({3, 3, 2});
  // Unbound so that a later index buffer binding does not change this mesh.
  gl::BindVertexArray(0);
  e.gpu.indexCount = static_cast<GLsizei>(idx.size());
  return &e.gpu;
}

void GpuCache::collect() {
  for (auto it = textures_.begin(); it != textures_.end();)
    if (it->second.source.expired()) {
      // Entries do not free their GL objects when destroyed, so release comes before erase.
      release(it->second);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  for (auto it = meshes_.begin(); it != meshes_.end();)
    if (it->second.source.expired()) {
      release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
}

}  // namespace engine
