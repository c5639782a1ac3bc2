// The ordered list of parameter objects that goes with one action, child effect or callback (its
// arguments), with what is worked out from the entries once they are set: whether a nested action
// needs the entity or spawn treatment, the record the action preprocessor prepared for the list,
// and the flat parameter block of a particle part built from it.
//
// The list owns its entries (on the parameter allocator), its prepared record and its part
// block. A part block handed to a list carries, in its 32-bit word at byte offset 20, the list's
// link id: a process-wide number under which FindByLink finds the list (0: none) until the list
// lets the block go. Lists are built while effects load or instances are created and only read
// afterwards; no operation locks except the link table's.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

class FXEffectInstance;
class FXEnvironmentAllocator;
class FXParam;

struct FXParamList {
    // Byte offset of the back link in a part block; blocks are at least kPartBlockMinSize bytes.
    static constexpr zk_size_t kPartBlockLinkOffset = 20;
    static constexpr zk_size_t kPartBlockMinSize = 24;

    FXParam** items = nullptr;
    zk_int32 count = 0;
    zk_int32 headCount = 0;
    zk_uint8 hasEntityAction = 0;
    zk_uint8 hasSpawnAction = 0;
    zk_uint8 actionFlagsValid = 0;
    void* partParamBlock = nullptr;
    void* preparedData = nullptr;
    zk_uint32 linkId = 0;

    FXParamList() = default;
    FXParamList(const FXParamList&) = delete;
    FXParamList& operator=(const FXParamList&) = delete;
    ~FXParamList() { Clear(); }

    // Element index, or null outside 0 ... count - 1 (indices come from effect files).
    FXParam* Get(zk_int32 index) const {
        return (index >= 0 && index < count && items != nullptr) ? items[index] : nullptr;
    }
    zk_int32 GetTailCount() const { return count - headCount; }

    // Sizes an empty list to head + tail null entries (items stays null for none); releases the
    // part block. False, nothing changed, when the array cannot be allocated or a count is
    // negative or too large. Panics on a list that holds entries: callers clear first.
    bool Reserve(ZKKR::ZKAllocator* allocator, zk_int32 head, zk_int32 tail);
    // Destroys the entries (last first), the prepared record and the part block; resets the
    // counts and flags and marks the flags valid. True.
    bool Clear();
    // This list becomes instantiated copies of the source's entries (null ones stay null), with
    // the flags worked out again; the prepared record is not copied.
    void InstantiateFrom(ZKKR::ZKAllocator* allocator, const FXEffectInstance* context, const FXParamList* source);
    // Works out hasEntityAction and hasSpawnAction over the nested actions, stopping a list's
    // scan at a reference action; without a preprocessor every action counts as both.
    void UpdateActionFlags();
    // Frees the current record (unless it is the same one) and keeps the new one.
    void SetPreparedData(void* record);
    // The preprocessor's record for an action (type code 23) or effect (22) list; false, record
    // kept, without a preprocessor or for another code.
    bool Prepare(zk_int32 typeCode, zk_uint32 id, FXEnvironmentAllocator* allocator);
    // Keeps only the tail, moved to the front, and takes the block, linking it back to the list.
    // False, nothing changed, for a null block or when the new array cannot be allocated.
    bool HandOverTo(void* block);
    // Builds the particle part blocks named by the list's stored action entries through the type
    // registries and hands each to its entry. True when nothing needed building or all went to
    // their entries; false on a failure, with every block not handed over released.
    bool BuildPartParams(ZKKR::ZKAllocator* allocator);

    // The list whose part block carries the link id; null for 0 or an id no list holds.
    static FXParamList* FindByLink(zk_uint32 id);
    // The same from a block's back link; null for a null block.
    static FXParamList* FromPartBlock(const void* block);

private:
    void ReleasePartBlock();
    void ReleasePreparedData();
};

// How prepared records go back: by default to the heap that owns their address, except a record
// inside the parameter allocator's blocks, which that allocator reclaims when it stops (only the
// preprocessor knows a record's size). The preprocessor that makes the records installs the exact
// release; null restores the default.
typedef void (*FXPreparedDataReleaseFn)(void* record);
void SetPreparedDataRelease(FXPreparedDataReleaseFn release);

}  // namespace FFX
