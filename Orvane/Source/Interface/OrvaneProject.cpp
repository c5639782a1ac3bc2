/*
 * Reads, writes and frees the object tree of a script project. Saving puts out one layout per
 * class, while loading branches on the stored version, so a saver and the newest branch of its
 * loader must keep the same order of fields. A read enters at the project, which sets a check for
 * objects left without an owner, and descends through maps to states and transitions. Maps own the
 * transitions and states only point at them, so destructors and loaders treat those two lists
 * differently.
 */
#include "Orvane/Source/Interface/OrvaneProject.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"
#include "Orvane/Source/Interface/OrvaneEvent.h"
#include "Orvane/Source/Interface/OrvaneRecords.h"

namespace Orvane23Loader {

namespace OrvaneProjectDetail {

template <class T>
void DestroyAll(ZKUT::PODVector<T*>& objects) {
    for (T* object : objects) ZKSZ::DestroyOwned(object);
    objects.clear();
}

// Destroys an object of the model's own classes that no owning member took; false for another
// class, which it cannot destroy.
template <class T>
bool DestroyIfOf(const ZKRF::ZKInstancePair& instance) {
    if (instance.runtimeClass == nullptr || !ZKRF::IsInChain(instance.runtimeClass, T::GetRuntimeClass())) return false;
    ZKSZ::DestroyOwned(static_cast<T*>(instance.object));
    return true;
}

// The project read's end: objects the archive made (through members that do not own them) that
// no owner took would otherwise stay behind; a valid project of any version leaves none.
bool FreeUnclaimed(ZKSZ::ZKIArchive& archive, void*) {
    // Any leftover makes the answer false, even when it is freed here: cleaning up does not make
    // the read count as complete.
    bool none = true;
    archive.ForEachUnclaimed([&](const ZKRF::ZKInstancePair& instance) {
        none = false;
        DestroyIfOf<OrvaneMap>(instance) || DestroyIfOf<OrvaneMapState>(instance) ||
            DestroyIfOf<OrvaneTransition>(instance) || DestroyIfOf<OrvaneEvent>(instance) ||
            DestroyIfOf<OrvaneCondition>(instance) || DestroyIfOf<OrvaneEvaluator>(instance);
    });
    return none;
}

}  // namespace OrvaneProjectDetail

ZKKR::ZKAllocator* OrvaneContainerHeap(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? allocator : GetSystemHeapAllocator();
}

void FreeByteBlock(OrvaneByteBlock& block) {
    if (block.data != nullptr) ZKKR::GetAllocatorOf(block.data)->Free(block.data);
    block.data = nullptr;
    block.length = 0;
}

// The old block goes first, so data must not point into it. Length 0 succeeds with an empty block
// and does not read data. A null allocator means the default heap here, not the system heap that
// OrvaneContainerHeap picks.
bool AssignByteBlock(OrvaneByteBlock& block, const zk_uint8* data, zk_uint32 length, ZKKR::ZKAllocator* allocator) {
    FreeByteBlock(block);
    if (length == 0) return true;
    if (allocator == nullptr) allocator = ZKKR::GetDefaultHeap();
    void* copy = allocator->AllocateAligned(length, 1);
    if (copy == nullptr) return false;
    std::memcpy(copy, data, length);
    block.data = static_cast<zk_uint8*>(copy);
    block.length = length;
    return true;
}

// Example: offset 10, count 3, size 6 and alignment 4 give start 12, stride 8 and end 36, so
// reserved is 12 and the cursor moves to 36. The block pointer is not looked at, so a cursor that
// only measures still needs a large enough capacity.
bool ReserveRecordStorage(OrvaneRecordCursor& cursor, zk_uint32 count, zk_uint32 size, zk_uint32 alignment,
                          zk_uint32& reserved) {
    reserved = ZKSL::kNullOffset;
    if (count == 0) return true;
    const zk_uint64 align = alignment == 0 ? 4 : alignment;
    const zk_uint64 start = (static_cast<zk_uint64>(cursor.offset) + align - 1) / align * align;
    const zk_uint64 stride = (static_cast<zk_uint64>(size) + align - 1) / align * align;
    const zk_uint64 end = start + stride * count;
    // The end has to stay below kNullOffset as well, so that no reserved offset can be taken for
    // the value that means no pointer.
    if (end > cursor.capacity || end >= ZKSL::kNullOffset) return false;
    reserved = static_cast<zk_uint32>(start);
    cursor.offset = static_cast<zk_uint32>(end);
    return true;
}

// ---- OrvaneEvaluator ---------------------------------------------------------------------------

OrvaneEvaluator::OrvaneEvaluator(ZKKR::ZKAllocator* allocator_) : allocator(allocator_), byteCode(OrvaneContainerHeap(allocator_)) {}
OrvaneEvaluator::~OrvaneEvaluator() {}

void OrvaneEvaluator::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    ZKSZ::SerializeByteVector(archive, byteCode);
}
void OrvaneEvaluator::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    ZKSZ::SerializeByteVector(archive, byteCode);
}

