// The invokers that reflection registers: ZKConcreteMethodInvoker calls one member function,
// ZKConcreteConstructor builds one class through one of its constructors. Both read their
// arguments from an invoke context, typed or untyped, and describe themselves by signature.
#pragma once

#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/MethodOverloadSet.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKTypeList.h"

namespace ZKRF {
namespace Detail {

template <class P>
using Bare = std::remove_cv_t<std::remove_reference_t<P>>;

// The key a parameter is recorded under in the exact signature.
template <class P>
ZKTypeKey ExactKeyOf() {
    if constexpr (std::is_reference_v<P>)
        return TypeKeyOf<P>();
    else if constexpr (std::is_pointer_v<P>)
        return TypeKeyOf<const std::remove_pointer_t<P>*>();
    else
        return TypeKeyOf<const std::remove_cv_t<P>>();
}

// The key in the alternative signature: any number for arithmetic values, the referred type's
// const key for references, else the exact key.
template <class P>
ZKTypeKey AlternativeKeyOf() {
    if constexpr (std::is_reference_v<P>)
        return TypeKeyOf<const Bare<P>>();
    else if constexpr (std::is_arithmetic_v<std::remove_cv_t<P>>)
        return NumberTypeKey();
    else
        return ExactKeyOf<P>();
}

// The key whose registered class an untyped argument must derive from: the parameter's exact
// key, and for a reference (whose own key has no class) the referred type's.
template <class P>
ZKTypeKey UntypedCheckKeyOf() {
    if constexpr (std::is_reference_v<P>)
        return TypeKeyOf<const Bare<P>>();
    else
        return ExactKeyOf<P>();
}

// Untyped argument i fits parameter P when it points somewhere and the class registered under
// P's key is on the chain of the argument's class. Typed arguments are taken as they are, except
// that a reference is never bound to a null address and a class by value must fit a slot.
template <class P>
bool CanRead(const ZKAbstractInvokeContext& context, zk_uint32 i) {
    if (context.GetUntypedMask() & (1u << i)) {
        const ZKInstancePair& pair = context.GetUntypedArgument(i);
        return pair.object != nullptr && IsInChain(pair.runtimeClass, FindRuntimeClass(UntypedCheckKeyOf<P>()));
    }
    if constexpr (std::is_reference_v<P>) {
        return context.GetArgument(i).rawValue != 0;
    } else if constexpr (std::is_class_v<std::remove_cv_t<P>>) {
        return std::is_trivially_copyable_v<std::remove_cv_t<P>> && sizeof(P) <= sizeof(zk_uint64);
    } else {
        return true;
    }
}

// Reads argument i as parameter P (after CanRead): untyped ones from their object, typed ones
// from their slot (integers, bools, pointers, text and enumerations from the raw value,
// floating point from the double value).
template <class P>
P ReadArgument(const ZKAbstractInvokeContext& context, zk_uint32 i) {
    typedef std::remove_cv_t<std::remove_reference_t<P>> V;
    const bool untyped = (context.GetUntypedMask() & (1u << i)) != 0;
    const ZKArgumentSlot& slot = context.GetArgument(i);
    if constexpr (std::is_reference_v<P>) {
        void* address = untyped ? context.GetUntypedArgument(i).object
                                : reinterpret_cast<void*>(static_cast<zk_uintptr>(slot.rawValue));
        return *static_cast<std::remove_reference_t<P>*>(address);
    } else if constexpr (std::is_pointer_v<V>) {
        void* address = untyped ? context.GetUntypedArgument(i).object
                                : reinterpret_cast<void*>(static_cast<zk_uintptr>(slot.rawValue));
        return static_cast<V>(address);
    } else if constexpr (std::is_class_v<V>) {
        if (untyped) return *static_cast<const V*>(context.GetUntypedArgument(i).object);
        if constexpr (std::is_trivially_copyable_v<V> && sizeof(V) <= sizeof(zk_uint64)) {
            // A value class travels in the first bytes of its slot.
            alignas(V) unsigned char bytes[sizeof(V)];
            std::memcpy(bytes, &slot, sizeof(V));
            return *std::launder(reinterpret_cast<V*>(bytes));
        } else {
            __builtin_unreachable();  // refused by CanRead
        }
    } else {
        if (untyped) return *static_cast<const V*>(context.GetUntypedArgument(i).object);
        if constexpr (std::is_same_v<V, bool>)
            return slot.rawValue != 0;
        else if constexpr (std::is_floating_point_v<V>)
            return static_cast<V>(slot.doubleValue);
        else
            return static_cast<V>(slot.rawValue);
    }
}

// Stores a method's result in the context's result slot.
template <class R, class Value>
void StoreResult(ZKResultSlot& result, Value&& value) {
    typedef std::remove_cv_t<std::remove_reference_t<R>> V;
    ZKArgumentSlot& slot = result.value;
    std::memset(&result, 0, sizeof result);
    slot.typeKey = TypeKeyOf<R>();
    if constexpr (std::is_reference_v<R> || std::is_pointer_v<V>) {
        const void* address;
        if constexpr (std::is_reference_v<R>)
            address = &value;
        else
            address = value;
        slot.rawValue = reinterpret_cast<zk_uintptr>(address);
        slot.integerValue = static_cast<zk_int64>(slot.rawValue);
        slot.flags = kArgumentText;
        std::memcpy(result.rawCopy, &address, sizeof address);
    } else {
        if constexpr (std::is_arithmetic_v<V>) {
            slot.doubleValue = static_cast<zk_float64>(value);
            slot.integerValue = static_cast<zk_int64>(value);
            slot.rawValue = static_cast<zk_uint64>(slot.integerValue);
            slot.flags = kArgumentNumber;
        } else if constexpr (std::is_enum_v<V>) {
            slot.integerValue = static_cast<zk_int64>(value);
            slot.rawValue = static_cast<zk_uint64>(slot.integerValue);
            slot.flags = kArgumentEnumeration;
        }
        if constexpr (std::is_trivially_copyable_v<V>) {
            constexpr zk_size_t n = sizeof(V) < sizeof result.rawCopy ? sizeof(V) : sizeof result.rawCopy;
            std::memcpy(result.rawCopy, &value, n);
            if constexpr (std::is_class_v<V>) std::memcpy(&slot.rawValue, &value, n);
        }
    }
}

// The signature side of an argument pack.
template <class... Args>
struct Signature {
    static constexpr zk_uint32 kCount = sizeof...(Args);
    static_assert(kCount <= kMaxArguments, "a reflected call takes at most 15 arguments");

