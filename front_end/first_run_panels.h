#pragma once
#include "platform/core/engine.h"

class Experience;

// On a first launch the ads consent screen, the privacy panel and the consent
// panel each wait for the one before to close, so they never stack.
namespace FirstRunPanels {

bool AdsConsentOpen(const engine::Engine& game);
// The ads consent screen or the main menu's privacy panel.
bool PrivacyQuestionOpen(const engine::Engine& game);
// The consent panel on screen, if one is.
Experience* OpenConsentPanel(const engine::Engine& game);

}  // namespace FirstRunPanels
