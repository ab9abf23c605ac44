#pragma once
#include <memory>

namespace eng {

/// Base of everything a weak `Ref` can point at. The alive token dies with the object, so every
/// `Ref` to it reads null from then on.
class Object {
public:
    Object() : alive_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<char> AliveToken() const { return alive_; }

private:
    std::shared_ptr<char> alive_;
};

/// Weak handle: becomes null when the target is destroyed. Callbacks that arrive later (tweens,
/// downloads, delayed calls) hold one of these, never a raw pointer kept across frames.
template <class T>
class Ref final {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) token_ = static_cast<const Object*>(target)->AliveToken();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    void Reset() { ptr_ = nullptr; token_.reset(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace eng