    static void FillExact(ZKSignatureRecord& record) {
        zk_uint32 i = 0;
        ((record.keys[i++] = ExactKeyOf<Args>()), ...);
        (void)i;
    }
    static void FillAlternative(ZKSignatureRecord& record) {
        zk_uint32 i = 0;
        ((record.keys[i++] = AlternativeKeyOf<Args>()), ...);
        (void)i;
    }
    template <std::size_t... I>
    static bool CanReadAll(const ZKAbstractInvokeContext& context, std::index_sequence<I...>) {
        return (CanRead<Args>(context, static_cast<zk_uint32>(I)) && ...);
    }
    static bool CanReadAll(const ZKAbstractInvokeContext& context) {
        return CanReadAll(context, std::index_sequence_for<Args...>());
    }
};

// Calls a member function with arguments read from a method context.
template <class T, class R, bool IsConst, class... Args>
struct MemberCall {
    typedef std::conditional_t<IsConst, R (T::*)(Args...) const, R (T::*)(Args...)> Function;
    typedef Signature<Args...> Sig;

    template <std::size_t... I>
    static bool Call(Function function, ZKMethodInvokeContext& context, std::index_sequence<I...>) {
        T* target = static_cast<T*>(context.GetTarget().object);
        if constexpr (std::is_void_v<R>) {
            (target->*function)(ReadArgument<Args>(context, static_cast<zk_uint32>(I))...);
        } else {
            StoreResult<R>(context.GetResultSlot(),
                           (target->*function)(ReadArgument<Args>(context, static_cast<zk_uint32>(I))...));
        }
        return true;
    }

    static bool Invoke(Function function, ZKMethodInvokeContext* context) {
        if (context == nullptr || context->GetArgumentCount() != Sig::kCount) return false;
        if (!Sig::CanReadAll(*context)) return false;
        if (context->GetUntypedMask() & ZKAbstractInvokeContext::kVerifyTarget) {
            const ZKInstancePair& target = context->GetTarget();
            if (target.object == nullptr || !IsInChain(target.runtimeClass, GetRuntimeClassOf<T>())) return false;
            context->ClearVerifyTarget();
        }
        return Call(function, *context, std::index_sequence_for<Args...>());
    }
};

template <class T, class R, bool IsConst>
struct MemberCallOf {
    template <class... Args>
    using Type = MemberCall<T, R, IsConst, Args...>;
};

// Builds an object with arguments read from a construction context.
template <class T, class... Args>
struct ConstructorCall {
    typedef Signature<Args...> Sig;

    // A heap parameter receives the heap the object is built on; the caller only marks its
    // position (a null argument will do).
    template <class P>
    static P Read(const ZKAbstractInvokeContext& context, zk_uint32 i, ZKKR::ZKAllocator* heap) {
        if constexpr (std::is_same_v<std::remove_cv_t<P>, ZKKR::ZKAllocator*>)
            return heap;
        else
            return ReadArgument<P>(context, i);
    }

    template <std::size_t... I>
    static T* Build(void* block, ZKRuntimeConstructionContext* context, ZKKR::ZKAllocator* heap,
                    std::index_sequence<I...>) {
        if constexpr (sizeof...(Args) == 0) {
            (void)context;
            (void)heap;
            return ::new (block) T();
        } else {
            return ::new (block) T(Read<Args>(*context, static_cast<zk_uint32>(I), heap)...);
        }
    }

