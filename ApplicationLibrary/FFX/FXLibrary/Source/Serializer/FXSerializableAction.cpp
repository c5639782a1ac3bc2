/*
 * Moves one action between an archive and the runtime FXAction attached to the record, and
 * registers the methods that do so with the reflection system. Both directions pass the id first
 * and then the parameter list, through a temporary FXSerializableParamList bound to the action's
 * own list. Attach has to come before either of them.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableAction.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXStateTable.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableConstructor.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamList.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

namespace FXSerializableActionDetail {

// The type code under which the preprocessor prepares an action's parameter list.
constexpr zk_int32 kActionListCode = 23;

}  // namespace FXSerializableActionDetail

// Both pointers are borrowed, so the target must stay alive until Detach. A second Attach simply
// replaces the first, and a null target is accepted here but aborts in _Serialize.
bool FXSerializableAction::Attach(FXObjectType* owner, FXAction* target) {
    m_owner = owner;
    m_target = target;
    return true;
}

bool FXSerializableAction::Detach() {
    m_owner = nullptr;
    m_target = nullptr;
    return true;
}

void FXSerializableAction::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    if (m_target == nullptr) ZKSZ::SerializerAbort(archive);
    FXSerializableParamList params;
    // Bound to the list inside the action, so nothing has to be copied back afterwards.
    params.Attach(m_owner, &m_target->params);
    ZKSZ::SerializeValue(archive, m_target->id);
    ZKSZ::SaveObject(archive, params);
    params.Detach();
}

void FXSerializableAction::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    if (m_target == nullptr) ZKSZ::SerializerAbort(archive);
    FXSerializableParamList params;
    params.Attach(m_owner, &m_target->params);
    // Read straight into the target: if the list then fails to load, the action already carries
    // the new id.
    ZKSZ::SerializeValue(archive, m_target->id);
    ZKSZ::LoadObject(archive, params);
    // Id 0 is no action a handler prepares; without a preprocessor the list stays as read.
    if (m_target->id != 0)
        m_target->params.Prepare(FXSerializableActionDetail::kActionListCode, m_target->id, GetParameterAllocator());
    params.Detach();
}

void RegisterSerializableAction() {
    // _Serialize is overloaded, so these types let the casts below pick the load or the save form.
    typedef void (FXSerializableAction::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (FXSerializableAction::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<FXSerializableAction>(ZKRF_NAMES("FXSerializableAction"));
    static const FXSerializableConstructor<FXSerializableAction> constructor;
    // Static because registration receives the invokers' addresses, which must not point into a
    // finished call.
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&FXSerializableAction::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&FXSerializableAction::_Serialize));
    ZKRF::RegisterMethodOf<FXSerializableAction>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<FXSerializableAction>(&save, ZKRF_NAMES("_Serialize"));
}

}  // namespace FFX
