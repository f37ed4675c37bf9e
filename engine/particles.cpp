#include "engine/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/texture.h"

namespace engine {

namespace {

const char* const kUpdateKey = "ParticleSystem::update";
const char* const kDotKey = "<particle-dot>";
constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.f;

// A small soft white dot, premultiplied, made once and shared.
Texture* softDot() {
  TextureCache* cache = TextureCache::getInstance();
  if (Texture* t = cache->find(kDotKey)) return t;
  constexpr int kSize = 32;
  Image img;
  img.width = img.height = kSize;
  img.rgba.resize(kSize * kSize * 4);
  const float c = (kSize - 1) * 0.5f;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
      const float d = std::sqrt(dx * dx + dy * dy) / (c + 0.5f);
      const float k = std::clamp(1.f - d, 0.f, 1.f);
      const auto a = static_cast<unsigned char>(std::lround(k * k * (3.f - 2.f * k) * 255.f));
      unsigned char* p = img.rgba.data() + (y * kSize + x) * 4;
      p[0] = p[1] = p[2] = p[3] = a;
    }
  }
  Texture* t = Texture::createWithImage(std::move(img), kDotKey);
  cache->add(kDotKey, t);
  return t;
}

float clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}

Color4F varied(const Color4F& base, const Color4F& var, float r0, float r1, float r2, float r3) {
  return {clamp01(base.r + var.r * r0), clamp01(base.g + var.g * r1), clamp01(base.b + var.b * r2),
          clamp01(base.a + var.a * r3)};
}

float screenWidth() {
  Director* d = Director::getInstance();
  return d ? d->getWinSize().width : 540.f;
}

}  // namespace

Texture* ParticleSystem::defaultTexture() {
  return softDot();
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
  auto* p = new ParticleSystem();
  p->initWithTotalParticles(count);
  p->autorelease();
  return p;
}

ParticleSystem::~ParticleSystem() {
  if (texture_) texture_->release();
}

bool ParticleSystem::initWithTotalParticles(int count) {
  static uint32_t systems = 0;
  rng_ = (0x9E3779B9u * ++systems) | 1u;
  total_ = std::max(count, 0);
  // Every buffer is sized once: the frame loop never allocates.
  particles_.reserve(static_cast<std::size_t>(total_));
  fill_.reserve(total_);
  slots_.reserve(total_);
  burst_.reserve(static_cast<std::size_t>(total_));
  setTexture(softDot());
  return true;
}

void ParticleSystem::setRandomSeed(uint32_t seed) {
  // xorshift needs a state other than 0.
  rng_ = seed * 0x9E3779B9u + 0x6A09E667u;
  if (rng_ == 0) rng_ = 1;
}

float ParticleSystem::random11() {
  // xorshift32: cheap and deterministic per system.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_) / 2147483648.f - 1.f;
}

float ParticleSystem::emissionRate() const {
  if (emissionRate_ > 0.f) return emissionRate_;
  return life_ > 0.f ? static_cast<float>(total_) / life_ : static_cast<float>(total_);
}

void ParticleSystem::setTexture(Texture* t) {
  if (t == texture_) return;
  if (t) t->retain();
  if (texture_) texture_->release();
  texture_ = t;
  fill_.forgetTexture();  // another picture, perhaps at a freed one's address
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0.f;
  emitCounter_ = 0.f;
  burstDone_ = false;
  removing_ = false;
  particles_.clear();
}

void ParticleSystem::resumeSystem() {
  active_ = true;
  elapsed_ = 0.f;
  emitCounter_ = 0.f;
}

void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = duration_;
  emitCounter_ = 0.f;
}

