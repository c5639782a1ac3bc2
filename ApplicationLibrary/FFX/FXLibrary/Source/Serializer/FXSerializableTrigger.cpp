/*
 * Saves and loads one transition as a target state index followed by its condition. Pointers
 * cannot be stored, so saving searches the owner's table for the target and writes its position.
 * Loading checks the index and keeps it in the wrapper, and a separate ResolveTarget call turns it
 * back into a pointer. The wrapper must therefore stay alive and attached between the load and
 * that call.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableTrigger.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXStateTable.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableConstructor.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEvaluatable.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

// Leaves the stored index alone: a fresh wrapper has index 0, so resolving it before a load would
// name the first state.
bool FXSerializableTrigger::Attach(FXObjectType* owner, FXTransition* target) {
    m_owner = owner;
    m_target = target;
    return true;
}

bool FXSerializableTrigger::Detach() {
    m_owner = nullptr;
    m_target = nullptr;
    return true;
}

// Compares addresses, not contents. With three states and a pointer to the second, it tests 2,
// then 1, and returns 1.
zk_int32 FXSerializableTrigger::FindStateIndex(const FXObjectType* owner, const FXState* state) {
    if (owner == nullptr || state == nullptr || owner->states.states == nullptr) return -1;
    for (zk_int32 i = owner->states.stateCount - 1; i >= 0; --i)
        if (&owner->states.states[i] == state) return i;
    return -1;
}

// The index is worked out anew on each save, so one kept from an earlier load is overwritten.
// Without an owner the search gives -1.
void FXSerializableTrigger::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    if (m_target == nullptr) ZKSZ::SerializerAbort(archive);
    FXSerializableEvaluatable<zk_int32> condition;
    condition.Attach(m_owner, &m_target->trigger);
    m_stateIndex = FindStateIndex(m_owner, m_target->target);
    ZKSZ::SerializeValue(archive, m_stateIndex);
    ZKSZ::SaveObject(archive, condition);
}

// Unlike saving, this needs an owner, because the range check reads its state count. The table
// must already be created at full size, or an index naming a later state would be refused.
void FXSerializableTrigger::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    if (m_target == nullptr || m_owner == nullptr) ZKSZ::SerializerAbort(archive);
    FXSerializableEvaluatable<zk_int32> condition;
    condition.Attach(m_owner, &m_target->trigger);
    // With four states, -1 and 0 to 3 are accepted, while -2 and 4 abort before the condition is
    // read.
    ZKSZ::SerializeValue(archive, m_stateIndex);
    // The index comes from the file: -1 is the saver's "no target", anything else must name one
    // of the table's states.
    if (m_stateIndex != -1 && (m_stateIndex < 0 || m_stateIndex >= m_owner->states.stateCount))
        ZKSZ::SerializerAbort(archive);
    ZKSZ::LoadObject(archive, condition);
}

// Meant for after a load. It overwrites the runtime target in every attached case, setting null
// when there is no owner.
void FXSerializableTrigger::ResolveTarget() {
    if (m_target == nullptr) return;
    m_target->target = m_owner != nullptr ? m_owner->states.GetState(m_stateIndex) : nullptr;
}

// The casts pick one _Serialize overload each, and the statics keep the registered invokers alive.
void RegisterSerializableTrigger() {
    typedef void (FXSerializableTrigger::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (FXSerializableTrigger::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<FXSerializableTrigger>(ZKRF_NAMES("FXSerializableTrigger"));
    static const FXSerializableConstructor<FXSerializableTrigger> constructor;
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&FXSerializableTrigger::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&FXSerializableTrigger::_Serialize));
    ZKRF::RegisterMethodOf<FXSerializableTrigger>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<FXSerializableTrigger>(&save, ZKRF_NAMES("_Serialize"));
}

}  // namespace FFX
