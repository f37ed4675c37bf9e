// The screenshot tour: drives the real game headless through every screen,
// the way a player would, and saves a PNG of each into a folder, in Japanese
// and English, at the sizes asked for (a phone and a tall one by default; a
// desktop window shows the game in its portrait frame). People look at the
// pictures; the run fails when a screen cannot be reached, when a picture has
// a band of pure black rows at its top or bottom edge, or when a control
// leaves the screen or lies over another one.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/Entry.h"
#include "encyclopedia/Zukan.h"
#include "engine/engine.h"
#include "engine/gl_renderer.h"
#include "game/EnemySprite.h"
#include "game/PlayLayer.h"
#include "game/PracticeLayer.h"
#include "game/ReviewPanel.h"
#include "layout/Pictures.h"
#include "platform/desktop/frame_layout.h"
#include "platform/desktop/gl_window.h"
#include "platform/headless/harness.h"
#include "platform/local_host/desktop_host.h"
#include "progress/Progress.h"
#include "roster/HumanData.h"
#include "screens/FSAlertLayer.h"
#include "screens/RankingLayer.h"
#include "screens/SettingLayer.h"
#include "shell/bridge/NativeHost.h"
#include "title/TopMenu.h"

using namespace engine;

namespace {

// Rows of pure black at the top (or bottom) edge of a picture: the clear
// colour where no background reaches.
int blackEdgeRows(const Image& im, bool top) {
  int rows = 0;
  for (int i = 0; i < im.height; ++i) {
    const int y = top ? i : im.height - 1 - i;
    const unsigned char* row = &im.rgba[static_cast<std::size_t>(y) * im.width * 4];
    for (int x = 0; x < im.width; ++x) {
      if (row[x * 4] | row[x * 4 + 1] | row[x * 4 + 2]) return rows;
    }
    ++rows;
  }
  return rows;
}

// What the player can touch: buttons and menu items that are shown.
struct Control {
  Node* node;
  Rect rect;     // in the window
  Node* dialog;  // the dialog it belongs to, or null for the screen itself
  bool moving;   // under way: a pulse or a slide may carry it past an edge
};

std::vector<Control> shownControls(Scene* scene) {
  std::vector<Control> out;
  if (!scene) return out;
  static_cast<Node*>(scene)->walk([&](Node* n) {
    if (!dynamic_cast<ControlButton*>(n) && !dynamic_cast<MenuItemImage*>(n)) return;
    if (!n->isVisibleInTree()) return;
    Node* dialog = nullptr;
    for (Node* p = n->getParent(); p; p = p->getParent()) {
      // Rows of a scroll view go off screen by design; the view clips them.
      if (dynamic_cast<ScrollView*>(p)) return;
      if (!dialog && dynamic_cast<FSAlertLayer*>(p)) dialog = p;
    }
    // A turning button (the encyclopedia's ad walls) counts by its square,
    // not by the larger box of its turned corners.
    const float turn = n->getRotation();
    n->setRotation(0);
    Rect r = n->boundingBox();
    n->setRotation(turn);
    if (Node* p = n->getParent()) r = p->nodeToWorldTransform().apply(r);
    out.push_back({n, r, dialog, n->numberOfRunningActions() > 0});
  });
  return out;
}

// How far a control may reach past the screen's edge because the layout
// asks for it: the share buttons of a dialog stand at 0.46 of their width
// from the side edges, so 4 % of them lies outside on every screen. A touch
// area that covers the whole screen may reach past an edge too (the help
// page's 1136 units on a tablet): nothing can touch it there.
float allowedPastEdge(const Control& c, float W, float H) {
  const int tag = c.node->getTag();
  if (c.dialog && (tag == 103 || tag == 104) && dynamic_cast<MenuItemImage*>(c.node)) {
    return 0.05f * c.rect.size.width;
  }
  if (c.rect.size.width >= W - 1 &&
      std::min(c.rect.maxY(), H) - std::max(c.rect.minY(), 0.f) >= 0.9f * H) {
    return c.rect.size.height;
  }
  return 1;  // rounding
}

std::string describe(const Control& c) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "control tag %d at (%.0f,%.0f %.0fx%.0f)", c.node->getTag(),
                c.rect.minX(), c.rect.minY(), c.rect.size.width, c.rect.size.height);
  return buf;
}

