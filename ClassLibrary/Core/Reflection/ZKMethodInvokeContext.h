// Invoke contexts: the arguments of one reflected call, set by index by a caller that has only
// names and values (configuration text, script files, the debug GUI), typed or untyped.
#pragma once

#include <cstring>
#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Reflection/MethodOverloadSet.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKLG {
// The logging module's level: a value class of one signed 32-bit number.
class ZKLogLevel;
}  // namespace ZKLG

namespace ZKRF {

// Kinds in the low three bits of an argument slot's flags.
enum ArgumentKind : zk_uint32 {
    kArgumentNone = 0,
    kArgumentNumber = 1,
    kArgumentText = 2,
    kArgumentEnumeration = 4,
    kArgumentKindMask = 7,
};

// One typed argument (or a result): the value as a double, as an integer and raw (the integer, or
// a pointer), its kind and its type key.
struct ZKArgumentSlot {
    zk_float64 doubleValue;
    zk_int64 integerValue;
    zk_uint64 rawValue;
    zk_uint32 flags;
    ZKTypeKey typeKey;
};

// Up to 15 arguments with their exact and alternative keys (word 15 of both key arrays is always
// the any-type key). Lives on the caller's stack for one call; not shared between threads.
class ZKAbstractInvokeContext : public ZKUT::ZKNonCopyable {
public:
    // Bit 15 of the untyped mask: the target object's class has yet to be verified.
    static constexpr zk_uint16 kVerifyTarget = 0x8000;

    // Clears the arguments; keeps only bit 15 of the untyped mask.
    void Reset();

    // Each setter takes an index below 15 (a larger one panics) and raises the argument count to
    // index + 1. Untyped: an object with its runtime class; fits any parameter whose class the
    // object's class derives from.
    void SetUntypedArgument(zk_uint32 index, ZKInstancePair value);
    // Fits any parameter; reads as 0 or null.
    void SetNullArgument(zk_uint32 index);
    void SetArgument(zk_uint32 index, const zk_wchar* text);
    void SetArgument(zk_uint32 index, bool value);
    void SetArgument(zk_uint32 index, zk_int32 value);
    void SetArgument(zk_uint32 index, zk_float64 value);
    // A log level, read through its one 32-bit number when the logging module's type is complete.
    template <class Level, std::enable_if_t<std::is_same_v<Level, ZKLG::ZKLogLevel>, int> = 0>
    void SetArgument(zk_uint32 index, const Level& level) {
        static_assert(sizeof(Level) == sizeof(zk_int32) && std::is_trivially_copyable_v<Level>,
                      "a log level is one 32-bit number");
        zk_int32 value;
        std::memcpy(&value, &level, sizeof value);
        SetLogLevelArgument(index, value);
    }

    zk_uint32 GetArgumentCount() const { return m_argumentCount; }
    zk_uint16 GetUntypedMask() const { return m_untypedMask; }
    zk_uint16 GetGivenMask() const { return m_givenMask; }
    const ZKTypeKey* GetArgumentKeys() const { return m_argumentKeys; }
    const ZKTypeKey* GetAlternativeKeys() const { return m_alternativeKeys; }
    const ZKInstancePair& GetUntypedArgument(zk_uint32 index) const { return m_untypedArguments[index]; }
    const ZKArgumentSlot& GetArgument(zk_uint32 index) const { return m_arguments[index]; }
    // Used by invokers once the target has been verified.
    void ClearVerifyTarget() { m_untypedMask = static_cast<zk_uint16>(m_untypedMask & ~kVerifyTarget); }

protected:
    ZKAbstractInvokeContext();
    void SetVerifyTarget() { m_untypedMask = static_cast<zk_uint16>(m_untypedMask | kVerifyTarget); }

private:
    void SetLogLevelArgument(zk_uint32 index, zk_int32 value);
    ZKArgumentSlot& Touch(zk_uint32 index);
    void SetKeys(zk_uint32 index, ZKTypeKey exact, ZKTypeKey alternative);
    void SetMasks(zk_uint32 index, bool untyped, bool given);

    ZKTypeKey m_argumentKeys[kMaxArguments + 1];
    ZKTypeKey m_alternativeKeys[kMaxArguments + 1];
    ZKInstancePair m_untypedArguments[kMaxArguments];
    ZKArgumentSlot m_arguments[kMaxArguments];
    zk_uint8 m_argumentCount;
    zk_uint16 m_untypedMask;
    zk_uint16 m_givenMask;
};

// A method's result: the slot form (raw value, kind, key) and a raw copy of up to 8 bytes.
struct ZKResultSlot {
    ZKArgumentSlot value;
    zk_uint8 rawCopy[8];
};

// The context of a method call on a target object, built for one overload set.
class ZKMethodInvokeContext : public ZKAbstractInvokeContext {
public:
    // Resets the arguments, keeps target and set, clears the result, and asks the invoker to
    // verify the target's class.
    ZKMethodInvokeContext(ZKInstancePair target, MethodOverloadSet* methods);

    const ZKInstancePair& GetTarget() const { return m_target; }
    MethodOverloadSet* GetOverloadSet() const { return m_methods; }
    const ZKResultSlot& GetResult() const { return m_result; }
    ZKResultSlot& GetResultSlot() { return m_result; }

private:
    ZKResultSlot m_result;
    MethodOverloadSet* m_methods;
    ZKInstancePair m_target;
};

// The context of a construction: the arguments and the heap to build on. Null heap: the system
// heap's allocator. The flag is carried for the caller; this system always passes 0.
class ZKRuntimeConstructionContext : public ZKAbstractInvokeContext {
public:
    explicit ZKRuntimeConstructionContext(ZKKR::ZKAllocator* heap, zk_uint8 flag = 0);

    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }
    zk_uint8 GetFlag() const { return m_flag; }

private:
    ZKKR::ZKAllocator* m_heap;
    zk_uint8 m_flag;
};

}  // namespace ZKRF
