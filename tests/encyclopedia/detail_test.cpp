// The detail view: opening an unlocked person, what the view shows, the
// host buttons, and the way back to the list at the same place.
#include <gtest/gtest.h>

#include <functional>

#include "tests/encyclopedia/zukan_fixture.h"

namespace {

using zukantest::fileOf;
using zukantest::Roster;
using zukantest::Row;
using zukantest::Visit;
using zukantest::windowRect;

engine::Label* descriptionLabel(Zukan* z) {
  engine::ScrollView* t = z->getTextView();
  if (!t) return nullptr;
  for (engine::Node* n : t->getContainer()->getChildren()) {
    if (auto* l = dynamic_cast<engine::Label*>(n)) return l;
  }
  return nullptr;
}

std::vector<engine::Node*> childrenWithFile(Zukan* z, const std::string& file) {
  std::vector<engine::Node*> out;
  for (engine::Node* n : z->getChildren()) {
    if (fileOf(n) == file) out.push_back(n);
  }
  return out;
}

int count(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

TEST(ZukanDetail, OpeningFadesTheOtherRowsThenShowsThePerson) {
  Visit v;
  v.unlockAll();
  Zukan* z = v.open();
  v.dismissDialogs();
  v.hostCalls();
  const Roster roster(false);
  EXPECT_EQ(v.h.store().getIntegerForKey(progress::kHumanOpenKey, 0), 0);

  Row chosen = v.visibleRows().at(3);
  const int number = chosen.portrait->getTag();
  v.h.audio().clear();
  v.h.tapNode(chosen.portrait);

  // Pending: the key is written at once, only the touched row stays.
  EXPECT_EQ(v.h.store().getIntegerForKey(progress::kHumanOpenKey, 0), 1);
  EXPECT_EQ(z->getDetailPending(), 1);
  EXPECT_EQ(v.h.audio().count("playEffect bt1.mp3"), 1);
  int shown = 0;
  for (const Row& r : v.rows()) {
    const bool visible = r.background->getOpacity() == 255;
    EXPECT_EQ(r.portrait->getOpacity(), visible ? 255 : 0);
    for (engine::Node* c : r.portrait->getChildren()) EXPECT_EQ(c->getOpacity(), visible ? 255 : 0);
    if (visible) {
      EXPECT_EQ(r.name, chosen.name);
      ++shown;
    }
  }
  EXPECT_EQ(shown, 1);

  v.h.advance(0.25f);
  EXPECT_NE(z->getListView(), nullptr) << "still pending before 0.3 s";
  v.h.advance(0.1f);
  EXPECT_EQ(z->getListView(), nullptr);
  EXPECT_EQ(z->getDetailPending(), 0);
  EXPECT_EQ(v.hostCalls(), std::vector<std::string>{"showAstJni"});

  // Header: portrait and name fade in over 0.5 s.
  const int index = roster.index(chosen.name);
  ASSERT_EQ(index + 1, number);
  auto portraits = childrenWithFile(z, zukantest::portraitFile(number));
  ASSERT_EQ(portraits.size(), 1u);
  auto* name = dynamic_cast<engine::Label*>(z->getChildByTag(10021));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->getString(), roster.names[index]);
  v.h.advance(0.6f);
  EXPECT_EQ(portraits[0]->getOpacity(), 255);
  EXPECT_EQ(name->getOpacity(), 255);
  const float P = z->getDetailPortraitSize();
  EXPECT_NEAR(windowRect(portraits[0]).size.width, P, 0.5f);
  EXPECT_NEAR(windowRect(portraits[0]).midX(), 0.17f * 540, 0.5f);
  EXPECT_NEAR(windowRect(name).midY(), windowRect(portraits[0]).midY(), 0.5f);

  // The flower burst on the portrait: 1000 particles for 0.4 s in radius
  // mode, gone once they have burnt out.
  std::vector<engine::ParticleSystem*> bursts;
  for (engine::Node* n : z->getChildren()) {
    if (auto* ps = dynamic_cast<engine::ParticleSystem*>(n)) bursts.push_back(ps);
  }
  ASSERT_EQ(bursts.size(), 1u);
  const engine::ParticleSystem* burst = bursts[0];
  EXPECT_EQ(burst->getTotalParticles(), 1000);
  EXPECT_NEAR(burst->getPosition().x, windowRect(portraits[0]).midX(), 0.5f);
  EXPECT_NEAR(burst->getPosition().y, windowRect(portraits[0]).midY(), 0.5f);
  EXPECT_FLOAT_EQ(burst->getLife(), 0.4f);
  EXPECT_FLOAT_EQ(burst->getLifeVar(), 0.4f);
  EXPECT_FLOAT_EQ(burst->getSpeed(), 400);
  EXPECT_FLOAT_EQ(burst->getDuration(), 0.4f);
  EXPECT_EQ(burst->getEmitterMode(), engine::ParticleSystem::Mode::Radius);
  EXPECT_FLOAT_EQ(burst->getStartRadius(), 10);
  EXPECT_FLOAT_EQ(burst->getEndRadius(), 160);
  EXPECT_FLOAT_EQ(burst->getRotatePerSecond(), 90);
  EXPECT_TRUE(burst->isAutoRemoveOnFinish());

  // The description, whole, fading in over 1 s.
  engine::Label* text = descriptionLabel(z);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getString(), roster.explains[index]);
  EXPECT_EQ(text->getHorizontalAlignment(), engine::TextAlignment::Left);
  v.h.advance(0.5f);
  EXPECT_EQ(text->getOpacity(), 255);
  v.h.advance(0.5f);  // the longest particle life is 0.8 s after the 0.4 s of emission
  int left = 0;
  for (engine::Node* n : z->getChildren()) left += dynamic_cast<engine::ParticleSystem*>(n) ? 1 : 0;
  EXPECT_EQ(left, 0) << "the burst removes itself";

