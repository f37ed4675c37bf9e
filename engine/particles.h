// Particle systems: total count, life and variance, speed, angle, duration
// (-1 endless, 0 a single burst of every particle at once), gravity mode and
// radius mode, colours and sizes, removal when finished. The presets meteor,
// galaxy, flower and rain set the rest.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/node.h"
#include "engine/particle_fill.h"
#include "engine/render.h"

namespace engine {

class Texture;

class ParticleSystem : public Node {
 public:
  enum class Mode { Gravity, Radius };
  static constexpr float kDurationInfinity = -1.f;

  static ParticleSystem* createWithTotalParticles(int count);
  static ParticleSystem* createMeteor(int count);
  static ParticleSystem* createGalaxy(int count);
  static ParticleSystem* createFlower(int count);
  static ParticleSystem* createRain(int count);
  ~ParticleSystem() override;
  bool initWithTotalParticles(int count);

  int getTotalParticles() const { return total_; }
  int getParticleCount() const { return static_cast<int>(particles_.size()); }
  bool isActive() const { return active_; }
  bool isFinished() const { return !active_ && particles_.empty(); }
  void setDuration(float d) { duration_ = d; }
  float getDuration() const { return duration_; }
  void setLife(float l) { life_ = l; }
  float getLife() const { return life_; }
  void setLifeVar(float v) { lifeVar_ = v; }
  float getLifeVar() const { return lifeVar_; }
  void setSpeed(float s) { speed_ = s; }
  float getSpeed() const { return speed_; }
  void setSpeedVar(float v) { speedVar_ = v; }
  void setAngle(float a) { angle_ = a; }
  float getAngle() const { return angle_; }
  void setAngleVar(float v) { angleVar_ = v; }
  void setPosVar(const Vec2& v) { posVar_ = v; }
  Vec2 getPosVar() const { return posVar_; }
  void setEmissionRate(float r) { emissionRate_ = r; }
  float getEmissionRate() const { return emissionRate_; }
  void setEmitterMode(Mode m) { mode_ = m; }
  Mode getEmitterMode() const { return mode_; }
  // Gravity mode.
  void setGravity(const Vec2& g) { gravity_ = g; }
  Vec2 getGravity() const { return gravity_; }
  void setRadialAccel(float a) { radialAccel_ = a; }
  void setTangentialAccel(float a) { tangentialAccel_ = a; }
  // Radius mode.
  void setStartRadius(float r) { startRadius_ = r; }
  float getStartRadius() const { return startRadius_; }
  void setStartRadiusVar(float v) { startRadiusVar_ = v; }
  void setEndRadius(float r) { endRadius_ = r; }
  float getEndRadius() const { return endRadius_; }
  void setEndRadiusVar(float v) { endRadiusVar_ = v; }
  void setRotatePerSecond(float degrees) { rotatePerSecond_ = degrees; }
  float getRotatePerSecond() const { return rotatePerSecond_; }
  void setRotatePerSecondVar(float v) { rotatePerSecondVar_ = v; }
  // Looks.
  void setStartColor(const Color4F& c) { startColor_ = c; }
  void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
  void setEndColor(const Color4F& c) { endColor_ = c; }
  void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
  void setStartSize(float s) { startSize_ = s; }
  void setStartSizeVar(float s) { startSizeVar_ = s; }
  void setEndSize(float s) { endSize_ = s; }  // negative: same as start
  void setEndSizeVar(float s) { endSizeVar_ = s; }
  void setBlendAdditive(bool a) { additive_ = a; }
  void setTexture(Texture* t);
  Texture* getTexture() const { return texture_; }
  // The soft dot every system draws unless given another texture.
  static Texture* defaultTexture();
  // The random numbers a system draws start from its own seed, another for
  // every system made; a test that wants a particular burst names one.
  void setRandomSeed(uint32_t seed);
  void setAutoRemoveOnFinish(bool r) { autoRemove_ = r; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  void resetSystem();
  void stopSystem();
  // Emits again from now, the particles still alive going on as they were.
  void resumeSystem();
  // Advances the simulation (normally called every frame while running).
  void update(float dt);

  void onEnter() override;
  void onExit() override;
  void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;
  void collectTextures(std::vector<Texture*>& out) const override {
    if (texture_) out.push_back(texture_);
  }

 private:
  // The sprite it shows (pos, size, colour, the slots the fill gives it).
  struct Particle : PileSprite {
    Vec2 startPos;
    Vec2 dir;
    float radialAccel, tangentialAccel;
    float angle, degreesPerSecond, radius, deltaRadius;
    Color4F deltaColour;
    float deltaSize;
    float timeToLive;
  };
  void emitOne();
  // New particles for dt seconds; one particle moved on by dt.
  void emit(float dt);
  void move(Particle& p, float dt) const;
  float random11();  // uniform in [-1, 1]
  float emissionRate() const;
  std::vector<Particle> particles_;
  int total_ = 0;
  bool active_ = true;
  float elapsed_ = 0.f;
  float emitCounter_ = 0.f;
  float duration_ = kDurationInfinity;
  float life_ = 1.f, lifeVar_ = 0.f;
  float speed_ = 0.f, speedVar_ = 0.f;
  float angle_ = 90.f, angleVar_ = 0.f;
  Vec2 posVar_;
  float emissionRate_ = 0.f;
  Mode mode_ = Mode::Gravity;
  Vec2 gravity_;
  float radialAccel_ = 0.f, tangentialAccel_ = 0.f;
  float startRadius_ = 0.f, startRadiusVar_ = 0.f, endRadius_ = 0.f, endRadiusVar_ = 0.f;
  float rotatePerSecond_ = 0.f, rotatePerSecondVar_ = 0.f;
  Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
  float startSize_ = 16.f, startSizeVar_ = 0.f, endSize_ = -1.f, endSizeVar_ = 0.f;
  bool additive_ = false;
  bool autoRemove_ = false;
  bool burstDone_ = false;
  bool removing_ = false;
  PileLooks looks() const;
  // The particles from `first` on came at once.
  void madeBurst(std::size_t first);
  std::vector<BurstSprite> burst_;
  PileSlots slots_;
  uint32_t rng_ = 1;
  Texture* texture_ = nullptr;  // retained
  PileFill fill_;
};

}  // namespace engine
