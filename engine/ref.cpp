#include "engine/ref.h"

namespace engine {

Ref::~Ref() = default;

void Ref::release() {
  if (refCount_ == 0) return;  // already being destroyed
  if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

AutoreleasePool& AutoreleasePool::instance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::drain() {
  std::vector<Ref*> batch;
  batch.swap(objects_);
  for (Ref* r : batch) r->release();
}

}  // namespace engine
