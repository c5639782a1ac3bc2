// Sound slot controls and the sound request list. A slot control keeps the sounds an owner plays
// under slot ids in a list of nodes, moves each non-fixed one to its attachment every frame and
// retires nodes whose sound ended; the owner's models answer the attachment look-ups. The request
// list ends the slots of sounds that an animation track stopped requesting: an entry not touched
// in a frame detaches or stops its slot in that frame's update.
//
// Contract: main thread only. Every operation walks its list (a handful of nodes per owner); nodes
// and entries come from the allocator given at construction or `Init`, permanent ones live until
// `Clear`. A failed allocation plays or requests nothing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Sound/AppSoundObject.h"
#include "Title/Source/Game/Sound/RequestChain.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Sound {
class SoundID;
}

class AppSoundSlotCtrl {
public:
    // Slot word: bits 0-14 the slot id, bit 15 fixed (the sound does not follow the owner).
    static constexpr zk_uint16 kSlotFixed = 0x8000;
    // Flags: bits 0-11 the attachment reference, bit 12 permanent, bit 13 in use.
    static constexpr zk_uint16 kNoAttachment = 0x0FFF;
    static constexpr zk_uint16 kPermanent = 0x1000;
    static constexpr zk_uint16 kInUse = 0x2000;
    // Detached: the slot word's id bits all set would still read as slot id 4095, so the node
    // carries this mark and answers to no slot id until it is taken again.
    static constexpr zk_uint16 kDetached = 0x4000;

    struct Node {
        AppSoundObject sound;
        Node* next = nullptr;
        zk_int16 slotWord = static_cast<zk_int16>(kSlotFixed);
        zk_uint16 flags = kNoAttachment;

        // The low 15 bits sign-extended from bit 14.
        zk_int16 GetSlotId() const;
        bool IsInUse() const { return (flags & kInUse) != 0; }
        bool IsPermanent() const { return (flags & kPermanent) != 0; }
        bool IsDetached() const { return (flags & kDetached) != 0; }
        // Whether the node answers to the slot id: its own id, unless it was detached.
        bool HasSlotId(zk_int16 slotId) const { return !IsDetached() && GetSlotId() == slotId; }
        bool IsFixed() const { return (static_cast<zk_uint16>(slotWord) & kSlotFixed) != 0; }
        // The attachment reference sign-extended from bit 11 (-1: none).
        zk_int32 GetAttachment() const;
    };

    // allocator null: the default heap.
    explicit AppSoundSlotCtrl(ZKKR::ZKAllocator* allocator);
    // Frees every node as Clear does.
    virtual ~AppSoundSlotCtrl();
    AppSoundSlotCtrl(const AppSoundSlotCtrl&) = delete;
    AppSoundSlotCtrl& operator=(const AppSoundSlotCtrl&) = delete;

    // Raw node memory from the control's allocator, and back to it.
    virtual void* AllocateSlot();
    virtual void ReleaseSlot(void* block);
    // The 12-bit attachment reference of the model's dummy polygon of the id, or -1.
    virtual zk_int32 ResolveDummyPoly(zk_int16 dummyPolyId) = 0;
    // The world matrix of the node's attachment (identity when it has none).
    virtual Matrix44 GetSlotMatrix(const Node& node) = 0;

    // Adds count permanent nodes at the head.
    bool Preallocate(zk_int32 count);
    // Destroys every node's sound object without stopping its sound and frees every node.
    void Clear();
    // None for a negative id; else the first node in use with that slot id.
    Node* FindSlot(zk_int16 slotId) const;
    // A 2D sound in the slot (group 2 when gameOnly, else 0); the slot's node when it already has
    // one (no new sound). Null when no node could be had.
    Node* PlaySlotSound(const Sound::SoundID& id, zk_int16 slotId, bool gameOnly);
    // A 3D sound at the position, following the dummy polygon's attachment unless fixed.
    Node* PlaySlotSoundAt(const Sound::SoundID& id, zk_int16 slotId, zk_int16 dummyPolyId, bool fixed,
                          const Vector4& position, bool gameOnly);
    // Stops the sounds of every node with the slot id, in use or not, and retires those nodes.
    void StopSlot(zk_int16 slotId);
    // The same for one node, when it is in the list.
    void StopNode(Node* node);
    // The slot's nodes in use stop answering to it; their sounds play to their end.
    void DetachSlot(zk_int16 slotId);
    // Once per frame: retires nodes whose sound ended and moves the others to their attachment.
    void Update();

    Node* GetHead() const { return m_head; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    // A node not in use, or a new one at the head; null when allocation fails.
    Node* TakeNode();
    // A permanent node only loses its in-use bit; any other is destroyed, unlinked and freed.
    // previous: the node before it (null at the head). Answers the node after it.
    Node* Retire(Node* previous, Node* node);

    ZKKR::ZKAllocator* m_allocator;
    Node* m_head = nullptr;
};

// The request list of the sounds that animation tracks keep alive by touching them every frame.
class SoundRequestList {
public:
    static constexpr zk_uint16 kPermanent = RequestChainFlags::kPermanent;
    static constexpr zk_uint16 kInUse = RequestChainFlags::kInUse;
    static constexpr zk_uint16 kTouched = 0x4;
    static constexpr zk_uint16 kDetach = 0x8;

    struct Entry {
        Entry* next = nullptr;
        AppSoundSlotCtrl* control = nullptr;
        zk_int32 number = 0;
        zk_uint16 slotId = 0;
        zk_int16 key = 0;
        zk_uint16 flags = 0;
    };


    // Keeps the allocator (null: the default heap) and adds count permanent entries; true.
    bool Init(ZKKR::ZKAllocator* allocator, zk_int32 count);
    // Frees every entry and forgets the allocator.
    void Clear();
    // None when detach is set; else the first entry in use with the same four values that does not
    // detach.
    Entry* Find(AppSoundSlotCtrl* control, zk_uint16 slotId, zk_int16 key, zk_int32 number, bool detach) const;
    // The found entry, a free one or a new one at the head, in use and touched; null when none could
    // be had.
    Entry* Request(AppSoundSlotCtrl* control, zk_uint16 slotId, zk_int16 key, zk_int32 number, bool detach);
    // Marks the entry touched when it is in the list.
    void Touch(Entry* entry);
    // Once per frame after the tracks ran: ends every entry in use that was not touched.
    void Update();

    Entry* GetHead() const { return m_chain.GetHead(); }

private:
    RequestChain<Entry> m_chain;
};
