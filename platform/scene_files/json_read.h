#pragma once
// Shared by the scene, template, manifest and build order readers; private to this folder.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/value.h"

namespace engine::scene_files {

// Ordered, so that fields are set in the order the file writes them.
using Json = nlohmann::ordered_json;

// Every problem found in one load, each naming file, object path and field.
class Errors {
 public:
  void add(const std::string& file, const std::string& object, const std::string& field, const std::string& what);
  bool empty() const { return total_ == 0; }
  // The first few, one a line, then how many more there were.
  std::string text() const;

 private:
  std::vector<std::string> lines_;
  size_t total_ = 0;
};

bool readFile(const std::string& path, std::string& text, std::string& error);

// Parses strictly: malformed text and duplicate keys are errors (with line and
// column where the parser knows them). Nothing on error.
std::optional<Json> parseJson(const std::string& text, const std::string& file, Errors& errors);

// "a string", "a list", ... for messages.
std::string kindOf(const Json& j);
// The value itself when short (`3`, `"abc"`), else its kind.
std::string brief(const Json& j);

// Finite numbers only; objects become records. Unsigned integers above the int64
// range become floats. "" on success, else the reason.
std::string plainValue(const Json& j, Value& out, int depth = 0);
constexpr int kMaxDepth = 64;

// Reports every key of `obj` not in `allowed`.
void checkKeys(const Json& obj, std::initializer_list<const char*> allowed, Errors& errors, const std::string& file,
               const std::string& object, const std::string& fieldPrefix);

// Scene and template names become file names: letters, digits, '_', '-', '.', ' ' and
// '/' between non-empty parts that do not start with '.'.
bool validFileName(const std::string& name);

std::string parentDir(const std::string& path);

}  // namespace engine::scene_files
