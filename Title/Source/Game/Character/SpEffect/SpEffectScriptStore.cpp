/*
 * Maps an effect id to an event in one of sixteen script files and decodes that event's
 * instructions on demand. Load takes a reference to each file; Find then picks the file by id
 * range and looks up the event, and GetInstruction turns a position into a bank, an index and a
 * bounded argument range. Definitions, instructions and arguments point into the file data instead
 * of copying it, so they must not be used once the store has let go of that file. A failed stage
 * gives a null or invalid value that the next stage accepts, so a caller can chain the calls and
 * test the final result.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectScriptStore.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/EventMakerEvd.h"
#include "Framework/Source/Resource/EventMakerExResourceObject.h"

namespace SpEffectScriptStoreLayout {

// The first three offsets count from the start of an event entry, the other three from the start
// of an instruction record, so equal numbers in the two groups are unrelated.
constexpr zk_size_t kEventIdField = 0;
constexpr zk_size_t kEventCountField = 4;
constexpr zk_size_t kEventParameterFlagField = 12;
constexpr zk_size_t kInstructionBankField = 0;
constexpr zk_size_t kInstructionIndexField = 4;
constexpr zk_size_t kInstructionArgumentField = 8;

}  // namespace SpEffectScriptStoreLayout

// Both bounds are inclusive and no two ranges overlap. Ids 200 to 599, 5000 to 899999, 70000000 to
// 89999999 and those above 999999999 belong to no file. A row's position is also its index in
// m_files, so rows and references must stay in step.
const SpEffectScriptStore::FileRange SpEffectScriptStore::kFiles[kFileCount] = {
    {u"SpEffectAbnormalState.emevd", 900000u, 999999u},
    {u"SpEffectWeapon.emevd", 1000000u, 19999999u},
    {u"SpEffectArmor.emevd", 20000000u, 29999999u},
    {u"SpEffectSpell.emevd", 30000000u, 39999999u},
    {u"SpEffectRing.emevd", 40000000u, 49999999u},
    {u"SpEffectPassiveItem.emevd", 50000000u, 59999999u},
    {u"SpEffectActiveItem.emevd", 60000000u, 69999999u},
    {u"SpEffectEnemy.emevd", 90000000u, 99999999u},
    {u"SpEffectWideUse.emevd", 100000000u, 999999999u},
    {u"SpEffectCondition.emevd", 600u, 799u},
    {u"SpEffectMustSub.emevd", 800u, 999u},
    {u"SpEffectTest0.emevd", 0u, 199u},
    {u"SpEffectTest1.emevd", 1000u, 1999u},
    {u"SpEffectTest2.emevd", 2000u, 2999u},
    {u"SpEffectTest3.emevd", 3000u, 3999u},
    {u"SpEffectTest4.emevd", 4000u, 4999u},
};

// ---- Arguments

zk_uint32 SpEffectArguments::U32(zk_size_t offset) const {
    // A zero can be stored data or a failed read; a caller that must tell them apart asks Has
    // first. With a size of 6, offset 2 reads the last four bytes and offset 3 gives 0.
    return Has(offset, 4) ? ZKUT::LoadLittleEndian32(data + offset) : 0u;
}
zk_int32 SpEffectArguments::S32(zk_size_t offset) const {
    return static_cast<zk_int32>(U32(offset));
}
zk_uint16 SpEffectArguments::U16(zk_size_t offset) const {
    return Has(offset, 2) ? ZKUT::LoadLittleEndian16(data + offset) : static_cast<zk_uint16>(0);
}
zk_uint8 SpEffectArguments::U8(zk_size_t offset) const {
    return Has(offset, 1) ? data[offset] : 0;
}
zk_float32 SpEffectArguments::F32(zk_size_t offset) const {
    const zk_uint32 bits = U32(offset);
    zk_float32 value;
    // Copying the bits avoids an aliasing violation: 0x3F800000 becomes 1.0, and the zero of a
    // failed read becomes 0.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
SpEffectArguments SpEffectArguments::From(zk_size_t offset) const {
    SpEffectArguments rest;
    // An offset equal to the size is accepted and gives a range of size 0 with a non-null pointer:
    // IsEmpty is false, yet every read from it gives zero.
    if (data == nullptr || offset > size) return rest;
    rest.data = data + offset;
    rest.size = size - offset;
    return rest;
}

// ---- Definitions

SpEffectDefinition SpEffectDefinition::Find(EventMakerRes* file, zk_int32 id) {
    using namespace SpEffectScriptStoreLayout;
    SpEffectDefinition definition;
    // A null file is an ordinary input: the store passes one for an id outside the table or a file
    // that is not loaded.
    if (file == nullptr || file->GetData() == nullptr) return definition;
    // The holder accepted the file only with every event entry inside it.
    const zk_uint8* event = file->GetEvd().FindEvent(id);
    if (event == nullptr) return definition;
    definition.file = file;
    definition.event = event;
    definition.id = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(event + kEventIdField));
    definition.instructionCount = ZKUT::LoadLittleEndian32(event + kEventCountField);
    definition.parameterFlag = ZKUT::LoadLittleEndian32(event + kEventParameterFlagField);
    return definition;
}

SpEffectInstruction SpEffectDefinition::GetInstruction(zk_uint32 i) const {
    using namespace SpEffectScriptStoreLayout;
    SpEffectInstruction instruction;
    if (!IsValid()) return instruction;
    const EventMakerEvd& evd = file->GetEvd();
    const zk_uint8* record = evd.GetInstruction(event, i);
    if (record == nullptr) return instruction;
    instruction.record = record;
    instruction.bank = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record + kInstructionBankField));
    instruction.index = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record + kInstructionIndexField));
    // Signed, because -1 marks an instruction without arguments.
    const zk_int32 offset =
        static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record + kInstructionArgumentField));
    // The holder keeps an argument address inside the file (its end included); the arguments run
    // to the end, which bounds every read of them.
    const zk_uint8* arguments = evd.GetArgument(offset);
    // Without an argument block the instruction is still valid; only its argument range stays
    // empty.
    if (arguments != nullptr) {
        instruction.arguments.data = arguments;
        // For a file of 1000 bytes with the block at byte 960, the size is 40.
        instruction.arguments.size = static_cast<zk_size_t>(evd.GetHeader() + evd.GetSize() - arguments);
    }
    return instruction;
}

// ---- The store

SpEffectScriptStore* SpEffectScriptStore::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    return new (allocator) SpEffectScriptStore(allocator);
}

void SpEffectScriptStore::Destroy(SpEffectScriptStore* store) {
    if (store == nullptr) return;
    // Runs opposite to the loading order; after Unload the references are already empty.
    for (zk_int32 i = kFileCount - 1; i >= 0; --i) store->m_files[i].Assign(nullptr);
    // Read before the deletion, because the member is gone once the store is destroyed.
    ZKKR::ZKAllocator* allocator = store->m_allocator;
    ZKKR::DeleteObject(store, allocator);
}

void SpEffectScriptStore::Load() {
    // Returns before any reference is touched, so files already held stay held.
    if (m_resources == nullptr) return;
    ZKKR::ZKAllocator* heap = GetHeapAllocator(kFileHeapId);
    for (zk_int32 i = 0; i < kFileCount; ++i)
        m_files[i].Assign(m_resources->GetEventMakerExResourceObject(kFiles[i].name, heap, 0));
}

void SpEffectScriptStore::Unload() {
    for (zk_int32 i = 0; i < kFileCount; ++i) m_files[i].Assign(nullptr);
}

zk_int32 SpEffectScriptStore::GetFileIndex(zk_int32 id) {
    // A negative id turns into a value above every range: -1 becomes 4294967295 and finds no file.
    const zk_uint32 key = static_cast<zk_uint32>(id);
    // For example, 700 fails the first nine rows and matches row 9 (600 to 799).
    for (zk_int32 i = 0; i < kFileCount; ++i)
        if (key >= kFiles[i].first && key <= kFiles[i].last) return i;
    return -1;
}

EventMakerRes* SpEffectScriptStore::GetFile(zk_int32 index) const {
    if (index < 0 || index >= kFileCount) return nullptr;
    // The cast gives null both for an empty reference and for a resource of another type, so one
    // test below covers both.
    const auto* object = dynamic_cast<const EventMakerExResourceObject*>(m_files[index].Get());
    EventMakerRes* file = object != nullptr ? object->GetEventData() : nullptr;
    return file != nullptr && file->GetData() != nullptr ? file : nullptr;
}

ResourceLoadCount SpEffectScriptStore::GetFileCount() const {
    ResourceLoadCount count;
    for (zk_int32 i = 0; i < kFileCount; ++i) {
        const ResourceObject* file = m_files[i].Get();
        if (file == nullptr) continue;
        ++count.asked;
        // A file that finished loading but has no event data counts as asked and not as loaded, so
        // the two counts stay apart for it.
        if (file->GetLoadState() == kResourceLoadLoaded && GetFile(i) != nullptr) ++count.loaded;
    }
    return count;
}

SpEffectDefinition SpEffectScriptStore::Find(zk_int32 id) const {
    // For id 5000 the index is -1, the file null and the definition invalid, with no test needed
    // here.
    return SpEffectDefinition::Find(GetFile(GetFileIndex(id)), id);
}
