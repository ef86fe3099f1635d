/*
 * Fills the medal strip on the level cards once, when the screen starts. It walks the card
 * containers by mode, takes the level number from the card's name, and reads the best time and
 * medal stored for that pair. The time decides whether the strip shows at all; the medal only sets
 * its wording and colour.
 */
#include "front_end/level_medals.h"

#include <cstdlib>
#include <string>

#include "platform/prefs/prefs.h"
#include "platform/ui/text.h"
#include "front_end/medals.h"

MS_REGISTER(LevelMedals, 0);

namespace {

engine::Color ColourOf(Medals::Medal medal) {
  switch (medal) {
    case Medals::Gold: return {1, 0.82f, 0.2f, 1};
    case Medals::Silver: return {0.86f, 0.89f, 0.93f, 1};
    case Medals::Bronze: return {0.85f, 0.55f, 0.3f, 1};
    case Medals::None: break;
  }
  return {1, 1, 1, 1};
}

}  // namespace

void LevelMedals::start() {
  for (size_t mode = 0; mode < Modes.size(); ++mode) {
    const engine::GameObject* cards = Modes[mode].get();
    if (!cards) continue;
    for (const auto& card : cards->children()) {
      // rfind at position 0 tests for a leading "Level"; other children are skipped.
      if (card->name.rfind("Level", 0) != 0) continue;
      engine::GameObject* badge = card->find("Medal");
      engine::GameObject* label = badge ? badge->find("Label") : nullptr;
      auto* text = label ? label->getComponent<engine::Text>() : nullptr;
      if (!text) continue;
      // Skips the five letters of "Level", so "Level12" gives 12.
      const int level = std::atoi(card->name.c_str() + 5);
      const int m = static_cast<int>(mode);
      const float best = engine::Prefs::getFloat(Medals::BestTimeKey(m, level), 0);
      // A hand-edited store may hold anything here: no medal then, just the time.
      const int stored = engine::Prefs::getInt(Medals::MedalKey(m, level), 0);
      const auto medal = static_cast<Medals::Medal>(stored >= Medals::None && stored <= Medals::Gold ? stored : 0);
      badge->setActive(best > 0);
      if (best <= 0) continue;
      const std::string name = Medals::Name(medal);
      // Without a medal name the time stands alone, with no leading spaces.
      text->text = (name.empty() ? "" : name + "  ") + Medals::Clock(best);
      text->color = ColourOf(medal);
    }
  }
}
