/*
 * Saves linked GL programs to files and loads them back. A file is a header (magic, driver, both
 * sources) followed by the binary's format and the binary itself; the header's hash names the
 * file, and load() compares the header in full before using the rest. store() writes what load()
 * reads, so the two layouts must change together. Failures are not fatal: load() returns 0 and
 * store() leaves no entry.
 */
#include "platform/render/program_cache.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Not owned: a cache given to use() must outlive its use through current(), or be replaced with
// null first.
const ProgramCache* g_current = nullptr;
constexpr char kMagic[] = "motostunt program 1\n";
// Far above any real program; a file larger than this is not ours.
constexpr size_t kLargestFile = 64u << 20;

// The length in front keeps the parts apart: without it the sources "ab" and "c" would give the
// same header as "a" and "bc".
void appendSized(std::string& out, const std::string& part) {
  const auto n = static_cast<uint32_t>(part.size());
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out += part;
}

// Only names the file. Two headers with one hash share a name, and the comparison in load() tells
// them apart.
uint64_t fnv1a(const std::string& s) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

}  // namespace

ProgramCache::ProgramCache(std::string dir, std::string driver) : dir_(std::move(dir)), driver_(std::move(driver)) {
  GLint formats = 0;
  // Without a directory or one of these entry points, formats stays 0 and the cache is disabled.
  if (!dir_.empty() && gl::ProgramBinary && gl::GetProgramBinary && gl::ProgramParameteri)
    gl::GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  enabled_ = formats > 0;
}

std::string ProgramCache::header(const char* vertexSource, const char* fragmentSource) const {
  std::string h = kMagic;
  appendSized(h, driver_);
  appendSized(h, vertexSource);
  appendSized(h, fragmentSource);
  return h;
}

std::string ProgramCache::fileFor(const char* vertexSource, const char* fragmentSource) const {
  return fileNamed(header(vertexSource, fragmentSource));
}

std::string ProgramCache::fileNamed(const std::string& header) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(fnv1a(header)));
  return (fs::path(dir_) / name).string();
}

GLuint ProgramCache::load(const char* vertexSource, const char* fragmentSource) const {
  if (!enabled_) return 0;
  const std::string head = header(vertexSource, fragmentSource);
  std::ifstream in(fileNamed(head), std::ios::binary);
  if (!in) return 0;
  std::string file;
  in.seekg(0, std::ios::end);
  // tellg() gives -1 on failure, which becomes size 0 and is turned down by the next test.
  const auto size = static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0));
  if (size > kLargestFile || size < head.size() + sizeof(GLenum)) return 0;
  file.resize(size);
  in.seekg(0);
  if (!in.read(file.data(), static_cast<std::streamsize>(size))) return 0;
  // A name shared by other sources, or a file cut short, is not used.
  if (file.compare(0, head.size(), head) != 0) return 0;
  GLenum format = 0;
  // Copied bytewise, as the header's length gives no alignment for a GLenum.
  std::memcpy(&format, file.data() + head.size(), sizeof format);
  const size_t at = head.size() + sizeof format;
  const GLuint program = gl::CreateProgram();
  gl::ProgramBinary(program, format, file.data() + at, static_cast<GLsizei>(size - at));
  GLint ok = 0;
  // The driver reports a binary it will not take through the link status, so this decides between
  // using the program and returning 0.
  gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  gl::DeleteProgram(program);
  return 0;
}

void ProgramCache::store(GLuint program, const char* vertexSource, const char* fragmentSource) const {
  if (!enabled_) return;
  GLint length = 0;
  gl::GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::vector<char> binary(static_cast<size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  gl::GetProgramBinary(program, length, &written, &format, binary.data());
  if (written <= 0) return;
  std::string file = header(vertexSource, fragmentSource);
  // The name must be taken before the binary is appended, since load() knows only the header to
  // hash.
  const std::string path = fileNamed(file);
  file.append(reinterpret_cast<const char*>(&format), sizeof format);
  file.append(binary.data(), static_cast<size_t>(written));

  // Written beside and renamed into place, so a reader never sees half a file.
  const std::string partial = path + "." + std::to_string(getpid()) + ".part";
  std::error_code ec;
  fs::create_directories(dir_, ec);
  {
    // The stream closes at the end of this block, so the rename acts on a closed file.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  if (!ec) fs::rename(partial, path, ec);
  if (ec) {
    fs::remove(partial, ec);
    Log::warning("Programs: cannot keep a compiled program in " + dir_);
  }
}

std::string ProgramCache::defaultDir() {
  // A relative XDG_CACHE_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
    return (fs::path(xdg) / "motostunt/programs").string();
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  if (home.empty()) {
    // An unset or empty HOME falls back to the user's password entry; if that fails too, the empty
    // result disables the cache.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) return "";
  return (fs::path(home) / ".cache/motostunt/programs").string();
}

void ProgramCache::use(const ProgramCache* cache) { g_current = cache; }

const ProgramCache* ProgramCache::current() { return g_current; }

}  // namespace engine
