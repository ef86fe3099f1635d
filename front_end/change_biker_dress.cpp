/*
 * On start, puts the equipped bike's dress and helmet textures on two shared materials, so
 * whatever else uses them changes too.
 */
#include "front_end/change_biker_dress.h"

#include <algorithm>

#include "front_end/equipped_bike.h"

MS_REGISTER(ChangeBikerDress, 0);

void ChangeBikerDress::start() {
  // The shorter list sets the count, so one index serves both.
  const int k = equippedBike(std::min(allDress.size(), allHelmet.size()), "ChangeBikerDress");
  if (k < 0) return;
  CurrentDress = k;
  if (bike) bike->mainTexture = allDress[static_cast<size_t>(k)];
  if (helmet) helmet->mainTexture = allHelmet[static_cast<size_t>(k)];
}