struct Tour {
  Tour(harness::Harness& harness, GLRenderer& r, std::string folder, std::string name)
      : h(harness), renderer(r), dir(std::move(folder)), prefix(std::move(name)) {}
  harness::Harness& h;
  GLRenderer& renderer;
  std::string dir;
  std::string prefix;
  std::vector<std::string> failures;
  int shots = 0;
  // Set for a desktop window: the picture is the whole window, the game in
  // its frame and the side pattern around it.
  const desktop::FrameLayout* window = nullptr;
  Texture* sides = nullptr;

  void shot(const std::string& name) {
    Director& d = h.director();
    d.setRenderContext(&renderer);
    d.drawScene();
    d.setRenderContext(nullptr);
    std::string path = dir + "/" + prefix + name + ".png";
    Image frame;
    bool saved = renderer.readFrame(frame);
    if (saved && window) {
      const desktop::PixelRect& f = window->frame();
      const int ww = window->pixelWidth(), wh = window->pixelHeight();
      renderer.presentOffscreenFramed(ww, wh, f.x, wh - f.y - f.h, f.w, f.h, sides);
      Image screen;
      saved = renderer.readScreen(ww, wh, screen) &&
              encodePNG(path, screen.width, screen.height, screen.rgba.data());
    } else if (saved) {
      saved = encodePNG(path, frame.width, frame.height, frame.rgba.data());
    }
    if (saved) {
      ++shots;
      std::printf("  %s\n", path.c_str());
    } else {
      failures.push_back("could not save " + path);
      return;
    }
    checkEdges(name, frame);
    checkControls(name);
    checkTitlePictures(name);
  }

  void checkEdges(const std::string& name, const Image& frame) {
    for (bool top : {true, false}) {
      if (int rows = blackEdgeRows(frame, top)) {
        failures.push_back(prefix + name + ": " + std::to_string(rows) + " black rows at the " +
                           (top ? "top" : "bottom"));
      }
    }
  }

