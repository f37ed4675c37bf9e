#include "tools/monkey/monkey.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "app/Entry.h"
#include "encyclopedia/Zukan.h"
#include "engine/engine.h"
#include "engine/transition.h"
#include "game/EnemySprite.h"
#include "game/PlayLayer.h"
#include "game/PracticeLayer.h"
#include "game/ReviewPanel.h"
#include "platform/headless/harness.h"
#include "platform/local_host/desktop_host.h"
#include "progress/Progress.h"
#include "screens/FSAlertLayer.h"
#include "screens/HelpLayer.h"
#include "screens/RankingLayer.h"
#include "screens/SettingLayer.h"
#include "shell/bridge/NativeHost.h"
#include "title/TopMenu.h"

namespace monkey {

namespace {

constexpr std::size_t kMostScenes = 4;
constexpr std::size_t kMostDialogs = 4;

struct QuietSystem : desktop::System {
  bool openUrl(const std::string&) override { return true; }
  bool setClipboard(const std::string&) override { return true; }
};

// The settings file as the game writes it, strictly: a header and whole,
// valid lines. Counts the unlock keys holding 1 and reads "saves".
bool fileReadsWhole(const std::string& path, std::string* why, int* unlocked, long* saves) {
  *unlocked = 0;
  if (saves) *saves = -1;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return true;  // nothing saved yet
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "the settings file cannot be opened";
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();
  if (text.rfind("zendara-settings 1\n", 0) != 0) {
    *why = "the settings file has no header";
    return false;
  }
  if (text.back() != '\n') {
    *why = "the settings file ends inside a line";
    return false;
  }
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  int lineNo = 1;
  while (std::getline(lines, line)) {
    ++lineNo;
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t1 != 1 || t2 == std::string::npos || (line[0] != 'i' && line[0] != 'f') ||
        t2 + 1 >= line.size()) {
      *why = "settings line " + std::to_string(lineNo) + " is damaged";
      return false;
    }
    const std::string key = line.substr(2, t2 - 2);
    const std::string value = line.substr(t2 + 1);
    char* end = nullptr;
    if (line[0] == 'i') {
      const long v = std::strtol(value.c_str(), &end, 10);
      if (*end) {
        *why = "settings line " + std::to_string(lineNo) + " holds no integer";
        return false;
      }
      if (v == 1 && key.rfind("H_KEY_", 0) == 0 && key.size() == 10 &&
          key.compare(6, 4, "0111") < 0) {
        ++*unlocked;
      }
      if (saves && key == "saves") *saves = v;
    } else {
      std::strtof(value.c_str(), &end);
      if (*end) {
        *why = "settings line " + std::to_string(lineNo) + " holds no number";
        return false;
      }
    }
  }
  return true;
}

struct FileStamp {
  ino_t ino = 0;
  off_t size = -1;
  long long mtime = 0;
  bool operator!=(const FileStamp& o) const {
    return ino != o.ino || size != o.size || mtime != o.mtime;
  }
};

FileStamp stampOf(const std::string& path) {
  FileStamp s;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }
  return s;
}

std::string fmt(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  return buf;
}

// The game, started as the host starts it, in a fresh data folder.
class Storm {
 public:
  explicit Storm(const Options& o)
      : options_(o),
        h_(harnessOptions(o)),
        host_(system_, h_.dataDir() + "/ranking.txt", [] { return std::string("2026-12-23"); }) {
    bridge::setNativeHost(&host_);
    h_.setContextLossHandler([this] {
      zendara::rendererInit(static_cast<int>(options_.width), static_cast<int>(options_.height));
    });
    zendara::rendererInit(static_cast<int>(o.width), static_cast<int>(o.height));
    h_.step();
    settingsPath_ = h_.dataDir() + "/settings.txt";
    lastLook_ = look();
  }
  ~Storm() {
    zendara::shutdownForTests();
    PlayLayer::clearRandomForTesting();
    PracticeLayer::setRandomForTesting(nullptr);
    bridge::setNativeHost(nullptr);
  }

