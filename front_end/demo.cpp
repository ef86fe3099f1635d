/*
 * Runs a slide show until a saved flag marks it as seen. The start opens it and schedules the
 * first OnDemo a second later; DemoNum holds the next slide's index between calls.
 */
#include "front_end/demo.h"

#include "front_end/first_run_prefs.h"
#include "platform/prefs/prefs.h"

using engine::Prefs;

MS_REGISTER(Demo, 0);

void Demo::start() {
  if (Prefs::getInt(FirstRunPrefs::Demo) != 0) return;
  if (DemoObj) DemoObj->setActive(true);
  invoke("OnDemo", 1, [this] { OnDemo(); });
}

void Demo::OnDemo() {
  const int slides = static_cast<int>(DemoList.size());
  // With three slides, the fourth call finds DemoNum at 3 and closes the show; an empty list
  // closes on the first call.
  if (DemoNum == slides) {
    cancelInvoke("OnDemo");
    if (DemoObj) DemoObj->setActive(false);
    Prefs::setInt(FirstRunPrefs::Demo, 1);
  }
  // A negative count set in the scene would index before the first slide.
  if (DemoNum >= 0 && DemoNum < slides) {
    for (auto& slide : DemoList)
      if (slide) slide->setActive(false);
    if (auto& slide = DemoList[static_cast<size_t>(DemoNum)]) slide->setActive(true);
    ++DemoNum;
  }
}
