/*
 * Keeps resource identifiers in five arrays, one for each of the kinds 1, 2, 3, 4 and 6, and moves
 * them to and from archives. A kind is an FXTypeBase, whose identifier FieldOf turns into an array
 * index; GetCount, GetData and GetArray all depend on that mapping. Saving and loading walk the
 * arrays in one shared order, and each array travels either as a little-endian block or item by
 * item. RegisterResourceSetClasses makes both classes and their _Serialize methods known to
 * reflection.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXResourceSet.h"

#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXBlockTransfer.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableConstructor.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

namespace FXResourceSetDetail {

// Field index of each kind's array (fields hold kinds 1, 2, 6, 4, 3); -1 for none.
zk_int32 FieldOf(zk_int32 kind) {
    switch (kind) {
        case 1: return 0;
        case 2: return 1;
        case 6: return 2;
        case 4: return 3;
        case 3: return 4;
        default: return -1;
    }
}
// The fields in archive order: kinds 1, 2, 6, 3, 4.
constexpr zk_int32 kArchiveOrder[5] = {0, 1, 2, 4, 3};

// The parameter allocator may have no heap, in which case the cached default heap stands in and
// the arrays still get an allocator.
ZKKR::ZKAllocator* ParameterHeap() {
    ZKKR::ZKAllocator* heap = GetParameterAllocator()->GetHeap();
    return heap != nullptr ? heap : ZKKR::GetCachedDefaultHeap();
}

// Items travel as a block only when both the archive and the data model allow it. A block holds
// the identifiers little-endian, whatever the host.
void ToLittleEndian(zk_uint32* items, zk_uint32 count) {
    // Shifts take the value apart independently of the host's byte order: 0x01020304 becomes the
    // bytes 04 03 02 01. On a little-endian host the items come out unchanged.
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint32 v = items[i];
        zk_uint8 bytes[4] = {static_cast<zk_uint8>(v), static_cast<zk_uint8>(v >> 8), static_cast<zk_uint8>(v >> 16),
                             static_cast<zk_uint8>(v >> 24)};
        std::memcpy(&items[i], bytes, 4);
    }
}
void FromLittleEndian(zk_uint32* items, zk_uint32 count) {
    for (zk_uint32 i = 0; i < count; ++i) {
        zk_uint8 b[4];
        std::memcpy(b, &items[i], 4);
        items[i] = static_cast<zk_uint32>(b[0]) | static_cast<zk_uint32>(b[1]) << 8 |
                   static_cast<zk_uint32>(b[2]) << 16 | static_cast<zk_uint32>(b[3]) << 24;
    }
}

// Nothing written here records which of the two forms was used, so LoadArray has to arrive at the
// same choice from its own archive and the block transfer switch.
void SaveArray(ZKSZ::ZKOArchive& archive, const ZKUT::PODVector<zk_uint32>& items) {
    ZKSZ::ZKArchiveSaver* saver = archive.GetSaver();
    const zk_uint32 count = static_cast<zk_uint32>(items.size());
    saver->BeginSized(u"ZKVector", count);
    if (count != 0 && saver->PrefersBulkBytes() && FXIsBlockTransferEnabled()) {
        // The bytes are reordered in a copy, because the set being saved must keep its identifiers
        // in host order. A copy that came out short aborts the save before SaveBuffer could read
        // past its end.
        ZKUT::PODVector<zk_uint32> block(items, ZKKR::GetCachedDefaultHeap());
        if (block.size() != count) ZKSZ::SerializerAbort(archive);
        ToLittleEndian(block.data(), count);
        saver->SaveBuffer(block.data(), count * 4u);
    } else {
        for (zk_uint32 i = 0; i < count; ++i) {
            if (i != 0) saver->SkipNextName();
            saver->Save(&items[i]);
        }
    }
    saver->End(u"ZKVector");
}

// Mirrors SaveArray call for call, including the skipped names; a step changed in one has to
// change in the other. What the array held before is dropped.
void LoadArray(ZKSZ::ZKIArchive& archive, ZKUT::PODVector<zk_uint32>& items) {
    ZKSZ::ZKArchiveLoader* loader = archive.GetLoader();
    zk_uint32 count = 0;
    loader->BeginSized(u"ZKVector", count);
    items.clear();
    ZKSZ::Detail::ReserveClaimed(archive, items, count);
    if (loader->PrefersBulkBytes() && FXIsBlockTransferEnabled()) {
        // In pieces of the up-front size: a piece the input cannot fill ends the run before the
        // next one is allocated.
        for (zk_uint32 done = 0; done < count;) {
            // The last piece is only what remains: a count of two and a half pieces is read as two
            // full pieces and one half piece.
            const zk_uint32 piece = count - done < ZKSZ::kUpFrontElements ? count - done : ZKSZ::kUpFrontElements;
            if (!items.TryResizeElements(static_cast<zk_size_t>(done) + piece)) ZKSZ::SerializerAbort(archive);
            loader->LoadBuffer(items.data() + done, piece * 4u);
            // The read is checked before the bytes are converted and before done moves on, so a
            // failed piece is not taken for identifiers.
            ZKSZ::Detail::CheckElementRead(archive);
            FromLittleEndian(items.data() + done, piece);
            done += piece;
        }
    } else {
        for (zk_uint32 i = 0; i < count; ++i) {
            if (i != 0) loader->SkipNextName();
            zk_uint32 value = 0;
            loader->Load(&value);
            ZKSZ::Detail::CheckElementRead(archive);
            if (!items.TryPushBack(value)) ZKSZ::SerializerAbort(archive);
        }
    }
    loader->End(u"ZKVector");
}

// Entry i is built with identifier i, which lets GetConstant use the identifier as the index.
// Raising kConstantCount means extending this list in the same order.
struct Constants {
    FXTypeBase kinds[FXTypeBase::kConstantCount] = {FXTypeBase(0), FXTypeBase(1), FXTypeBase(2), FXTypeBase(3),
                                                    FXTypeBase(4), FXTypeBase(5), FXTypeBase(6), FXTypeBase(7)};
};
// Built on the first call and shared from then on, so pointers into it stay good while the program
// runs.
const Constants& GetConstants() {
    static const Constants constants;
    return constants;
}

template <class T>
void RegisterReflected(const char* name, const zk_wchar* wideName) {
    // _Serialize is overloaded for loading and saving, so its address is ambiguous until a cast to
    // one of these two forms picks the overload.
    typedef void (T::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (T::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<T>(name, wideName);
    static const FXSerializableConstructor<T> constructor;
    // The invokers are static because registration receives their addresses; each T gets its own
    // pair.
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&T::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&T::_Serialize));
    ZKRF::RegisterMethodOf<T>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<T>(&save, ZKRF_NAMES("_Serialize"));
}

}  // namespace FXResourceSetDetail

ZKRF::ZKRuntimeClass* FXTypeBase::GetRuntimeClassStatic() { return ZKRF::GetRuntimeClassOf<FXTypeBase>(); }
ZKRF::ZKRuntimeClass* FXTypeBase::GetRuntimeClass() const { return GetRuntimeClassStatic(); }

void FXTypeBase::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    // The identifier travels as an unsigned 32-bit value, so -1 is written as 0xFFFFFFFF and the
    // loading form turns it back into -1.
    const zk_uint32 value = static_cast<zk_uint32>(m_identifier);
    ZKSZ::SerializeValue(archive, value);
}
void FXTypeBase::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    zk_uint32 value = 0;
    ZKSZ::SerializeValue(archive, value);
    m_identifier = static_cast<zk_int32>(value);
}

const FXTypeBase* FXTypeBase::GetConstant(zk_int32 identifier) {
    // Checked on both sides because the identifier becomes an array index.
    if (identifier < 0 || identifier >= kConstantCount) return nullptr;
    return &FXResourceSetDetail::GetConstants().kinds[identifier];
}

FXResourceSet::FXResourceSet() : FXResourceSet(FXResourceSetDetail::ParameterHeap()) {}

// One initialiser for each of the five fields, so that all of them draw on the same allocator.
FXResourceSet::FXResourceSet(ZKKR::ZKAllocator* allocator)
    : m_arrays{ZKUT::PODVector<zk_uint32>(allocator), ZKUT::PODVector<zk_uint32>(allocator),
               ZKUT::PODVector<zk_uint32>(allocator), ZKUT::PODVector<zk_uint32>(allocator),
               ZKUT::PODVector<zk_uint32>(allocator)} {}

ZKRF::ZKRuntimeClass* FXResourceSet::GetRuntimeClassStatic() { return ZKRF::GetRuntimeClassOf<FXResourceSet>(); }
ZKRF::ZKRuntimeClass* FXResourceSet::GetRuntimeClass() const { return GetRuntimeClassStatic(); }

void FXResourceSet::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    // Kind 3 is written before kind 4 although it sits in the later field. The loading form uses
    // the same table, so a change of order makes existing archives load into the wrong arrays.
    for (zk_int32 field : FXResourceSetDetail::kArchiveOrder) FXResourceSetDetail::SaveArray(archive, m_arrays[field]);
}
void FXResourceSet::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    for (zk_int32 field : FXResourceSetDetail::kArchiveOrder) FXResourceSetDetail::LoadArray(archive, m_arrays[field]);
}

// Kinds without an array, such as 0, 5 and 7, count as empty here and give null from GetData and
// GetArray.
zk_int32 FXResourceSet::GetCount(const FXTypeBase& kind) const {
    const zk_int32 field = FXResourceSetDetail::FieldOf(kind.GetIdentifier());
    return field >= 0 ? static_cast<zk_int32>(m_arrays[field].size()) : 0;
}
const zk_uint32* FXResourceSet::GetData(const FXTypeBase& kind) const {
    const zk_int32 field = FXResourceSetDetail::FieldOf(kind.GetIdentifier());
    return field >= 0 ? m_arrays[field].data() : nullptr;
}
// The set keeps ownership of the array; changes made through the pointer change the set itself and
// may move what GetData returned earlier.
ZKUT::PODVector<zk_uint32>* FXResourceSet::GetArray(const FXTypeBase& kind) {
    const zk_int32 field = FXResourceSetDetail::FieldOf(kind.GetIdentifier());
    return field >= 0 ? &m_arrays[field] : nullptr;
}

// Also builds the shared kind constants now instead of at their first lookup.
void RegisterResourceSetClasses() {
    FXResourceSetDetail::RegisterReflected<FXTypeBase>(ZKRF_NAMES("FXTypeBase"));
    FXResourceSetDetail::RegisterReflected<FXResourceSet>(ZKRF_NAMES("FXResourceSet"));
    (void)FXResourceSetDetail::GetConstants();
}

}  // namespace FFX
