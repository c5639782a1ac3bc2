#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableArgs.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXActionParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamNested.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

namespace FXSerializableArgsDetail {

// Family code (the parameter's GetParamType) of effect parameters: the one family whose empty
// argument list is dropped after reading.
constexpr zk_int32 kEffectFamily = 22;
constexpr zk_int32 kActionFamily = 23;

template <class T>
void LoadCall(ZKSZ::ZKIArchive& archive, FXObjectType* owner, T* call) {
    zk_uint32 id = 0;
    ZKSZ::SerializeValue(archive, id);
    FXParamList* list = new (std::nothrow) FXParamList();
    if (list == nullptr) ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
    // Clear destroys both argument lists the parameter held; the new list is its only one.
    call->Clear();
    call->SetId(static_cast<zk_int32>(id));
    call->SetParams(list);
    // The records inside the list count towards the parameter records' own depth limit, so a
    // file cannot nest argument lists until the stack runs out.
    FXSerializableParamList record;
    record.Attach(owner, list);
    ZKSZ::LoadObject(archive, record);
    record.Detach();
    const zk_int32 family = call->GetParamType();
    // Empty as stored: a list whose stored block took the place of its entries is not empty.
    if (family == kEffectFamily && record.GetReadCount() == 0) {
        call->SetParams(nullptr);
        return;
    }
    // Prepared data is made only for effects and actions that name something; without a
    // preprocessor the list stays unprepared.
    if (id != 0 && (family == kEffectFamily || family == kActionFamily))
        list->Prepare(family, id, GetParameterAllocator());
}

template <class T>
void SaveCall(ZKSZ::ZKOArchive& archive, FXObjectType* owner, T* call) {
    zk_uint32 id = static_cast<zk_uint32>(call->GetId(nullptr));
    ZKSZ::SerializeValue(archive, id);
    FXSerializableParamList record;
    record.Attach(owner, call->GetParams(nullptr));
    ZKSZ::SaveObject(archive, record);
    record.Detach();
}

// The stored form of a parameter of the three codes; null for any other class.
template <class F>
bool WithCall(FXParam* param, F&& body) {
    if (FXEffectParamReal* e = CastParam<FXEffectParamReal>(param)) {
        body(e);
        return true;
    }
    if (FXActionParamReal* a = CastParam<FXActionParamReal>(param)) {
        body(a);
        return true;
    }
    if (FXCallbackParamReal* c = CastParam<FXCallbackParamReal>(param)) {
        body(c);
        return true;
    }
    return false;
}

}  // namespace FXSerializableArgsDetail

void FXSerializableArgs::Load(ZKSZ::ZKIArchive& archive, FXParam* param, zk_uint32) {
    FXObjectType* owner = FXSerializableParamNested::GetCurrentOwner();
    const bool known = FXSerializableArgsDetail::WithCall(
        param, [&](auto* call) { FXSerializableArgsDetail::LoadCall(archive, owner, call); });
    if (!known) ZKSZ::SerializerAbort(archive);
}

void FXSerializableArgs::Save(ZKSZ::ZKOArchive& archive, FXParam* param, zk_uint32) {
    FXObjectType* owner = FXSerializableParamNested::GetCurrentOwner();
    const bool known = FXSerializableArgsDetail::WithCall(
        param, [&](auto* call) { FXSerializableArgsDetail::SaveCall(archive, owner, call); });
    if (!known) ZKSZ::SerializerAbort(archive);
}

}  // namespace FFX
