// Menus with image items. A menu registers at priority -128, swallowing, and
// claims a touch only when it lands on an enabled, visible item; the item
// fires when the touch ends on it.
#pragma once

#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/touch.h"

namespace engine {

class Sprite;

class MenuItemImage : public Node {
 public:
  using Callback = std::function<void(Ref* sender)>;
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               Callback callback);
  template <class T>
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               T* target, void (T::*fn)(Ref*)) {
    return create(normalFile, selectedFile, [target, fn](Ref* s) { (target->*fn)(s); });
  }
  void activate();
  void selected();
  void unselected();
  bool isSelected() const { return selected_; }
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  // The item's rectangle in its parent's space.
  Rect rect() const { return boundingBox(); }
  void setOpacity(uint8_t o) override;

 private:
  Sprite* normal_ = nullptr;
  Sprite* selectedImage_ = nullptr;
  Callback callback_;
  bool selected_ = false;
  bool enabled_ = true;
};

class Menu : public Node, public TouchDelegate {
 public:
  static Menu* create();
  static Menu* createWithItem(MenuItemImage* item);
  ~Menu() override;
  bool init() override;
  void setEnabled(bool e) { enabled_ = e; }
  void onEnter() override;
  void onExit() override;
  bool ccTouchBegan(Touch* touch, Event* event) override;
  void ccTouchMoved(Touch* touch, Event* event) override;
  void ccTouchEnded(Touch* touch, Event* event) override;
  void ccTouchCancelled(Touch* touch, Event* event) override;
  Node* touchNode() override { return this; }

 private:
  MenuItemImage* itemForTouch(Touch* touch);
  MenuItemImage* selectedItem_ = nullptr;
  bool enabled_ = true;
  bool registered_ = false;
};

}  // namespace engine
