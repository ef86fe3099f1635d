/*
 * Declares a store whose content is a group of parallel lists, all indexed by item. itemSwipe sets
 * the number of items, and the same index builds the ownership key and is stored as the equipped
 * item. The public handlers take button names or plain clicks, while the private helpers redraw
 * the parts of the screen that depend on the current item.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

// The item store: rider kits browsed one at a time, each with a picture, a model
// and three property bars; buy one with "Cash" after a confirmation, equip an
// owned one. Ownership is the vehicle screen's: "BuyItem_" + index.
class playerStoreManager : public engine::Component {
 public:
  // Its length is the item count used for browsing, so an item without an entry here cannot be
  // reached by the arrows.
  std::vector<engine::Handle<engine::GameObject>> itemSwipe;
  // Matched to itemSwipe by index; entries past the end of itemSwipe are not touched.
  std::vector<engine::Handle<engine::GameObject>> ModelSwipe;
  engine::Handle<engine::GameObject> VideoButton;
  engine::Handle<engine::GameObject> buy_button;
  engine::Handle<engine::GameObject> select_button;
  engine::Handle<engine::GameObject> selected_button;
  // Shown by Buy when the cash falls short, and closed by OKButton.
  engine::Handle<engine::GameObject> NECMessage;
  // Shown by Buy when the cash is enough, and closed by either answer in YNButton.
  engine::Handle<engine::GameObject> ConfirmBuy;
  // The item on show. Browsing keeps it between 0 and Items() - 1; a starting value set through
  // reflection is used as it is.
  int arrayIndex = 0;
  engine::Handle<engine::Slider> FirstProperty;
  engine::Handle<engine::Slider> SecondProperty;
  engine::Handle<engine::Slider> ThirdProperty;
  // One value per item for FirstProperty, handed to the slider unscaled, so it has to suit that
  // slider's range. The other two lists work the same way.
  std::vector<float> FirstValues;
  std::vector<float> SecondValues;
  std::vector<float> ThirdValues;
  // These labels are the price data as well as its display: ShowItem parses their text, so
  // currency signs or separators make a price unreadable.
  std::vector<engine::Handle<engine::Text>> ItemPrices;
  std::vector<engine::Handle<engine::GameObject>> ItemPricesImages;
  engine::Handle<engine::GameObject> next_button;
  engine::Handle<engine::GameObject> prev_button;
  engine::Handle<engine::Text> totalCashText;
  // The price of the unowned item shown last, rewritten by ShowItem; Buy compares it with the cash
  // and Yes deducts it.
  int ItemPrice = 0;
  // Carries the result of Buy's cash check over to YNButton, which runs in a later call.
  bool confirmation = false;
  engine::Handle<engine::AudioSource> BtnClickSound;
  engine::Handle<engine::AudioSource> GunSwipeSound;
  bool isAd = false;

  // Accepts "Next", "Previous", "Buy", "Equipe", "Back" and "Proceed", so a button's bound text
  // has to match one of these to the letter.
  void BtnController(std::string name);
  void YNButton(std::string btnName);
  void OKButton();
  void BtnSoundControl();
  void BtnGunSwipeControl();

  void start() override;

  // Public members are registered by name; the private helpers below stay out of reach of
  // bindings.
  static void reflect(engine::TypeBuilder<playerStoreManager>& r) {
    r.field("itemSwipe", &playerStoreManager::itemSwipe)
        .field("ModelSwipe", &playerStoreManager::ModelSwipe)
        .field("VideoButton", &playerStoreManager::VideoButton)
        .field("buy_button", &playerStoreManager::buy_button)
        .field("select_button", &playerStoreManager::select_button)
        .field("selected_button", &playerStoreManager::selected_button)
        .field("NECMessage", &playerStoreManager::NECMessage)
        .field("ConfirmBuy", &playerStoreManager::ConfirmBuy)
        .field("arrayIndex", &playerStoreManager::arrayIndex)
        .field("FirstProperty", &playerStoreManager::FirstProperty)
        .field("SecondProperty", &playerStoreManager::SecondProperty)
        .field("ThirdProperty", &playerStoreManager::ThirdProperty)
        .field("FirstValues", &playerStoreManager::FirstValues)
        .field("SecondValues", &playerStoreManager::SecondValues)
        .field("ThirdValues", &playerStoreManager::ThirdValues)
        .field("ItemPrices", &playerStoreManager::ItemPrices)
        .field("ItemPricesImages", &playerStoreManager::ItemPricesImages)
        .field("next_button", &playerStoreManager::next_button)
        .field("prev_button", &playerStoreManager::prev_button)
        .field("totalCashText", &playerStoreManager::totalCashText)
        .field("ItemPrice", &playerStoreManager::ItemPrice)
        .field("confirmation", &playerStoreManager::confirmation)
        .field("BtnClickSound", &playerStoreManager::BtnClickSound)
        .field("GunSwipeSound", &playerStoreManager::GunSwipeSound)
        .field("isAd", &playerStoreManager::isAd)
        .op("BtnController", &playerStoreManager::BtnController)
        .op("YNButton", &playerStoreManager::YNButton)
        .op("OKButton", &playerStoreManager::OKButton)
        .op("BtnSoundControl", &playerStoreManager::BtnSoundControl)
        .op("BtnGunSwipeControl", &playerStoreManager::BtnGunSwipeControl);
  }

 private:
  int Items() const { return static_cast<int>(itemSwipe.size()); }
  bool Owned(int i) const;
  // Leaves prices and buttons alone, which lets start() use it without parsing a price.
  void ShowPictureAndBars(int i);
  void ShowItem(int i);
  void ShowOwnedButtons(int i);
  void ShowPriceTag(int i, bool on);
  // Hides the arrow that would lead past either end; with a single item both are hidden.
  void RefreshBrowseButtons();
};
