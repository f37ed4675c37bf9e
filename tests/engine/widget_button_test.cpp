#include <gtest/gtest.h>

#include "platform/headless/harness.h"
#include "tests/engine/widget_fixtures.h"

using namespace engine;
using widgettest::PictureFolder;

namespace {

struct EventLog {
  std::vector<unsigned> events;
  void onEvent(Ref*, unsigned e) { events.push_back(e); }
  int count(unsigned e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }
};

class WidgetButton : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.solid("btn.png", 60, 40, {255, 255, 255, 255}));
    ASSERT_TRUE(folder.solid("btn_push.png", 60, 40, {0, 0, 0, 255}));
    scene = Scene::create();
  }
  ControlButton* makeButton(unsigned events, Vec2 at = {200, 300}) {
    ControlButton* b = ControlButton::create(NineSliceSprite::create("btn.png"));
    b->setPreferredSize({100, 50});
    b->setPosition(at);
    b->addTargetWithActionForControlEvents(&log, &EventLog::onEvent, events);
    return b;
  }
  harness::Harness h;
  PictureFolder folder;
  Scene* scene = nullptr;
  EventLog log;
};

TEST_F(WidgetButton, FiresTouchDownAndTouchUpInsideAndZoomsWhilePressed) {
  ControlButton* b =
      makeButton(kControlEventTouchDown | kControlEventTouchUpInside | kControlEventTouchUpOutside);
  scene->addChild(b);
  h.runScene(scene);
  EXPECT_TRUE(h.director().getTouchDispatcher()->isRegistered(b));

  h.touchDown(240, 320);  // inside the 100 × 50 rectangle centred at (200, 300)
  EXPECT_EQ(log.events, std::vector<unsigned>{kControlEventTouchDown});
  EXPECT_TRUE(b->isHighlighted());
  EXPECT_FLOAT_EQ(b->getScale(), 1.1f);
  h.touchUp(240, 320);
  EXPECT_EQ(log.events,
            (std::vector<unsigned>{kControlEventTouchDown, kControlEventTouchUpInside}));
  EXPECT_FALSE(b->isHighlighted());
  EXPECT_FLOAT_EQ(b->getScale(), 1.f);

  // Released elsewhere: up outside, not inside.
  log.events.clear();
  h.touchDown(200, 300);
  h.touchUp(400, 300);
  EXPECT_EQ(log.events,
            (std::vector<unsigned>{kControlEventTouchDown, kControlEventTouchUpOutside}));

  // Zoom switched off keeps the scale.
  b->setScale(0.5f);
  b->setZoomOnTouchDown(false);
  h.touchDown(200, 300);
  EXPECT_FLOAT_EQ(b->getScale(), 0.5f);
  h.touchUp(200, 300);
}

