// An owned callable: a member function bound to an object, a free function, or either with its
// first argument bound. The functor holds one implementation object or nothing; an empty functor
// does nothing when called (and answers a value-initialised result). Copying clones the
// implementation onto the memory object model's allocator; a failed clone leaves the copy empty.
//
// Contract: as thread-safe as the callee; one functor object is not shared between threads
// without a lock. Calling costs one virtual call; copying one allocation.
#pragma once

#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ZKUT {

// The memory object model: where functor implementations are allocated.
struct ZKDefaultFunctorModel {
    static ZKKR::ZKAllocator* GetAllocator() { return ZKKR::GetCachedDefaultHeap(); }
};

template <class R, class Model, class... Args>
class ZKFunctorImpl {
public:
    virtual ~ZKFunctorImpl() {}
    // A copy on the model's allocator; null when the allocation fails.
    virtual ZKFunctorImpl* Clone() const = 0;
    virtual R Invoke(Args... args) = 0;

    void Destroy() {
        this->~ZKFunctorImpl();
        Model::GetAllocator()->Free(this);
    }

protected:
    template <class Derived>
    static ZKFunctorImpl* CloneOf(const Derived& source) {
        void* block = Model::GetAllocator()->Allocate(sizeof(Derived));
        return block != nullptr ? ::new (block) Derived(source) : nullptr;
    }
};

}  // namespace ZKUT

namespace ZKUTD {

template <class Object, class Method, class R, class Model, class... Args>
class ZKMemFunHandler : public ZKUT::ZKFunctorImpl<R, Model, Args...> {
public:
    ZKMemFunHandler(Object* object, Method method) : m_object(object), m_method(method) {}
    ZKUT::ZKFunctorImpl<R, Model, Args...>* Clone() const override { return this->CloneOf(*this); }
    R Invoke(Args... args) override { return (m_object->*m_method)(std::forward<Args>(args)...); }

private:
    Object* m_object;
    Method m_method;
};

template <class Function, class R, class Model, class... Args>
class ZKFunctorHandler : public ZKUT::ZKFunctorImpl<R, Model, Args...> {
public:
    explicit ZKFunctorHandler(Function function) : m_function(function) {}
    ZKUT::ZKFunctorImpl<R, Model, Args...>* Clone() const override { return this->CloneOf(*this); }
    R Invoke(Args... args) override { return m_function(std::forward<Args>(args)...); }

private:
    Function m_function;
};

}  // namespace ZKUTD

namespace ZKUT {

template <class R, class Model = ZKDefaultFunctorModel, class... Args>
class ZKFunctor {
public:
    typedef ZKFunctorImpl<R, Model, Args...> Impl;

    ZKFunctor() = default;
    // Takes ownership of an implementation made on the model's allocator.
    explicit ZKFunctor(Impl* impl) : m_impl(impl) {}
    ZKFunctor(const ZKFunctor& other) : m_impl(other.m_impl != nullptr ? other.m_impl->Clone() : nullptr) {}
    ZKFunctor(ZKFunctor&& other) noexcept : m_impl(other.m_impl) { other.m_impl = nullptr; }
    ~ZKFunctor() { Release(); }
    ZKFunctor& operator=(const ZKFunctor& other) {
        if (this != &other) {
            Impl* copy = other.m_impl != nullptr ? other.m_impl->Clone() : nullptr;
            Release();
            m_impl = copy;
        }
        return *this;
    }
    ZKFunctor& operator=(ZKFunctor&& other) noexcept {
        if (this != &other) {
            Release();
            m_impl = other.m_impl;
            other.m_impl = nullptr;
        }
        return *this;
    }

    // An object and one of its member functions (null when the allocation fails).
    template <class Object, class Method>
    static ZKFunctor FromMember(Object* object, Method method) {
        return Make<ZKUTD::ZKMemFunHandler<Object, Method, R, Model, Args...>>(object, method);
    }
    // A free function or any copyable callable.
    template <class Function>
    static ZKFunctor FromFunction(Function function) {
        return Make<ZKUTD::ZKFunctorHandler<Function, R, Model, Args...>>(function);
    }

    R operator()(Args... args) const {
        if (m_impl == nullptr) return R();
        return m_impl->Invoke(std::forward<Args>(args)...);
    }
    void Release() {
        if (m_impl != nullptr) m_impl->Destroy();
        m_impl = nullptr;
    }
    bool IsEmpty() const { return m_impl == nullptr; }
    explicit operator bool() const { return m_impl != nullptr; }

private:
    template <class Handler, class... CtorArgs>
    static ZKFunctor Make(CtorArgs... ctorArgs) {
        void* block = Model::GetAllocator()->Allocate(sizeof(Handler));
        return ZKFunctor(block != nullptr ? ::new (block) Handler(ctorArgs...) : nullptr);
    }

    Impl* m_impl = nullptr;
};

// Binds the first argument of a functor: calling it passes the bound value, then the rest.
template <class R, class Model, class First, class... Rest>
class ZKBinderFirst : public ZKFunctorImpl<R, Model, Rest...> {
public:
    ZKBinderFirst(const ZKFunctor<R, Model, First, Rest...>& inner, First bound) : m_inner(inner), m_bound(bound) {}
    ZKFunctorImpl<R, Model, Rest...>* Clone() const override { return this->CloneOf(*this); }
    R Invoke(Rest... rest) override { return m_inner(m_bound, std::forward<Rest>(rest)...); }

private:
    ZKFunctor<R, Model, First, Rest...> m_inner;
    First m_bound;
};

// A functor of the remaining arguments that calls inner with first bound in front.
template <class R, class Model, class First, class... Rest>
ZKFunctor<R, Model, Rest...> BindFirst(const ZKFunctor<R, Model, First, Rest...>& inner, First first) {
    typedef ZKBinderFirst<R, Model, First, Rest...> Binder;
    void* block = Model::GetAllocator()->Allocate(sizeof(Binder));
    return ZKFunctor<R, Model, Rest...>(block != nullptr ? ::new (block) Binder(inner, first) : nullptr);
}

}  // namespace ZKUT