  // An event for what is on the screen now.
  Event draw(std::mt19937_64& rng) {
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    Event e;
    e.boardSeed = static_cast<uint32_t>(rng());
    const float W = options_.width, H = options_.height;
    float r = unit(rng);
    // Nothing has run since the last check looked.
    const Screen& screen = lastLook_;
    PlayLayer* game = screen.game;
    if (game && !inGame_) {
      // A third of the games are played to be lost: wrong faces until the
      // clock is past the limit, and nothing that leaves the game.
      losing_ = rng() % 3 == 0;
    }
    inGame_ = game != nullptr;
    const bool playing = game && game->getGameActive() == 1 && screen.dialogs.empty();
    if (game && losing_ && game->getGameActive() == 0) {
      e.kind = Kind::Wait;  // the countdown: nothing that could stop the game
      e.seconds = 0.5f;
      return e;
    }
    if (playing && losing_) r *= 0.7f;  // taps only: a drag may start on the stop button
    if (r < 0.70f) {
      e.kind = Kind::Tap;
      const float aim = unit(rng);
      engine::Node* target = nullptr;
      if (screen.practice && !screen.practice->finished() && screen.dialogs.empty() && aim < 0.6f) {
        // Mostly the face asked, so that boards get to their end.
        const int slot = screen.practice->targetSlot();
        if (slot >= 0 && aim < 0.45f) target = screen.practice->faceAt(slot);
      } else if (playing) {
        if (losing_ ? aim < 0.2f : aim < 0.5f) {
          target = targetFace(game, screen);
        } else if (losing_) {
          target = wrongFace(game, screen, rng);
        }
      }
      if (!target && aim < 0.85f) target = anyControl(screen, rng);
      if (target) {
        const engine::Vec2 p = harness::Harness::centreOf(target);
        e.x = p.x;
        e.y = p.y;
      } else {
        e.x = unit(rng) * W;
        e.y = unit(rng) * H;
      }
    } else if (r < 0.76f) {
      e.kind = Kind::Drag;
      e.x = unit(rng) * W;
      e.y = unit(rng) * H;
      e.x2 = e.x + (unit(rng) - 0.5f) * W * 0.5f;
      e.y2 = e.y + (unit(rng) - 0.5f) * H;
    } else if (r < 0.91f) {
      e.kind = Kind::Wait;
      std::exponential_distribution<float> wait(2.f);
      e.seconds = std::min(4.f, wait(rng));
    } else if (r < 0.94f) {
      e.kind = Kind::Back;
    } else if (r < 0.96f) {
      e.kind = Kind::Background;
    } else if (r < 0.98f) {
      e.kind = Kind::GLReset;
    } else if (r < 0.985f) {
      e.kind = Kind::DiskFull;
    } else {
      e.kind = Kind::DiskFine;
    }
    return e;
  }

  void apply(const Event& e) {
    const uint32_t seed = e.boardSeed;
    PlayLayer::setRandomForTesting(static_cast<long>(seed), [n = seed]() mutable {
      n = n * 1664525u + 1013904223u;
      return n;
    });
    PracticeLayer::setRandomForTesting([n = seed]() mutable {
      n = n * 1664525u + 1013904223u;
      return static_cast<long>(n >> 1);
    });
    switch (e.kind) {
      case Kind::Tap:
        h_.tap(e.x, e.y);
        break;
      case Kind::Drag:
        h_.touchDown(e.x, e.y);
        for (int i = 1; i <= 5; ++i) {
          h_.step();
          h_.touchMove(e.x + (e.x2 - e.x) * static_cast<float>(i) / 5,
                       e.y + (e.y2 - e.y) * static_cast<float>(i) / 5);
        }
        h_.touchUp(e.x2, e.y2);
        break;
      case Kind::Wait:
        h_.advance(e.seconds);
        break;
      case Kind::Back:
        h_.backKey();
        break;
      case Kind::Background:
        h_.enterBackground();
        h_.step();
        h_.enterForeground();
        break;
      case Kind::GLReset:
        h_.loseGLContext();
        break;
      case Kind::DiskFull:
        h_.store().failFlushesWith(ENOSPC);
        break;
      case Kind::DiskFine:
        h_.store().failFlushesWith(0);
        break;
    }
    h_.step();
  }