void ParticleSystem::emitOne() {
  if (static_cast<int>(particles_.size()) >= total_) return;
  particles_.emplace_back();
  Particle& p = particles_.back();

  const float life = std::max(0.f, life_ + lifeVar_ * random11());
  p.timeToLive = life;
  const float invLife = life > 0.f ? 1.f / life : 0.f;

  const Color4F start =
      varied(startColor_, startColorVar_, random11(), random11(), random11(), random11());
  const Color4F end =
      varied(endColor_, endColorVar_, random11(), random11(), random11(), random11());
  p.colour = start;
  p.deltaColour = {(end.r - start.r) * invLife, (end.g - start.g) * invLife,
                   (end.b - start.b) * invLife, (end.a - start.a) * invLife};

  p.size = std::max(0.f, startSize_ + startSizeVar_ * random11());
  if (endSize_ < 0.f) {
    p.deltaSize = 0.f;
  } else {
    const float endSize = std::max(0.f, endSize_ + endSizeVar_ * random11());
    p.deltaSize = (endSize - p.size) * invLife;
  }

  const float angle = (angle_ + angleVar_ * random11()) * kDegToRad;
  p.startPos = {};
  if (mode_ == Mode::Gravity) {
    p.pos = {posVar_.x * random11(), posVar_.y * random11()};
    const float speed = speed_ + speedVar_ * random11();
    p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = radialAccel_;
    p.tangentialAccel = tangentialAccel_;
    p.angle = p.degreesPerSecond = p.radius = p.deltaRadius = 0.f;
  } else {
    const float startR = std::max(0.f, startRadius_ + startRadiusVar_ * random11());
    const float endR = std::max(0.f, endRadius_ + endRadiusVar_ * random11());
    p.radius = startR;
    p.deltaRadius = (endR - startR) * invLife;
    p.angle = angle;
    p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * random11()) * kDegToRad;
    p.pos = {-std::cos(angle) * startR, -std::sin(angle) * startR};
    p.dir = {};
    p.radialAccel = p.tangentialAccel = 0.f;
  }
  slots_.assign(p, looks());
}

PileLooks ParticleSystem::looks() const {
  PileLooks l;
  l.startSize = startSize_;
  l.startSizeVar = startSizeVar_;
  l.startColour = startColor_;
  l.startColourVar = startColorVar_;
  l.life = life_;
  l.lifeVar = lifeVar_;
  return l;
}

void ParticleSystem::madeBurst(std::size_t first) {
  burst_.clear();  // within the reserved capacity
  for (std::size_t i = first; i < particles_.size(); ++i) {
    const Particle& p = particles_[i];
    const float heading = mode_ == Mode::Gravity ? std::atan2(p.dir.y, p.dir.x) : p.angle;
    burst_.push_back({p.timeToLive, heading});
  }
  if (burst_.empty()) return;
  slots_.orderBurst(looks(), &particles_[first], sizeof(Particle), burst_.size(), burst_.data());
}

void ParticleSystem::emit(float dt) {
  if (!active_) return;
  if (duration_ == 0.f) {
    // One burst of every particle, then the emitter is done.
    if (!burstDone_) {
      const std::size_t first = particles_.size();
      while (static_cast<int>(particles_.size()) < total_) emitOne();
      madeBurst(first);
      burstDone_ = true;
    }
    active_ = false;
    return;
  }
  emitCounter_ += dt * emissionRate();
  const float whole = std::floor(emitCounter_);
  emitCounter_ -= whole;
  const int room = total_ - static_cast<int>(particles_.size());
  const int n = static_cast<int>(std::min(whole, static_cast<float>(room)));
  for (int i = 0; i < n; ++i) emitOne();
  elapsed_ += dt;
  if (duration_ > 0.f && elapsed_ >= duration_) stopSystem();
}

void ParticleSystem::update(float dt) {
  if (dt < 0.f) dt = 0.f;
  emit(dt);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0.f) {
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    move(p, dt);
    ++i;
  }
  if (autoRemove_ && !removing_ && isFinished() && getParent()) {
    removing_ = true;
    removeFromParentAndCleanup(true);
  }
}

void ParticleSystem::move(Particle& p, float dt) const {
  if (mode_ == Mode::Gravity) {
    Vec2 radial;
    const float len = p.pos.length();
    if (len > 0.f) radial = p.pos * (1.f / len);
    const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
    const Vec2 accel = radial * p.radialAccel + tangential + gravity_;
    p.dir = p.dir + accel * dt;
    p.pos = p.pos + p.dir * dt;
  } else {
    p.angle += p.degreesPerSecond * dt;
    p.radius = std::max(0.f, p.radius + p.deltaRadius * dt);
    p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
  }
  p.colour.r = clamp01(p.colour.r + p.deltaColour.r * dt);
  p.colour.g = clamp01(p.colour.g + p.deltaColour.g * dt);
  p.colour.b = clamp01(p.colour.b + p.deltaColour.b * dt);
  p.colour.a = clamp01(p.colour.a + p.deltaColour.a * dt);
  p.size = std::max(0.f, p.size + p.deltaSize * dt);
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  if (!isScheduled(kUpdateKey)) schedule(kUpdateKey, [this](float dt) { update(dt); });
}

