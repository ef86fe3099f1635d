#pragma once
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;

// What a player would find wrong with the controls and labels a screen of this size shows.
// A control is a button, toggle, slider, scroll bar or driving button that a press
// can reach: usable, with a graphic that takes presses, and not under a full-screen
// graphic that takes them (a dialog's backdrop) drawn over it. Among those:
// - one lies on another (a control inside another is part of it);
// - one reaches past the screen's edges, unless it is under one of `sliding` (a
//   list that scrolls its tiles past the edges);
// - something drawn over it takes presses from part of it or hides part of it
//   (tints over the whole screen do not count);
// - a label or picture of one runs onto another control;
// - inside one, two labels collide, or a label and a picture do (a picture drawn
//   under the whole label is its plate).
// Beside the controls, two labels of none of them must not share letters, unless
// a backdrop drawn between them puts the later one on a dialog.
// A label's size is its letters' estimated extent (headless runs have no font metrics).
std::vector<std::string> layoutFaults(Engine& engine, float width, float height,
                                      const std::vector<const GameObject*>& sliding = {});

}  // namespace engine
