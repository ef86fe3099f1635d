#pragma once
#include <initializer_list>
#include <vector>

#include "platform/render/gl_api.h"

namespace engine {

// Points attribute locations 0, 1, 2, ... of the bound vertex array at the bound
// buffer, read as tightly packed floats of these sizes, one vertex after another.
void setFloatAttributes(std::initializer_list<GLint> sizes);

// Uploads this draw's vertices into `vbo` and draws them as triangles through `vao`.
template <class V>
void drawStreamed(GLuint vao, GLuint vbo, const std::vector<V>& vertices) {
  gl::BindVertexArray(vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(V)), vertices.data(),
                 GL_STREAM_DRAW);
  gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

}  // namespace engine
