#pragma once

// What a timed activator does to its targets when its wait ends. Any other stored
// value makes it do nothing.
enum class Status { Active = 0, DeActive = 1 };
enum class ActiveStatus { Active = 0, DeActive = 1 };
enum class ObjActiveStatus { Active = 0, DeActive = 1 };