  // One line about an event and the screen after it.
  std::string describe(const Event& e) {
    static const char* const kKinds[] = {"tap",        "drag",    "wait",      "back",
                                         "background", "glreset", "disk full", "disk fine"};
    std::string out = kKinds[static_cast<int>(e.kind)];
    out += " " + fmt(e.x) + " " + fmt(e.y) + " ->";
    const Screen& s = lastLook_;
    if (s.title) out += " title";
    if (s.encyclopedia) out += " encyclopedia";
    if (s.settings) out += " settings";
    if (s.help) out += " help";
    if (s.ranking) out += " ranking";
    if (s.game) out += " game(result " + std::to_string(s.game->getResult()) + ")";
    if (s.review) out += " review";
    if (s.practice) out += s.practice->finished() ? " practice(done)" : " practice";
    out += " dialogs " + std::to_string(s.dialogs.size());
    out += " unlocked " + std::to_string(shown_);
    out += h_.store().savesFailing() ? " saves failing" : "";
    out += " scenes " + std::to_string(h_.director().getSceneCount());
    return out;
  }

  // False, with the reason, when an invariant does not hold.
  bool check(Result* result, std::string* why) {
    engine::Director& d = h_.director();
    if (d.getSceneCount() > kMostScenes) {
      *why = "the scene stack holds " + std::to_string(d.getSceneCount()) + " scenes";
      return false;
    }
    lastLook_ = look();
    const Screen& screen = lastLook_;
    if (screen.dialogs.size() > kMostDialogs) {
      *why = std::to_string(screen.dialogs.size()) + " dialogs are open at once";
      return false;
    }
    noteScreen(screen, result);
    if (screen.practice && !practiceBoardSound(*screen.practice, why)) return false;

    engine::SettingsStore& store = h_.store();
    const int shown = progress::unlockedCount(store, progress::kPersonCount);
    if (shown < shown_) {
      if (!resetConfirmed(screen, store)) {
        *why = "the unlocked count fell from " + std::to_string(shown_) + " to " +
               std::to_string(shown) + " without a reset";
        return false;
      }
      ++result->resets;
    }
    shown_ = shown;

    const FileStamp now = stampOf(settingsPath_);
    if (now != stamp_) {
      stamp_ = now;
      if (!fileReadsWhole(settingsPath_, why, &onDisk_, nullptr)) return false;
    }
    if (!store.savesFailing() && onDisk_ != shown) {
      *why = "the screens show " + std::to_string(shown) + " unlocked but the file holds " +
             std::to_string(onDisk_);
      return false;
    }
    return true;
  }

 private:
  static harness::Options harnessOptions(const Options& o) {
    harness::Options h;
    h.windowSize = engine::Size(o.width, o.height);
    h.language = (o.seed & 1) ? "en" : "ja";
    return h;
  }