  // Every shown control inside the screen; no two of one screen or one
  // dialog on top of each other, save a touch area that covers the whole
  // screen (the title's veil, the help page) under the others.
  void checkControls(const std::string& name) {
    const float W = h.width(), H = h.height();
    const auto controls = shownControls(h.runningScene());
    auto whole = [&](const Rect& r) {
      return r.size.width >= W - 1 && std::min(r.maxY(), H) - std::max(r.minY(), 0.f) >= 0.9f * H;
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const Control& a = controls[i];
      const float past = allowedPastEdge(a, W, H);
      const bool out = a.rect.minX() < -past || a.rect.minY() < -past || a.rect.maxX() > W + past ||
                       a.rect.maxY() > H + past;
      if (out && !a.moving) {
        failures.push_back(prefix + name + ": " + describe(a) + " leaves the screen");
      }
      if (whole(a.rect)) continue;
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const Control& b = controls[j];
        if (b.dialog != a.dialog || whole(b.rect)) continue;
        const float w =
            std::min(a.rect.maxX(), b.rect.maxX()) - std::max(a.rect.minX(), b.rect.minX());
        const float hh =
            std::min(a.rect.maxY(), b.rect.maxY()) - std::max(a.rect.minY(), b.rect.minY());
        // Edges that touch, or a pixel of rounding, are not an overlap.
        if (w > 1 && hh > 1) {
          failures.push_back(prefix + name + ": " + describe(a) + " overlaps " + describe(b));
        }
      }
    }
  }

  // On a screen wider than 9:16 (a tablet, the web page's 3:4 column) the
  // title's subtitle, the logo's letters and the portrait's face stand one
  // above the other: none covers another, and no control covers the letters
  // or the face. Checked once they are at rest.
  void checkTitlePictures(const std::string& name) {
    const float W = h.width(), H = h.height();
    if (W <= H * 9.f / 16.f) return;
    auto titles = h.findAll<TopMenu>();
    if (titles.empty() || h.runningScene() != titles.front()->getParent()) return;
    TopMenu* t = titles.front();
    Node* logo = t->getChildByTag(TopMenu::kTagLogo);
    Node* subtitle = t->getChildByTag(TopMenu::kTagSubtitle);
    Node* portrait = t->getChildByTag(TopMenu::kTagPortrait);
    if (!logo || !subtitle || !portrait) return;
    for (Node* n : {logo, subtitle, portrait}) {
      if (n->numberOfRunningActions() > 0 || n->getOpacity() < 255) return;
    }
    auto part = [](Node* n, const layout::PicturePart& p) {
      const Rect box = n->getParent()->nodeToWorldTransform().apply(n->boundingBox());
      return Rect(box.minX() + p.left * box.size.width, box.minY() + p.bottom * box.size.height,
                  (p.right - p.left) * box.size.width, (p.top - p.bottom) * box.size.height);
    };
    struct Named {
      const char* what;
      Rect rect;
    };
    const Named pictures[] = {{"the subtitle", part(subtitle, {0, 0, 1, 1})},
                              {"the logo's letters", part(logo, layout::kLogoLetters)},
                              {"the portrait's face", part(portrait, layout::kTitlePortraitFace)}};
    auto overlap = [](const Rect& a, const Rect& b) {
      const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
      const float hh = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
      return w > 1 && hh > 1;
    };
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = i + 1; j < 3; ++j) {
        if (overlap(pictures[i].rect, pictures[j].rect)) {
          failures.push_back(prefix + name + ": " + pictures[i].what + " overlaps " +
                             pictures[j].what);
        }
      }
    }
    for (const Control& c : shownControls(h.runningScene())) {
      if (c.dialog || c.rect.size.width >= W - 1) continue;  // dialogs and the veil lie over all
      for (std::size_t i = 1; i < 3; ++i) {
        if (overlap(c.rect, pictures[i].rect)) {
          failures.push_back(prefix + name + ": " + describe(c) + " covers " + pictures[i].what);
        }
      }
    }
  }

  Node* need(int tag, const char* what) {
    Node* n = h.findByTag(tag);
    if (!n) failures.push_back(prefix + std::string("no ") + what);
    return n;
  }

  bool tapTag(int tag, const char* what) {
    Node* n = need(tag, what);
    if (!n) return false;
    h.tapNode(n);
    h.step();
    return true;
  }

  // A button of the dialog on top (its tags 102..104 may also be person
  // numbers elsewhere in the scene).
  bool tapDialog(int tag, const char* what) {
    auto dialogs = h.findAll<FSAlertLayer>();
    Node* n = dialogs.empty() ? nullptr : dialogs.back()->findDescendantByTag(tag);
    if (!n) {
      failures.push_back(prefix + std::string("no ") + what);
      return false;
    }
    h.tapNode(n);
    h.step();
    return true;
  }

  PlayLayer* game() {
    auto all = h.findAll<PlayLayer>();
    return all.empty() ? nullptr : all.front();
  }

  // The face to touch now, or null.
  Node* targetFace(PlayLayer* g) {
    const auto& order = g->getAnswerOrder();
    int k = g->getAnsweredCount();
    if (k < 0 || k >= static_cast<int>(order.size())) return nullptr;
    return h.findByTag(g->getBoardPerson(order[k]));
  }

  // A face that is neither found nor the target: touching it costs 5 s.
  // The first face on the board that is not the one asked for, or the nth after it.
  Node* wrongFace(PlayLayer* g, int nth = 0) {
    const auto& order = g->getAnswerOrder();
    for (int k = g->getAnsweredCount() + 1; k < static_cast<int>(order.size()); ++k) {
      Node* n = h.findByTag(g->getBoardPerson(order[k]));
      if (n && nth-- == 0) return n;
    }
    return nullptr;
  }

  bool playToTheEnd(PlayLayer* g) {
    for (int guard = 0; guard < 32 && g->getRemainingCount() > 0; ++guard) {
      Node* face = targetFace(g);
      if (!face) break;
      h.tapNode(face);
      h.step(2);
    }
    if (g->getRemainingCount() != 0) {
      failures.push_back(prefix + "the game did not end");
      return false;
    }
    return true;
  }

  // A portrait button of the encyclopedia list that lies inside the visible
  // part of the list, locked or not.
  Node* portrait(bool unlocked) {
    const float W = h.width(), H = h.height();
    // On a short screen the first rows may all be of one kind: scroll on.
    for (int page = 0; page < 6; ++page) {
      for (auto* b : h.findAll<ControlButton>()) {
        int tag = b->getTag();
        if (tag < 1 || tag > progress::kPersonCount) continue;
        bool open = h.store().getIntegerForKey(progress::unlockKey(tag - 1), 0) == 1;
        if (open != unlocked) continue;
        Vec2 c = harness::Harness::centreOf(b);
        if (c.y > 150 && c.y < H - 0.2f * H) return b;
      }
      h.touchDown(W * 0.9f, H * 0.3f);
      for (int i = 1; i <= 10; ++i) {
        h.touchMove(W * 0.9f, H * (0.3f + 0.03f * static_cast<float>(i)));
        h.step();
      }
      h.touchUp(W * 0.9f, H * 0.6f);
      h.advance(1.5f);
    }
    failures.push_back(prefix + (unlocked ? "no unlocked portrait" : "no locked portrait"));
    return nullptr;
  }
};

