/*
 * Builds a program from the current cache if it has one, otherwise by compiling and linking, and
 * then offers the result to the cache. A failed build leaves the id at 0 and the reason in the
 * error text.
 */
#include "platform/render/gl_program.h"

#include <vector>

#include "platform/render/program_cache.h"

namespace engine {

namespace {

// The driver's message for a shader or a program; both read it the same way
// through their own pair of calls.
std::string infoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter, PFNGLGETSHADERINFOLOGPROC getLog) {
  GLint len = 0;
  getParameter(object, GL_INFO_LOG_LENGTH, &len);
  // At least one zeroed byte, so an empty log still reads as a terminated string.
  std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
  getLog(object, len, nullptr, log.data());
  return log.data();
}

GLuint compile(GLenum kind, const char* source, std::string& error) {
  const GLuint s = gl::CreateShader(kind);
  gl::ShaderSource(s, 1, &source, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " +
          infoLog(s, gl::GetShaderiv, gl::GetShaderInfoLog);
  gl::DeleteShader(s);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  // The pointer is null once the GL functions are unloaded; the program went with its context.
  if (id_ && gl::DeleteProgram) gl::DeleteProgram(id_);
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error) {
  const ProgramCache* cache = ProgramCache::current();
  // A cached id of 0 is a miss and falls through to compiling.
  if (cache && (id_ = cache->load(vertexSource, fragmentSource))) return true;
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    gl::DeleteShader(vs);
    return false;
  }
  id_ = gl::CreateProgram();
  gl::AttachShader(id_, vs);
  gl::AttachShader(id_, fs);
  // The hint takes effect at the next link, so it has to come first.
  if (cache && cache->enabled()) gl::ProgramParameteri(id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  gl::LinkProgram(id_);
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok) {
    if (cache) cache->store(id_, vertexSource, fragmentSource);
    return true;
  }
  error = "link: " + infoLog(id_, gl::GetProgramiv, gl::GetProgramInfoLog);
  gl::DeleteProgram(id_);
  id_ = 0;
  return false;
}

GLint GlProgram::uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const GLint loc = gl::GetUniformLocation(id_, name);
  // A name the program lacks is remembered as -1, which GL ignores when set.
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace engine
