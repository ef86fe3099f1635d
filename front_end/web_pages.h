#pragma once
#include "platform/core/engine.h"

// The game's web pages, build settings: its page in the app store and the two
// privacy policy pages (the menu's and the consent panel's).
namespace WebPages {

void OpenStorePage(engine::Engine& game);
void OpenMenuPrivacyPolicy(engine::Engine& game);
void OpenConsentPrivacyPolicy(engine::Engine& game);

}  // namespace WebPages