// The desktop's host as the program has it, but nothing really opens.
struct TourSystem : desktop::System {
  bool opens = true;
  bool openUrl(const std::string&) override { return opens; }
  bool setClipboard(const std::string&) override { return true; }
};

// Opens the ranking board from the title, saves it, and goes back.
void rankingShot(Tour& t, const std::string& name) {
  if (!t.tapTag(TopMenu::kTagRanking, "ranking button")) return;
  t.h.step();
  t.shot(name);
  t.h.backKey();
  t.h.step(2);
}

// Normal games won faster each time, so each is a new best that reaches
// the board: `games` of them, the first one touching a face every
// `firstFrames` frames.
void playFasterGames(Tour& t, int games, int firstFrames) {
  for (int k = 0; k < games; ++k) {
    if (!t.tapTag(TopMenu::kTagNormalButton, "normal game button")) return;
    t.h.advance(3.3f);
    PlayLayer* g = t.game();
    if (!g) {
      t.failures.push_back(t.prefix + "no game scene");
      return;
    }
    for (int guard = 0; guard < 32 && g->getRemainingCount() > 0; ++guard) {
      Node* face = t.targetFace(g);
      if (!face) break;
      t.h.tapNode(face);
      t.h.step(std::max(1, firstFrames - k));
    }
    t.h.advance(1.f);
    t.tapTag(PlayLayer::kTagStop, "stop button");
    t.h.step();
    t.h.advance(6.f);
  }
}

// The title after its intro, the empty ranking board and the status popup.
void visitTitle(Tour& t) {
  harness::Harness& h = t.h;
  h.advance(6.f);
  t.shot("01_title");
  rankingShot(t, "01b_ranking_empty");
  if (t.tapTag(TopMenu::kTagBadge, "status badge")) {
    t.shot("02_title_status_popup");
    t.tapDialog(102, "popup OK");
  }
}

void reviewAndPractise(Tour& t);

// A Normal game: countdown, the hint fading in, a penalty, the win.
void playNormalGame(Tour& t) {
  harness::Harness& h = t.h;
  if (t.tapTag(TopMenu::kTagNormalButton, "normal game button")) {
    h.advance(1.2f);
    t.shot("03_countdown");
    h.advance(2.0f + 4.f);
    t.shot("04_normal_board_hint");
    if (PlayLayer* g = t.game()) {
      if (Node* wrong = t.wrongFace(g)) {
        h.tapNode(wrong);
        h.step(6);
        t.shot("05_penalty");
      }
      if (t.playToTheEnd(g)) {
        h.advance(6.5f);
        t.shot("06_win_medal_seal");
        h.advance(3.f);
        t.shot("06b_win_description");
        reviewAndPractise(t);
      }
      t.tapTag(PlayLayer::kTagStop, "stop button");
      h.step();
    } else {
      t.failures.push_back(t.prefix + "no game scene");
    }
  }
}

