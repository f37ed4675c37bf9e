// A picture that takes touches inside a square of a given side around its
// position. The square is what counts, not the picture: it ignores the
// sprite's scale, rotation, anchor and opacity, so a missing or transparent
// picture still takes its touches.
#pragma once

#include <string>

#include "engine/sprite.h"

class EnemySprite : public engine::Sprite {
 public:
  // Never null: a missing picture gives an empty sprite.
  static EnemySprite* create(const std::string& file);
  ~EnemySprite() override;

  void SetBlockSize(int size) { blockSize_ = size; }
  int getBlockSize() const { return blockSize_; }
  // Lower-left corner (x - half, y - half) with half = block size / 2 in
  // integer division; width and height are the block size.
  engine::Rect getRect() const;
  // Edges included.
  bool isTouchPoint(const engine::Vec2& point) const;

 private:
  int blockSize_ = 0;
};
