// The encyclopedia in the headless harness: plain pictures of the sizes the
// screen assumes, the fixture Java host recording every host call, the scene
// pushed over a plain base scene as the title pushes it, and helpers that
// read the list the way a player sees it (by window position).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "encyclopedia/Zukan.h"
#include "engine/engine.h"
#include "platform/headless/harness.h"
#include "platform/headless/java_host.h"
#include "progress/Progress.h"
#include "roster/HumanData.h"
#include "roster/Portrait.h"
#include "screens/FSAlertLayer.h"
#include "tests/support/dialog_queries.h"
#include "tests/support/picture_folder.h"

namespace zukantest {

using testsupport::dialogButton;
using testsupport::dialogsOf;
using testsupport::dialogText;
using testsupport::windowRect;

using roster::portraitFile;

struct Picture {
  std::string name;
  int width, height;
};

// The pictures of this screen and its dialogs, at the sizes the layout assumes.
inline std::vector<Picture> screenPictures() {
  std::vector<Picture> list = {
      {"or2.png", 640, 1136},
      {"QV_BTN_BK.png", 204, 204},
      {"QV_BTN_123.png", 204, 204},
      {"QV_BTN_TW.png", 204, 204},
      {"QV_BTN_FACEBOOK.png", 204, 204},
      {"ZENMEN_OSUSUME.png", 204, 204},
      {"ZENMEN_APP.png", 204, 204},
      {"ZENMEN_OMOSHIRO.png", 204, 204},
      {"ZENMEN_GAME.png", 204, 204},
      {"btn052_03.png", 180, 36},
      {"btn052_03_PUSH.png", 180, 36},
      {"btn057_10.png", 180, 30},
      {"100_black.png", 100, 100},
      {"nazo1.png", 100, 100},
      {"MordalFrame.png", 320, 400},
      {"QV_BTN_OK.png", 100, 50},
      {"QV_BTN_CANCEL.png", 100, 50},
      {"QV_BTN_TW_50.png", 100, 50},
      {"QV_BTN_FB_50.png", 100, 50},
  };
  for (int n = 1; n <= kHumanCount; ++n) list.push_back({portraitFile(n), 100, 100});
  return list;
}

// One folder of the plain pictures per test process, removed at exit.
inline const std::string& pictureDir() {
  static const testsupport::PictureFolder folder("zd-zukan", screenPictures());
  return folder.dir();
}

inline harness::JavaHost* javaHost() {
  static harness::JavaHost* host = harness::JavaHost::start(ZENDARA_HOST_CLASSPATH);
  return host;
}

// The roster as the tests know it, independent of the screen's tables.
struct Roster {
  std::vector<std::string> names, readings;
  std::vector<int> years;
  std::vector<std::string> explains;
  std::map<std::string, int> indexOfName;

  explicit Roster(bool english) {
    auto fill = [this](auto& r) {
      r.Init_Name_Array();
      r.Init_Hira_Array();
      r.Init_AGE_S_Array();
      r.Init_HUMAN_exp_array();
      for (int i = 0; i < kHumanCount; ++i) {
        names.push_back(r.GET_H_NAME(i));
        readings.push_back(r.GET_HIRA_NAME(i));
        years.push_back(r.GET_S_AGE(i));
        explains.push_back(r.GET_H_EXPLAIN(i));
        indexOfName[names.back()] = i;
      }
    };
    if (english) {
      HumanData_E r;
      fill(r);
    } else {
      HumanData r;
      fill(r);
    }
  }
  int index(const std::string& name) const {
    auto it = indexOfName.find(name);
    return it == indexOfName.end() ? -1 : it->second;
  }
};

inline std::string fileOf(const engine::Node* n) {
  if (auto* s = dynamic_cast<const engine::Sprite*>(n)) return s->getFileName();
  if (auto* ns = dynamic_cast<const engine::NineSliceSprite*>(n)) return ns->getFileName();
  return "";
}

// The picture a portrait button shows.
inline std::string buttonPicture(engine::ControlButton* b) {
  auto* bg = b->getBackgroundSpriteForState(engine::ControlState::Normal);
  return bg ? bg->getFileName() : "";
}

// A row of the list as the player sees it.
struct Row {
  float top = 0;  // window y of the row's upper edge
  std::string name;
  engine::ControlButton* portrait = nullptr;
  engine::Sprite* background = nullptr;
};

// One encyclopedia visit: the harness, a plain base scene, the pushed scene.
class Visit {
 public:
  explicit Visit(const engine::Size& size = {540, 960}) : h(size) {
    engine::Assets::setSearchPath(pictureDir());
    engine::TextureCache::purge();
    EXPECT_NE(javaHost(), nullptr) << harness::JavaHost::error();
    if (javaHost()) javaHost()->attachToLibrary();
    hostCalls();
  }

  harness::Harness h;
  engine::Scene* base = nullptr;
  engine::Scene* scene = nullptr;
  Zukan* z = nullptr;

  void setEnglish() { h.store().setIntegerForKey(progress::kLangKey, 1); }
  void unlock(const std::set<int>& indices, int value = 1) {
    for (int i : indices) h.store().setIntegerForKey(progress::unlockKey(i), value);
  }
  void unlockAll() {
    for (int i = 0; i < kHumanCount; ++i) h.store().setIntegerForKey(progress::unlockKey(i), 1);
  }
  void unlockFirst(int n) {
    for (int i = 0; i < n; ++i) h.store().setIntegerForKey(progress::unlockKey(i), 1);
  }
  void hintSeen() { h.store().setIntegerForKey(progress::kHumanOpenKey, 1); }

