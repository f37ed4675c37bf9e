// Vertical scroll view: a view rectangle (its lower-left corner at the node's
// position), a container holding the content, a content offset (the
// container's position), drag with inertia and a short bounce at the ends,
// children clipped to the view. Children are placed by their lower-left
// corner: adding a child sets its anchor to (0, 0).
#pragma once

#include "engine/scene.h"

namespace engine {

class ScrollView : public Layer {
 public:
  static ScrollView* create(const Size& viewSize, Node* container = nullptr);
  bool initWithViewSize(const Size& viewSize, Node* container);

  void setViewSize(const Size& s);
  Size getViewSize() const { return viewSize_; }
  // The content size is the container's.
  void setContentSize(const Size& s) override;
  Size getContentSizeOfContainer() const;
  Node* getContainer() const { return container_; }
  void setContentOffset(const Vec2& offset, bool animated = false);
  Vec2 getContentOffset() const;
  // Offsets that show the top (min y) and the bottom (max y = 0) of the content.
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;
  void setBounceable(bool b) { bounceable_ = b; }
  void setClippingToBounds(bool c) { clipping_ = c; }
  bool isDragging() const { return dragging_; }

  void addChild(Node* child) override;
  void addChild(Node* child, int zOrder) override;
  void addChild(Node* child, int zOrder, int tag) override;

  bool clipsChildren() const override { return clipping_; }
  Rect clipRectInWindow() const override;
  void visit(RenderContext& ctx, const AffineTransform& parentToWorld) override;
  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  bool ccTouchBegan(Touch* touch, Event* event) override;
  void ccTouchMoved(Touch* touch, Event* event) override;
  void ccTouchEnded(Touch* touch, Event* event) override;
  void ccTouchCancelled(Touch* touch, Event* event) override;

 private:
  void tick(float dt);
  void startTicking();
  void relocateContainer(bool animated);
  float clampedY(float y) const;
  Node* container_ = nullptr;
  Size viewSize_;
  bool clipping_ = true;
  bool bounceable_ = true;
  bool dragging_ = false;
  bool touchMoved_ = false;
  Vec2 velocity_;  // pixels per second, of the content offset
  Touch* touch_ = nullptr;
  // Velocity sampling while dragging: game time and offset of the last sample.
  double sampleTime_ = 0.0;
  float sampleY_ = 0.f;
  bool velocitySampled_ = false;
  // Animated offset change (setContentOffset with animation, bounce back).
  bool animating_ = false;
  float animTime_ = 0.f;
  float animDuration_ = 0.f;
  Vec2 animFrom_, animTo_;
};

}  // namespace engine
