/*
 * Gives the runner's tests a game that records what is done to it. QaProbe's start, update and
 * trigger calls store what they saw in plain fields, and its operations either change those fields
 * or pass the request on to the application, the preferences or scene loading. The enum and the
 * two asset loaders register themselves during static initialisation, while installScenes connects
 * the scene files to one engine.
 */
#include "platform/qa/tests/fixture.h"

#include "platform/app/application.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/gfx/sprite.h"
#include "platform/gfx/texture.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene_files/asset_manifest.h"
#include "platform/scene_files/scene_files.h"

namespace engine::qa::fixture {

namespace {

const bool kMoodNames [[maybe_unused]] =
    registerEnum<ProbeMood>("ProbeMood", {{"Calm", 0}, {"Busy", 1}, {"LevelComplete", 4}});

// Counts launches within one run, which a restart must reset.
struct RunCounter {
  int starts = 0;
};

// The fixture's own asset kinds, so its manifest needs no art files.
const bool kToneLoader [[maybe_unused]] = registerAssetLoader("QaTone", [](const AssetEntry& e, std::string& error) {
  const Value* seconds = e.desc.member("seconds");
  if (!seconds || !seconds->isNumber()) {
    error = "a QaTone needs \"seconds\"";
    // A typed null, because both returns of the lambda must deduce the same type; a bare nullptr
    // would not compile.
    return std::shared_ptr<AudioClip>();
  }
  const int rate = 22050;
  // The sample count is seconds times rate, cut to a whole number: 0.5 gives 11025 samples of 0.1.
  return std::make_shared<AudioClip>(std::vector<float>(static_cast<size_t>(seconds->asDouble() * rate), 0.1f), rate);
});

const bool kSolidLoader [[maybe_unused]] = registerAssetLoader("QaSolid", [](const AssetEntry& e, std::string& error) {
  const Value* color = e.desc.member("color");
  // The size is checked first because entries 0 to 3 are indexed below.
  if (!color || !color->isList() || color->list().size() != 4) {
    error = "a QaSolid needs \"color\": [r, g, b, a]";
    return std::shared_ptr<Sprite>();
  }
  const ValueList& c = color->list();
  Color tint(static_cast<float>(c[0].asDouble()), static_cast<float>(c[1].asDouble()),
             static_cast<float>(c[2].asDouble()), static_cast<float>(c[3].asDouble()));
  return Sprite::fromTexture(Texture::solid(4, 4, tint));
});

}  // namespace

void QaProbe::awake() {
  // keep is read only here, so changing it later does not alter whether the object survives a
  // scene load.
  if (keep) engine().dontDestroyOnLoad(gameObject());
}

void QaProbe::start() {
  // Incremented before it is read: the first probe to start in a run stores 1, the next 2.
  launches = ++engine().perRun<RunCounter>().starts;
  // Drawn from the global generator, so the runner's seed decides it; the seed test compares this
  // number.
  roll = Random::global().range(0, 1000000);
  if (title) startSequence(announce());
}

Sequence QaProbe::announce() {
  // Suspends the sequence, so the title changes one second after start, not during it.
  co_await wait(1.0);
  title->text = "Ready";
  Log::info("menu ready");
}

void QaProbe::update() {
  const Engine& e = engine();
  elapsed += static_cast<float>(e.time().deltaTime);
  Input& input = engine().service<Input>();
  throttle = input.throttle();
  if (input.backPressed()) ++backPresses;
  position = transform().position();
  reachability = static_cast<int>(engine().service<Application>().internetReachability());
}

void QaProbe::onTriggerEnter(const Contact& c) {
  ++triggers;
  lastOther = c.name;
  Log::info(c.name + " entered " + gameObject()->name);
}

void QaProbe::Hit() {
  ++hits;
  Log::info("hit " + std::to_string(hits));
}

// Appends instead of summing, so each call and its order stay visible.
void QaProbe::AddScore(int points) { Cp.push_back(points); }
void QaProbe::SetLabel(std::string text) { label = std::move(text); }
void QaProbe::ShowPanel(GameObject* go) {
  if (go) go->setActive(true);
}
void QaProbe::Vibrate() { engine().service<Application>().vibrate(); }
void QaProbe::OpenSite(std::string url) { engine().service<Application>().openUrl(url); }
void QaProbe::Quit() { engine().service<Application>().quit(); }
void QaProbe::SaveCoins(int coins) { Prefs::setInt("Coins", coins); }
void QaProbe::LoadTrack() { engine().loadScene("Track"); }

MS_REGISTER(QaProbe, 0);

bool installScenes(Engine& engine, std::string& error) {
  return installSceneFiles(engine, std::string(MS_SOURCE_DIR) + "/platform/qa/tests/fixtures/probe", error);
}

}  // namespace engine::qa::fixture