  // Creates the scene as the title does and shows it over the base scene.
  Zukan* open(int sound = 1) {
    if (!base) {
      base = engine::Scene::create();
      h.runScene(base);
    }
    scene = Zukan::scene();
    z = dynamic_cast<Zukan*>(scene->getChildren().at(0));
    z->setSoundMode(sound);
    h.director().pushScene(scene);
    h.step();
    return z;
  }

  // Leaves through the back button and lets the pop take effect.
  void leave() {
    h.tapNode(z->getBackButton());
    h.step();
    z = nullptr;
    scene = nullptr;
  }

  // Host method names recorded since the last call.
  std::vector<std::string> hostCalls() {
    std::vector<std::string> out;
    if (!javaHost()) return out;
    for (const auto& c : javaHost()->takeCalls()) out.push_back(c.method);
    return out;
  }
  std::vector<harness::HostCall> hostCallsWithText() {
    return javaHost() ? javaHost()->takeCalls() : std::vector<harness::HostCall>{};
  }

  std::vector<FSAlertLayer*> dialogs() const { return dialogsOf(z); }
  void dismissDialogs() {
    for (FSAlertLayer* d : dialogs()) {
      h.tapNode(dialogButton(d, 102));
      h.step();
    }
  }

  engine::Rect listViewRect() const { return z->getListView()->clipRectInWindow(); }

  // Every row of the current list, top of the screen first.
  std::vector<Row> rows() const {
    std::vector<Row> out;
    engine::ScrollView* v = z->getListView();
    if (!v) return out;
    std::vector<engine::Sprite*> backgrounds;
    std::vector<engine::Label*> labels;
    std::vector<engine::ControlButton*> buttons;
    for (engine::Node* n : v->getContainer()->getChildren()) {
      // A row's mastery mark is no name.
      if (auto* l = dynamic_cast<engine::Label*>(n); l && l->getTag() < Zukan::kTagMark) {
        labels.push_back(l);
      }
      if (auto* b = dynamic_cast<engine::ControlButton*>(n)) buttons.push_back(b);
      if (auto* s = dynamic_cast<engine::Sprite*>(n); s && s->getFileName() == "btn057_10.png") {
        backgrounds.push_back(s);
      }
    }
    for (engine::Sprite* bg : backgrounds) {
      const engine::Rect r = windowRect(bg);
      Row row;
      row.top = r.maxY();
      row.background = bg;
      for (engine::Label* l : labels) {
        const engine::Rect lr = windowRect(l);
        if (lr.midY() > r.minY() && lr.midY() < r.maxY()) row.name = l->getString();
      }
      for (engine::ControlButton* b : buttons) {
        const engine::Rect br = windowRect(b);
        if (br.midY() > r.minY() && br.midY() < r.maxY()) row.portrait = b;
      }
      out.push_back(row);
    }
    std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) { return a.top > b.top; });
    return out;
  }

  std::vector<std::string> namesTopToBottom() const {
    std::vector<std::string> out;
    for (const Row& r : rows()) out.push_back(r.name);
    return out;
  }

  // Rows whose portrait lies wholly inside the list view.
  std::vector<Row> visibleRows() const {
    std::vector<Row> out;
    const engine::Rect view = listViewRect();
    for (const Row& r : rows()) {
      const engine::Rect pr = windowRect(r.portrait);
      if (pr.minY() >= view.minY() && pr.maxY() <= view.maxY()) out.push_back(r);
    }
    return out;
  }

  // The list shows its top: the topmost row is in view and the content's
  // upper edge is at the view's upper edge.
  void expectShowsTop() const {
    engine::ScrollView* v = z->getListView();
    ASSERT_NE(v, nullptr);
    const engine::Rect view = listViewRect();
    const float contentTop = view.minY() + v->getContentOffset().y + v->getContentSize().height;
    EXPECT_NEAR(contentTop, view.maxY(), 1.0f);
    const std::vector<Row> all = rows();
    ASSERT_FALSE(all.empty());
    EXPECT_LE(all.front().top, view.maxY());
    EXPECT_GT(windowRect(all.front().portrait).minY(), view.minY());
  }

  // Drags the list by dy pixels with the finger on the right margin (no
  // button there) and lets it come to rest.
  void drag(float dy) {
    const float x = 0.95f * h.width();
    const float y0 = 0.5f * h.height();
    h.touchDown(x, y0);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
      h.step();
      h.touchMove(x, y0 + dy * i / steps);
    }
    h.advance(0.3f);  // hold still: no throw
    h.touchUp(x, y0 + dy);
    h.advance(2.0f);
  }

  // Scrolls the row of a person into the middle of the view, as a player
  // would, and touches its portrait.
  void openPerson(int number) {
    engine::ScrollView* list = z->getListView();
    engine::ControlButton* portrait = nullptr;
    for (engine::Node* n : list->getContainer()->getChildren()) {
      auto* b = dynamic_cast<engine::ControlButton*>(n);
      if (b && b->getTag() == number) portrait = b;
    }
    ASSERT_NE(portrait, nullptr) << number;
    const float dy = listViewRect().midY() - windowRect(portrait).midY();
    list->setContentOffset({0, list->getContentOffset().y + dy}, false);
    h.tapNode(portrait);
    h.advance(0.4f);
  }

  // Touches the portrait of the visible row nearest the middle of the view.
  Row openMiddlePerson() {
    std::vector<Row> vis = visibleRows();
    EXPECT_FALSE(vis.empty());
    if (vis.empty()) return {};
    Row r = vis[vis.size() / 2];
    h.tapNode(r.portrait);
    h.advance(0.4f);
    return r;
  }
};

}  // namespace zukantest
