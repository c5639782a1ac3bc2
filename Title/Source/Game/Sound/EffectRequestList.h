// The effect request list: the effect slots that animation tracks keep alive by touching their
// entries every frame, as the sound request list keeps sounds. An entry not touched is ended on the
// effect slot control in the second update after its last touch (the grace frame), or in the first
// when the entry asks for no grace: ended softly (the effect fades out) when the request asked for a
// soft end, else deleted at once; by the effect's handle when one was attached, else by slot id
// (slot id -1 without a handle ends nothing).
//
// Contract: main thread only. Every operation walks the list (a handful of entries per owner);
// entries come from the allocator given to `Init`, the two permanent ones live until `Clear`. A
// failed allocation requests nothing. Operations on an entry that is no longer in the list do
// nothing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Sound/RequestChain.h"

namespace ZKKR {
class ZKAllocator;
}

class SfxSlotCtrl;

class EffectRequestList {
public:
    static constexpr zk_uint16 kPermanent = RequestChainFlags::kPermanent;
    static constexpr zk_uint16 kInUse = RequestChainFlags::kInUse;
    static constexpr zk_uint16 kTouched = 0x04;
    static constexpr zk_uint16 kSoftEnd = 0x08;
    static constexpr zk_uint16 kGrace = 0x10;
    static constexpr zk_uint16 kNoGrace = 0x20;
    // The entries Init adds.
    static constexpr zk_int32 kPermanentEntries = 2;
    // The fade value a soft end hands the slot control: the effect's own fade-out.
    static constexpr zk_float32 kSoftEndFade = 0.0f;
    // The slot id of a request that ends nothing by slot id (only by its handle, when attached).
    static constexpr zk_int16 kNoSlotId = -1;

    struct Entry {
        Entry* next = nullptr;
        SfxSlotCtrl* control = nullptr;
        // The effect attached by SetHandle; -1: none, the slot id ends it.
        zk_int32 handle = -1;
        zk_uintptr secondKey = 0;
        zk_int16 slotId = 0;
        zk_int16 key = 0;
        zk_uint16 flags = 0;
    };


    // Keeps the allocator (null: the default heap) and adds the two permanent entries; true.
    bool Init(ZKKR::ZKAllocator* allocator);
    // Frees every entry and forgets the allocator; no effect is ended.
    void Clear();
    // None when softEnd is set; else the first entry in use with the same four keys that does not
    // end softly.
    Entry* Find(zk_uintptr secondKey, zk_int16 slotId, zk_int16 key, SfxSlotCtrl* control, bool softEnd) const;
    // The found entry (*found true), else a free one or a new one at the head with no handle, in use,
    // touched and in its grace frame (*found false); null when none could be had. found may be null.
    Entry* Request(bool* found, zk_uintptr secondKey, zk_int16 slotId, zk_int16 key, SfxSlotCtrl* control,
                   bool softEnd);
    // Marks the entry touched, with a grace frame unless it asked for none.
    void Touch(Entry* entry);
    // The entry gets no grace frame: it ends in the first update that finds it untouched.
    void SetNoGrace(Entry* entry);
    // Attaches the effect the entry's request made.
    void SetHandle(Entry* entry, zk_int32 handle);
    // Once per frame after the tracks ran: ends every entry in use that was neither touched nor in
    // its grace frame.
    void Update();

    Entry* GetHead() const { return m_chain.GetHead(); }

private:
    // Ends the entry's effect on its slot control.
    static void EndEffect(const Entry& entry);

    RequestChain<Entry> m_chain;
};