// The review of the game just won, and practice of its mistakes: the board,
// the names after a miss, the end.
void reviewAndPractise(Tour& t) {
  harness::Harness& h = t.h;
  if (!t.tapTag(PlayLayer::kTagReview, "review button")) return;
  h.step(2);
  t.shot("06c_review_panel");
  auto panels = h.findAll<ReviewPanel>();
  Node* practise =
      panels.empty() ? nullptr : panels.front()->getChildByTag(ReviewPanel::kTagPractise);
  if (!practise) {
    t.failures.push_back(t.prefix + "no practise button on the review panel");
    return;
  }
  h.tapNode(practise);
  h.step(2);
  auto layers = h.findAll<PracticeLayer>();
  if (layers.empty()) {
    t.failures.push_back(t.prefix + "no practice scene");
    return;
  }
  PracticeLayer* p = layers.front();
  h.advance(2.f);
  t.shot("06d_practice_board");
  for (int s = 0; s < 16; ++s) {
    if (s != p->targetSlot() && p->faceAt(s)) {
      h.tapNode(p->faceAt(s));
      break;
    }
  }
  h.step(6);
  t.shot("06e_practice_names_after_miss");
  for (int guard = 0; guard < 40 && !p->finished(); ++guard) {
    const int slot = p->targetSlot();
    if (slot < 0 || !p->faceAt(slot)) break;
    h.tapNode(p->faceAt(slot));
    h.step(2);
  }
  if (!p->finished()) t.failures.push_back(t.prefix + "the practice did not end");
  h.advance(1.f);
  t.shot("06f_practice_end");
  t.tapTag(PracticeLayer::kTagBack, "practice back button");
  h.step(2);
}

// The review of a game lost on penalties: five rows and the count of the rest.
void reviewManyMistakes(Tour& t) {
  if (!t.tapTag(PlayLayer::kTagReview, "review button after the loss")) return;
  t.h.step(2);
  t.shot("08c_review_many_mistakes");
  auto panels = t.h.findAll<ReviewPanel>();
  Node* close = panels.empty() ? nullptr : panels.front()->getChildByTag(ReviewPanel::kTagClose);
  if (!close) {
    t.failures.push_back(t.prefix + "no close button on the review panel");
    return;
  }
  t.h.tapNode(close);
  t.h.step(2);
}

// An Expert game lost on penalties.
void loseExpertGame(Tour& t) {
  harness::Harness& h = t.h;
  if (t.tapTag(TopMenu::kTagExpertButton, "expert game button")) {
    h.advance(3.2f + 2.f);
    t.shot("07_expert_board_riddle");
    if (PlayLayer* g = t.game()) {
      for (int i = 0; i < 60 && g->getGameTime() < g->getTimeLimit() + 1; ++i) {
        // Seven faces in turn, so that the review has more pairs than rows.
        Node* wrong = t.wrongFace(g, i % 7);
        if (!wrong) break;
        h.tapNode(wrong);
        h.step();
      }
      if (t.playToTheEnd(g)) {
        h.advance(26.f);
        t.shot("08_lose_captions_rain");
        reviewManyMistakes(t);
      }
      t.tapTag(PlayLayer::kTagStop, "stop button");
      h.step();
    }
  }
}

// The encyclopedia with a few persons unlocked.
void visitEncyclopedia(Tour& t) {
  harness::Harness& h = t.h;
  for (int i : {0, 2, 4, 7, 9, 11, 16, 18, 23, 47}) {
    h.store().setIntegerForKey(progress::unlockKey(i), 1);
  }
  h.store().flush();
  if (t.tapTag(TopMenu::kTagZukanButton, "encyclopedia button")) {
    h.advance(1.f);
    t.shot("09_zukan_first_visit_hint");
    t.tapDialog(102, "hint OK");
    t.shot("10_zukan_list");
    if (Node* locked = t.portrait(false)) {
      h.tapNode(locked);
      h.step();
      t.shot("11_zukan_locked_alert");
      t.tapDialog(102, "locked alert OK");
    }
    if (Node* open = t.portrait(true)) {
      h.tapNode(open);
      h.advance(1.5f);
      t.shot("12_zukan_detail");
      t.tapTag(20000, "back to the list");
      h.advance(0.5f);
    }
    t.tapTag(20002, "era sort button");
    h.advance(0.5f);
    t.shot("13_zukan_sorted_by_era");
    if (t.tapTag(Zukan::kTagPractice, "encyclopedia practice button")) {
      h.advance(1.f);
      if (auto layers = h.findAll<PracticeLayer>(); !layers.empty()) {
        PracticeLayer* p = layers.front();
        for (int guard = 0; guard < 40 && !p->finished(); ++guard) {
          const int slot = p->targetSlot();
          if (slot < 0 || !p->faceAt(slot)) break;
          h.tapNode(p->faceAt(slot));
          h.step(2);
        }
      }
      t.tapTag(PracticeLayer::kTagBack, "practice back button");
      h.step(2);
      t.shot("13b_zukan_marks_after_practice");
    }
    t.tapTag(20000, "back to the title");
    h.step();
  }
}