void ParticleSystem::onExit() {
  Node::onExit();
}

void ParticleSystem::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
  if (particles_.empty() || !texture_ || getOpacity() == 0) return;
  ctx.drawPile(fill_, texture_, particles_, getOpacity() / 255.f, additive_, nodeToWorld);
}

// --- presets ---

ParticleSystem* ParticleSystem::createMeteor(int count) {
  ParticleSystem* p = createWithTotalParticles(count);
  p->setDuration(kDurationInfinity);
  p->setEmitterMode(Mode::Gravity);
  p->setGravity({-200.f, 200.f});
  p->setSpeed(15.f);
  p->setSpeedVar(5.f);
  p->setAngle(90.f);
  p->setAngleVar(360.f);
  p->setLife(2.f);
  p->setLifeVar(1.f);
  p->setStartSize(60.f);
  p->setStartSizeVar(10.f);
  p->setEndSize(-1.f);
  p->setStartColor({1.f, 0.55f, 0.15f, 1.f});
  p->setStartColorVar({0.f, 0.15f, 0.1f, 0.1f});
  p->setEndColor({0.8f, 0.1f, 0.f, 0.f});
  p->setBlendAdditive(true);
  return p;
}

ParticleSystem* ParticleSystem::createGalaxy(int count) {
  ParticleSystem* p = createWithTotalParticles(count);
  p->setDuration(kDurationInfinity);
  p->setEmitterMode(Mode::Radius);
  p->setStartRadius(0.f);
  p->setEndRadius(120.f);
  p->setEndRadiusVar(20.f);
  p->setRotatePerSecond(180.f);
  p->setRotatePerSecondVar(30.f);
  p->setSpeed(60.f);
  p->setSpeedVar(10.f);
  p->setAngle(90.f);
  p->setAngleVar(360.f);
  p->setLife(4.f);
  p->setLifeVar(1.f);
  p->setStartSize(37.f);
  p->setStartSizeVar(10.f);
  p->setEndSize(-1.f);
  p->setStartColor({0.12f, 0.25f, 0.76f, 1.f});
  p->setStartColorVar({0.05f, 0.1f, 0.2f, 0.f});
  p->setEndColor({0.3f, 0.5f, 1.f, 0.f});
  p->setBlendAdditive(true);
  return p;
}

ParticleSystem* ParticleSystem::createFlower(int count) {
  ParticleSystem* p = createWithTotalParticles(count);
  p->setDuration(kDurationInfinity);
  p->setEmitterMode(Mode::Radius);
  p->setStartRadius(0.f);
  p->setEndRadius(100.f);
  p->setEndRadiusVar(30.f);
  p->setRotatePerSecond(120.f);
  p->setRotatePerSecondVar(40.f);
  p->setSpeed(80.f);
  p->setSpeedVar(10.f);
  p->setAngle(90.f);
  p->setAngleVar(360.f);
  p->setLife(4.f);
  p->setLifeVar(1.f);
  p->setStartSize(30.f);
  p->setStartSizeVar(10.f);
  p->setEndSize(-1.f);
  // Bright petals of every hue.
  p->setStartColor({0.6f, 0.6f, 0.6f, 1.f});
  p->setStartColorVar({0.4f, 0.4f, 0.4f, 0.f});
  p->setEndColor({0.f, 0.f, 0.f, 0.f});
  p->setBlendAdditive(true);
  return p;
}

ParticleSystem* ParticleSystem::createRain(int count) {
  ParticleSystem* p = createWithTotalParticles(count);
  p->setDuration(kDurationInfinity);
  p->setEmitterMode(Mode::Gravity);
  p->setGravity({10.f, -10.f});
  p->setSpeed(130.f);
  p->setSpeedVar(30.f);
  p->setAngle(-90.f);
  p->setAngleVar(5.f);
  p->setPosVar({screenWidth() * 0.5f, 0.f});
  p->setLife(4.5f);
  p->setLifeVar(0.f);
  p->setStartSize(4.f);
  p->setStartSizeVar(2.f);
  p->setEndSize(-1.f);
  p->setStartColor({0.7f, 0.8f, 1.f, 1.f});
  p->setEndColor({0.7f, 0.8f, 1.f, 0.5f});
  p->setBlendAdditive(false);
  return p;
}

}  // namespace engine