    static ZKInstancePair Invoke(ZKRuntimeConstructionContext* context) {
        const ZKInstancePair nothing = {nullptr, nullptr};
        if (context == nullptr) {
            if (Sig::kCount != 0) return nothing;
        } else {
            if (context->GetArgumentCount() != Sig::kCount) return nothing;
            if (!Sig::CanReadAll(*context)) return nothing;
        }
        ZKKR::ZKAllocator* heap = context != nullptr ? context->GetHeap() : nullptr;
        if (heap == nullptr) heap = GetSystemHeapAllocator();
        constexpr zk_size_t alignment = alignof(T) < 4 ? 4 : alignof(T);
        void* block = ZKKR::HeapNew(sizeof(T), alignment, heap);
        ZKInstancePair built = {GetRuntimeClassOf<T>(), nullptr};
        if (block == nullptr) return built;
        try {
            built.object = Build(block, context, heap, std::index_sequence_for<Args...>());
        } catch (...) {
            ZKKR::HeapDelete(block, heap);
            throw;
        }
        return built;
    }
};

template <class T>
struct ConstructorCallOf {
    template <class... Args>
    using Type = ConstructorCall<T, Args...>;
};

}  // namespace Detail

// Calls one member function of T: R T::f(ArgList...) [const]. ArgList is a ZKUT type list. One
// word: the member-function pointer (a virtual function is called through its slot). Invoke
// refuses a null context, a different argument count, an untyped argument whose class does not
// derive from its parameter's, and a target that is null or not of class T; then it calls and
// stores any result in the context. No allocation.
template <class T, class R, class ArgList, bool IsConst>
class ZKConcreteMethodInvoker : public MethodInvoker {
    typedef ZKUT::TypeList::ApplyTypeList<ArgList, Detail::MemberCallOf<T, R, IsConst>::template Type> Call;

public:
    typedef typename Call::Function Function;

    explicit ZKConcreteMethodInvoker(Function function) : m_function(function) {}

    bool Invoke(ZKMethodInvokeContext* context) const override { return Call::Invoke(m_function, context); }
    zk_uint32 GetArgumentCount() const override { return Call::Sig::kCount; }
    zk_int32 FillSignature(ZKSignatureRecord& record) const override {
        Call::Sig::FillExact(record);
        return 0;
    }
    zk_int32 FillAlternativeSignature(ZKSignatureRecord& record) const override {
        Call::Sig::FillAlternative(record);
        return 0;
    }
    ZKTypeKey GetResultTypeKey() const override { return TypeKeyOf<R>(); }

private:
    Function m_function;
};

// The invoker of a member-function pointer, with the types taken from it:
//     static const auto invoker = ZKRF::MakeMethodInvoker(&Foo::SetValue);
template <class T, class R, class... Args>
ZKConcreteMethodInvoker<T, R, ZKUT::TypeList::MakeTypeList<Args...>, false> MakeMethodInvoker(R (T::*function)(Args...)) {
    return ZKConcreteMethodInvoker<T, R, ZKUT::TypeList::MakeTypeList<Args...>, false>(function);
}
template <class T, class R, class... Args>
ZKConcreteMethodInvoker<T, R, ZKUT::TypeList::MakeTypeList<Args...>, true> MakeMethodInvoker(
    R (T::*function)(Args...) const) {
    return ZKConcreteMethodInvoker<T, R, ZKUT::TypeList::MakeTypeList<Args...>, true>(function);
}

// Builds T through its constructor T(ArgList...). Constructing the object registers it with T's
// runtime class under the class's names as they stand, so one static object per registration:
//     static ZKRF::ZKConcreteConstructor<Foo, ZKUT::TypeList::MakeTypeList<ZKKR::ZKAllocator*>> ctor;
// Invoke builds on the context's heap (none: the system heap's allocator) and answers
// (T's class, object); (T's class, null) when the heap is exhausted; (null, null) when the context
// does not fit. A constructor that throws gives its block back.
template <class T, class ArgList = ZKUT::ZKNullType>
class ZKConcreteConstructor : public ConstructorInvoker {
    typedef ZKUT::TypeList::ApplyTypeList<ArgList, Detail::ConstructorCallOf<T>::template Type> Call;

public:
    ZKConcreteConstructor() {
        ZKRuntimeClass* cls = GetRuntimeClassOf<T>();
        cls->RegisterConstructor(this, cls->GetName(), cls->GetWideName());
    }

    ZKInstancePair Invoke(ZKRuntimeConstructionContext* context) const override { return Call::Invoke(context); }
    zk_uint32 GetArgumentCount() const override { return Call::Sig::kCount; }
    zk_int32 FillSignature(ZKSignatureRecord& record) const override {
        Call::Sig::FillExact(record);
        return 0;
    }
    zk_int32 FillAlternativeSignature(ZKSignatureRecord& record) const override {
        Call::Sig::FillAlternative(record);
        return 0;
    }
    ZKTypeKey GetResultTypeKey() const override { return TypeKeyOf<T>(); }
};

}  // namespace ZKRF
