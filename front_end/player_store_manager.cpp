/*
 * Runs the store around one cursor, arrayIndex, which picks the picture, model, bars, price and
 * ownership key together. BtnController moves the cursor and ShowItem redraws for it, leaving the
 * price of an unowned item in ItemPrice. Buy compares that price with the stored cash and opens
 * one of two dialogs; YNButton then completes or drops the sale. Cash, ownership and the equipped
 * item live in Prefs and are read again when needed, so the component keeps no copy of them.
 */
#include "front_end/player_store_manager.h"

#include <charconv>
#include <limits>

#include "front_end/pref_keys.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

using engine::Prefs;

MS_REGISTER(playerStoreManager, 0);

namespace {

// The main menu of the build order; the store was once written against a menu
// scene called "MainMenu", which the game does not have.
constexpr const char* kBackScene = "02_MainMenu";
constexpr const char* kProceedScene = "LevelSelection";

// Gives null for an index outside the list, so the lists set up beside itemSwipe may be shorter
// than it and callers just skip the gap.
template <class T>
T* at(const std::vector<engine::Handle<T>>& list, int i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get() : nullptr;
}

void show(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

// Without a value for this item the bar keeps what it showed before.
void setBar(const engine::Handle<engine::Slider>& bar, const std::vector<float>& values, int i) {
  if (bar && i >= 0 && static_cast<size_t>(i) < values.size()) bar->setValue(values[static_cast<size_t>(i)]);
}

}  // namespace

bool playerStoreManager::Owned(int i) const { return Prefs::getInt(PrefKeys::BuyItemKey(i)) == 1; }

// Item 0 is marked owned before the first Owned check, so the store opens on an owned item when
// arrayIndex is 0.
void playerStoreManager::start() {
  show(VideoButton, false);
  confirmation = false;
  // Time scale belongs to the engine, not to this scene, so a value left by an earlier scene is
  // put back to normal speed.
  engine().time().timeScale = 1;
  if (totalCashText) totalCashText->text = std::to_string(Prefs::getInt(PrefKeys::Cash));
  Prefs::setInt(PrefKeys::BuyItemKey(0), 1);
  ShowPictureAndBars(arrayIndex);
  if (Owned(arrayIndex)) ShowOwnedButtons(arrayIndex);
  RefreshBrowseButtons();
}

void playerStoreManager::ShowPriceTag(int i, bool on) {
  if (auto* label = at(ItemPrices, i)) label->setEnabled(on);
  if (auto* tag = at(ItemPricesImages, i)) tag->setActive(on);
}

// For owned items only: offers equipping, or shows the item as equipped when EquipeItem already
// holds its index.
void playerStoreManager::ShowOwnedButtons(int i) {
  show(buy_button, false);
  const bool equipped = Prefs::getInt(PrefKeys::EquipeItem) == i;
  show(select_button, !equipped);
  show(selected_button, equipped);
}

// Visits every item rather than just the previous one, so exactly one index is left showing
// whatever was active before.
void playerStoreManager::ShowPictureAndBars(int i) {
  for (int k = 0; k < Items(); ++k) {
    if (auto* picture = at(itemSwipe, k)) picture->setActive(k == i);
    if (auto* model = at(ModelSwipe, k)) model->setActive(k == i);
  }
  setBar(FirstProperty, FirstValues, i);
  setBar(SecondProperty, SecondValues, i);
  setBar(ThirdProperty, ThirdValues, i);
}

// An owned item returns early and leaves ItemPrice alone; for an unowned one the price comes from
// the text of its own label.
void playerStoreManager::ShowItem(int i) {
  ShowPictureAndBars(i);
  if (Owned(i)) {
    ShowPriceTag(i, false);
    ShowOwnedButtons(i);
    return;
  }
  const engine::Text* label = at(ItemPrices, i);
  const std::string text = label ? label->text : "";
  int price = 0;
  // The whole text has to be digits: "2500" gives 2500, while "2,500" stops at the comma and is
  // refused. Empty text and numbers too large for an int are refused as well.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), price);
  if (error != std::errc{} || end != text.data() + text.size() || price < 0) {
    // A price tag that is not a number must not sell the item for nothing.
    engine::Log::warning("playerStoreManager: item " + std::to_string(i) + " has no price: \"" + text + "\"");
    // The largest int keeps the item out of reach of any smaller balance.
    price = std::numeric_limits<int>::max();
  }
  ItemPrice = price;
  ShowPriceTag(i, true);
  show(buy_button, true);
  show(select_button, false);
  show(selected_button, false);
}

void playerStoreManager::RefreshBrowseButtons() {
  show(next_button, arrayIndex != Items() - 1);
  show(prev_button, arrayIndex != 0);
}

// Names are matched exactly, case included; an unknown one only refreshes the arrows.
void playerStoreManager::BtnController(std::string name) {
  if (name == "Next") {
    BtnGunSwipeControl();
    BtnSoundControl();
    // With 5 items, Next at index 3 shows item 4, and the refresh below then hides the next arrow;
    // at index 4 the cursor stays put.
    if (arrayIndex < Items() - 1) ShowItem(++arrayIndex);
  }
  if (name == "Previous") {
    BtnSoundControl();
    BtnGunSwipeControl();
    if (arrayIndex > 0) ShowItem(--arrayIndex);
  }
  if (name == "Buy") {
    BtnSoundControl();
    // Cash equal to the price is enough: 500 buys an item at 500.
    confirmation = Prefs::getInt(PrefKeys::Cash) >= ItemPrice;
    show(confirmation ? ConfirmBuy : NECMessage, true);
  }
  if (name == "Equipe") {
    BtnSoundControl();
    if (Owned(arrayIndex)) {
      Prefs::setInt(PrefKeys::EquipeItem, arrayIndex);
      Prefs::setInt(PrefKeys::CurrentItem, arrayIndex);
    }
    show(buy_button, false);
    show(select_button, false);
    show(selected_button, true);
  }
  if (name == "Back") {
    BtnSoundControl();
    engine().loadScene(kBackScene);
  }
  if (name == "Proceed") {
    BtnSoundControl();
    engine().loadScene(kProceedScene);
  }
  RefreshBrowseButtons();
}

// Yes sells only if Buy found enough cash; either answer closes the dialog.
void playerStoreManager::YNButton(std::string btnName) {
  BtnSoundControl();
  if (btnName == "Yes") {
    if (confirmation) {
      ShowPriceTag(arrayIndex, false);
      Prefs::setInt(PrefKeys::BuyItemKey(arrayIndex), 1);
      // ItemPrice is never negative after ShowItem, so negating it cannot overflow. The new
      // balance is read back from Prefs for the label.
      PrefKeys::AddCash(-ItemPrice);
      if (totalCashText) totalCashText->text = "$ " + std::to_string(Prefs::getInt(PrefKeys::Cash));
      show(buy_button, false);
      show(select_button, true);
      show(selected_button, false);
    }
    show(ConfirmBuy, false);
  }
  if (btnName == "No") show(ConfirmBuy, false);
}

void playerStoreManager::OKButton() {
  BtnSoundControl();
  show(NECMessage, false);
}

void playerStoreManager::BtnSoundControl() {
  if (Prefs::getInt(PrefKeys::Sound) == 1 && BtnClickSound) BtnClickSound->play();
}

// The swipe sound is held for the scene but the browse stays quiet.
void playerStoreManager::BtnGunSwipeControl() { Prefs::getInt(PrefKeys::Sound); }