  // List furniture is gone; the detail buttons are up.
  for (int tag : {20001, 20002, 20009}) EXPECT_EQ(z->getChildByTag(tag), nullptr) << tag;
  for (int tag : {20000, 20005, 20006, 20007, 20010}) {
    engine::Node* b = z->getChildByTag(tag);
    ASSERT_NE(b, nullptr) << tag;
    EXPECT_EQ(b->getZOrder(), tag);
  }
  EXPECT_EQ(z->getBackButton(), z->getChildByTag(20000));
  EXPECT_NE(z->getChildByTag(20005)->getRotation(), 0.f) << "the wall buttons turn";
}

struct ViewCase {
  float w, h;
  float bottom;   // lower edge of the description view
  float headerY;  // centre line of the header row: H - b - R / 2 - t
};

TEST(ZukanDetail, DescriptionViewPlacementAndFirstLineAtTheTop) {
  const ViewCase cases[] = {
      {768, 1024, 256.f, 1024 - 96 - 172 * 1.2f / 2 - 50},
      {540, 960, 0.32f * 960, 960 - 67 - 110 * 1.1f / 2 - 30},
      {640, 1136, 0.3f * 1136, 1136 - 80 - 144 * 1.2f / 2 - 50},
      {1440, 2560, 0.3f * 2560, 2560 - 160 - 295 * 1.2f / 2 - 30},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
    Visit v({c.w, c.h});
    v.unlockAll();
    v.hintSeen();
    Zukan* z = v.open();
    v.openMiddlePerson();
    ASSERT_NE(z->getTextView(), nullptr);
    const engine::Rect view = z->getTextView()->clipRectInWindow();
    EXPECT_NEAR(view.minY(), c.bottom, 0.01f);
    EXPECT_NEAR(view.size.height, 0.4f * c.h, 0.01f);
    EXPECT_NEAR(view.minX(), 0.01f * c.w, 0.01f);
    EXPECT_NEAR(view.size.width, 0.98f * c.w, 0.01f);

    auto portraits = childrenWithFile(z, zukantest::portraitFile(z->getSelectedNumber()));
    ASSERT_EQ(portraits.size(), 1u);
    EXPECT_NEAR(windowRect(portraits[0]).midY(), c.headerY, 0.01f);
    EXPECT_NEAR(windowRect(z->getChildByTag(10021)).midY(), c.headerY, 0.01f);

    engine::Label* text = descriptionLabel(z);
    ASSERT_NE(text, nullptr);
    const engine::Rect t = windowRect(text);
    EXPECT_NEAR(t.maxY(), view.maxY(), 0.5f) << "first line at the top of the view";
    EXPECT_LE(t.size.width, 0.98f * c.w + 0.5f) << "wrapped to the view";
    EXPECT_GT(text->getLineCount(), 3);
    // Descriptions are long: the view scrolls to reach the end.
    EXPECT_GT(t.size.height, view.size.height);
  }
}

