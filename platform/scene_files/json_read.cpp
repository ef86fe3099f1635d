/*
 * Turns file text into checked JSON and words the problems found on the way. readFile fetches the
 * bytes, parseJson builds a tree from them, and plainValue converts a tree into an engine Value. A
 * caller hands one Errors object to the steps of a load and asks empty() at the end, so a single
 * load can report many problems. The name and path helpers at the bottom look only at the string
 * and never touch the disk.
 */
#include "platform/scene_files/json_read.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace engine::scene_files {
namespace {

constexpr size_t kShownErrors = 20;
// Far deeper than any scene needs; deeper documents stop the parser early, and
// nothing later walks a tree deeper than this.
constexpr size_t kMaxJsonDepth = 512;

struct TooDeep {};

// Tracks where the parser is, to name the place of a duplicate key.
struct KeyTracker {
  // One open object or list. In a list `index` counts the elements already finished; in an object
  // `key` is the latest key read and `keys` holds the distinct ones so far.
  struct Level {
    bool object = false;
    size_t index = 0;
    std::string key;
    std::vector<std::string> keys;
  };
  std::vector<Level> levels;

  // Names the innermost open container, so the last level is left out: its own key or index lies
  // inside that container. For a second "name" in {"objects": [{"name": "A", "name": "B"}]} three
  // levels are open, and the first two give objects[0].
  std::string where() const {
    std::string out;
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
      const Level& l = levels[i];
      if (l.object) out += (out.empty() ? "" : ".") + l.key;
      else out += "[" + std::to_string(l.index) + "]";
    }
    return out.empty() ? "the top level" : out;
  }
  // Runs after a scalar and after a closed container has been popped, so the level at the back is
  // the parent whose element just ended.
  void elementDone() {
    if (!levels.empty() && !levels.back().object) ++levels.back().index;
  }
};

// nlohmann's messages start with its own tag and position; keep the explanation.
std::string parserDetail(const std::string& what) {
  size_t at = what.find("column ");
  if (at != std::string::npos) {
    size_t colon = what.find(": ", at);
    if (colon != std::string::npos) return what.substr(colon + 2);
  }
  size_t tag = what.find("] ");
  return tag == std::string::npos ? what : what.substr(tag + 2);
}

}  // namespace

void Errors::add(const std::string& file, const std::string& object, const std::string& field,
                 const std::string& what) {
  // Counted before the cap is checked, so empty() and the closing tally stay right for errors
  // whose text is dropped: 23 errors give 20 lines and "... and 3 more errors".
  ++total_;
  if (lines_.size() >= kShownErrors) return;
  std::string line = file;
  if (!object.empty()) line += ": " + object;
  if (!field.empty()) line += ": " + field;
  lines_.push_back(line + ": " + what);
}

std::string Errors::text() const {
  std::string out;
  for (auto& l : lines_) out += (out.empty() ? "" : "\n") + l;
  if (total_ > lines_.size()) out += "\n... and " + std::to_string(total_ - lines_.size()) + " more errors";
  return out;
}

// `text` is written only on success and `error` only on failure. An empty file succeeds with empty
// text, because inserting no characters sets the fail bit on `s`, not on `in`.
bool readFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    error = path + ": cannot read the file";
    return false;
  }
  text = s.str();
  return true;
}

std::optional<Json> parseJson(const std::string& text, const std::string& file, Errors& errors) {
  KeyTracker keys;
  // Collected rather than thrown, so one parse names all repeated keys. They are reported only if
  // the text parses to its end; a syntax error later on is reported alone.
  std::vector<std::string> duplicates;
  auto callback = [&](int, nlohmann::json::parse_event_t event, Json& parsed) {
    using E = nlohmann::json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        // The check comes before the push, so 512 open containers pass and the 513th throws. The
        // throw leaves the parser at once; returning false from the callback would only discard
        // the value and parse on.
        if (keys.levels.size() >= kMaxJsonDepth) throw TooDeep{};
        keys.levels.push_back({event == E::object_start, 0, {}, {}});
        break;
      case E::key: {
        KeyTracker::Level& top = keys.levels.back();
        top.key = parsed.get<std::string>();
        if (std::find(top.keys.begin(), top.keys.end(), top.key) != top.keys.end())
          duplicates.push_back("duplicate key \"" + top.key + "\" in " + keys.where());
        else
          top.keys.push_back(top.key);
        break;
      }
      case E::object_end:
      case E::array_end:
        // Pop first: the finished container counts as one element of its parent, not of itself.
        keys.levels.pop_back();
        keys.elementDone();
        break;
      case E::value: keys.elementDone(); break;
    }
    return true;
  };
  try {
    Json doc = Json::parse(text, callback);
    for (auto& d : duplicates) errors.add(file, "", "", d);
    if (!duplicates.empty()) return std::nullopt;
    return doc;
  } catch (const nlohmann::json::parse_error& e) {
    // `byte` is one past the character the parser stopped at.
    size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    errors.add(file + ":" + std::to_string(line) + ":" + std::to_string(column), "", "",
               "malformed JSON: " + parserDetail(e.what()));
  } catch (const nlohmann::json::exception& e) {
    errors.add(file, "", "", "malformed JSON: " + parserDetail(e.what()));
  } catch (const TooDeep&) {
    errors.add(file, "", "", "JSON nests more than " + std::to_string(kMaxJsonDepth) + " deep");
  }
  return std::nullopt;
}

