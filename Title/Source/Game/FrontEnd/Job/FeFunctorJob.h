// Jobs that make one call, creators that make a job on demand, and the action and enabled-test of
// a menu command. A bound call is a plain record: the function (or member function), the argument
// values stored by value, and for members the object. Its return type is void or bool (jobs;
// false fails the job) or ZKUT::ZKReferencePointer<FeJob> (creators that make the job).
//
// Contract: main thread; everything is made on the front end's dynamic heap. The makers answer an
// empty pointer when the bound object is missing (or the heap gives nothing). O(1) besides the call.
#pragma once

#include <type_traits>

#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

// ---- Calls a job makes: free functions, then members on their object.
template <class R = void>
struct JOB_STATIC_FUNCTOR_ARG0 {
    R (*function)();
    bool HasObject() const { return function != nullptr; }
    R Call() const { return function(); }
};
template <class A, class R = void>
struct JOB_STATIC_FUNCTOR_ARG1 {
    R (*function)(A);
    A argument;
    bool HasObject() const { return function != nullptr; }
    R Call() const { return function(argument); }
};
template <class A, class B, class R = void>
struct JOB_STATIC_FUNCTOR_ARG2 {
    R (*function)(A, B);
    A first;
    B second;
    bool HasObject() const { return function != nullptr; }
    R Call() const { return function(first, second); }
};
template <class C, class R = void>
struct JOB_MEMBER_FUNCTOR_ARG0 {
    R (C::*member)();
    C* object;
    bool HasObject() const { return object != nullptr; }
    R Call() const { return (object->*member)(); }
};
template <class C, class A, class R = void>
struct JOB_MEMBER_FUNCTOR_ARG1 {
    R (C::*member)(A);
    A argument;
    C* object;
    bool HasObject() const { return object != nullptr; }
    R Call() const { return (object->*member)(argument); }
};
template <class C, class A, class B, class R = void>
struct JOB_MEMBER_FUNCTOR_ARG2 {
    R (C::*member)(A, B);
    A first;
    B second;
    C* object;
    bool HasObject() const { return object != nullptr; }
    R Call() const { return (object->*member)(first, second); }
};

// Makes its call in its first step: 2 after a void call, 2 or 3 after a bool call's true or false.
template <class F>
class FeFunctorJob : public FeBasicJob {
public:
    explicit FeFunctorJob(const F& call) : m_call(call) {}
    void Update(zk_float32, FeJobUpdateContext&) override {
        if (HasEnded()) return;
        if constexpr (std::is_same_v<decltype(m_call.Call()), bool>) {
            SetResult(m_call.Call() ? kFinished : kFailed);
        } else {
            m_call.Call();
            SetResult(kFinished);
        }
    }

private:
    F m_call;
};

// A new functor job over the call on the given heap; empty when the call has no object.
template <class F>
ZKUT::ZKReferencePointer<FeJob> MakeFunctorJobOn(ZKKR::ZKAllocator* heap, const F& call) {
    if (!call.HasObject()) return ZKUT::ZKReferencePointer<FeJob>();
    return FeNewOn<FeFunctorJob<F>>(heap, call);
}
// The same on the front end's dynamic heap.
template <class F>
ZKUT::ZKReferencePointer<FeJob> MakeFunctorJob(const F& call) {
    return MakeFunctorJobOn(GetFeDynamicAllocator(), call);
}

// ---- Creators
class FeJobCreator : public ZKUT::ZKReferenceCountObject {
public:
    // A new job, or an empty pointer.
    virtual ZKUT::ZKReferencePointer<FeJob> CreateJob() = 0;
};