// ---- OrvaneCondition ---------------------------------------------------------------------------

void OrvaneCondition::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { ZKSZ::SaveObject(archive, evaluator); }
void OrvaneCondition::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    ZKSZ::LoadObject(archive, evaluator);
}

// ---- OrvaneTransition --------------------------------------------------------------------------

OrvaneTransition::~OrvaneTransition() {
    OrvaneProjectDetail::DestroyAll(events);
    FreeByteBlock(condition);
}

void OrvaneTransition::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    ZKSZ::SerializeBuffer(archive, condition.data, condition.length);
    ZKSZ::SerializeOwnedPointerVector(archive, events);
    ZKSZ::DeferPointer(archive, targetState);
}

// Two layout changes are handled separately: version 2 moved the target behind the events, and
// version 3 replaced the condition object by a plain buffer. A version 2 record therefore takes
// the first branch below and then the newer order, while version 1 reads condition object, target,
// events.
void OrvaneTransition::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) {
    if (version < 3) {
        // Older projects kept the test in a condition object: its byte code is copied out and
        // the object goes.
        OrvaneCondition* stored = nullptr;
        ZKSZ::SerializePointer(archive, stored);
        if (stored != nullptr) {
            const ZKUT::PODVector<zk_uint8>& code = stored->evaluator.byteCode;
            const bool copied = AssignByteBlock(condition, code.data(), static_cast<zk_uint32>(code.size()),
                                                archive.GetLoaderAllocator());
            // The archive must drop its entry before the object is freed, or it would keep a
            // pointer to freed memory. The id is that of the last pointer read, so no other
            // pointer may be read in between.
            archive.ForgetLoaded(archive.GetLastPointerId(), stored);
            ZKSZ::DestroyOwned(stored);
            if (!copied) ZKSZ::SerializerAbort(archive);
        } else {
            FreeByteBlock(condition);
        }
    } else {
        // The member is emptied while LoadBuffer works on the local pointer, so a read that breaks
        // off there leaves no stale pointer for the destructor to free.
        void* data = condition.data;
        condition.data = nullptr;
        condition.length = 0;
        zk_uint32 length = 0;
        archive.LoadBuffer(data, length);
        condition.data = static_cast<zk_uint8*>(data);
        condition.length = length;
    }
    if (version < 2) {
        ZKSZ::SerializePointer(archive, targetState);
        ZKSZ::SerializeOwnedPointerVector(archive, events);
    } else {
        ZKSZ::SerializeOwnedPointerVector(archive, events);
        ZKSZ::DeferPointer(archive, targetState);
    }
}

// ---- OrvaneMapState ----------------------------------------------------------------------------

OrvaneMapState::~OrvaneMapState() {
    transitions.clear();
    OrvaneProjectDetail::DestroyAll(entryEvents);
    OrvaneProjectDetail::DestroyAll(exitEvents);
    OrvaneProjectDetail::DestroyAll(whileEvents);
}

void OrvaneMapState::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    ZKSZ::SerializeValue(archive, stateId);
    ZKSZ::SerializePointerVector(archive, transitions);
    ZKSZ::SerializeOwnedPointerVector(archive, entryEvents);
    ZKSZ::SerializeOwnedPointerVector(archive, exitEvents);
    ZKSZ::SerializeOwnedPointerVector(archive, whileEvents);
}

void OrvaneMapState::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) {
    ZKSZ::SerializeValue(archive, stateId);
    ZKSZ::SerializePointerVector(archive, transitions);
    ZKSZ::SerializeOwnedPointerVector(archive, entryEvents);
    ZKSZ::SerializeOwnedPointerVector(archive, exitEvents);
    // Records before version 3 have no such list, so whileEvents keeps what it held, which is
    // nothing in a new object.
    if (version >= 3) ZKSZ::SerializeOwnedPointerVector(archive, whileEvents);
}

