#include "platform/headless/harness.h"

#include <cstdlib>
#include <filesystem>

#include "engine/transition.h"

namespace harness {

std::string assetsDir() {
  if (const char* env = std::getenv("ZENDARA_ASSETS")) {
    if (*env) return env;
  }
#ifdef ZENDARA_ASSETS_DIR
  return ZENDARA_ASSETS_DIR;
#else
  return "assets";
#endif
}

Harness::Harness(const Options& options) {
  init(options);
}

Harness::Harness(const engine::Size& windowSize) {
  Options o;
  o.windowSize = windowSize;
  init(o);
}

void Harness::init(const Options& options) {
  std::string base = std::filesystem::temp_directory_path().string() + "/zendara-test-XXXXXX";
  std::vector<char> tmpl(base.begin(), base.end());
  tmpl.push_back('\0');
  const char* made = ::mkdtemp(tmpl.data());
  dataDir_ = made ? made : std::filesystem::temp_directory_path().string();

  engine::setLogQuiet(options.quietLog);
  engine::setLogSink([this](const engine::LogLine& l) { logs_.push_back(l); });
  engine::platform::setSleepHandler([this](unsigned s) { sleeps_.push_back(s); });
  engine::platform::setDeviceLanguage(options.language);
  engine::Assets::setSearchPath(assetsDir());
  engine::Assets::clearMissingReported();
  if (!engine::font::isLoaded()) {
    std::string f = engine::font::findUIFont();
    if (!f.empty()) engine::font::loadUIFont(f);
  }

  store_ = std::make_unique<engine::SettingsStore>(dataDir_ + "/settings.txt");
  engine::SettingsStore::setInstance(store_.get());
  notifications_ = std::make_unique<engine::NotificationCenter>();
  engine::NotificationCenter::setInstance(notifications_.get());
  engine::AudioEngine::setBackend(std::make_unique<engine::RecordingAudioBackend>());
  director_ = std::make_unique<engine::Director>(options.windowSize);
  touch_ = std::make_unique<engine::SingleTouch>(director_->getTouchDispatcher());
}

Harness::~Harness() {
  director_.reset();
  engine::AutoreleasePool::instance().drain();
  engine::TextureCache::purge();
  engine::NotificationCenter::setInstance(nullptr);
  notifications_.reset();
  engine::SettingsStore::setInstance(nullptr);
  store_.reset();
  engine::AudioEngine::setBackend(nullptr);
  engine::platform::setSleepHandler({});
  engine::setLogSink({});
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

engine::RecordingAudioBackend& Harness::audio() {
  return *static_cast<engine::RecordingAudioBackend*>(engine::AudioEngine::backend());
}

void Harness::reopenStore() {
  auto fresh = std::make_unique<engine::SettingsStore>(dataDir_ + "/settings.txt");
  engine::SettingsStore::setInstance(fresh.get());
  store_ = std::move(fresh);
}

void Harness::runScene(engine::Scene* scene) {
  if (director_->getSceneCount() == 0) {
    director_->runWithScene(scene);
  } else {
    director_->replaceScene(scene);
  }
  step();
}

void Harness::step(int frames) {
  stepDt(static_cast<float>(director_->getAnimationInterval()), frames);
}

void Harness::stepDt(float dt, int frames) {
  for (int i = 0; i < frames; ++i) director_->mainLoop(dt);
}

void Harness::advance(float seconds) {
  double interval = director_->getAnimationInterval();
  long frames = std::lround(seconds / interval);
  step(static_cast<int>(frames));
}

void Harness::touchDown(float x, float y) {
  touch_->down({x, y});
}

void Harness::touchMove(float x, float y) {
  touch_->move({x, y});
}

void Harness::touchUp(float x, float y) {
  touch_->up({x, y});
}

void Harness::touchCancel() {
  touch_->cancel();
}

void Harness::tap(float x, float y) {
  touchDown(x, y);
  touchUp(x, y);
}

engine::Vec2 Harness::centreOf(const engine::Node* node) {
  if (!node) return {};
  engine::Rect box = node->boundingBox();
  if (const engine::Node* p = node->getParent()) box = p->nodeToWorldTransform().apply(box);
  return {box.midX(), box.midY()};
}

void Harness::backKey() {
  director_->keyBack();
}

void Harness::enterBackground() {
  touch_->cancel();
  if (auto* app = engine::Application::getInstance()) {
    app->applicationDidEnterBackground();
  } else {
    director_->stopAnimation();
  }
}

void Harness::enterForeground() {
  if (auto* app = engine::Application::getInstance()) {
    app->applicationWillEnterForeground();
  } else {
    director_->startAnimation();
  }
}

void Harness::loseGLContext() {
  if (contextLoss_) {
    contextLoss_();
  } else {
    director_->reloadGLResources();
  }
}

namespace {
engine::Node* searchRoot(engine::Scene* s) {
  if (auto* t = dynamic_cast<engine::TransitionFade*>(s)) return t->getInScene();
  return s;
}
}  // namespace

engine::Node* Harness::findByTag(int tag) const {
  engine::Scene* s = runningScene();
  if (!s) return nullptr;
  return searchRoot(s)->findDescendantByTag(tag);
}

std::vector<engine::Node*> Harness::findAllByTag(int tag) const {
  std::vector<engine::Node*> out;
  engine::Scene* s = runningScene();
  if (!s) return out;
  searchRoot(s)->walk([&](engine::Node* n) {
    if (n->getTag() == tag) out.push_back(n);
  });
  return out;
}

bool Harness::logged(const std::string& substring) const {
  return countLogged(substring) > 0;
}

int Harness::countLogged(const std::string& substring) const {
  int n = 0;
  for (const auto& l : logs_) n += l.text.find(substring) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace harness
