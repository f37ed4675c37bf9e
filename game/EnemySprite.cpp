#include "game/EnemySprite.h"

EnemySprite* EnemySprite::create(const std::string& file) {
  auto* s = new EnemySprite();
  s->initWithFile(file);  // a missing file leaves an empty sprite; the square still works
  s->autorelease();
  return s;
}

EnemySprite::~EnemySprite() = default;

engine::Rect EnemySprite::getRect() const {
  const int half = blockSize_ / 2;
  const engine::Vec2& p = getPosition();
  return engine::Rect(p.x - static_cast<float>(half), p.y - static_cast<float>(half),
                      static_cast<float>(blockSize_), static_cast<float>(blockSize_));
}

bool EnemySprite::isTouchPoint(const engine::Vec2& point) const {
  return getRect().containsPoint(point);
}
