/*
 * Registers the three status enums, with their value names, for the engine's reflection during
 * static initialisation.
 */
#include "rider_track/active_status.h"

#include "platform/core/reflect.h"

static const bool kActiveStatusNames [[maybe_unused]] =
    engine::registerEnum<Status>("Status", {{"Active", 0}, {"DeActive", 1}}) &&
    engine::registerEnum<ActiveStatus>("ActiveStatus", {{"Active", 0}, {"DeActive", 1}}) &&
    engine::registerEnum<ObjActiveStatus>("ObjActiveStatus", {{"Active", 0}, {"DeActive", 1}});
