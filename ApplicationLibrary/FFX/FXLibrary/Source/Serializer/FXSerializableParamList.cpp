#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamList.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableConstructor.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

namespace FXSerializableParamListDetail {

// The fewest bytes a parameter record takes in a file: its version and its type code.
constexpr zk_uint64 kLeastParamRecordBytes = 8;

// A stored block read into storage of the archive's heap: freed when the read leaves before the
// list took it (a short read unwinds through here).
struct PendingBlock {
    ZKKR::ZKAllocator* heap;
    void* block;
    ~PendingBlock() {
        if (block != nullptr) heap->Free(block);
    }
};

// Version 3: the stored part block. Its length must fit the bytes left; the bytes go through the
// block check and relocation once, and the list takes the block as its own (linking it back).
void LoadStoredBlock(ZKSZ::ZKIArchive& archive, FXParamList* list) {
    zk_uint32 length = 0;
    ZKSZ::SerializeValue(archive, length);
    if (length == 0) return;  // the list dropped its block when it was emptied
    if (!ZKSZ::CountFitsInput(archive, length, 1)) ZKSZ::SerializerAbort(archive);
    ZKKR::ZKAllocator* heap = archive.GetLoaderAllocator();
    PendingBlock pending{heap, heap->AllocateAligned(length, FXParamBlock::kAlignment)};
    if (pending.block == nullptr) ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
    archive.GetLoader()->LoadBuffer(pending.block, length);
    if (FXParamBlock::Load(static_cast<FXParamBlock*>(pending.block), length) != FXParamBlockStatus::kOk)
        ZKSZ::SerializerAbort(archive);
    if (!list->HandOverTo(pending.block)) ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
    pending.block = nullptr;
    // The list keeps what the block does not stand for; its action flags follow what is left.
    list->UpdateActionFlags();
}

}  // namespace FXSerializableParamListDetail

bool FXSerializableParamList::Attach(FXObjectType* owner, FXParamList* target) {
    m_owner = owner;
    m_target = target;
    return true;
}

bool FXSerializableParamList::Detach() {
    m_owner = nullptr;
    m_target = nullptr;
    return true;
}

void FXSerializableParamList::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    FXParamList* list = m_target;
    zk_int32 count = list != nullptr && list->items != nullptr ? list->count : 0;
    zk_int32 first = list != nullptr ? list->headCount : 0;
    if (first < 0 || first > count) first = count;
    ZKSZ::SerializeValue(archive, count);
    ZKSZ::SerializeValue(archive, first);
    for (zk_int32 i = 0; i < count; ++i) {
        FXSerializableParam record;
        record.Attach(m_owner, &list->items[i]);
        ZKSZ::SaveObject(archive, record);
        record.Detach();
    }
    if (list != nullptr) list->UpdateActionFlags();
}

void FXSerializableParamList::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) {
    using FXSerializableParamListDetail::kLeastParamRecordBytes;
    FXParamList* list = m_target;
    if (list == nullptr) ZKSZ::SerializerAbort(archive);
    zk_int32 count = 0;
    ZKSZ::SerializeValue(archive, count);
    zk_int32 first = count;
    if (version > 1) ZKSZ::SerializeValue(archive, first);
    // Counts come from the file: checked before the list lets go of anything.
    if (count < 0 || first < 0 || first > count) ZKSZ::SerializerAbort(archive);
    if (!ZKSZ::CountFitsInput(archive, static_cast<zk_uint64>(count), kLeastParamRecordBytes))
        ZKSZ::SerializerAbort(archive);
    m_readCount = count;
    list->Clear();
    if (!list->Reserve(archive.GetLoaderAllocator(), first, count - first))
        ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
    for (zk_int32 i = 0; i < count; ++i) {
        FXSerializableParam record;
        record.Attach(m_owner, &list->items[i]);
        ZKSZ::LoadObject(archive, record);
        record.Detach();
    }
    list->UpdateActionFlags();
    if (version >= kStoredBlockVersion) {
        FXSerializableParamListDetail::LoadStoredBlock(archive, list);
        return;
    }
    if (!list->BuildPartParams(archive.GetLoaderAllocator()))
        ZKSZ::SerializerAbort(archive);  // "FXParamList convertion failed!"
}

void RegisterSerializableParamList() {
    typedef void (FXSerializableParamList::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (FXSerializableParamList::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<FXSerializableParamList>(ZKRF_NAMES("FXSerializableParamList"));
    static const FXSerializableConstructor<FXSerializableParamList> constructor;
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&FXSerializableParamList::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&FXSerializableParamList::_Serialize));
    ZKRF::RegisterMethodOf<FXSerializableParamList>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<FXSerializableParamList>(&save, ZKRF_NAMES("_Serialize"));
}

}  // namespace FFX
