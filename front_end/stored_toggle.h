#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

// A settings toggle that is one stored on/off key: it shows the key when the
// panel starts and stores every change the player makes.
class StoredToggle : public engine::Component {
 public:
  std::string Key;
  int Default = 1;  // what a store without the key means

  void start() override;
  // Bound to the toggle's onValueChanged.
  void Store();

  static void reflect(engine::TypeBuilder<StoredToggle>& r) {
    r.field("Key", &StoredToggle::Key).field("Default", &StoredToggle::Default).op("Store", &StoredToggle::Store);
  }
};
