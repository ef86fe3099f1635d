#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// The mode screen: the player picks a game mode, stored as "SceneNumber", and
// moves on to the next screen or back to the one before.
class ModeSelection : public engine::Component {
 public:
  engine::Handle<engine::GameObject> PlayBtn;
  std::vector<engine::Handle<engine::GameObject>> ModeBtns;

  void SelectMode(int SelectNum);
  void OnPlayBtn();
  void OnBackBtn();
  void OnBtnClick();

  void update() override;

  static void reflect(engine::TypeBuilder<ModeSelection>& r) {
    r.field("PlayBtn", &ModeSelection::PlayBtn)
        .field("ModeBtns", &ModeSelection::ModeBtns)
        .op("SelectMode", &ModeSelection::SelectMode)
        .op("OnPlayBtn", &ModeSelection::OnPlayBtn)
        .op("OnBackBtn", &ModeSelection::OnBackBtn)
        .op("OnBtnClick", &ModeSelection::OnBtnClick);
  }
};
