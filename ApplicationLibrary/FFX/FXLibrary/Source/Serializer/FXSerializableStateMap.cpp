/*
 * Saves and loads a state table by walking its states, and in each state its actions and then its
 * transitions, with a short-lived wrapper around every runtime record. On load, each level reads
 * its counts, checks them against the input, creates the runtime arrays and then fills them in
 * place. Action wrappers last for one record, but transition wrappers stay in a heap block because
 * they hold the target indices until the final pass over the table. That pass resolves the indices
 * and then frees the blocks. State wrappers sit on the temporary heap, and their destructors free
 * any blocks left when a run ends early.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableStateMap.h"

#include <new>
#include <type_traits>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXStateTable.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableAction.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableConstructor.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableTrigger.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

namespace FXSerializableStateMapDetail {

// The fewest bytes a stored state, action or transition takes: its two counts, its id and an
// empty parameter list, its index and a condition's two words.
constexpr zk_uint64 kLeastRecordBytes = 8;

// The transition wrappers' block: this header, then the wrappers.
struct alignas(8) TriggerBlockHeader {
    // The address HeapNew returned, kept so that ReleaseTriggers can hand the same pointer back to
    // the heap.
    void* block;
    // How many wrappers follow the header; the release and resolve loops take their bounds from
    // it.
    zk_int32 count;
};

// Steps back one header from the first wrapper. Valid only for a non-null pointer made by
// MakeTriggerWrappers, because no other array has a header in front of it.
TriggerBlockHeader* HeaderOf(FXSerializableTrigger* wrappers) {
    return reinterpret_cast<TriggerBlockHeader*>(wrappers) - 1;
}

// The state wrappers of one table read, on the temporary heap: destroyed (their transition
// wrappers freed) however the read leaves.
struct StateWrappers {
    // Borrowed room: the destructor below ends the objects' lives but leaves the memory to the
    // temporary heap's scope.
    FXSerializableState* items = nullptr;
    // Raised only after a wrapper is complete, so the destructor never touches raw memory. If
    // building stops after two of five, just items 1 and 0 are destroyed.
    zk_int32 constructed = 0;
    ~StateWrappers() {
        for (zk_int32 i = constructed - 1; i >= 0; --i) items[i].~FXSerializableState();
    }
};

}  // namespace FXSerializableStateMapDetail

// ---- FXSerializableState ------------------------------------------------------------------------

FXSerializableState::~FXSerializableState() { ReleaseTriggers(); }

// Keeps both pointers without owning them, so owner and target must outlive the serialization. The
// owner is passed on to the action and transition wrappers.
bool FXSerializableState::Attach(FXObjectType* owner, FXState* target) {
    m_owner = owner;
    m_target = target;
    return true;
}

bool FXSerializableState::Detach() {
    m_owner = nullptr;
    m_target = nullptr;
    return true;
}

// The count lives in the block header, so having no block has to be answered before the header is
// looked up.
zk_int32 FXSerializableState::GetTriggerWrapperCount() const {
    return m_triggerWrappers != nullptr ? FXSerializableStateMapDetail::HeaderOf(m_triggerWrappers)->count : 0;
}

// Builds the block as one allocation: header first, wrappers directly after. An earlier block is
// released first, so the same state wrapper can be serialized again without leaking. A count of 0
// succeeds and leaves the pointer null, so true does not imply that a block exists.
bool FXSerializableState::MakeTriggerWrappers(zk_int32 count) {
    using FXSerializableStateMapDetail::TriggerBlockHeader;
    ReleaseTriggers();
    if (count <= 0) return true;
    // The count is widened before the multiplication, so the product is formed in zk_size_t. Three
    // wrappers take one header plus three wrapper sizes.
    const zk_size_t bytes = sizeof(TriggerBlockHeader) + sizeof(FXSerializableTrigger) * static_cast<zk_size_t>(count);
    void* block = ZKKR::HeapNew(bytes, 8, ZKKR::GetCachedDefaultHeap());
    if (block == nullptr) return false;
    TriggerBlockHeader* header = ::new (block) TriggerBlockHeader{block, count};
    FXSerializableTrigger* wrappers = reinterpret_cast<FXSerializableTrigger*>(header + 1);
    for (zk_int32 i = 0; i < count; ++i) ::new (&wrappers[i]) FXSerializableTrigger();
    // Published only once every wrapper is constructed, so a non-null pointer means the header
    // count matches live objects.
    m_triggerWrappers = wrappers;
    return true;
}

// Can be called repeatedly, because the pointer is cleared and a second call returns at once. Any
// index that is still needed must be resolved first, as it is lost with its wrapper.
void FXSerializableState::ReleaseTriggers() {
    if (m_triggerWrappers == nullptr) return;
    FXSerializableStateMapDetail::TriggerBlockHeader* header = FXSerializableStateMapDetail::HeaderOf(m_triggerWrappers);
    for (zk_int32 i = header->count - 1; i >= 0; --i) m_triggerWrappers[i].~FXSerializableTrigger();
    // The header lies inside the block being freed, so the address is copied out before the memory
    // goes.
    void* block = header->block;
    m_triggerWrappers = nullptr;
    // The allocator is looked up from the block itself, not assumed to be the current default
    // heap.
    ZKKR::HeapDelete(block, ZKKR::GetAllocatorOf(block));
}

// Does nothing once the wrappers have been released, since the count is then 0.
void FXSerializableState::ResolveTriggers() {
    const zk_int32 count = GetTriggerWrapperCount();
    for (zk_int32 i = 0; i < count; ++i) m_triggerWrappers[i].ResolveTarget();
}

// Writes both counts ahead of the records, so a reader can size its arrays before the first action
// arrives. The transition wrappers stay allocated on return; the table, a later serialization or
// the destructor releases them.
void FXSerializableState::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    if (m_target == nullptr) ZKSZ::SerializerAbort(archive);
    // A state never created holds nothing: it is stored as empty.
    const zk_int32 actionCount = m_target->actionCount > 0 ? m_target->actionCount : 0;
    const zk_int32 triggerCount = m_target->transitionCount > 0 ? m_target->transitionCount : 0;
    ZKSZ::SerializeValue(archive, actionCount);
    ZKSZ::SerializeValue(archive, triggerCount);
    for (zk_int32 i = 0; i < actionCount; ++i) {
        // An action has nothing to finish after the table is read, so its wrapper lives for one
        // iteration only.
        FXSerializableAction action;
        action.Attach(m_owner, &m_target->actions[i]);
        ZKSZ::SaveObject(archive, action);
    }
    if (!MakeTriggerWrappers(triggerCount)) ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
    for (zk_int32 i = 0; i < triggerCount; ++i) {
        m_triggerWrappers[i].Attach(m_owner, &m_target->transitions[i]);
        ZKSZ::SaveObject(archive, m_triggerWrappers[i]);
    }
}

// Fills the target in the order the save form wrote it. The old content goes first, then both
// counts are read and checked, and only then are the arrays created.
void FXSerializableState::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    using FXSerializableStateMapDetail::kLeastRecordBytes;
    if (m_target == nullptr) ZKSZ::SerializerAbort(archive);
    // Release runs before the counts are read, so a record rejected further down has already cost
    // the state its previous content.
    if (m_target->IsCreated()) m_target->Release();
    zk_int32 actionCount = 0;
    zk_int32 triggerCount = 0;
    ZKSZ::SerializeValue(archive, actionCount);
    ZKSZ::SerializeValue(archive, triggerCount);
    // Counts come from the file: checked before anything is allocated for them.
    if (actionCount < 0 || triggerCount < 0) ZKSZ::SerializerAbort(archive);
    // Widened before adding: two counts of 2,147,483,647 sum to 4,294,967,294, which a signed
    // 32-bit integer cannot hold.
    const zk_uint64 records = static_cast<zk_uint64>(actionCount) + static_cast<zk_uint64>(triggerCount);
    // At no less than 8 bytes a record, 3 actions and 2 transitions need at least 40 bytes of
    // remaining input.
    if (!ZKSZ::CountFitsInput(archive, records, kLeastRecordBytes)) ZKSZ::SerializerAbort(archive);
    if (!m_target->Create(nullptr, actionCount, triggerCount))
        ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
    for (zk_int32 i = 0; i < actionCount; ++i) {
        FXSerializableAction action;
        action.Attach(m_owner, &m_target->actions[i]);
        ZKSZ::LoadObject(archive, action);
    }
    // These wrappers must outlive this call. State 0 may hold a transition to index 2, read long
    // before state 2's own record, and the index waits in its wrapper until ResolveTriggers.
    if (!MakeTriggerWrappers(triggerCount)) ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
    for (zk_int32 i = 0; i < triggerCount; ++i) {
        m_triggerWrappers[i].Attach(m_owner, &m_target->transitions[i]);
        ZKSZ::LoadObject(archive, m_triggerWrappers[i]);
    }
}

// ---- FXSerializableStateMap ---------------------------------------------------------------------

bool FXSerializableStateMap::Attach(FXObjectType* owner, FXStateTable* target) {
    // Stores borrowed pointers only. The owner's state table is what transition indices are
    // checked against and resolved in, so on load the target should be that same table.
    m_owner = owner;
    m_target = target;
    return true;
}

bool FXSerializableStateMap::Detach() {
    m_owner = nullptr;
    m_target = nullptr;
    return true;
}

// Runs the per-state work for both directions. Both callers have already rejected a null target
// and a count of 0 or less, and the loader has created the states, so the count is positive and
// the array exists.
template <class Archive>
void FXSerializableStateMap::SerializeStates(Archive& archive, bool loading) {
    // The wrappers go before the scope rewinds the heap under them.
    ZKKR::ZKTemporaryHeap scope;
    FXSerializableStateMapDetail::StateWrappers wrappers;
    const zk_int32 count = m_target->stateCount;
    void* room = ZKKR::TemporaryHeapAllocateAligned(sizeof(FXSerializableState) * static_cast<zk_size_t>(count),
                                                    alignof(FXSerializableState));
    if (room == nullptr) ZKSZ::SerializerAbort(archive);  // "Temporary Memory allocation failed!"
    wrappers.items = static_cast<FXSerializableState*>(room);
    // The counter moves after each placement new, which keeps it equal to the number of finished
    // wrappers.
    for (; wrappers.constructed < count; ++wrappers.constructed) ::new (&wrappers.items[wrappers.constructed]) FXSerializableState();
    for (zk_int32 i = 0; i < count; ++i) {
        wrappers.items[i].Attach(m_owner, &m_target->states[i]);
        // Chosen at compile time, since each archive type fits only one of the two calls.
        if constexpr (std::is_same_v<Archive, ZKSZ::ZKIArchive>)
            ZKSZ::LoadObject(archive, wrappers.items[i]);
        else
            ZKSZ::SaveObject(archive, wrappers.items[i]);
    }
    // A written table's transitions already point where their indices say (or elsewhere, for -1):
    // only a read one is resolved.
    for (zk_int32 i = 0; i < count; ++i) {
        // Resolving has to come before releasing, because the stored indices are destroyed with
        // the wrappers.
        if (loading) wrappers.items[i].ResolveTriggers();
        wrappers.items[i].ReleaseTriggers();
    }
}

// A table whose state array is null counts as empty whatever its stateCount says, and so ends in
// the abort below.
void FXSerializableStateMap::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    if (m_target == nullptr) ZKSZ::SerializerAbort(archive);
    const zk_int32 count = m_target->states != nullptr ? m_target->stateCount : 0;
    ZKSZ::SerializeValue(archive, count);
    if (count <= 0) ZKSZ::SerializerAbort(archive);  // "StateMap count is 0."
    SerializeStates(archive, false);
}

// The count is fully checked before Destroy, so a rejected count leaves the existing table
// untouched. After that point the old states are gone, even if a later record fails.
void FXSerializableStateMap::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    using FXSerializableStateMapDetail::kLeastRecordBytes;
    if (m_target == nullptr) ZKSZ::SerializerAbort(archive);
    zk_int32 count = 0;
    ZKSZ::SerializeValue(archive, count);
    if (count <= 0) ZKSZ::SerializerAbort(archive);  // "StateMap count is 0."
    // A count of 100 passes only if at least 800 bytes of input remain.
    if (!ZKSZ::CountFitsInput(archive, static_cast<zk_uint64>(count), kLeastRecordBytes))
        ZKSZ::SerializerAbort(archive);
    m_target->Destroy();
    if (!m_target->Create(nullptr, count)) {
        // After a failed creation the table must report no states, so that nothing later walks
        // entries that were not made.
        m_target->stateCount = 0;
        ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
    }
    SerializeStates(archive, true);
}

// The invokers are static because the method table receives their addresses, and the casts select
// the load or save overload of _Serialize.
void RegisterSerializableStateMap() {
    typedef void (FXSerializableStateMap::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (FXSerializableStateMap::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<FXSerializableStateMap>(ZKRF_NAMES("FXSerializableStateMap"));
    static const FXSerializableConstructor<FXSerializableStateMap> constructor;
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&FXSerializableStateMap::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&FXSerializableStateMap::_Serialize));
    ZKRF::RegisterMethodOf<FXSerializableStateMap>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<FXSerializableStateMap>(&save, ZKRF_NAMES("_Serialize"));
}

// Registered apart from the table because each state is stored as an object record of its own
// class.
void RegisterSerializableState() {
    typedef void (FXSerializableState::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (FXSerializableState::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<FXSerializableState>(ZKRF_NAMES("FXSerializableState"));
    static const FXSerializableConstructor<FXSerializableState> constructor;
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&FXSerializableState::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&FXSerializableState::_Serialize));
    ZKRF::RegisterMethodOf<FXSerializableState>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<FXSerializableState>(&save, ZKRF_NAMES("_Serialize"));
}

}  // namespace FFX
