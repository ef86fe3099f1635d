/*
 * Describes the two DejaVu faces by name and file path and adds them to an asset database, without
 * opening the font files.
 */
#include "platform/ui/font.h"

namespace engine {

namespace {
constexpr const char* kRegularName = "DejaVuSans";
constexpr const char* kBoldName = "DejaVuSans-Bold";
constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}  // namespace

// Each call makes a new Font, separate from the one addBuiltins registers.
std::shared_ptr<Font> Font::builtin(bool bold) {
  auto f = std::make_shared<Font>();
  f->name = bold ? kBoldName : kRegularName;
  f->path = bold ? kBoldPath : kRegularPath;
  return f;
}

void Font::addBuiltins(AssetDb& db) {
  for (bool bold : {false, true}) {
    auto f = builtin(bold);
    db.add<Font>(f->name, f);
  }
}

}  // namespace engine
