// The node tree. A parent owns its children through reference counting;
// removal defers destruction to the end of the frame. Children draw in order
// of draw order (z), then of insertion. Opacity and colour belong to the node
// itself and do not cascade.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/types.h"

namespace engine {

class Action;
class Texture;
class RenderContext;

constexpr int kInvalidTag = -1;
constexpr unsigned kRepeatForever = 0xffffffffu;

class Node : public Ref {
 public:
  static Node* create();
  Node();
  ~Node() override;
  virtual bool init() { return true; }

  // --- tree ---
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int zOrder);
  virtual void addChild(Node* child, int zOrder, int tag);
  Node* getChildByTag(int tag) const;  // direct children only
  // In drawing order: by draw order (z), then by insertion. Kept so as
  // children are added and reordered; drawing never sorts.
  const std::vector<Node*>& getChildren() const { return children_; }
  std::size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  void removeAllChildrenWithCleanup(bool cleanup);
  // Moves the child among its siblings; among equal draw orders it keeps its
  // place of insertion.
  void reorderChild(Node* child, int zOrder);

  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  int getZOrder() const { return zOrder_; }
  void setZOrder(int z);
  unsigned getOrderOfArrival() const { return orderOfArrival_; }

  // --- geometry ---
  void setPosition(const Vec2& p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  const Vec2& getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { position_.x = x; }
  void setPositionY(float y) { position_.y = y; }
  void setAnchorPoint(const Vec2& a) { anchor_ = a; }
  const Vec2& getAnchorPoint() const { return anchor_; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise.
  void setRotation(float degrees) { rotation_ = degrees; }
  float getRotation() const { return rotation_; }
  // Turn about the vertical axis through the anchor, in degrees (orbit camera):
  // 0 face-on, 90 edge-on, 270..360 face-on again.
  void setFlipAngle(float degrees) { flipAngle_ = degrees; }
  float getFlipAngle() const { return flipAngle_; }
  virtual void setContentSize(const Size& s) { contentSize_ = s; }
  const Size& getContentSize() const { return contentSize_; }
  virtual void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  // This node and every ancestor visible.
  bool isVisibleInTree() const;

  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(const Color3B& c) { color_ = c; }
  const Color3B& getColor() const { return color_; }

  // The node's rectangle (0, 0, content size) in the parent's space.
  Rect boundingBox() const;
  AffineTransform nodeToParentTransform() const;
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

  // Clipping (scroll views): a node with a clip rectangle limits drawing and
  // touches of its descendants to that window rectangle.
  virtual bool clipsChildren() const { return false; }
  virtual Rect clipRectInWindow() const { return {}; }
  // True when no clipping ancestor hides the window point.
  bool isWindowPointInsideClipping(const Vec2& windowPoint) const;

  // --- running state ---
  bool isRunning() const { return running_; }
  // Called when the node (or an ancestor) joins / leaves the running scene.
  // Overrides call the base version.
  virtual void onEnter();
  virtual void onExit();
  // Stops every action and schedule of this node and its descendants.
  virtual void cleanup();

  // --- actions ---
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t numberOfRunningActions() const;

  // --- schedules (wait, paused, while the node is not running) ---
  using ScheduleFn = std::function<void(float dt)>;
  // interval 0: every frame.
  void schedule(const std::string& key, ScheduleFn fn, float interval = 0.f,
                unsigned repeat = kRepeatForever, float delay = 0.f);
  void scheduleOnce(const std::string& key, ScheduleFn fn, float delay);
  void unschedule(const std::string& key);
  void unscheduleAllSelectors();
  bool isScheduled(const std::string& key) const;

  // --- drawing ---
  // Draws this node and its children. parentAlpha is not cascaded: nodes draw
  // with their own opacity only.
  virtual void visit(RenderContext& ctx, const AffineTransform& parentToWorld);
  virtual void draw(RenderContext& ctx, const AffineTransform& nodeToWorld);
  // The textures this node draws from, or holds to draw later (added to
  // `out`), so that they can be made ready before the scene's first frame.
  virtual void collectTextures(std::vector<Texture*>& /*out*/) const {}

  // Walks the tree (this node first, depth-first in drawing order). fn reads
  // the tree; it should not add or remove nodes.
  void walk(const std::function<void(Node*)>& fn);
  // First descendant (depth-first, drawing order) with the tag, or null.
  Node* findDescendantByTag(int tag);

 protected:
  virtual void onChildAdded(Node*) {}

 private:
  void insertChild(Node* child, int zOrder, int tag);
  void placeChild(Node* child);
  void detachChild(Node* child, bool cleanup);
  // Children in the order they were added: entering, leaving and cleaning up
  // go by it, as they did before children were kept in drawing order.
  std::vector<Node*> childrenByArrival() const;

  std::vector<Node*> children_;
  Node* parent_ = nullptr;
  int tag_ = kInvalidTag;
  int zOrder_ = 0;
  unsigned orderOfArrival_ = 0;
  Vec2 position_;
  Vec2 anchor_;
  float scaleX_ = 1.f;
  float scaleY_ = 1.f;
  float rotation_ = 0.f;
  float flipAngle_ = 0.f;
  Size contentSize_;
  bool visible_ = true;
  bool running_ = false;
  uint8_t opacity_ = 255;
  Color3B color_;
};

}  // namespace engine
