// The scene walk that the web page's hook and the desktop's dump share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene_dump.h"
#include "platform/headless/harness.h"

using namespace engine;

namespace {

// A scene of 200 x 100 with: a node (tag 1) at (20, 10) holding a label
// (tag 2) and a hidden node (tag 3) holding a sprite (tag 4); a transparent
// label (tag 5).
struct SmallScene {
  harness::Harness h{Size(200, 100)};
  Scene* scene = Scene::create();
  Label* label = nullptr;
  Label* faded = nullptr;
  Node* hidden = nullptr;
  SmallScene() {
    h.runScene(scene);
    Node* box = Node::create();
    box->setContentSize(Size(40, 20));
    box->setPosition(20, 10);
    scene->addChild(box, 0, 1);
    label = Label::create("Say \"hi\"\nback\\slash", "", 12);
    label->setPosition(20, 10);
    box->addChild(label, 0, 2);
    hidden = Node::create();
    hidden->setVisible(false);
    box->addChild(hidden, 0, 3);
    Sprite* s = Sprite::create("FN0007.png");
    hidden->addChild(s, 0, 4);
    faded = Label::create("Gone", "", 12);
    faded->setOpacity(0);
    scene->addChild(faded, 0, 5);
  }
};

TEST(SceneDump, WalksParentsBeforeChildrenWithKindDepthAndVisibility) {
  SmallScene s;
  std::vector<DumpedNode> seen;
  walkScene(s.scene, [&](const DumpedNode& d) { seen.push_back(d); });
  ASSERT_EQ(seen.size(), 6u);
  const struct {
    int tag;
    const char* kind;
    int depth;
    bool visible;
  } want[] = {{-1, "node", 0, true}, {1, "node", 1, true},    {2, "label", 2, true},
              {3, "node", 2, false}, {4, "sprite", 3, false}, {5, "label", 1, true}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].tag, want[i].tag);
    EXPECT_STREQ(seen[i].kind, want[i].kind);
    EXPECT_EQ(seen[i].depth, want[i].depth);
    EXPECT_EQ(seen[i].visible, want[i].visible);
  }
  EXPECT_EQ(seen[4].file, "FN0007.png");
  // The box node's corner sits at its position (anchor at the origin).
  EXPECT_FLOAT_EQ(seen[1].minX, 20.f);
  EXPECT_FLOAT_EQ(seen[1].minY, 10.f);
  EXPECT_FLOAT_EQ(seen[1].maxX, 60.f);
  EXPECT_FLOAT_EQ(seen[1].maxY, 30.f);
  // The label, centred at (20, 10) inside the box, is centred at (40, 20).
  EXPECT_FLOAT_EQ((seen[2].minX + seen[2].maxX) / 2, 40.f);
  EXPECT_FLOAT_EQ((seen[2].minY + seen[2].maxY) / 2, 20.f);
}

TEST(SceneDump, JsonBoxesInEitherOriginAndOnlyVisibleNodesWhenAsked) {
  SmallScene s;
  SceneJsonFrame game;  // the game's pixels, origin at the lower left
  game.visibleOnly = true;
  const std::string lower = sceneJson(s.scene, game);
  EXPECT_EQ(lower.find("\"tag\":3"), std::string::npos) << lower;
  EXPECT_EQ(lower.find("\"tag\":4"), std::string::npos) << lower;
  EXPECT_NE(lower.find("{\"kind\":\"node\",\"tag\":1,\"depth\":1,\"visible\":true,\"opacity\":255,"
                       "\"x\":40.0,\"y\":20.0,\"w\":40.0,\"h\":20.0}"),
            std::string::npos)
      << lower;
  // Quotes, backslashes and line breaks of a text stay one JSON string.
  EXPECT_NE(lower.find("\"text\":\"Say \\\"hi\\\"\\nback\\\\slash\""), std::string::npos) << lower;
  EXPECT_EQ(lower.front(), '[');
  EXPECT_EQ(lower.back(), ']');
  EXPECT_EQ(lower.find(",]"), std::string::npos);

  SceneJsonFrame page;  // a page's: half size, origin at the top left, all nodes
  page.scaleX = page.scaleY = 0.5;
  page.topLeft = true;
  page.height = 100;
  const std::string top = sceneJson(s.scene, page);
  EXPECT_NE(top.find("\"tag\":1,\"depth\":1,\"visible\":true,\"opacity\":255,"
                     "\"x\":20.0,\"y\":40.0,\"w\":20.0,\"h\":10.0}"),
            std::string::npos)
      << top;
  EXPECT_NE(top.find("\"tag\":4,\"depth\":3,\"visible\":false"), std::string::npos) << top;
  EXPECT_NE(top.find("\"file\":\"FN0007.png\""), std::string::npos) << top;
}

TEST(SceneDump, ShownTextIsOnAVisibleLabelThatIsNotTransparent) {
  SmallScene s;
  const struct {
    const char* text;
    bool shown;
  } cases[] = {
      {"Say \"hi\"", true},                    // part of a label's text
      {"back\\slash", true}, {"Gone", false},  // transparent
      {"FN0007.png", false},                   // a picture's name is no text
      {"nowhere", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sceneShowsText(s.scene, c.text), c.shown);
  }
  s.label->getParent()->setVisible(false);  // a hidden parent hides it
  EXPECT_FALSE(sceneShowsText(s.scene, "Say"));
  EXPECT_FALSE(sceneShowsText(nullptr, "Say"));
}

}  // namespace