// Settings and the reset dialogs.
void visitSettings(Tour& t) {
  harness::Harness& h = t.h;
  if (t.tapTag(TopMenu::kTagSetting, "settings button")) {
    h.advance(1.f);
    t.shot("14_settings");
    auto layers = h.findAll<Layer>();
    ControlButton* reset = nullptr;
    ControlButton* back = nullptr;
    for (Layer* l : layers) {
      if (auto* s = dynamic_cast<SettingLayer*>(l)) {
        reset = s->resetButton();
        back = s->backButton();
      }
    }
    if (reset) {
      h.tapNode(reset);
      h.step();
      t.shot("15_settings_reset_confirm");
      t.tapDialog(102, "reset OK");
      t.shot("16_settings_reset_done");
      t.tapDialog(102, "reset done OK");
    } else {
      t.failures.push_back(t.prefix + "no reset button");
    }
    if (back) {
      h.touchDown(harness::Harness::centreOf(back).x, harness::Harness::centreOf(back).y);
      h.touchUp(harness::Harness::centreOf(back).x, harness::Harness::centreOf(back).y);
      h.step();
    }
  }
}

// Help.
void visitHelp(Tour& t) {
  harness::Harness& h = t.h;
  if (t.tapTag(TopMenu::kTagHelp, "help button")) {
    h.advance(1.5f);
    t.shot("17_help");
    h.tap(h.width() / 2, h.height() / 2);
    h.step();
  }
}

// The desktop's notices: a link that opens, one that cannot, a post.
void showNotices(Tour& t, TourSystem& system) {
  harness::Harness& h = t.h;
  if (t.tapTag(TopMenu::kTagPromotion1, "promotion button")) {
    h.advance(0.3f);
    t.shot("19_notice_opening");
  }
  h.advance(3.f);
  system.opens = false;
  if (t.tapTag(TopMenu::kTagPromotion2, "promotion button")) {
    h.advance(0.3f);
    t.shot("20_notice_cannot_open");
  }
  h.advance(3.f);
  system.opens = true;
  if (t.tapTag(TopMenu::kTagBadge, "status badge") && t.tapDialog(103, "popup post")) {
    h.advance(0.3f);
    t.shot("21_notice_copied");
  }
  h.advance(3.f);
}

struct Run {
  int w = 0, h = 0;
  bool window = false;  // a desktop window: the game in a portrait frame inside it
};

