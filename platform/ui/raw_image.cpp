#include "platform/ui/raw_image.h"

namespace engine {

MS_REGISTER(RawImage, 0);

}  // namespace engine
