// Intrusive reference counting. A new object starts with one reference; the
// static create() functions hand that reference to the autorelease pool, which
// the director drains at the end of every frame. Parents retain their children,
// so a node removed from its parent lives on until the end of the frame.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Node;

class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain() { ++refCount_; }
  void release();
  Ref* autorelease();
  unsigned referenceCount() const { return refCount_; }

 private:
  unsigned refCount_ = 1;
};

// Member-function handlers bound to a target object. Derived member functions
// convert with engine::handler(&Derived::method).
using SEL_Handler = void (Ref::*)(Ref* sender);
using SEL_NodeHandler = void (Ref::*)(Node* sender);

template <class T>
SEL_Handler handler(void (T::*fn)(Ref*)) {
  return static_cast<SEL_Handler>(fn);
}
template <class T>
SEL_NodeHandler nodeHandler(void (T::*fn)(Node*)) {
  return static_cast<SEL_NodeHandler>(fn);
}

class AutoreleasePool {
 public:
  static AutoreleasePool& instance();
  void add(Ref* ref) { objects_.push_back(ref); }
  // Releases everything added so far (objects added while draining wait for
  // the next drain).
  void drain();
  std::size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
};

// Owning smart pointer for references kept outside the node tree (tests,
// caches). Members of scene classes keep plain non-owning pointers instead.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) {  // NOLINT(google-explicit-constructor)
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  RefPtr& operator=(RefPtr o) {
    std::swap(p_, o.p_);
    return *this;
  }
  ~RefPtr() {
    if (p_) p_->release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace engine
