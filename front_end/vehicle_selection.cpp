/*
 * Drives the vehicle screen. Button handlers move one index through the bikes, and the price, buy
 * and select controls are redrawn from the ownership flags and cash kept in Prefs. Spending takes
 * two steps: Buy checks the cash and opens a dialog, Yes takes the money and records ownership.
 * Rewarded videos end in callbacks that hold a handle to this screen and lead to AdReward. The
 * small helpers at the top skip references that the scene leaves unset.
 */
#include "front_end/vehicle_selection.h"

#include <algorithm>
#include <string>

#include "ads/mob_ads_network.h"
#include "front_end/loading.h"
#include "front_end/sounds_manager.h"
#include "front_end/pref_keys.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

using engine::Prefs;

MS_REGISTER(VehicleSelection, 0);

namespace {

constexpr float kLoadingWait = 5;

void playSound(SoundsLocation sound) {
  if (SoundsManager::instance) SoundsManager::instance->Play_Sound(sound);
}

void show(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

void setText(const engine::Handle<engine::Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

void setInteractable(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go)
    if (auto* button = go->getComponent<engine::Button>()) button->interactable = on;
}

}  // namespace

bool VehicleSelection::Owned(int index) const { return Prefs::getInt(PrefKeys::BuyItemKey(index)) == 1; }

// A scene that counts more vehicles than it rates has nothing to sell or rate
// past the end of its list: no price, no purchase, no bars to move.
const SelectedModelCharacteristics* VehicleSelection::ShownModel() const {
  // The size itself is already out of range: with 4 rated models, index 3 returns one and index 4
  // returns null.
  if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) >= ModelSpecs.size()) return nullptr;
  // The pointer refers into ModelSpecs, so it must not be kept across a change to that list.
  return &ModelSpecs[static_cast<size_t>(arrayIndex)];
}

// Reads the stored cash afresh, so callers change Prefs first. With 1500 stored the label reads
// "1500" on entry and "$ 1500" after a purchase or reward.
void VehicleSelection::ShowCash(bool withSign) {
  const std::string cash = std::to_string(Prefs::getInt(PrefKeys::Cash));
  setText(totalCashText, withSign ? "$ " + cash : cash);
}

void VehicleSelection::start() {
  instance = this;
  // The callbacks capture a handle, not a bare pointer, and test it before calling, since an ad
  // can end after this screen has gone.
  engine::Handle<VehicleSelection> self(this);
  // While this screen is loaded the ad manager's fallback pays its rewards here.
  MobAdsNetwork::rewardedScreen = {engine::Handle<engine::Component>(this),
                                   [self] {
                                     if (self) self->RewardSuccessfull();
                                   },
                                   [self] {
                                     if (self) self->RewardFailed();
                                   }};
  ShowCash(false);
  engine().time().timeScale = 1;
  // Granted before the ownership check below, so a screen that opens on vehicle 0 already offers
  // it for selection.
  Prefs::setInt(PrefKeys::BuyItemKey(0), 1);
  if (Play) Play->gameObject()->setActive(false);
  if (Owned(arrayIndex)) {
    show(buyButton, false);
    show(selectButton, true);
  }
  NextPreviousBtns();
  show(PriceContainer, false);
}

void VehicleSelection::update() {
  // One press goes back one screen: a key still held after the load must not
  // go on asking for the scene before.
  if (engine().service<engine::Input>().getKeyDown(engine::KeyCode::Escape)) Back_Scene();
  const SelectedModelCharacteristics* model = ShownModel();
  if (!model) return;
  // Capped at 1: a larger step would carry the bars past their target.
  const float t = std::min(1.0f, static_cast<float>(engine().time().deltaTime));
  const float ratings[] = {model->Speed, model->Brakes, model->RoadGrip};
  // Each bar covers the fraction t of its remaining gap. With a rating of 80, a fill of 0.5 and t
  // of 0.1, it moves by (0.8 - 0.5) * 0.1 to 0.53. Sliders after the third have no rating and stay
  // still.
  for (size_t i = 0; i < specsSlider.size() && i < 3; ++i)
    if (engine::Image* bar = specsSlider[i].get()) bar->fillAmount += (ratings[i] / 100 - bar->fillAmount) * t;
}

void VehicleSelection::NextPreviousBtns() {
  // Greys out the button that has nowhere to go: with 5 items, next is disabled at index 4 and
  // previous at index 0.
  setInteractable(nextButton, arrayIndex != Items - 1);
  setInteractable(previousButton, arrayIndex != 0);
}

void VehicleSelection::ShowVehicle() {
  // Hiding the whole list first means the previous bike needs no tracking. An index beyond Bikes
  // then shows none.
  for (auto& bike : Bikes) show(bike, false);
  if (arrayIndex >= 0 && static_cast<size_t>(arrayIndex) < Bikes.size()) show(Bikes[static_cast<size_t>(arrayIndex)], true);
  if (Owned(arrayIndex)) {
    setText(PriceText, "");
    show(PriceContainer, false);
    show(buyButton, false);
    show(selectButton, true);
    return;
  }
  const SelectedModelCharacteristics* model = ShownModel();
  // An unowned vehicle without specs gets neither price nor buy button, so Buy is not offered
  // where ShownModel is null.
  show(PriceContainer, model != nullptr);
  setText(PriceText, model ? std::to_string(model->Price) : "");
  show(buyButton, model != nullptr);
  show(selectButton, false);
}

void VehicleSelection::Next() {
  // Browsing stops at the ends instead of wrapping round.
  if (arrayIndex < Items - 1) {
    ++arrayIndex;
    ShowVehicle();
  }
  NextPreviousBtns();
  playSound(SoundsLocation::N_P_BtnSoun);
}

void VehicleSelection::Previous() {
  if (arrayIndex > 0) {
    --arrayIndex;
    ShowVehicle();
    if (!Owned(arrayIndex) && Play) Play->gameObject()->setActive(false);
  }
  NextPreviousBtns();
  playSound(SoundsLocation::N_P_BtnSoun);
}

void VehicleSelection::Buy() {
  const SelectedModelCharacteristics* model = ShownModel();
  playSound(SoundsLocation::ButtonSound);
  if (!model) return;
  // Takes no money yet. Cash equal to the price is enough: 500 against a price of 500 opens
  // ConfirmBuy.
  show(Prefs::getInt(PrefKeys::Cash) >= model->Price ? ConfirmBuy : NECMessage, true);
  // The hud stays hidden until Yes, No or OKButton closes the dialog and brings it back.
  show(hud, false);
}

// Completes the purchase. Buy has made the cash test and it is not repeated here, so this must be
// reached through the dialog Buy opens.
void VehicleSelection::Yes() {
  const SelectedModelCharacteristics* model = ShownModel();
  if (!model) {
    No();
    return;
  }
  setText(PriceText, "");
  show(PriceContainer, false);
  // A price of 500 is added as -500. This comes before ShowCash, which reads the stored total.
  PrefKeys::AddCash(-model->Price);
  ShowCash(true);
  Prefs::setInt(PrefKeys::BuyItemKey(arrayIndex), 1);
  // A second flag under the bare index, such as "2" for vehicle 2. Owned does not read it.
  Prefs::setInt(std::to_string(arrayIndex), 1);
  show(buyButton, false);
  show(selectButton, true);
  show(ConfirmBuy, false);
  show(hud, true);
  playSound(SoundsLocation::ButtonSound);
}

void VehicleSelection::No() {
  show(hud, true);
  show(ConfirmBuy, false);
  playSound(SoundsLocation::ButtonSound);
}

void VehicleSelection::OKButton() {
  show(NECMessage, false);
  show(hud, true);
  playSound(SoundsLocation::ButtonSound);
}

void VehicleSelection::Select() {
  if (Owned(arrayIndex)) Prefs::setInt(PrefKeys::EquipedItem, arrayIndex);
  if (const SelectedModelCharacteristics* model = ShownModel()) Prefs::setFloat(PrefKeys::Speed, model->Speed);
  Next_Scene();
  playSound(SoundsLocation::PlayBtnSoun);
}

void VehicleSelection::Next_Scene() {
  const int next = engine().activeSceneIndex() + 1;
  // 1 loads directly and 0 goes through the loading panel. Other values load nothing.
  if (UseLoading == 1) {
    engine().loadScene(next);
  } else if (UseLoading == 0) {
    // A scene set up for the loading panel without one still moves on.
    if (Loading::instance) Loading::instance->LoadingScreen(next, kLoadingWait);
    else engine().loadScene(next);
  }
  playSound(SoundsLocation::ButtonSound);
}

void VehicleSelection::Back_Scene() {
  playSound(SoundsLocation::ButtonSound);
  const int previous = engine().activeSceneIndex() - 1;
  // From scene 0 the previous index would be -1, so only the sound plays.
  if (previous >= 0) engine().loadScene(previous);
}

void VehicleSelection::WatchVideo() {
  show(PermissionForAd, true);
  playSound(SoundsLocation::ButtonSound);
}

void VehicleSelection::WatchVideo_yes() {
  if (engine().service<engine::Application>().online() && MobAdsNetwork::instance) {
    engine::Handle<VehicleSelection> self(this);
    MobAdsNetwork::instance->ShowRewardedAd(
        [self] {
          if (self) self->RewardSuccessfull();
        },
        [self] {
          if (self) self->RewardFailed();
        });
  } else {
    // Without the ad manager no video can come either: say so rather than wait.
    show(CheckInternet, true);
    show(PermissionForAd, false);
  }
  playSound(SoundsLocation::ButtonSound);
}

void VehicleSelection::WatchVideo_No() {
  show(PermissionForAd, false);
  show(CheckInternet, false);
  playSound(SoundsLocation::ButtonSound);
}

void VehicleSelection::RewardSuccessfull() {
  show(PermissionForAd, false);
  playSound(SoundsLocation::ButtonSound);
  AdReward();
}

void VehicleSelection::AdReward() {
  // The reward is stored before ShowCash reads the total back for the label.
  PrefKeys::AddCash(RewardedCoins);
  ShowCash(true);
  show(youAreRewarded, true);
  show(PermissionForAd, false);
}

// A failed ad pays nothing and reuses the dialog shown when the device is offline.
void VehicleSelection::RewardFailed() {
  playSound(SoundsLocation::ButtonSound);
  show(CheckInternet, true);
}

void VehicleSelection::Ok_CheckInternet() {
  playSound(SoundsLocation::ButtonSound);
  show(CheckInternet, false);
}

void VehicleSelection::Ok_RewardGiven() {
  playSound(SoundsLocation::ButtonSound);
  show(youAreRewarded, false);
}
