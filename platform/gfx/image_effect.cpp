#include "platform/gfx/image_effect.h"

namespace engine {

MS_REGISTER(ImageEffect, 0);

}  // namespace engine
