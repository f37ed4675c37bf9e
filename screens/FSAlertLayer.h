// The one modal message box: dims the screen, swallows every touch that does
// not hit its buttons, and removes itself before it calls the action of the
// touched button (so an action may open a new dialog).
#pragma once

#include "engine/engine.h"

class FSAlertLayer : public engine::LayerColor {
 public:
  // Every screen adds its dialogs at this draw order, above everything else.
  static constexpr int kOrder = 100001;

  static FSAlertLayer* create();
  static FSAlertLayer* create(const char* text, float fontSize, int style, engine::Ref* target,
                              engine::SEL_NodeHandler okAction);
  static FSAlertLayer* create(const char* text, float fontSize, int style, engine::Ref* target,
                              engine::SEL_NodeHandler okAction,
                              engine::SEL_NodeHandler secondAction);
  static FSAlertLayer* create(const char* text, float fontSize, int style, engine::Ref* target,
                              engine::SEL_NodeHandler okAction,
                              engine::SEL_NodeHandler secondAction,
                              engine::SEL_NodeHandler thirdAction);
  ~FSAlertLayer() override;
  bool init() override;
  void setStyle(const char* text, float fontSize, int style, engine::Ref* target,
                engine::SEL_NodeHandler okAction, engine::SEL_NodeHandler secondAction,
                engine::SEL_NodeHandler thirdAction);

  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void menuAlertOK(engine::Ref* item);
  void menuAlertClose(engine::Ref* item);
  void menuAlertOther(engine::Ref* item);

 private:
  void dismiss();
  engine::Ref* target_ = nullptr;
  engine::SEL_NodeHandler okAction_ = nullptr;
  engine::SEL_NodeHandler secondAction_ = nullptr;
  engine::SEL_NodeHandler thirdAction_ = nullptr;
};