  // What is on the screen, from one walk through the running scene.
  struct Screen {
    TopMenu* title = nullptr;
    Zukan* encyclopedia = nullptr;
    SettingLayer* settings = nullptr;
    HelpLayer* help = nullptr;
    RankingLayer* ranking = nullptr;
    PlayLayer* game = nullptr;
    PracticeLayer* practice = nullptr;
    ReviewPanel* review = nullptr;
    std::vector<FSAlertLayer*> dialogs;
    std::vector<EnemySprite*> faces;
    std::vector<engine::Node*> controls;
  };
  Screen look() const {
    Screen s;
    engine::Scene* scene = h_.runningScene();
    // During a fade the scene coming in already takes touches.
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene)) scene = fade->getInScene();
    if (!scene) return s;
    static_cast<engine::Node*>(scene)->walk([&](engine::Node* n) {
      if (auto* t = dynamic_cast<TopMenu*>(n))
        s.title = t;
      else if (auto* z = dynamic_cast<Zukan*>(n))
        s.encyclopedia = z;
      else if (auto* st = dynamic_cast<SettingLayer*>(n))
        s.settings = st;
      else if (auto* hl = dynamic_cast<HelpLayer*>(n))
        s.help = hl;
      else if (auto* r = dynamic_cast<RankingLayer*>(n))
        s.ranking = r;
      else if (auto* g = dynamic_cast<PlayLayer*>(n))
        s.game = g;
      else if (auto* pr = dynamic_cast<PracticeLayer*>(n))
        s.practice = pr;
      else if (auto* rv = dynamic_cast<ReviewPanel*>(n))
        s.review = rv;
      else if (auto* d = dynamic_cast<FSAlertLayer*>(n))
        s.dialogs.push_back(d);
      else if (auto* f = dynamic_cast<EnemySprite*>(n)) {
        s.faces.push_back(f);
        s.controls.push_back(f);
      } else if (dynamic_cast<engine::ControlButton*>(n) ||
                 dynamic_cast<engine::MenuItemImage*>(n)) {
        s.controls.push_back(n);
      }
    });
    return s;
  }

  static int targetPerson(PlayLayer* game) {
    const auto& order = game->getAnswerOrder();
    const auto answered = static_cast<std::size_t>(game->getAnsweredCount());
    if (answered >= order.size()) return -1;
    return game->getBoardPerson(order[answered]);
  }

  static engine::Node* targetFace(PlayLayer* game, const Screen& screen) {
    const int person = targetPerson(game);
    for (EnemySprite* face : screen.faces) {
      if (face->getTag() == person && face->isVisibleInTree()) return face;
    }
    return nullptr;
  }

  static engine::Node* wrongFace(PlayLayer* game, const Screen& screen, std::mt19937_64& rng) {
    const int person = targetPerson(game);
    std::vector<EnemySprite*> wrong;
    for (EnemySprite* face : screen.faces) {
      // The game's corner buttons are sprites of the same kind, tagged above the persons.
      const int tag = face->getTag();
      if (tag != person && tag >= 1 && tag <= progress::kPersonCount && face->isVisibleInTree()) {
        wrong.push_back(face);
      }
    }
    if (wrong.empty()) return nullptr;
    return wrong[static_cast<std::size_t>(rng() % wrong.size())];
  }

  static engine::Node* anyControl(const Screen& screen, std::mt19937_64& rng) {
    std::vector<engine::Node*> controls;
    auto add = [&](engine::Node* n) {
      if (n->isVisibleInTree() && n->isRunning()) controls.push_back(n);
    };
    // A dialog on top takes every touch: aim at its buttons most of the time.
    if (!screen.dialogs.empty() && (rng() % 4) != 0) {
      screen.dialogs.back()->walk([&](engine::Node* n) {
        if (dynamic_cast<engine::MenuItemImage*>(n)) add(n);
      });
    } else {
      for (engine::Node* n : screen.controls) add(n);
    }
    if (controls.empty()) return nullptr;
    return controls[static_cast<std::size_t>(rng() % controls.size())];
  }

  // Sixteen different faces, each asked until found.
  static bool practiceBoardSound(const PracticeLayer& p, std::string* why) {
    std::vector<int> persons;
    for (int slot = 0; slot < 16; ++slot) {
      if (p.board().person[slot] >= 0) persons.push_back(p.board().person[slot]);
    }
    std::sort(persons.begin(), persons.end());
    if (std::adjacent_find(persons.begin(), persons.end()) != persons.end()) {
      *why = "a practice board shows a person twice";
      return false;
    }
    if (persons.size() != 16u) {
      *why = "a practice board of " + std::to_string(persons.size()) + " faces";
      return false;
    }
    if (p.finished() != (p.remaining() == 0)) {
      *why = "practice ended with " + std::to_string(p.remaining()) + " faces still to find";
      return false;
    }
    return true;
  }

  static bool resetConfirmed(const Screen& screen, const engine::SettingsStore& store) {
    if (!screen.settings) return false;
    for (int i = 0; i < progress::kPersonCount; ++i) {
      if (!store.hasKey(progress::unlockKey(i)) ||
          store.getIntegerForKey(progress::unlockKey(i), -1) != 0) {
        return false;
      }
    }
    return store.getIntegerForKey(progress::kHumanOpenKey, -1) == 0;
  }

  void noteScreen(const Screen& screen, Result* result) {
    auto seen = [&](const std::string& name) {
      if (std::find(result->visited.begin(), result->visited.end(), name) ==
          result->visited.end()) {
        result->visited.push_back(name);
      }
    };
    if (screen.title) seen("title");
    if (screen.encyclopedia) seen("encyclopedia");
    if (screen.settings) seen("settings");
    if (screen.help) seen("help");
    if (screen.ranking) seen("ranking");
    if (!screen.dialogs.empty()) seen("dialog");
    if (screen.review) seen("review");
    if (screen.practice) seen(screen.practice->finished() ? "practice done" : "practice");
    PlayLayer* game = screen.game;
    if (!game) counted_ = false;  // the next game on screen is a new one
    if (game) {
      seen(game->getGameType() == 2 ? "expert game" : "normal game");
      if (game->getResult() == 0) counted_ = false;
      if (game->getResult() != 0 && !counted_) {
        counted_ = true;
        if (game->getResult() == 1) {
          ++result->gamesWon;
          seen("game won");
        } else {
          ++result->gamesLost;
          seen("game lost");
        }
      }
    }
  }

  Options options_;
  QuietSystem system_;
  harness::Harness h_;
  desktop::DesktopHost host_;
  std::string settingsPath_;
  FileStamp stamp_;
  int shown_ = 0;
  int onDisk_ = 0;
  Screen lastLook_;
  bool counted_ = false;  // the outcome of the game on screen was counted
  bool inGame_ = false;
  bool losing_ = false;
};

