// Reference-counted objects, owning pointers and weak handles.
// A parent node holds its children through RefPtr; anything that must never dangle
// (a remembered touch target, a static instance pointer) holds a WeakRef, which
// reads as null once its object has been destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

// The base of every reference-counted object. It starts with no reference: the first RefPtr
// (make() gives one) takes it, and the last one to go destroys it.
class Ref {
public:
    // Counted in liveCount() from here to the destructor, which also tells weak handles it is gone.
    Ref() { ++live_; }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // How many reference-counted objects (nodes, actions, listeners, textures, ...) exist now;
    // a game torn down leaves as many as there were before it started.
    static std::size_t liveCount() { return live_; }

    // Takes a reference; each must be given back with release().
    void retain() { ++refCount_; }
    // Destroys the object when the last reference goes.
    void release() {
        if (--refCount_ <= 0)
            destroy();
    }
    // The references held now.
    int referenceCount() const { return refCount_; }

    // Shared liveness flag used by weak handles; made on first request.
    const std::shared_ptr<bool>& aliveFlag() const;

private:
    void destroy();
    inline static std::size_t live_ = 0;
    mutable std::shared_ptr<bool> alive_;
    int refCount_ = 0; // last, so that a derived class's first fields share its cache line
};

// An owning pointer: it holds one reference of its object while it points at it.
template <class T> class RefPtr {
public:
    // Null; or holding `p` (taking a reference when p is not null); copies take one more and a
    // move hands its reference over, leaving the source null.
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_)
            p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    // Gives its reference back.
    ~RefPtr() {
        if (p_)
            p_->release();
    }
    // Points at what `o` points at; the reference it held before is given back.
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    // The object, or null; the pointer is valid while this RefPtr holds it.
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
};

// Makes a new reference-counted object; the returned pointer holds the first reference.
template <class T, class... Args> RefPtr<T> make(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

// A pointer that holds no reference and reads as null once its object has been destroyed.
template <class T> class WeakRef {
public:
    // Null, or watching `p`; assigning a pointer watches that one instead.
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* p) { reset(p); }
    WeakRef& operator=(T* p) {
        reset(p);
        return *this;
    }

    // Watches `p` (null: nothing) from now on.
    void reset(T* p = nullptr) {
        p_ = p;
        alive_ = p ? static_cast<const Ref*>(p)->aliveFlag() : nullptr;
    }
    // Null once the object has been destroyed.
    T* get() const { return (alive_ && *alive_) ? p_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

private:
    T* p_ = nullptr;
    std::shared_ptr<bool> alive_;
};

} // namespace engine