TEST(ZukanDetail, ReturnKeepsOrderAndScrollPositionAndPacesInterstitials) {
  Visit v;
  v.unlockAll();
  v.hintSeen();
  Zukan* z = v.open();
  v.h.tapNode(z->getChildByTag(20002));  // era order, earliest first
  v.drag(2200);
  const float before = z->getListView()->getContentOffset().y;
  const std::vector<std::string> order = v.namesTopToBottom();
  ASSERT_GT(before, z->getListTopOffset() + 1000);
  v.hostCalls();

  // Return 1: no interstitial. Return 2: one. Return 3: none.
  const bool ad[] = {false, true, false};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("return " + std::to_string(i + 1));
    const std::vector<std::string> visibleBefore = [&] {
      std::vector<std::string> n;
      for (const Row& r : v.visibleRows()) n.push_back(r.name);
      return n;
    }();
    v.openMiddlePerson();
    ASSERT_EQ(z->getListView(), nullptr);
    v.hostCalls();
    v.h.tapNode(z->getBackButton());
    v.h.step();
    const std::vector<std::string> calls = v.hostCalls();
    EXPECT_EQ(count(calls, "hideAstJni"), 1);
    EXPECT_EQ(count(calls, "showInstAIDJni"), ad[i] ? 1 : 0);

    ASSERT_NE(z->getListView(), nullptr);
    EXPECT_EQ(v.namesTopToBottom(), order);
    EXPECT_NEAR(z->getListView()->getContentOffset().y, before, 1.0f);
    std::vector<std::string> visibleAfter;
    for (const Row& r : v.visibleRows()) visibleAfter.push_back(r.name);
    EXPECT_EQ(visibleAfter, visibleBefore);
    for (const Row& r : v.rows()) EXPECT_EQ(r.background->getOpacity(), 255);

    // The list screen is whole again; the detail view is gone.
    for (int tag : {20000, 20001, 20002, 20009}) EXPECT_NE(z->getChildByTag(tag), nullptr) << tag;
    for (int tag : {20005, 20006, 20007, 20010, 10021}) {
      EXPECT_EQ(z->getChildByTag(tag), nullptr) << tag;
    }
    EXPECT_EQ(z->getTextView(), nullptr);
    EXPECT_EQ(childrenWithFile(z, "or2.png").size(), 1u) << "one background, however many returns";
  }
  EXPECT_EQ(z->getListKind(), 3);

  // A sort press after a return opens at the top again.
  v.h.tapNode(z->getChildByTag(20001));
  v.expectShowsTop();
}

TEST(ZukanDetail, OpenKeyStopsTheHintOnTheNextVisit) {
  Visit v;
  v.unlock({10});
  Zukan* z = v.open();
  ASSERT_EQ(v.dialogs().size(), 1u);
  v.dismissDialogs();
  v.leave();

  v.open();
  ASSERT_EQ(v.dialogs().size(), 1u) << "the hint stays until a person is opened";
  v.dismissDialogs();
  z = v.z;
  v.openPerson(11);
  EXPECT_EQ(v.h.store().getIntegerForKey(progress::kHumanOpenKey, 0), 1);
  v.h.reopenStore();
  EXPECT_EQ(v.h.store().getIntegerForKey(progress::kHumanOpenKey, 0), 1) << "flushed";
  v.h.tapNode(z->getBackButton());
  v.h.step();
  v.leave();

  v.open();
  EXPECT_TRUE(v.dialogs().empty());
}

