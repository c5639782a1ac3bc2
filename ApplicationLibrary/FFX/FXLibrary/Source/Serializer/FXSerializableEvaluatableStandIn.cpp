/*
 * Stores a trigger's integer condition as three words, 1, 3 and the value, and rebuilds it as a
 * constant node. Each read, write and node destruction adds to one shared log, which nothing here
 * resets.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEvaluatableStandIn.h"

#include <new>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

FXEvaluatableConstantStandIn::~FXEvaluatableConstantStandIn() { ++GetEvaluatableStandInLog().destroyed; }

FXEvaluatableStandInLog& GetEvaluatableStandInLog() {
    static FXEvaluatableStandInLog log;
    return log;
}

void FXSerializableEvaluatable<zk_int32>::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    ++GetEvaluatableStandInLog().writes;
    // The cast gives null for a trigger of another class as well as for an empty slot, so both are
    // written as 1, 3, 0.
    const FXEvaluatableConstantStandIn* constant =
        m_target != nullptr ? dynamic_cast<const FXEvaluatableConstantStandIn*>(*m_target) : nullptr;
    const zk_uint32 kind = 1;
    const zk_uint32 operands = 3;
    const zk_int32 value = constant != nullptr ? constant->value : 0;
    ZKSZ::SerializeValue(archive, kind);
    ZKSZ::SerializeValue(archive, operands);
    ZKSZ::SerializeValue(archive, value);
}

void FXSerializableEvaluatable<zk_int32>::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    // Counts attempts: a read that aborts below is included.
    ++GetEvaluatableStandInLog().reads;
    if (m_target == nullptr) ZKSZ::SerializerAbort(archive);
    zk_uint32 kind = 0;
    zk_uint32 operands = 0;
    ZKSZ::SerializeValue(archive, kind);
    ZKSZ::SerializeValue(archive, operands);
    if (kind != 1 || operands != 3) ZKSZ::SerializerAbort(archive);
    zk_int32 value = 0;
    ZKSZ::SerializeValue(archive, value);
    FXTrigger* node = new (std::nothrow) FXEvaluatableConstantStandIn(value);
    if (node == nullptr) ZKSZ::SerializerAbort(archive);
    // The earlier node goes only after the new one exists, so a read that aborts leaves the slot
    // as it was.
    delete *m_target;
    *m_target = node;
}

void RegisterSerializableEvaluatableStandIn() {
    ZKRF::NameClass<FXSerializableEvaluatable<zk_int32>>(ZKRF_NAMES("FXSerializableEvaluatable<zk_int32>"));
}

}  // namespace FFX
