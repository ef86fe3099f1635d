/*
 * Describes interleaved float vertices to OpenGL: one pass sums the stride, the next gives each
 * attribute its location and byte offset.
 */
#include "platform/render/gl_vertices.h"

#include <cstddef>

namespace engine {

void setFloatAttributes(std::initializer_list<GLint> sizes) {
  GLint floats = 0;
  for (GLint n : sizes) floats += n;
  const GLsizei stride = floats * static_cast<GLsizei>(sizeof(float));
  GLuint location = 0;
  // Sizes {3, 3, 2} give offsets 0, 12 and 24 with a stride of 32.
  size_t offset = 0;
  for (GLint n : sizes) {
    gl::EnableVertexAttribArray(location);
    gl::VertexAttribPointer(location, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    offset += static_cast<size_t>(n) * sizeof(float);
    ++location;
  }
}

}  // namespace engine
