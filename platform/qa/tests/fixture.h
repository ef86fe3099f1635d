#pragma once
// A small game for the runner's own tests: three scene files in fixtures/probe
// ("Boot", "Menu", "Track") of real UI, audio and physics components plus QaProbe,
// a component that shows what the runner did to it through registered fields.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine {
class Engine;
}

namespace engine::qa::fixture {

// Numbered like a stored state, with a gap: names and numbers must not be confused.
enum class ProbeMood { Calm = 0, Busy = 1, LevelComplete = 4 };

struct ProbeLevel {
  float LevelsTime = 0;
  bool Locked = true;
  ProbeMood mood = ProbeMood::Calm;
  Handle<GameObject> Spot;

  static void reflect(TypeBuilder<ProbeLevel>& r) {
    r.field("LevelsTime", &ProbeLevel::LevelsTime)
        .field("Locked", &ProbeLevel::Locked)
        .field("mood", &ProbeLevel::mood)
        .field("Spot", &ProbeLevel::Spot);
  }
};

class QaProbe : public Component {
 public:
  bool keep = false;      // kept across scene loads
  int hits = 0;
  int triggers = 0;
  int backPresses = 0;
  int launches = 0;       // probes started so far in this run, as start saw them
  int reachability = -1;  // what the game sees of the network, each frame
  int roll = -1;          // a random number drawn at start
  bool sound = true;
  float volume = 0;
  float elapsed = 0;      // scaled seconds since start
  float throttle = 0;
  Vec3 position;
  std::string label;
  std::string lastOther;
  ProbeMood mood = ProbeMood::Calm;
  std::vector<int> Cp;
  std::vector<ProbeLevel> AllLevelsData;
  Handle<GameObject> panel;
  Handle<Text> title;
  std::vector<Handle<Image>> Hearts;
  Handle<QaProbe> partner;

  void awake() override;
  void start() override;
  void update() override;
  void onTriggerEnter(const Contact& c) override;

  void Hit();
  void AddScore(int points);
  void SetLabel(std::string text);
  void SetSound(bool on) { sound = on; }
  void SetVolume(float v) { volume = v; }
  void ShowPanel(GameObject* go);
  void Vibrate();
  void OpenSite(std::string url);
  void Quit();
  void SaveCoins(int coins);
  void LoadTrack();

  static void reflect(TypeBuilder<QaProbe>& r) {
    r.field("keep", &QaProbe::keep)
        .field("hits", &QaProbe::hits)
        .field("triggers", &QaProbe::triggers)
        .field("backPresses", &QaProbe::backPresses)
        .field("launches", &QaProbe::launches)
        .field("reachability", &QaProbe::reachability)
        .field("roll", &QaProbe::roll)
        .field("sound", &QaProbe::sound)
        .field("volume", &QaProbe::volume)
        .field("elapsed", &QaProbe::elapsed)
        .field("throttle", &QaProbe::throttle)
        .field("position", &QaProbe::position)
        .field("label", &QaProbe::label)
        .field("lastOther", &QaProbe::lastOther)
        .field("mood", &QaProbe::mood)
        .field("Cp", &QaProbe::Cp)
        .field("AllLevelsData", &QaProbe::AllLevelsData)
        .field("panel", &QaProbe::panel)
        .field("title", &QaProbe::title)
        .field("Hearts", &QaProbe::Hearts)
        .field("partner", &QaProbe::partner)
        .op("Hit", &QaProbe::Hit)
        .op("AddScore", &QaProbe::AddScore)
        .op("SetLabel", &QaProbe::SetLabel)
        .op("SetSound", &QaProbe::SetSound)
        .op("SetVolume", &QaProbe::SetVolume)
        .op("ShowPanel", &QaProbe::ShowPanel)
        .op("Vibrate", &QaProbe::Vibrate)
        .op("OpenSite", &QaProbe::OpenSite)
        .op("Quit", &QaProbe::Quit)
        .op("SaveCoins", &QaProbe::SaveCoins)
        .op("LoadTrack", &QaProbe::LoadTrack);
  }

 private:
  Sequence announce();
};

// Installs the fixture's scene files, build order and assets on a new run.
bool installScenes(Engine& engine, std::string& error);

}  // namespace engine::qa::fixture