Result runEvents(const Options& options, std::vector<Event>* events, bool drawNew) {
  Result result;
  Storm storm(options);
  std::mt19937_64 rng(options.seed);
  const long count = drawNew ? options.events : static_cast<long>(events->size());
  for (long i = 0; i < count; ++i) {
    if (drawNew) events->push_back(storm.draw(rng));
    storm.apply((*events)[static_cast<std::size_t>(i)]);
    result.events = i + 1;
    std::string why;
    const bool held = storm.check(&result, &why);
    if (options.traceFrom >= 0 && i >= options.traceFrom) {
      std::fprintf(stderr, "monkey: event %ld: %s\n", i,
                   storm.describe((*events)[static_cast<std::size_t>(i)]).c_str());
    }
    if (!held) {
      result.ok = false;
      result.failedAt = i;
      result.message = why;
      return result;
    }
    if (options.progressEvery > 0 && (i + 1) % options.progressEvery == 0) {
      std::fprintf(stderr, "monkey: %ld / %ld events, %d won, %d lost, %d resets\n", i + 1, count,
                   result.gamesWon, result.gamesLost, result.resets);
    }
  }
  return result;
}

}  // namespace

Result run(const Options& options, std::vector<Event>* ran) {
  std::vector<Event> events;
  Result r = runEvents(options, &events, true);
  if (ran) *ran = std::move(events);
  return r;
}

Result replay(const Options& options, const std::vector<Event>& events) {
  std::vector<Event> copy = events;
  return runEvents(options, &copy, false);
}

std::vector<Event> shrink(const Options& options, std::vector<Event> events, int budget) {
  // Leave out ever smaller pieces while the storm still fails.
  for (std::size_t piece = events.size() / 2; piece >= 1 && budget > 0; piece /= 2) {
    for (std::size_t start = 0; start + piece <= events.size() && budget > 0;) {
      std::vector<Event> fewer(events.begin(), events.begin() + static_cast<long>(start));
      fewer.insert(fewer.end(), events.begin() + static_cast<long>(start + piece), events.end());
      --budget;
      const Result r = replay(options, fewer);
      if (!r.ok) {
        fewer.resize(static_cast<std::size_t>(r.failedAt + 1));
        events = std::move(fewer);
      } else {
        start += piece;
      }
    }
  }
  return events;
}

std::string asScript(const std::vector<Event>& events) {
  std::string out;
  for (const Event& e : events) {
    switch (e.kind) {
      case Kind::Tap:
        out += "tap " + fmt(e.x) + " " + fmt(e.y) + "\n";
        break;
      case Kind::Drag:
        out += "down " + fmt(e.x) + " " + fmt(e.y) + "\n";
        for (int i = 1; i <= 5; ++i) {
          out += "wait 0.017\nmove " + fmt(e.x + (e.x2 - e.x) * static_cast<float>(i) / 5) + " " +
                 fmt(e.y + (e.y2 - e.y) * static_cast<float>(i) / 5) + "\n";
        }
        out += "up " + fmt(e.x2) + " " + fmt(e.y2) + "\n";
        break;
      case Kind::Wait: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "wait %.3f\n", static_cast<double>(e.seconds));
        out += buf;
        break;
      }
      case Kind::Back:
        out += "key back\n";
        break;
      case Kind::Background:
        out += "background\nwait 0.017\nforeground\n";
        break;
      case Kind::GLReset:
        out += "glreset\n";
        break;
      case Kind::DiskFull:
        out += "# from here every save fails: the disk is full\n";
        break;
      case Kind::DiskFine:
        out += "# from here saves work again\n";
        break;
    }
    out += "wait 0.017\n";
  }
  return out;
}