TEST(ZukanDetail, DoubleTapsAreAbsorbed) {
  Visit v;
  v.unlockAll();
  v.hintSeen();
  Zukan* z = v.open();
  std::vector<Row> vis = v.visibleRows();
  ASSERT_GE(vis.size(), 2u);
  const int first = vis[0].portrait->getTag();
  v.h.audio().clear();
  v.h.tapNode(vis[0].portrait);
  v.h.tapNode(vis[0].portrait);
  v.h.tapNode(vis[1].portrait);  // faded, still there: only rewrites the key
  EXPECT_EQ(v.h.audio().count("playEffect bt1.mp3"), 1);
  v.h.advance(0.4f);
  EXPECT_EQ(z->getSelectedNumber(), first);
  EXPECT_EQ(v.h.findAllByTag(10021).size(), 1u) << "one header";
  v.h.advance(1.0f);
  EXPECT_EQ(v.h.findAllByTag(10021).size(), 1u);

  v.hostCalls();
  engine::Node* back = z->getBackButton();
  v.h.tapNode(back);
  v.h.tapNode(back);
  v.h.step();
  const std::vector<std::string> calls = v.hostCalls();
  EXPECT_EQ(count(calls, "hideAstJni"), 1);
  EXPECT_EQ(z->getDetailReturns(), 1);
  int lists = 0;
  for (engine::Node* n : z->getChildren()) lists += dynamic_cast<engine::ScrollView*>(n) ? 1 : 0;
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(v.h.findAllByTag(20001).size(), 1u);

  // The title-back button that replaced it ignores the rest of the double
  // tap, then works.
  EXPECT_EQ(z->getLeaving(), 0);
  EXPECT_EQ(v.h.director().getRunningScene(), v.scene);
  EXPECT_TRUE(v.h.notifications().postedNames().empty());
  v.h.tapNode(z->getBackButton());
  EXPECT_EQ(z->getLeaving(), 0);
  v.h.advance(0.4f);
  v.h.tapNode(z->getBackButton());
  EXPECT_EQ(z->getLeaving(), 1);
  EXPECT_EQ(v.h.notifications().postedNames(), std::vector<std::string>{"Zukan_End"});
}

TEST(ZukanDetail, HostButtonsCallTheHost) {
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Japanese");
    Visit v;
    if (english) v.setEnglish();
    v.unlock({0});  // 坂本龍馬 alone: rank 20
    v.hintSeen();
    Zukan* z = v.open();
    v.openPerson(1);
    v.hostCallsWithText();

    auto* osu = z->getChildByTag(20005);
    auto* kyou = z->getChildByTag(20006);
    ASSERT_NE(osu, nullptr);
    EXPECT_EQ(dynamic_cast<engine::ControlButton*>(osu)
                  ->getBackgroundSpriteForState(engine::ControlState::Normal)
                  ->getFileName(),
              english ? "ZENMEN_APP.png" : "ZENMEN_OSUSUME.png");
    EXPECT_EQ(dynamic_cast<engine::ControlButton*>(kyou)
                  ->getBackgroundSpriteForState(engine::ControlState::Normal)
                  ->getFileName(),
              english ? "ZENMEN_GAME.png" : "ZENMEN_OMOSHIRO.png");
    // Touch the centres (the wall buttons turn about them).
    v.h.tap(osu->getPosition());
    std::vector<std::string> calls = v.hostCalls();
    std::vector<std::string> want = {"showWallGameFeatJni"};
    if (!english) want.push_back("showInstAIDJni");
    EXPECT_EQ(calls, want);
    v.h.tap(kyou->getPosition());
    EXPECT_EQ(v.hostCalls(), (std::vector<std::string>{"showWallAstJni", "showInstAdfuriJni"}));

    v.h.audio().clear();
    v.h.tapNode(z->getChildByTag(20007));
    v.h.tapNode(z->getChildByTag(20010));
    EXPECT_EQ(v.h.audio().count("playEffect bt1.mp3"), 2);
    const auto posts = v.hostCallsWithText();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].method, "tweetKeyWord");
    EXPECT_EQ(posts[1].method, "facebookKeyWord");
    const Roster roster(english);
    const std::string person = english
                                   ? "I'm Reading ”" + roster.names[0] + "”'s Episode\n"
                                   : "えっ！「" + roster.names[0] + "」ってこんな人だったんだ！\n";
    for (const auto& p : posts) EXPECT_NE(p.text.find(person), std::string::npos) << p.text;
    if (english) {
      EXPECT_NE(posts[0].text.find("Level 20 \n"), std::string::npos) << posts[0].text;
      EXPECT_NE(posts[1].text.find("Level [20] \n"), std::string::npos) << posts[1].text;
    } else {
      for (const auto& p : posts) EXPECT_NE(p.text.find("レベル 10級\n"), std::string::npos);
    }
  }
}

