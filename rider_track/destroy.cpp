/*
 * Schedules Dest for two seconds after start.
 */
#include "rider_track/destroy.h"

#include "platform/core/engine.h"

MS_REGISTER(Destroy, 0);

void Destroy::start() { invoke("Dest", 2, [this] { Dest(); }); }

void Destroy::Dest() { engine().destroy(gameObject()); }
