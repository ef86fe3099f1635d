#include "platform/ui/canvas_group.h"

namespace engine {

MS_REGISTER(CanvasGroup, 0);

}  // namespace engine
