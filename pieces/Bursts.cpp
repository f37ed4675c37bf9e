#include "pieces/Bursts.h"

namespace pieces {

engine::ParticleSystem* createNameMeteor(const engine::Vec2& at, float nameX) {
  engine::ParticleSystem* meteor = engine::ParticleSystem::createMeteor(10000);
  meteor->setLife(0.3f);
  meteor->setLifeVar(0.2f);
  meteor->setDuration(0.0f);
  meteor->setEmitterMode(engine::ParticleSystem::Mode::Gravity);
  meteor->setGravity(engine::Vec2(nameX * 8.0f, 0.0f));
  meteor->setAutoRemoveOnFinish(true);
  meteor->setPosition(at);
  return meteor;
}

engine::ParticleSystem* radiusBurst(engine::ParticleSystem* p, float seconds, float speed,
                                    float winWidth) {
  p->setLife(seconds);
  p->setLifeVar(seconds);
  p->setSpeed(speed);
  p->setDuration(seconds);
  p->setEmitterMode(engine::ParticleSystem::Mode::Radius);
  p->setStartRadius(winWidth / 64.0f);
  p->setEndRadius(winWidth / 5.0f);
  p->setRotatePerSecond(90.0f);
  p->setAutoRemoveOnFinish(true);
  return p;
}

}  // namespace pieces