// Calls a creator is bound to: a member of the class on its object, or a free function, with the
// stored arguments (a counted argument held in a ZKUT::ZKReferencePointer keeps its reference as
// long as the creator lives).
template <class C, class R>
struct JOB_CREATOR_MEMFUN_ARG0 {
    R (C::*member)();
    C* object;
    bool HasObject() const { return object != nullptr; }
    R Call() const { return (object->*member)(); }
};
template <class C, class R, class A>
struct JOB_CREATOR_MEMFUN_ARG1 {
    R (C::*member)(A);
    C* object;
    A argument;
    bool HasObject() const { return object != nullptr; }
    R Call() const { return (object->*member)(argument); }
};
template <class C, class R, class A, class B>
struct JOB_CREATOR_MEMFUN_ARG2 {
    R (C::*member)(A, B);
    C* object;
    A first;
    B second;
    bool HasObject() const { return object != nullptr; }
    R Call() const { return (object->*member)(first, second); }
};
template <class R>
struct JOB_CREATOR_FUNC_ARG0 {
    R (*function)();
    bool HasObject() const { return function != nullptr; }
    R Call() const { return function(); }
};
template <class R, class A>
struct JOB_CREATOR_FUNC_ARG1 {
    R (*function)(A);
    A argument;
    bool HasObject() const { return function != nullptr; }
    R Call() const { return function(argument); }
};
template <class R, class A, class B>
struct JOB_CREATOR_FUNC_ARG2 {
    R (*function)(A, B);
    A first;
    B second;
    bool HasObject() const { return function != nullptr; }
    R Call() const { return function(first, second); }
};

// A function that makes the job hands it out; a void function becomes the action of a new
// functor job, so the call happens when that job is stepped, not when it is created.
template <class F>
class FeFunctorJobCreator : public FeJobCreator {
public:
    explicit FeFunctorJobCreator(const F& call) : m_call(call) {}
    ZKUT::ZKReferencePointer<FeJob> CreateJob() override {
        if (!m_call.HasObject()) return ZKUT::ZKReferencePointer<FeJob>();
        if constexpr (std::is_void_v<decltype(m_call.Call())>) {
            return MakeFunctorJob(m_call);
        } else {
            return m_call.Call();
        }
    }

private:
    F m_call;
};

template <class F>
ZKUT::ZKReferencePointer<FeJobCreator> MakeFunctorJobCreator(const F& call) {
    if (!call.HasObject()) return ZKUT::ZKReferencePointer<FeJobCreator>();
    return FeNewDynamic<FeFunctorJobCreator<F>>(call);
}

// ---- Menu commands: the action and the enabled-test.
class FeCommandExecFunctor : public ZKUT::ZKReferenceCountObject {
public:
    virtual void Execute() = 0;
};
class FeCommandPredicate : public ZKUT::ZKReferenceCountObject {
public:
    virtual bool Test() = 0;
};

// Functions the simple command functors bind: a free function, a member on its object, a const
// member on its object; none takes arguments.
template <class R>
struct FeStaticFunctor {
    R (*function)();
    bool HasObject() const { return function != nullptr; }
    R Call() const { return function(); }
};
template <class C, class R>
struct FeMemberFunctor {
    C* object;
    R (C::*member)();
    bool HasObject() const { return object != nullptr; }
    R Call() const { return (object->*member)(); }
};
template <class C, class R>
struct FeConstMemberFunctor {
    const C* object;
    R (C::*member)() const;
    bool HasObject() const { return object != nullptr; }
    R Call() const { return (object->*member)(); }
};

template <class F>
class FeSimpleCommandExecFunctor : public FeCommandExecFunctor {
public:
    explicit FeSimpleCommandExecFunctor(const F& call) : m_call(call) {}
    void Execute() override { m_call.Call(); }

private:
    F m_call;
};
template <class F>
class FeSimpleCommandPredicate : public FeCommandPredicate {
public:
    explicit FeSimpleCommandPredicate(const F& call) : m_call(call) {}
    bool Test() override { return static_cast<bool>(m_call.Call()); }

private:
    F m_call;
};

template <class F>
ZKUT::ZKReferencePointer<FeCommandExecFunctor> MakeCommandExecFunctor(const F& call) {
    if (!call.HasObject()) return ZKUT::ZKReferencePointer<FeCommandExecFunctor>();
    return FeNewDynamic<FeSimpleCommandExecFunctor<F>>(call);
}
template <class F>
ZKUT::ZKReferencePointer<FeCommandPredicate> MakeCommandPredicate(const F& call) {
    if (!call.HasObject()) return ZKUT::ZKReferencePointer<FeCommandPredicate>();
    return FeNewDynamic<FeSimpleCommandPredicate<F>>(call);
}
