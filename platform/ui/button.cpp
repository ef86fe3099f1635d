/*
 * Fires a button's click event and registers the Button type.
 */
#include "platform/ui/button.h"

namespace engine {

void Button::click() { onClick.invoke(); }

MS_REGISTER(Button, 0);

}  // namespace engine