namespace {

// The writer: saves one more unlock and the number of saves, again and
// again, telling the parent each save that flush reported done. Killed by
// the parent or, at a chosen step of a chosen save, by itself.
[[noreturn]] void writer(const std::string& path, int reportFd, int killSave, int killStep) {
  engine::setLogQuiet(true);
  engine::SettingsStore store(path);
  long saves = store.getIntegerForKey("saves", 0);
  int flushes = 0;
  static const char* const kSteps[] = {"open", "written", "synced", "renamed", "folder synced"};
  store.setFlushStepHook([&](const char* step) {
    if (flushes == killSave && killStep >= 0 && std::strcmp(step, kSteps[killStep]) == 0) {
      ::raise(SIGKILL);
    }
  });
  for (int i = 0; i < 100000; ++i) {
    ++saves;
    store.setIntegerForKey("saves", static_cast<int>(saves));
    store.setIntegerForKey(progress::unlockKey(static_cast<int>(saves % progress::kPersonCount)),
                           1);
    store.setFloatForKey(progress::kHighscore1, static_cast<float>(saves % 1000) + 0.5f);
    const bool saved = store.flush();
    ++flushes;
    if (saved) {
      const long told = saves;
      if (::write(reportFd, &told, sizeof told) != static_cast<ssize_t>(sizeof told)) break;
    }
  }
  ::_exit(0);
}

}  // namespace

KillResult killTest(uint64_t seed, int kills, const std::string& folder) {
  KillResult result;
  const std::string path = folder + "/settings.txt";
  std::mt19937_64 rng(seed);
  long lastTold = 0;
  for (int k = 0; k < kills; ++k) {
    int fds[2];
    if (::pipe(fds) != 0) {
      result.ok = false;
      result.message = std::string("no pipe: ") + std::strerror(errno);
      return result;
    }
    // Half the kills at a chosen step of a save, half at a random moment.
    const bool atStep = (rng() & 1) != 0;
    const int killSave = static_cast<int>(rng() % 6);
    const int killStep = atStep ? static_cast<int>(rng() % 5) : -1;
    const unsigned delayMicros = static_cast<unsigned>(rng() % 4000);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
      result.ok = false;
      result.message = std::string("no fork: ") + std::strerror(errno);
      return result;
    }
    if (pid == 0) {
      ::close(fds[0]);
      writer(path, fds[1], killSave, killStep);
    }
    ::close(fds[1]);
    if (!atStep) {
      ::usleep(delayMicros);
      ::kill(pid, SIGKILL);
    }
    long told = 0;
    while (::read(fds[0], &told, sizeof told) == static_cast<ssize_t>(sizeof told)) {
      lastTold = std::max(lastTold, told);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ++result.kills;

    std::string why;
    int unlocked = 0;
    long saves = -1;
    if (!fileReadsWhole(path, &why, &unlocked, &saves)) {
      ++result.brokenFiles;
      if (result.message.empty()) result.message = "kill " + std::to_string(k) + ": " + why;
      continue;
    }
    if (saves < 0) saves = 0;  // nothing saved yet
    const long expectUnlocked = std::min<long>(lastTold, progress::kPersonCount);
    if (saves < lastTold || unlocked < expectUnlocked) {
      ++result.lostUnlocks;
      if (result.message.empty()) {
        result.message = "kill " + std::to_string(k) + ": the writer was told save " +
                         std::to_string(lastTold) + " was done; the file holds save " +
                         std::to_string(saves);
      }
    }
  }
  result.ok = result.brokenFiles == 0 && result.lostUnlocks == 0;
  result.savesDone = lastTold;
  return result;
}

}  // namespace monkey
