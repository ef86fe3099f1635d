#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/text.h"

// Shows the stored cash in its own label each time it comes on screen.
class CashBalance : public engine::Component {
 public:
  engine::Handle<engine::Text> label;

  void onEnable() override;

  static void reflect(engine::TypeBuilder<CashBalance>& r) { r.field("label", &CashBalance::label); }
};
