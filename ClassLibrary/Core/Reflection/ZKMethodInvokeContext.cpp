#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKRF {

ZKAbstractInvokeContext::ZKAbstractInvokeContext() : m_argumentCount(0), m_untypedMask(0), m_givenMask(0) {
    std::memset(m_untypedArguments, 0, sizeof m_untypedArguments);
    std::memset(m_arguments, 0, sizeof m_arguments);
    Reset();
}

void ZKAbstractInvokeContext::Reset() {
    for (zk_uint32 i = 0; i < kMaxArguments; ++i) {
        m_argumentKeys[i] = kEmptyTypeKey;
        m_alternativeKeys[i] = kEmptyTypeKey;
    }
    m_argumentKeys[kMaxArguments] = kAnyTypeKey;
    m_alternativeKeys[kMaxArguments] = kAnyTypeKey;
    m_untypedMask = static_cast<zk_uint16>(m_untypedMask & kVerifyTarget);
    m_givenMask = 0;
    m_argumentCount = 0;
}

ZKArgumentSlot& ZKAbstractInvokeContext::Touch(zk_uint32 index) {
    // Past the last slot a setter would overwrite the context's other fields.
    if (index >= kMaxArguments) ZK_PANIC("Invalid argument index %u.", index);
    if (m_argumentCount < index + 1) m_argumentCount = static_cast<zk_uint8>(index + 1);
    return m_arguments[index];
}

void ZKAbstractInvokeContext::SetKeys(zk_uint32 index, ZKTypeKey exact, ZKTypeKey alternative) {
    m_argumentKeys[index] = exact;
    m_alternativeKeys[index] = alternative;
}

void ZKAbstractInvokeContext::SetMasks(zk_uint32 index, bool untyped, bool given) {
    const zk_uint16 bit = static_cast<zk_uint16>(1u << index);
    m_untypedMask = static_cast<zk_uint16>(untyped ? (m_untypedMask | bit) : (m_untypedMask & ~bit));
    m_givenMask = static_cast<zk_uint16>(given ? (m_givenMask | bit) : (m_givenMask & ~bit));
}

void ZKAbstractInvokeContext::SetUntypedArgument(zk_uint32 index, ZKInstancePair value) {
    Touch(index);
    m_untypedArguments[index] = value;
    SetKeys(index, kAnyTypeKey, kAnyTypeKey);
    SetMasks(index, true, true);
}

void ZKAbstractInvokeContext::SetNullArgument(zk_uint32 index) {
    ZKArgumentSlot& slot = Touch(index);
    slot.integerValue = 0;
    slot.rawValue = 0;
    slot.flags = kArgumentNone;
    slot.typeKey = kEmptyTypeKey;
    SetKeys(index, kAnyTypeKey, kAnyTypeKey);
    SetMasks(index, false, false);
}

void ZKAbstractInvokeContext::SetArgument(zk_uint32 index, const zk_wchar* text) {
    ZKArgumentSlot& slot = Touch(index);
    const ZKTypeKey key = TypeKeyOf<const zk_wchar*>();
    slot.rawValue = reinterpret_cast<zk_uintptr>(text);
    slot.integerValue = static_cast<zk_int64>(slot.rawValue);
    slot.flags = kArgumentText;
    slot.typeKey = key;
    SetKeys(index, key, key);
    SetMasks(index, false, true);
}

void ZKAbstractInvokeContext::SetLogLevelArgument(zk_uint32 index, zk_int32 value) {
    ZKArgumentSlot& slot = Touch(index);
    const ZKTypeKey key = TypeKeyOf<const ZKLG::ZKLogLevel>();
    slot.doubleValue = 0;
    std::memcpy(&slot, &value, sizeof value);
    slot.flags = kArgumentEnumeration;
    slot.typeKey = key;
    SetKeys(index, key, key);
    SetMasks(index, false, false);
}

void ZKAbstractInvokeContext::SetArgument(zk_uint32 index, bool value) {
    ZKArgumentSlot& slot = Touch(index);
    slot.doubleValue = value ? 1.0 : 0.0;
    slot.integerValue = value ? 1 : 0;
    slot.rawValue = value ? 1 : 0;
    slot.flags = kArgumentNumber;
    slot.typeKey = TypeKeyOf<const bool>();
    SetKeys(index, slot.typeKey, NumberTypeKey());
    SetMasks(index, false, false);
}

void ZKAbstractInvokeContext::SetArgument(zk_uint32 index, zk_int32 value) {
    ZKArgumentSlot& slot = Touch(index);
    slot.doubleValue = value;
    slot.integerValue = value;
    slot.rawValue = static_cast<zk_uint64>(static_cast<zk_int64>(value));
    slot.flags = kArgumentNumber;
    slot.typeKey = TypeKeyOf<const zk_int32>();
    SetKeys(index, slot.typeKey, NumberTypeKey());
    SetMasks(index, false, false);
}

void ZKAbstractInvokeContext::SetArgument(zk_uint32 index, zk_float64 value) {
    ZKArgumentSlot& slot = Touch(index);
    slot.doubleValue = value;
    // Truncated toward zero; values outside the 64-bit range saturate rather than being undefined.
    if (value >= 9223372036854775807.0)
        slot.integerValue = INT64_MAX;
    else if (value <= -9223372036854775808.0)
        slot.integerValue = INT64_MIN;
    else if (value != value)
        slot.integerValue = 0;
    else
        slot.integerValue = static_cast<zk_int64>(value);
    slot.rawValue = static_cast<zk_uint64>(slot.integerValue);
    slot.flags = kArgumentNumber;
    slot.typeKey = TypeKeyOf<const zk_float64>();
    SetKeys(index, slot.typeKey, NumberTypeKey());
    SetMasks(index, false, false);
}

ZKMethodInvokeContext::ZKMethodInvokeContext(ZKInstancePair target, MethodOverloadSet* methods)
    : m_methods(methods), m_target(target) {
    std::memset(&m_result, 0, sizeof m_result);
    SetVerifyTarget();
}

ZKRuntimeConstructionContext::ZKRuntimeConstructionContext(ZKKR::ZKAllocator* heap, zk_uint8 flag)
    : m_heap(heap), m_flag(flag) {}

}  // namespace ZKRF