// ---- OrvaneMap ---------------------------------------------------------------------------------

OrvaneMap::~OrvaneMap() {
    // States can go before the transitions that target them because neither destructor follows its
    // pointers to the other kind.
    initialState = nullptr;
    OrvaneProjectDetail::DestroyAll(states);
    OrvaneProjectDetail::DestroyAll(transitions);
}

void OrvaneMap::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    ZKSZ::SerializeValue(archive, mapId);
    ZKSZ::SerializePointer(archive, initialState);
    ZKSZ::SerializeOwnedPointerVector(archive, states);
    ZKSZ::SerializeOwnedPointerVector(archive, transitions);
}

void OrvaneMap::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) {
    ZKSZ::SerializeValue(archive, mapId);
    // The initial state is read before the list that owns it: the pointer here takes no ownership,
    // and states takes the object over when it is read.
    ZKSZ::SerializePointer(archive, initialState);
    ZKSZ::SerializeOwnedPointerVector(archive, states);
    if (version >= 2) {
        ZKSZ::SerializeOwnedPointerVector(archive, transitions);
        return;
    }
    // A first-version map stored no transition list: it is every state's list, state by state.
    // A transition that two states share, or that another owner holds already, joins only once,
    // so that it is freed once.
    OrvaneProjectDetail::DestroyAll(transitions);
    for (OrvaneMapState* state : states) {
        if (state == nullptr) continue;
        // With state A holding t1 and t2 and state B holding t2 and t3, the claim on t2 fails the
        // second time and the map ends up with t1, t2, t3.
        for (OrvaneTransition* transition : state->transitions) {
            if (transition == nullptr || !archive.ClaimOwned(transition)) continue;
            if (!transitions.TryPushBack(transition)) ZKSZ::SerializerAbort(archive);
        }
    }
}

// ---- OrvaneProject -----------------------------------------------------------------------------

OrvaneProject::OrvaneProject(ZKKR::ZKAllocator* allocator_) : allocator(allocator_), maps(OrvaneContainerHeap(allocator_)), name(OrvaneContainerHeap(allocator_)) {}

OrvaneProject::~OrvaneProject() { OrvaneProjectDetail::DestroyAll(maps); }

void OrvaneProject::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    ZKSZ::SerializeOwnedPointerVector(archive, maps);
    ZKSZ::ZKArchiveSaver* saver = archive.GetSaver();
    saver->BeginSized(u"array", 16);
    // Each byte goes out as one char element, with the name skipped from the second element on;
    // the loader repeats the same steps, so both loops have to change together.
    for (zk_uint32 i = 0; i < 16; ++i) {
        if (i != 0) saver->SkipNextName();
        const char c = static_cast<char>(identifier[i]);
        saver->Save(&c);
    }
    saver->End(u"array");
    ZKSZ::SerializeWideString(archive, name);
}

void OrvaneProject::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) {
    archive.SetEndOfReadCheck(&OrvaneProjectDetail::FreeUnclaimed, nullptr);
    // Cleared first because version 1 stores neither identifier nor name and version 2 fills just
    // 8 bytes of the identifier; values from before the read would otherwise show through.
    std::memset(identifier, 0, sizeof identifier);
    name.clear();
    ZKSZ::SerializeOwnedPointerVector(archive, maps);
    if (version == 2) {
        zk_int64 value = 0;
        ZKSZ::SerializeValue(archive, value);
        // The 8 bytes land in memory order: on a little-endian machine the value 0x0102 gives 02
        // 01 and then fourteen zero bytes.
        std::memcpy(identifier, &value, sizeof value);
    } else if (version >= 3) {
        ZKSZ::ZKArchiveLoader* loader = archive.GetLoader();
        zk_uint32 count = 0;
        loader->BeginSized(u"array", count);
        // The loop below reads exactly 16 elements, so another stored count would put it out of
        // step with the stream.
        if (count != 16) ZKSZ::SerializerAbort(archive);
        for (zk_uint32 i = 0; i < 16; ++i) {
            if (i != 0) loader->SkipNextName();
            char c = 0;
            loader->Load(&c);
            identifier[i] = static_cast<zk_uint8>(c);
        }
        loader->End(u"array");
        ZKSZ::SerializeWideString(archive, name);
    }
}

}  // namespace Orvane23Loader
