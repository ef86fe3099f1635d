/*
 * Turns a recorded ride into lines of text and back, and keeps that text in files. The writer puts
 * out its sections in a fixed order and the reader asks for them in the same order, so a change to
 * one side needs the same change on the other. Equal neighbouring frames and controls are folded
 * into runs, and a last line carries a checksum of all the text before it. Reading tests the
 * version first, then the checksum, and only then parses the values, with limits on counts before
 * memory is filled. Failures come back as false with the reason in `why`.
 */
#include "replays/ride.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

constexpr const char* kMagic = "motostunt-ride";
// Bounds of a file a player could have ridden: hours of frames, a few hundred keys.
constexpr int64_t kMaxCount = 20'000'000;
constexpr size_t kMaxPrefs = 10'000;


// Shortest text that reads back as the very same number.
template <class T>
std::string num(T v) {
  // to_chars takes no notice of the locale, so the decimal sign is a point on every machine, as
  // from_chars expects. The buffer is ample for a float or double in shortest form.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

// Padded with zeros to 16 digits, since parseHex accepts no other length: 255 becomes
// 00000000000000ff. The 17th byte is for the terminator.
std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// A space would split the key into two words and a line break would end its line, so such keys
// cannot be stored in this format. The bytes are taken as unsigned so that those of UTF-8 text,
// 0x80 and up, are not mistaken for control characters.
bool validKey(const std::string& key) {
  if (key.empty()) return false;
  for (unsigned char c : key)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

// Reads the file a line and a word at a time, remembering where it failed.
class Reader {
 public:
  // Keeps a view and no copy: the text must outlive the reader.
  explicit Reader(std::string_view text) : text_(text) {}

  // Moves to the next line and splits it at spaces; several spaces count as one, and an empty line
  // succeeds with no words. For "mode 3\nlevel 1\n" the first call stops at 6, yields "mode" and
  // "3", and leaves pos_ at 7. False means the text is used up, and then the words of the previous
  // line remain.
  bool line() {
    if (pos_ >= text_.size()) return false;
    const size_t end = text_.find('\n', pos_);
    const size_t stop = end == std::string_view::npos ? text_.size() : end;
    words_.clear();
    std::string_view l = text_.substr(pos_, stop - pos_);
    pos_ = stop + 1;
    ++number_;
    size_t i = 0;
    while (i < l.size()) {
      while (i < l.size() && l[i] == ' ') ++i;
      const size_t from = i;
      while (i < l.size() && l[i] != ' ') ++i;
      if (i > from) words_.emplace_back(l.substr(from, i - from));
    }
    return true;
  }
  // The offset where the next line begins; readRide uses it to see that the poses end right at the
  // check line.
  size_t at() const { return pos_; }
  int number() const { return number_; }
  // The reference shows the current line only: the next call of line() replaces the words behind
  // it.
  const std::vector<std::string>& words() const { return words_; }

  // The next line, which must start with `key` and hold `count` words after it.
  bool expect(const std::string& key, size_t count, std::string& why) {
    if (!line() || words_.empty() || words_[0] != key || words_.size() != count + 1) {
      why = "line " + std::to_string(number_) + ": expected \"" + key + "\" with " + std::to_string(count) +
            " value" + (count == 1 ? "" : "s");
      return false;
    }
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int number_ = 0;
  std::vector<std::string> words_;
};

// The number must fill the whole word, so "12x" fails, as does a value too large for T. For
// floating types "nan" and "inf" do parse, which is why range tests further down are written to
// reject NaN.
template <class T>
bool parse(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Exactly 16 digits, without a 0x prefix, as hex() writes them.
bool parseHex(const std::string& s, uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return s.size() == 16 && ec == std::errc() && p == s.data() + s.size();
}

template <class T>
bool field(Reader& r, const std::string& key, T& out, std::string& why) {
  if (!r.expect(key, 1, why)) return false;
  if (!parse(r.words()[1], out)) {
    why = "line " + std::to_string(r.number()) + ": \"" + r.words()[1] + "\" is not a valid " + key;
    return false;
  }
  return true;
}

// The bound is tested here, before a caller reserves memory or loops on the number.
bool count(Reader& r, const std::string& key, int64_t& n, std::string& why) {
  if (!field(r, key, n, why)) return false;
  if (n < 0 || n > kMaxCount) {
    why = "line " + std::to_string(r.number()) + ": " + std::to_string(n) + " " + key + " is out of range";
    return false;
  }
  return true;
}

// Returns false so that a caller can set the reason and leave in one statement.
bool bad(const Reader& r, std::string& why, const std::string& what) {
  why = "line " + std::to_string(r.number()) + ": " + what;
  return false;
}

}  // namespace

// FNV-1a: enough to tell a damaged file from a good one, not a defence against forgery.
uint64_t rideChecksum(std::string_view text) {
  // The checks and pose digests in saved files depend on these constants and on the order of the
  // two steps below; changing either makes those files unreadable.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The poses' floats in their order x, y, z, qx, qy, qz, qw, hashed where they lie.
static_assert(sizeof(Ride::Pose) == 7 * sizeof(float));

// Works on the raw bytes, so a difference in the last bit of one float counts. Poses read from a
// file still match because num() writes numbers that read back exactly.
uint64_t Ride::posesDigest() const {
  if (poses.empty()) return poseDigest;
  return rideChecksum({reinterpret_cast<const char*>(poses.data()), poses.size() * sizeof(Pose)});
}

// Both marks count physics steps from the load: a race starting at step 150 and finishing at 1650
// with a step of 0.02 took 1500 * 0.02 = 30 seconds. A mark still at -1 gives 0.
double Ride::time() const { return finished && finish >= raceStart && raceStart >= 0 ? (finish - raceStart) * fixedStep : 0; }

double Ride::splitTime(size_t i) const {
  return i < splits.size() && raceStart >= 0 ? (splits[i] - raceStart) * fixedStep : 0;
}

// The level is padded to two digits, so names sort in level order up to 99; a level of 100 simply
// gets three.
std::string rideStem(int mode, int level) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "m%d_l%02d", mode, level);
  return buf;
}

std::string writeRide(const Ride& ride) {
  std::ostringstream o;
  o << kMagic << ' ' << Ride::kVersion << '\n';
  o << "mode " << ride.mode << "\nlevel " << ride.level << "\nbike " << ride.bike << "\nenv " << ride.env << '\n';
  o << "step " << num(ride.fixedStep) << '\n';
  o << "random";
  for (uint64_t s : ride.random) o << ' ' << hex(s);
  o << "\naccumulator " << num(ride.physicsAccumulator) << '\n';
  // Counted beforehand with the same test as the loop below, because the reader expects exactly as
  // many lines as this number says.
  size_t prefs = 0;
  for (const auto& e : ride.prefs) prefs += validKey(e.key);
  o << "prefs " << prefs << '\n';
  for (const auto& e : ride.prefs)
    if (validKey(e.key)) o << e.key << (e.isFloat ? " float " + num(e.f) : " int " + std::to_string(e.i)) << '\n';

  // Runs of equal frames and equal controls: a steady ride is a handful of lines.
  size_t runs = 0;
  // The number of runs stands in front of the runs but is known only after them, so they are
  // gathered here first. Five equal frames and a different one give "frames 6 2", then a line
  // starting with 5 and a line starting with 1.
  std::ostringstream body;
  for (size_t i = 0; i < ride.frames.size();) {
    size_t j = i;
    while (j < ride.frames.size() && ride.frames[j] == ride.frames[i]) ++j;
    body << (j - i) << ' ' << num(ride.frames[i].realDt) << ' ' << num(ride.frames[i].timeScale) << '\n';
    ++runs;
    i = j;
  }
  o << "frames " << ride.frames.size() << ' ' << runs << '\n' << body.str();
  runs = 0;
  body.str("");
  for (size_t i = 0; i < ride.controls.size();) {
    size_t j = i;
    while (j < ride.controls.size() && ride.controls[j] == ride.controls[i]) ++j;
    const auto& c = ride.controls[i];
    body << (j - i) << ' ' << num(c.throttle) << ' ' << num(c.brake) << ' ' << num(c.lean) << '\n';
    ++runs;
    i = j;
  }
  o << "controls " << ride.controls.size() << ' ' << runs << '\n' << body.str();
  o << "resets " << ride.resets.size();
  for (int64_t f : ride.resets) o << ' ' << f;
  o << "\nresult " << (ride.finished ? "finished" : "unfinished") << " race " << ride.raceStart << " finish "
    << ride.finish << " hearts " << ride.hearts << " coins " << ride.coins << '\n';
  o << "splits " << ride.splits.size();
  for (int64_t s : ride.splits) o << ' ' << s;
  // Written even when there are no poses, so a ride stripped of them keeps the digest of what they
  // were.
  o << "\nposedigest " << hex(ride.posesDigest());
  o << "\nposes " << ride.poses.size() << '\n';
  for (const auto& p : ride.poses)
    o << num(p.x) << ' ' << num(p.y) << ' ' << num(p.z) << ' ' << num(p.qx) << ' ' << num(p.qy) << ' ' << num(p.qz)
      << ' ' << num(p.qw) << '\n';
  // Moved out, not copied: the poses of a long ride make a large text.
  std::string text = std::move(o).str();
  // The checksum is taken before the line is appended, so it does not cover itself. The text ends
  // in a line break at this point, which readRide requires in front of "check ".
  text += "check " + hex(rideChecksum(text)) + '\n';
  return text;
}

// Fills `out` as it goes, so after a false return it holds whatever was read up to the failure and
// is no usable ride.
bool readRide(const std::string& text, Ride& out, std::string& why) {
  out = Ride{};
  Reader r(text);
  if (!r.line() || r.words().size() != 2 || r.words()[0] != kMagic) {
    why = "not a ride recording";
    return false;
  }
  int version = 0;
  // Tested ahead of the checksum, so that a file of another format version is reported as such and
  // not as damaged.
  if (!parse(r.words()[1], version) || version != Ride::kVersion) {
    why = "a ride recording of format version " + r.words()[1] + "; this game reads version " +
          std::to_string(Ride::kVersion);
    return false;
  }
  // The check line covers every byte before it: a damaged file stops here.
  const size_t check = text.rfind("check ");
  // The last "check " in the text counts, and it must open a line; the same letters inside another
  // line do not pass.
  if (check == std::string::npos || (check > 0 && text[check - 1] != '\n')) {
    why = "damaged: the check line is missing";
    return false;
  }
  uint64_t stored = 0;
  std::string tail = text.substr(check + 6);
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
  if (!parseHex(tail, stored) || stored != rideChecksum(std::string_view(text).substr(0, check))) {
    why = "damaged: its check does not match its contents";
    return false;
  }

  if (!field(r, "mode", out.mode, why) || !field(r, "level", out.level, why) || !field(r, "bike", out.bike, why) ||
      !field(r, "env", out.env, why) || !field(r, "step", out.fixedStep, why))
    return false;
  // Written as a negated range because NaN fails every comparison: a step of "nan" is rejected
  // here, while tests for `<= 0` or `> 1` would let it through.
  if (!(out.fixedStep > 0 && out.fixedStep <= 1) || out.level < 1 || out.mode < 0) return bad(r, why, "values out of range");
  if (!r.expect("random", 4, why)) return false;
  for (size_t i = 0; i < 4; ++i)
    if (!parseHex(r.words()[i + 1], out.random[i])) return bad(r, why, "a bad random state");
  if (!field(r, "accumulator", out.physicsAccumulator, why)) return false;
  // The accumulator is the part of a step left over, so it must be smaller than one step.
  if (!(out.physicsAccumulator >= 0 && out.physicsAccumulator < out.fixedStep))
    return bad(r, why, "the accumulator is out of range");

  int64_t n = 0;
  if (!count(r, "prefs", n, why)) return false;
  if (static_cast<size_t>(n) > kMaxPrefs) return bad(r, why, "too many stored keys");
  for (int64_t i = 0; i < n; ++i) {
    if (!r.line() || r.words().size() != 3) return bad(r, why, "expected a stored key: NAME int|float VALUE");
    engine::PrefStore::Entry e{r.words()[0]};
    const std::string& kind = r.words()[1];
    bool ok = false;
    if (kind == "int") {
      ok = parse(r.words()[2], e.i);
    } else if (kind == "float") {
      e.isFloat = true;
      ok = parse(r.words()[2], e.f);
    }
    if (!ok) return bad(r, why, "a bad stored key");
    out.prefs.push_back(std::move(e));
  }

  // A run-length list: "NAME TOTAL RUNS", then RUNS lines that add up to TOTAL.
  const auto runs = [&](const std::string& key, size_t width, auto&& add) {
    if (!r.expect(key, 2, why)) return false;
    int64_t total = 0, lines = 0;
    // A run covers at least one entry, so there can be no more runs than entries.
    if (!parse(r.words()[1], total) || !parse(r.words()[2], lines) || total < 0 || lines < 0 || total > kMaxCount ||
        lines > total)
      return bad(r, why, "a bad " + key + " count");
    int64_t seen = 0;
    for (int64_t i = 0; i < lines; ++i) {
      int64_t times = 0;
      // Checked before the entries are added: with a total of 6 and 5 seen, only a run of 1 still
      // fits. This keeps a short line from growing the vector past kMaxCount.
      if (!r.line() || r.words().size() != width + 1 || !parse(r.words()[0], times) || times < 1 || times > total - seen)
        return bad(r, why, "a bad run of " + key);
      if (!add(times)) return bad(r, why, "a bad value in " + key);
      seen += times;
    }
    if (seen != total) return bad(r, why, key + " do not add up");
    return true;
  };
  if (!runs("frames", 2, [&](int64_t times) {
        Ride::Frame f;
        if (!parse(r.words()[1], f.realDt) || !parse(r.words()[2], f.timeScale) || !(f.realDt >= 0 && f.realDt <= 10) ||
            !(f.timeScale >= 0 && f.timeScale <= 100))
          return false;
        out.frames.insert(out.frames.end(), static_cast<size_t>(times), f);
        return true;
      }))
    return false;
  if (!runs("controls", 3, [&](int64_t times) {
        engine::ControlSample c;
        if (!parse(r.words()[1], c.throttle) || !parse(r.words()[2], c.brake) || !parse(r.words()[3], c.lean))
          return false;
        out.controls.insert(out.controls.end(), static_cast<size_t>(times), c);
        return true;
      }))
    return false;

  const auto list = [&](const std::string& key, std::vector<int64_t>& into) {
    if (!r.line() || r.words().empty() || r.words()[0] != key) return bad(r, why, "expected \"" + key + "\"");
    int64_t k = 0;
    // The size test comes first, since the subtraction is unsigned and would wrap on a line with
    // fewer than two words. "resets 2 10 57" has four words, and 4 - 2 matches the stated 2.
    if (r.words().size() < 2 || !parse(r.words()[1], k) || k < 0 || static_cast<size_t>(k) != r.words().size() - 2)
      return bad(r, why, "a bad " + key + " list");
    for (int64_t i = 0; i < k; ++i) {
      int64_t v = 0;
      if (!parse(r.words()[static_cast<size_t>(i) + 2], v) || v < 0) return bad(r, why, "a bad " + key + " list");
      into.push_back(v);
    }
    return true;
  };
  if (!list("resets", out.resets)) return false;
  if (!r.expect("result", 9, why)) return false;
  // Refers to the reader's current words, so it must not be used once the splits line below has
  // been read.
  const auto& w = r.words();
  if ((w[1] != "finished" && w[1] != "unfinished") || w[2] != "race" || w[4] != "finish" || w[6] != "hearts" ||
      w[8] != "coins" || !parse(w[3], out.raceStart) || !parse(w[5], out.finish) || !parse(w[7], out.hearts) ||
      !parse(w[9], out.coins))
    return bad(r, why, "a bad result");
  out.finished = w[1] == "finished";
  if (!list("splits", out.splits)) return false;
  if (!r.expect("posedigest", 1, why)) return false;
  if (!parseHex(r.words()[1], out.poseDigest)) return bad(r, why, "a bad pose digest");
  if (!count(r, "poses", n, why)) return false;
  out.poses.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    Ride::Pose p;
    if (!r.line() || r.words().size() != 7) return bad(r, why, "a bad pose");
    float* v[7] = {&p.x, &p.y, &p.z, &p.qx, &p.qy, &p.qz, &p.qw};
    for (size_t k = 0; k < 7; ++k)
      if (!parse(r.words()[k], *v[k])) return bad(r, why, "a bad pose");
    out.poses.push_back(p);
  }
  // The checksum says nothing about layout: lines added after the poses and covered by it would
  // otherwise be skipped unseen.
  if (r.at() != check) return bad(r, why, "unexpected lines before the check");
  // Without poses there is nothing to compare, and the digest is taken as it stands.
  if (!out.poses.empty() && out.posesDigest() != out.poseDigest) return bad(r, why, "the poses do not match their digest");
  return true;
}

bool saveRide(const std::string& file, const Ride& ride, std::string& why) {
  return saveRideText(file, writeRide(ride), why);
}

bool saveRideText(const std::string& file, const std::string& text, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A failure here is not reported on its own; opening the temporary file then fails and gives the
  // reason. A bare file name has an empty parent and needs no directory.
  fs::create_directories(fs::path(file).parent_path(), ec);
  // Next to the target, so that the rename stays within one file system.
  const std::string temp = file + ".part";
  {
    // Binary, because translated line breaks would change the bytes the checksum covers. The
    // enclosing block closes the file before it is renamed, which Windows needs.
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    o << text;
    // Pushes buffered text out now, so that a full disk shows in the test below.
    o.flush();
    if (!o) {
      why = "cannot write " + temp;
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    // The message is taken before the removal, which overwrites ec.
    why = "cannot replace " + file + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool loadRide(const std::string& file, Ride& out, std::string& why) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) {
    why = "cannot open " + file;
    return false;
  }
  // Tested on the size alone, before the whole file is pulled into memory.
  if (size > 512u * 1024 * 1024) {
    why = file + " is too large to be a ride";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves the stream failed without its end being reached, and is
  // caught here.
  if (!in && !in.eof()) {
    why = "cannot read " + file;
    return false;
  }
  if (!readRide(text, out, why)) {
    why = file + ": " + why;
    return false;
  }
  return true;
}