bool runTour(const std::string& dir, const std::string& lang, const Run& run) {
  // In a window the game lays itself out in its portrait frame.
  desktop::FrameLayout layout(run.w, run.h);
  int w = run.w, hgt = run.h;
  if (run.window) {
    const desktop::PixelRect f =
        desktop::fitFrame(run.w, run.h, desktop::frameAspect(run.w, run.h));
    w = f.w;
    hgt = f.h;
    layout = desktop::FrameLayout(w, hgt);
    layout.resize(run.w, run.h, run.w, run.h);
  }
  std::string error;
  desktop::GLWindowOptions wo;
  wo.width = run.w;
  wo.height = run.h;
  wo.offscreen = true;
  auto window = desktop::GLWindow::create(wo, &error);
  if (!window) {
    std::fprintf(stderr, "tour: no off-screen GL context: %s\n", error.c_str());
    return false;
  }
  GLRendererOptions ro;
  ro.offscreen = true;
  GLRenderer renderer(ro);
  if (!renderer.init()) {
    std::fprintf(stderr, "tour: the renderer did not start\n");
    return false;
  }
  harness::Options o;
  o.windowSize = Size(static_cast<float>(w), static_cast<float>(hgt));
  o.language = lang;
  bool ok = false;
  {
    harness::Harness h(o);
    Tour t(h, renderer, dir,
           lang + (run.window ? "_window" : "_") + std::to_string(run.w) + "x" +
               std::to_string(run.h) + "_");
    RefPtr<Texture> sides;
    if (run.window) {
      sides = TextureCache::getInstance()->addImage("side_pattern.png");
      t.window = &layout;
      t.sides = sides.get();
    }
    TourSystem system;
    int posts = 0;
    desktop::DesktopHost host(system, h.dataDir() + "/ranking.txt", [&posts] {
      char date[16];
      std::snprintf(date, sizeof date, "2026-12-%02d", 1 + posts++ % 28);
      return std::string(date);
    });
    bridge::setNativeHost(&host);
    std::printf("tour %s %dx%d\n", lang.c_str(), w, hgt);
    // Fixed draws, so every run shows the same boards.
    PlayLayer::setRandomForTesting(20261223,
                                   [n = 7u]() mutable { return n = n * 1103515245u + 12345u; });
    PracticeLayer::setRandomForTesting(
        [n = 11u]() mutable { return static_cast<long>((n = n * 1103515245u + 12345u) >> 1); });
    zendara::rendererInit(w, hgt);
    h.step();

    visitTitle(t);

    playNormalGame(t);
    h.advance(6.f);

    loseExpertGame(t);
    h.advance(6.f);
    rankingShot(t, "08b_ranking_after_one_game");

    visitEncyclopedia(t);
    h.advance(6.f);

    visitSettings(t);
    h.advance(6.f);

    visitHelp(t);
    h.advance(6.f);
    t.shot("18_title_again");

    showNotices(t, system);

    // Eleven more games, each a new best: twelve Normal times posted.
    playFasterGames(t, 11, 14);
    rankingShot(t, "22_ranking_after_twelve_games");
    bridge::setNativeHost(nullptr);

    PlayLayer::clearRandomForTesting();
    PracticeLayer::setRandomForTesting(nullptr);
    zendara::shutdownForTests();
    for (const auto& f : t.failures) std::fprintf(stderr, "tour: %s\n", f.c_str());
    ok = t.failures.empty() && t.shots > 0;
  }
  return ok;
}

// "540x960" a phone of that size; "window:1280x720" a desktop window of that
// size, the game in its portrait frame.
bool readRun(const std::string& arg, Run* out) {
  std::string size = arg;
  out->window = size.rfind("window:", 0) == 0;
  if (out->window) size = size.substr(7);
  int w = 0, h = 0;
  char tail = 0;
  if (std::sscanf(size.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 8192 ||
      h > 8192) {
    return false;
  }
  out->w = w;
  out->h = h;
  return true;
}

}  // namespace

// zendara_tour DIR [--lang ja|en] [SIZE...]: both languages (or the one
// given) at every size (by default a 9:16 phone and a tall one).
int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "tour";
  ::mkdir(dir.c_str(), 0755);
  std::vector<Run> sizes;
  std::vector<const char*> langs = {"ja", "en"};
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--lang") {
      const std::string lang = i + 1 < argc ? argv[++i] : "";
      if (lang != "ja" && lang != "en") {
        std::fprintf(stderr, "tour: --lang takes ja or en, not \"%s\"\n", lang.c_str());
        return 2;
      }
      langs = {lang == "ja" ? "ja" : "en"};
      continue;
    }
    Run r;
    if (!readRun(argv[i], &r)) {
      std::fprintf(stderr, "tour: \"%s\" is not WxH or window:WxH\n", argv[i]);
      return 2;
    }
    sizes.push_back(r);
  }
  if (sizes.empty()) sizes = {{540, 960, false}, {1080, 2160, false}};
  bool ok = true;
  for (const Run& r : sizes) {
    for (const char* lang : langs) ok = runTour(dir, lang, r) && ok;
  }
  std::printf(
      ok ? "tour: every screen saved in %s\n" : "tour: FAILED (see above); pictures in %s\n",
      dir.c_str());
  return ok ? 0 : 1;
}
