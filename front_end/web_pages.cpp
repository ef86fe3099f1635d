/*
 * Opens the store and privacy pages through the Application service. The store address is a
 * build-time prefix followed directly by the app's identifier.
 */
#include "front_end/web_pages.h"

#include <string>

#include "platform/app/application.h"

namespace WebPages {

void OpenStorePage(engine::Engine& game) {
  auto& app = game.service<engine::Application>();
  app.openUrl(std::string(MS_STORE_URL_PREFIX) + app.identifier());
}

void OpenMenuPrivacyPolicy(engine::Engine& game) { game.service<engine::Application>().openUrl(MS_MENU_PRIVACY_URL); }

void OpenConsentPrivacyPolicy(engine::Engine& game) {
  game.service<engine::Application>().openUrl(MS_CONSENT_PRIVACY_URL);
}

}  // namespace WebPages
