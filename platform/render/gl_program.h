#pragma once
#include <string>
#include <unordered_map>

#include "platform/render/gl_api.h"

namespace engine {

// A linked vertex + fragment program with its uniform locations looked up once.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  // Attributes are bound to the locations their `layout(location = n)` gives.
  bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
  void use() const { gl::UseProgram(id_); }
  GLint uniform(const char* name);
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine
