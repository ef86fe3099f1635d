/*
 * Declares a component whose fields and button actions are reached by name through reflection. Its
 * own browsing state is the index of the shown vehicle, while cash, ownership and the equipped
 * choice are kept in Prefs. A purchase runs from Buy to Yes or No, or to OKButton when cash is
 * short. A video runs from WatchVideo through WatchVideo_yes to one of the two reward callbacks.
 */
#pragma once
#include <vector>

#include "front_end/selected_model_characteristics.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

// The vehicle screen: browse the bikes one at a time with their rating bars, buy
// one with "Cash", choose an owned one to ride ("EquipedItem"), or watch a
// rewarded video for cash.
class VehicleSelection : public engine::Component {
 public:
  // 1 loads the next scene directly, 0 uses the loading panel if one exists, and other values make
  // Next_Scene load nothing.
  int UseLoading = 0;
  // Cash that AdReward adds for one video.
  int RewardedCoins = 0;
  engine::Handle<engine::Text> totalCashText;
  engine::Handle<engine::Text> PriceText;
  engine::Handle<engine::GameObject> PriceContainer;
  engine::Handle<engine::Text> NameText;
  // Shown when the vehicle is unowned and has specs; ShowVehicle shows selectButton instead once
  // it is owned.
  engine::Handle<engine::GameObject> buyButton;
  engine::Handle<engine::GameObject> selectButton;
  // Opened by Buy when cash is below the price; closed by OKButton.
  engine::Handle<engine::GameObject> NECMessage;
  engine::Handle<engine::GameObject> ConfirmBuy;
  // Serves both for being offline and for an ad that failed.
  engine::Handle<engine::GameObject> CheckInternet;
  engine::Handle<engine::GameObject> PermissionForAd;
  engine::Handle<engine::GameObject> youAreRewarded;
  engine::Handle<engine::GameObject> nextButton;
  engine::Handle<engine::GameObject> previousButton;
  engine::Handle<engine::GameObject> hud;
  engine::Vec3 cameraOffset{0, 1, 0};
  // One index addresses Bikes, ModelSpecs and the ownership keys, so the lists must keep the same
  // order. Reordering them would also change which vehicle a stored purchase means.
  int arrayIndex = 0;
  // The count that limits browsing, set apart from the list sizes. If it is 6 with 5 specs, index
  // 5 can be reached but has no price.
  int Items = 0;
  // Bars in the order Speed, Brakes, RoadGrip, each filled towards its rating divided by 100.
  std::vector<engine::Handle<engine::Image>> specsSlider;
  engine::Handle<engine::Button> Play;
  std::vector<SelectedModelCharacteristics> ModelSpecs;
  std::vector<engine::Handle<engine::GameObject>> Bikes;

  // Replaced by each screen that starts, so it refers to the latest one.
  static inline engine::Handle<VehicleSelection> instance;

  void Next();
  void Previous();
  void Buy();
  void Yes();
  void No();
  void OKButton();
  void Select();
  void Next_Scene();
  void Back_Scene();
  void WatchVideo();
  void WatchVideo_yes();
  void WatchVideo_No();
  void Ok_CheckInternet();
  void Ok_RewardGiven();
  void RewardSuccessfull();
  void RewardFailed();
  void AdReward();
  void NextPreviousBtns();

  void start() override;
  void update() override;

  // The strings are the names outside data uses. Renaming a member is harmless while its string
  // stays the same, but changing a string breaks the match with data that holds the old one.
  static void reflect(engine::TypeBuilder<VehicleSelection>& r) {
    r.field("UseLoading", &VehicleSelection::UseLoading)
        .field("RewardedCoins", &VehicleSelection::RewardedCoins)
        .field("totalCashText", &VehicleSelection::totalCashText)
        .field("PriceText", &VehicleSelection::PriceText)
        .field("PriceContainer", &VehicleSelection::PriceContainer)
        .field("NameText", &VehicleSelection::NameText)
        .field("buyButton", &VehicleSelection::buyButton)
        .field("selectButton", &VehicleSelection::selectButton)
        .field("NECMessage", &VehicleSelection::NECMessage)
        .field("ConfirmBuy", &VehicleSelection::ConfirmBuy)
        .field("CheckInternet", &VehicleSelection::CheckInternet)
        .field("PermissionForAd", &VehicleSelection::PermissionForAd)
        .field("youAreRewarded", &VehicleSelection::youAreRewarded)
        .field("nextButton", &VehicleSelection::nextButton)
        .field("previousButton", &VehicleSelection::previousButton)
        .field("hud", &VehicleSelection::hud)
        .field("cameraOffset", &VehicleSelection::cameraOffset)
        .field("arrayIndex", &VehicleSelection::arrayIndex)
        .field("Items", &VehicleSelection::Items)
        .field("specsSlider", &VehicleSelection::specsSlider)
        .field("Play", &VehicleSelection::Play)
        .field("ModelSpecs", &VehicleSelection::ModelSpecs)
        .field("Bikes", &VehicleSelection::Bikes)
        .op("Next", &VehicleSelection::Next)
        .op("Previous", &VehicleSelection::Previous)
        .op("Buy", &VehicleSelection::Buy)
        .op("Yes", &VehicleSelection::Yes)
        .op("No", &VehicleSelection::No)
        .op("OKButton", &VehicleSelection::OKButton)
        .op("Select", &VehicleSelection::Select)
        .op("Next_Scene", &VehicleSelection::Next_Scene)
        .op("Back_Scene", &VehicleSelection::Back_Scene)
        .op("WatchVideo", &VehicleSelection::WatchVideo)
        .op("WatchVideo_yes", &VehicleSelection::WatchVideo_yes)
        .op("WatchVideo_No", &VehicleSelection::WatchVideo_No)
        .op("Ok_CheckInternet", &VehicleSelection::Ok_CheckInternet)
        .op("Ok_RewardGiven", &VehicleSelection::Ok_RewardGiven)
        .op("RewardSuccessfull", &VehicleSelection::RewardSuccessfull)
        .op("RewardFailed", &VehicleSelection::RewardFailed)
        .op("AdReward", &VehicleSelection::AdReward)
        .op("NextPreviousBtns", &VehicleSelection::NextPreviousBtns);
  }

 private:
  bool Owned(int index) const;
  // Null when the index has no specs, so callers must test the result.
  const SelectedModelCharacteristics* ShownModel() const;
  void ShowVehicle();
  void ShowCash(bool withSign);
};
