/*
 * Holds the one definition of each GL function pointer, null until load() fills it and null again
 * after unload().
 */
#include "platform/render/gl_api.h"

namespace engine::gl {

#define MS_GL_DEFINE(type, name) type name = nullptr;
MS_GL_FUNCTIONS(MS_GL_DEFINE)
MS_GL_OPTIONAL_FUNCTIONS(MS_GL_DEFINE)
#undef MS_GL_DEFINE

bool load(ProcLoader loader, std::string& error) {
// The row named Finish asks the loader for "glFinish". The first missing name ends the loading,
// and pointers already filled keep their values.
#define MS_GL_LOAD(type, name)                                         \
  name = reinterpret_cast<type>(loader("gl" #name));                   \
  if (!name) {                                                         \
    error = "OpenGL function gl" #name " is not available";            \
    return false;                                                      \
  }
  MS_GL_FUNCTIONS(MS_GL_LOAD)
#undef MS_GL_LOAD
#define MS_GL_LOAD_OPTIONAL(type, name) name = reinterpret_cast<type>(loader("gl" #name));
  MS_GL_OPTIONAL_FUNCTIONS(MS_GL_LOAD_OPTIONAL)
#undef MS_GL_LOAD_OPTIONAL
  return true;
}

void unload() {
// Optional entries are cleared too.
#define MS_GL_FORGET(type, name) name = nullptr;
  MS_GL_FUNCTIONS(MS_GL_FORGET)
  MS_GL_OPTIONAL_FUNCTIONS(MS_GL_FORGET)
#undef MS_GL_FORGET
}

}  // namespace engine::gl
