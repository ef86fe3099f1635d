#pragma once
#include <string>

#include "platform/render/gl_api.h"

namespace engine {

// Linked programs kept on disk in the driver's own binary form, so that a later
// start skips the shader compiler: on a software renderer its first use alone
// costs about 10 ms and 7 MB. A file holds the driver's name and both sources,
// compared in full before its binary is handed to the driver; a binary the driver
// refuses (it was updated) gets the program compiled and kept anew.
class ProgramCache {
 public:
  // Needs the current context. With an empty `dir`, or a driver that gives no
  // binaries, nothing is kept. `driver` names the driver and its version.
  ProgramCache(std::string dir, std::string driver);
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;

  bool enabled() const { return enabled_; }
  // A program made from the kept binary of these sources, or 0.
  GLuint load(const char* vertexSource, const char* fragmentSource) const;
  // Keeps a program linked with GL_PROGRAM_BINARY_RETRIEVABLE_HINT set.
  void store(GLuint program, const char* vertexSource, const char* fragmentSource) const;
  // The file kept for these sources.
  std::string fileFor(const char* vertexSource, const char* fragmentSource) const;

  // $XDG_CACHE_HOME/motostunt/programs, else ~/.cache/motostunt/programs.
  static std::string defaultDir();
  // The cache GlProgram::build consults; null for none.
  static void use(const ProgramCache* cache);
  static const ProgramCache* current();

 private:
  std::string header(const char* vertexSource, const char* fragmentSource) const;
  std::string fileNamed(const std::string& header) const;

  std::string dir_, driver_;
  bool enabled_ = false;
};

}  // namespace engine