TEST_F(WidgetButton, RefusesTouchesWhenOutsideInvisibleOrDisabled) {
  Node* holder = Node::create();
  ControlButton* b = makeButton(kControlEventTouchDown | kControlEventTouchUpInside);
  holder->addChild(b);
  scene->addChild(holder);
  h.runScene(scene);

  struct Case {
    const char* what;
    std::function<void()> setUp;
    Vec2 at;
  } cases[] = {
      {"just outside the right edge", [] {}, {251, 300}},
      {"invisible", [&] { b->setVisible(false); }, {200, 300}},
      {"invisible parent", [&] { holder->setVisible(false); }, {200, 300}},
      {"disabled", [&] { b->setEnabled(false); }, {200, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b->setVisible(true);
    holder->setVisible(true);
    b->setEnabled(true);
    c.setUp();
    h.tap(c.at);
    EXPECT_TRUE(log.events.empty());
    log.events.clear();
  }
  // Transparent still takes touches.
  b->setVisible(true);
  holder->setVisible(true);
  b->setEnabled(true);
  b->setOpacity(0);
  h.tap(200, 300);
  EXPECT_EQ(log.count(kControlEventTouchUpInside), 1);

  // Leaving the scene unregisters.
  b->removeFromParent();
  EXPECT_FALSE(h.director().getTouchDispatcher()->isRegistered(b));
}

TEST_F(WidgetButton, PriorityDecidesAgainstASwallowingLayer) {
  struct Cover : Layer {
    bool ccTouchBegan(Touch*, Event*) override { return true; }
  };
  ControlButton* b = makeButton(kControlEventTouchUpInside);
  scene->addChild(b);
  auto* cover = new Cover();  // registers after the button: asked first at equal priority
  cover->init();
  cover->autorelease();
  cover->setTouchEnabled(true);
  scene->addChild(cover);
  h.runScene(scene);
  h.tap(200, 300);
  EXPECT_TRUE(log.events.empty());

  b->setTouchPriority(-128);
  EXPECT_EQ(b->getTouchPriority(), -128);
  h.tap(200, 300);
  EXPECT_EQ(log.count(kControlEventTouchUpInside), 1);
}

TEST_F(WidgetButton, ChildOfAClippingScrollViewTakesTouchesOnlyInsideTheView) {
  ScrollView* view = ScrollView::create({540, 200});
  view->setPosition(0, 100);  // view rectangle: y 100..300
  view->setContentSize({540, 200});
  ControlButton* b = makeButton(kControlEventTouchDown, {220, 170});
  view->addChild(b);  // placed by its lower-left corner: x 220..320, y 270..320 in the window
  EXPECT_EQ(b->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(b->getParent(), view->getContainer());
  scene->addChild(view);
  h.runScene(scene);

  h.tap(270, 310);  // on the button, above the view
  EXPECT_TRUE(log.events.empty());
  h.tap(270, 280);
  EXPECT_EQ(log.count(kControlEventTouchDown), 1);

  // Without clipping the part above the view counts again.
  view->setClippingToBounds(false);
  h.tap(270, 310);
  EXPECT_EQ(log.count(kControlEventTouchDown), 2);
}

TEST_F(WidgetButton, SizeStatesAndCompositeOpacity) {
  Label* title = Label::create("Play", "Helvetica", 20);
  title->setColor({0, 0, 0});
  ControlButton* b = ControlButton::create(title, NineSliceSprite::create("btn.png"));
  EXPECT_EQ(b->getAnchorPoint(), Vec2(0.5f, 0.5f));
  // Without a preferred size: the background's size (the title is smaller).
  EXPECT_EQ(b->getContentSize(), Size(60, 40));
  NineSliceSprite* pushed = NineSliceSprite::create("btn_push.png");
  b->setBackgroundSpriteForState(pushed, ControlState::Highlighted);
  b->setTitleColorForState({255, 255, 255}, ControlState::Highlighted);
  b->setPreferredSize({180, 36});
  EXPECT_EQ(b->getContentSize(), Size(180, 36));
  NineSliceSprite* normal = b->getBackgroundSpriteForState(ControlState::Normal);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->getContentSize(), Size(180, 36));
  EXPECT_EQ(title->getPosition(), Vec2(90, 18));

  b->setOpacity(100);
  EXPECT_EQ(normal->getOpacity(), 100);
  EXPECT_EQ(pushed->getOpacity(), 100);
  EXPECT_EQ(title->getOpacity(), 100);

  b->setPosition(200, 300);
  scene->addChild(b);
  h.runScene(scene);
  h.touchDown(200, 300);
  EXPECT_EQ(b->getState(), ControlState::Highlighted);
  EXPECT_EQ(pushed->getParent(), b);
  EXPECT_EQ(normal->getParent(), nullptr);
  EXPECT_EQ(pushed->getContentSize(), Size(180, 36));
  EXPECT_EQ(title->getColor(), Color3B(255, 255, 255));
  h.touchUp(200, 300);
  EXPECT_EQ(normal->getParent(), b);
  EXPECT_EQ(title->getColor(), Color3B(0, 0, 0));

  // A title larger than the background sets the size.
  Label* wide = Label::create("A much longer caption", "Helvetica", 30);
  ControlButton* c = ControlButton::create(wide, NineSliceSprite::create("btn.png"));
  EXPECT_EQ(c->getContentSize().width, wide->getContentSize().width);
}

TEST_F(WidgetButton, AHandlerMayRemoveTheButton) {
  ControlButton* b = makeButton(kControlEventTouchDown);
  b->addHandler([](Ref* sender, unsigned) { static_cast<Node*>(sender)->removeFromParent(); },
                kControlEventTouchDown);
  scene->addChild(b);
  h.runScene(scene);
  h.touchDown(200, 300);
  h.touchUp(200, 300);
  h.step();
  EXPECT_EQ(log.count(kControlEventTouchDown), 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(WidgetButton, MenuItemFiresOnTouchEndOverItAheadOfButtons) {
  ASSERT_TRUE(folder.solid("item.png", 80, 80, {255, 255, 255, 255}));
  ASSERT_TRUE(folder.solid("item_sel.png", 80, 80, {0, 0, 255, 255}));
  int fired = 0;
  MenuItemImage* item = MenuItemImage::create("item.png", "item_sel.png", [&](Ref*) { ++fired; });
  item->setPosition(200, 300);
  EXPECT_EQ(item->getContentSize(), Size(80, 80));
  Menu* menu = Menu::createWithItem(item);
  EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
  EXPECT_EQ(menu->getAnchorPoint(), Vec2(0, 0));
  // A button under the menu item: the menu (priority -128) takes the touch first.
  ControlButton* b = makeButton(kControlEventTouchDown | kControlEventTouchUpInside);
  scene->addChild(b);
  scene->addChild(menu);
  h.runScene(scene);

  h.touchDown(220, 320);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(item->isSelected());
  h.touchUp(220, 320);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(item->isSelected());
  EXPECT_TRUE(log.events.empty());

  // Slid off before the end: nothing.
  h.touchDown(200, 300);
  h.touchMove(400, 600);
  EXPECT_FALSE(item->isSelected());
  h.touchUp(400, 600);
  EXPECT_EQ(fired, 1);

  // Off the item, the menu lets the touch through to the button.
  h.tap(155, 300);  // inside the button (x 150..250), outside the item (x 160..240)
  EXPECT_EQ(log.count(kControlEventTouchUpInside), 1);

  item->setEnabled(false);
  h.tap(200, 300);
  EXPECT_EQ(fired, 1);
}

}  // namespace

namespace {

// A finger taken away mid-press (the window minimised, the page hidden, the
// system cancelling) must not fire what is under it, and the widget must let
// go: the next press works as usual.
TEST_F(WidgetButton, AFingerTakenAwayFiresNothingAndLeavesTheWidgetReady) {
  ASSERT_TRUE(folder.solid("item.png", 80, 80, {255, 255, 255, 255}));
  ASSERT_TRUE(folder.solid("item_sel.png", 80, 80, {0, 0, 255, 255}));
  int itemFired = 0;
  MenuItemImage* item =
      MenuItemImage::create("item.png", "item_sel.png", [&](Ref*) { ++itemFired; });
  item->setPosition(200, 600);
  ControlButton* b = makeButton(kControlEventTouchUpInside | kControlEventTouchCancel);
  scene->addChild(b);
  scene->addChild(Menu::createWithItem(item));
  h.runScene(scene);

  const struct {
    const char* how;
    std::function<void()> takeAway;
  } kWays[] = {
      {"a cancel", [&] { h.touchCancel(); }},
      {"the program sent to the background",
       [&] {
         h.enterBackground();
         h.enterForeground();
       }},
  };
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.how);
    log.events.clear();
    itemFired = 0;

    h.touchDown(200, 300);
    EXPECT_TRUE(b->isHighlighted());
    way.takeAway();
    h.touchUp(200, 300);  // the release of a finger already taken away
    EXPECT_EQ(log.count(kControlEventTouchUpInside), 0);
    EXPECT_EQ(log.count(kControlEventTouchCancel), 1);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_FLOAT_EQ(b->getScale(), 1.f);

    h.touchDown(200, 600);
    EXPECT_TRUE(item->isSelected());
    way.takeAway();
    h.touchUp(200, 600);
    EXPECT_EQ(itemFired, 0);
    EXPECT_FALSE(item->isSelected());

    // Both answer the next press as usual.
    h.tap(200, 300);
    h.tap(200, 600);
    EXPECT_EQ(log.count(kControlEventTouchUpInside), 1);
    EXPECT_EQ(itemFired, 1);
  }
}

}  // namespace