TEST(ZukanDetail, TitleNameComesFromTheRosterInTheCurrentLanguage) {
  Visit v;
  v.setEnglish();
  v.unlockAll();
  v.hintSeen();
  Zukan* z = v.open();
  v.openPerson(2);
  const Roster roster(true);
  auto* name = dynamic_cast<engine::Label*>(z->getChildByTag(10021));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->getString(), roster.names[1]);
  EXPECT_NE(name->getString().find('\n'), std::string::npos) << "shown on two lines";
  EXPECT_EQ(descriptionLabel(z)->getString(), roster.explains[1]);
}

}  // namespace

namespace {

// Every button of the encyclopedia acts on the touch-down, before the finger
// is lifted: the list screen's buttons, the portraits and the detail view's.
TEST(ZukanButtons, EveryButtonActsOnTouchDown) {
  struct Case {
    const char* name;
    bool detail;  // pressed in the detail view
    std::function<engine::Node*(Visit&)> button;
    std::function<bool(Visit&)> acted;  // read between touch-down and touch-up
  };
  auto tagged = [](int tag) { return [tag](Visit& v) { return v.z->getChildByTag(tag); }; };
  auto calledHost = [](const char* method) {
    return [method](Visit& v) {
      const std::vector<std::string> calls = v.hostCalls();
      return std::find(calls.begin(), calls.end(), method) != calls.end();
    };
  };
  const Case cases[] = {
      {"title back", false, tagged(20000), [](Visit& v) { return v.z->getLeaving() == 1; }},
      {"kana order", false, tagged(20001), [](Visit& v) { return v.z->getListKind() == 1; }},
      {"era order", false, tagged(20002), [](Visit& v) { return v.z->getListKind() == 3; }},
      {"info", false, tagged(20009), [](Visit& v) { return v.dialogs().size() == 1u; }},
      {"unlocked portrait", false,
       [](Visit& v) -> engine::Node* {
         // Scrolled into the middle of the view first.
         engine::ScrollView* list = v.z->getListView();
         for (engine::Node* n : list->getContainer()->getChildren()) {
           if (dynamic_cast<engine::ControlButton*>(n) && n->getTag() == 1) {
             const float dy = v.listViewRect().midY() - windowRect(n).midY();
             list->setContentOffset({0, list->getContentOffset().y + dy}, false);
             return n;
           }
         }
         return nullptr;
       },
       [](Visit& v) { return v.z->getDetailPending() == 1; }},
      {"locked portrait", false,
       [](Visit& v) -> engine::Node* {
         for (const Row& r : v.visibleRows()) {
           if (r.portrait->getTag() != 1) return r.portrait;
         }
         return nullptr;
       },
       [](Visit& v) { return v.dialogs().size() == 1u; }},
      {"list back", true, tagged(20000), [](Visit& v) { return v.z->getListView() != nullptr; }},
      {"other apps", true, tagged(20005), calledHost("showWallGameFeatJni")},
      {"ad wall", true, tagged(20006), calledHost("showWallAstJni")},
      {"tweet", true, tagged(20007), calledHost("tweetKeyWord")},
      {"facebook", true, tagged(20010), calledHost("facebookKeyWord")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Visit v;
    v.hintSeen();
    v.unlock({0});
    v.open();
    if (c.detail) v.openPerson(1);
    ASSERT_EQ(v.z->getListView() == nullptr, c.detail);
    engine::Node* button = c.button(v);
    ASSERT_NE(button, nullptr);
    v.hostCalls();
    // The turning wall buttons are touched at their centres.
    const engine::Vec2 p = c.detail ? button->getPosition() : harness::Harness::centreOf(button);
    v.h.touchDown(p.x, p.y);
    EXPECT_TRUE(c.acted(v));
    v.h.touchUp(p.x, p.y);
    v.h.step();
  }
}

// The hint is modal over the kana button too, though that button takes
// touches ahead of the list.
TEST(ZukanButtons, HintDialogCoversTheSortButtons) {
  Visit v;
  Zukan* z = v.open();
  ASSERT_EQ(v.dialogs().size(), 1u);
  for (int tag : {20001, 20002, 20009}) {
    SCOPED_TRACE(tag);
    v.h.tapNode(z->getChildByTag(tag));
    v.h.step();
    EXPECT_EQ(z->getListKind(), 0);
    EXPECT_EQ(v.dialogs().size(), 1u);
  }
}

}  // namespace