std::string kindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an int";
    case Json::value_t::number_float: return "a float";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "a value of no JSON type";
  }
}

std::string brief(const Json& j) {
  if (j.is_structured()) return kindOf(j);
  // The replace handler keeps dump from throwing on invalid UTF-8, which would turn an error
  // message into an exception. The limit of 40 bytes includes a string's quotes.
  std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.size() <= 40 ? text : kindOf(j);
}

// `out` is assigned only on success; a failure deep inside leaves the caller's value as it was.
std::string plainValue(const Json& j, Value& out, int depth) {
  if (depth > kMaxDepth) return "values nest more than " + std::to_string(kMaxDepth) + " deep";
  switch (j.type()) {
    case Json::value_t::null: out = Value(); return {};
    case Json::value_t::boolean: out = Value(j.get<bool>()); return {};
    case Json::value_t::number_integer: out = Value(j.get<int64_t>()); return {};
    case Json::value_t::number_unsigned: {
      uint64_t u = j.get<uint64_t>();
      // The parser stores non-negative integers as unsigned, so ordinary numbers such as 5 come
      // through here and stay integers. 9223372036854775808 is one above INT64_MAX and becomes a
      // float.
      out = u <= static_cast<uint64_t>(INT64_MAX) ? Value(static_cast<int64_t>(u)) : Value(static_cast<double>(u));
      return {};
    }
    case Json::value_t::number_float: {
      double d = j.get<double>();
      if (!std::isfinite(d)) return "numbers must be finite";
      out = Value(d);
      return {};
    }
    case Json::value_t::string: out = Value(j.get<std::string>()); return {};
    case Json::value_t::array: {
      ValueList list;
      list.reserve(j.size());
      for (size_t i = 0; i < j.size(); ++i) {
        list.emplace_back();
        std::string err = plainValue(j[i], list.back(), depth + 1);
        // Each level puts its own place in front, so a bad number in the second element under key
        // "a" reads "a: [1]: numbers must be finite".
        if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
      }
      out = Value(std::move(list));
      return {};
    }
    case Json::value_t::object: {
      ValueRecord record;
      for (auto it = j.begin(); it != j.end(); ++it) {
        record.emplace_back(it.key(), Value());
        std::string err = plainValue(it.value(), record.back().second, depth + 1);
        if (!err.empty()) return it.key() + ": " + err;
      }
      out = Value(std::move(record));
      return {};
    }
    default: return "not a JSON value";
  }
}

// Reports unknown keys only. Missing keys and wrong value types are left to the caller, and
// reading goes on after a report.
void checkKeys(const Json& obj, std::initializer_list<const char*> allowed, Errors& errors, const std::string& file,
               const std::string& object, const std::string& fieldPrefix) {
  for (auto& [key, value] : obj.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) errors.add(file, object, fieldPrefix, "unknown key \"" + key + "\"");
  }
}

bool validFileName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  // True at the start and right after a '/'. A '/' seen then means an empty part, as in "/a" or
  // "a//b"; a '.' seen then rules out hidden names and "..".
  bool partStart = true;
  for (char c : name) {
    if (c == '/') {
      if (partStart) return false;
      partStart = true;
      continue;
    }
    if (partStart && c == '.') return false;
    partStart = false;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.' || c == ' ';
    if (!ok) return false;
  }
  // Still at the start of a part means the name ended in '/'.
  return !partStart;
}

// "a/b.json" gives "a", "b.json" gives "." and "/b.json" gives "/".
std::string parentDir(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace engine::scene_files
