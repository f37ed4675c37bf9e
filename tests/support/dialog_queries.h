// Small scene queries that the screen tests share: where a node stands on
// the window, and the parts of an alert dialog.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "screens/FSAlertLayer.h"

namespace testsupport {

// The window rectangle a node covers.
inline engine::Rect windowRect(const engine::Node* node) {
  engine::Rect box = node->boundingBox();
  if (const engine::Node* p = node->getParent()) box = p->nodeToWorldTransform().apply(box);
  return box;
}

// Dialogs that are children of `parent`.
inline std::vector<FSAlertLayer*> dialogsOf(engine::Node* parent) {
  std::vector<FSAlertLayer*> out;
  for (engine::Node* c : parent->getChildren()) {
    if (auto* a = dynamic_cast<FSAlertLayer*>(c)) out.push_back(a);
  }
  return out;
}

inline engine::Label* dialogText(FSAlertLayer* dialog) {
  for (engine::Node* c : dialog->getChildren()) {
    if (auto* l = dynamic_cast<engine::Label*>(c)) return l;
  }
  return nullptr;
}

// OK is 102; Cancel or the short-message share 103; the social-network share 104.
inline engine::Node* dialogButton(FSAlertLayer* dialog, int tag) {
  engine::Node* menu = dialog->getChildByTag(101);
  return menu ? menu->getChildByTag(tag) : nullptr;
}

}  // namespace testsupport
