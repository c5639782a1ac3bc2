/*
 * Keeps an owner's sounds in a linked list of nodes addressed by slot id, and ends them when they
 * stop, when they are told to, or when nobody requests them any longer. Playing takes an idle or
 * new node, the per-frame update moves or retires it, and Retire either unlinks it or, if
 * permanent, leaves it for reuse. The request list works on top of this: it holds pointers to slot
 * controls and calls their stop or detach once an entry goes a frame without a touch.
 */
#include "Title/Source/Game/Sound/AppSoundSlotCtrl.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Sound/SoundID.h"

namespace AppSoundSlotCtrlDetail {
ZKKR::ZKAllocator* OrDefault(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? allocator : ZKKR::GetDefaultHeap();
}
// The slot ids as the nodes compare them: the low 15 bits sign-extended from bit 14.
zk_int16 SlotIdOf(zk_int16 word) {
    // Bit 15 is the fixed mark and must not reach the id: 0x8005 gives 5. With bit 14 set the id
    // is negative, so 0x7FFF gives -1.
    const zk_uint16 low = static_cast<zk_uint16>(word) & 0x7FFF;
    return static_cast<zk_int16>((low & 0x4000) != 0 ? (low | 0x8000) : low);
}
}  // namespace AppSoundSlotCtrlDetail

zk_int16 AppSoundSlotCtrl::Node::GetSlotId() const {
    return AppSoundSlotCtrlDetail::SlotIdOf(slotWord);
}

zk_int32 AppSoundSlotCtrl::Node::GetAttachment() const {
    const zk_int32 reference = flags & kNoAttachment;
    // Twelve bits read as a signed number: 0x005 gives 5, and 0xFFF gives 4095 - 4096 = -1, no
    // attachment.
    return (reference & 0x800) != 0 ? reference - 0x1000 : reference;
}

AppSoundSlotCtrl::AppSoundSlotCtrl(ZKKR::ZKAllocator* allocator)
    : m_allocator(AppSoundSlotCtrlDetail::OrDefault(allocator)) {}

AppSoundSlotCtrl::~AppSoundSlotCtrl() {
    // Virtual calls in a base destructor reach this class's ReleaseSlot, not an override. A
    // subclass with its own slot memory has to call Clear in its own destructor.
    Clear();
}

void* AppSoundSlotCtrl::AllocateSlot() {
    return m_allocator->AllocateAligned(sizeof(Node), alignof(Node));
}

void AppSoundSlotCtrl::ReleaseSlot(void* block) {
    if (block != nullptr) m_allocator->Free(block);
}

bool AppSoundSlotCtrl::Preallocate(zk_int32 count) {
    for (zk_int32 i = 0; i < count; ++i) {
        void* block = AllocateSlot();
        // Nodes added before a failed allocation stay in the list.
        if (block == nullptr) break;
        Node* node = new (block) Node();
        node->flags = kPermanent | kNoAttachment;
        node->next = m_head;
        m_head = node;
    }
    return true;
}

void AppSoundSlotCtrl::Clear() {
    Node* node = m_head;
    // The list is emptied before the nodes are destroyed, so the head never points at freed
    // memory.
    m_head = nullptr;
    while (node != nullptr) {
        Node* next = node->next;
        // The sound plays on: destroying its object releases nothing.
        node->~Node();
        ReleaseSlot(node);
        node = next;
    }
}

AppSoundSlotCtrl::Node* AppSoundSlotCtrl::FindSlot(zk_int16 slotId) const {
    // Sounds played under a negative id are therefore never shared: each play takes a node of its
    // own.
    if (slotId < 0) return nullptr;
    for (Node* node = m_head; node != nullptr; node = node->next)
        if (node->IsInUse() && node->HasSlotId(slotId)) return node;
    return nullptr;
}

AppSoundSlotCtrl::Node* AppSoundSlotCtrl::TakeNode() {
    // Idle nodes in the list are the permanent ones, since Retire frees the others.
    for (Node* node = m_head; node != nullptr; node = node->next)
        if (!node->IsInUse()) return node;
    void* block = AllocateSlot();
    if (block == nullptr) return nullptr;
    Node* node = new (block) Node();
    // The new node is neither in use nor permanent yet; the caller sets its flags, or the next
    // TakeNode would hand it out again.
    node->next = m_head;
    m_head = node;
    return node;
}

AppSoundSlotCtrl::Node* AppSoundSlotCtrl::PlaySlotSound(const Sound::SoundID& id, zk_int16 slotId, bool gameOnly) {
    // A node whose sound has ended still holds its slot until Update retires it, so a play before
    // that gets the old node back and starts nothing.
    if (Node* existing = FindSlot(slotId)) return existing;
    Node* node = TakeNode();
    if (node == nullptr) return nullptr;
    // Only the permanent bit is carried over, which clears a detached mark and an attachment left
    // from the node's earlier use.
    node->flags = static_cast<zk_uint16>((node->flags & kPermanent) | kInUse | kNoAttachment);
    // A 2D sound never follows its owner.
    node->slotWord = static_cast<zk_int16>(static_cast<zk_uint16>(slotId) | kSlotFixed);
    Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    node->sound = playback != nullptr ? playback->PlaySound(id, gameOnly ? Sound::kGroupGameStopped : Sound::kGroupGame)
                                      : Sound::SoundObject();
    return node;
}

AppSoundSlotCtrl::Node* AppSoundSlotCtrl::PlaySlotSoundAt(const Sound::SoundID& id, zk_int16 slotId,
                                                          zk_int16 dummyPolyId, bool fixed, const Vector4& position,
                                                          bool gameOnly) {
    if (Node* existing = FindSlot(slotId)) return existing;
    Node* node = TakeNode();
    if (node == nullptr) return nullptr;
    // The mask fits the reference into the low 12 bits and turns a -1 from the look-up into 0xFFF,
    // no attachment. Reference 5 on a permanent node gives the flags 0x3005.
    const zk_uint16 attachment =
        dummyPolyId < 0 ? kNoAttachment : static_cast<zk_uint16>(ResolveDummyPoly(dummyPolyId) & kNoAttachment);
    node->flags = static_cast<zk_uint16>((node->flags & kPermanent) | kInUse | attachment);
    // Bit 15 of a negative id would read as fixed, so it is masked off first: id -1 without fixed
    // is stored as 0x7FFF and still reads back as -1.
    node->slotWord = static_cast<zk_int16>((static_cast<zk_uint16>(slotId) & 0x7FFF) | (fixed ? kSlotFixed : 0));
    Sound::SoundPlayback* playback = Sound::GetSoundPlayback();
    node->sound = playback != nullptr
                      ? playback->PlaySoundAt(id, position, gameOnly ? Sound::kGroupGameStopped : Sound::kGroupGame)
                      : Sound::SoundObject();
    return node;
}

AppSoundSlotCtrl::Node* AppSoundSlotCtrl::Retire(Node* previous, Node* node) {
    // Read first, because the node may be freed below. The previous node must be the direct
    // predecessor, or the nodes between would be cut from the list.
    Node* next = node->next;
    if (node->IsPermanent()) {
        node->flags = static_cast<zk_uint16>(node->flags & ~kInUse);
        return next;
    }
    if (previous != nullptr)
        previous->next = next;
    else
        m_head = next;
    node->~Node();
    ReleaseSlot(node);
    return next;
}

void AppSoundSlotCtrl::StopSlot(zk_int16 slotId) {
    Node* previous = nullptr;
    for (Node* node = m_head; node != nullptr;) {
        if (!node->HasSlotId(slotId)) {
            previous = node;
            node = node->next;
            continue;
        }
        (void)node->sound.Stop();
        // Asked before Retire, which may free the node. A node that stays linked becomes the
        // predecessor of the next one; a freed one must not.
        const bool stays = node->IsPermanent();
        Node* next = Retire(previous, node);
        if (stays) previous = node;
        node = next;
    }
}

void AppSoundSlotCtrl::StopNode(Node* target) {
    Node* previous = nullptr;
    for (Node* node = m_head; node != nullptr; previous = node, node = node->next) {
        // The target is only compared by address until it is found, so a pointer that is not in
        // the list is not followed.
        if (node != target) continue;
        (void)node->sound.Stop();
        (void)Retire(previous, node);
        return;
    }
}

void AppSoundSlotCtrl::DetachSlot(zk_int16 slotId) {
    for (Node* node = m_head; node != nullptr; node = node->next) {
        if (!node->IsInUse() || !node->HasSlotId(slotId)) continue;
        // Sets the id bits to 0x0FFF and keeps bit 15, so 0x0005 becomes 0x0FFF and 0x8005 becomes
        // 0x8FFF. A sound that followed its owner goes on doing so, and the slot id is free for a
        // new sound at once.
        node->slotWord = static_cast<zk_int16>((static_cast<zk_uint16>(node->slotWord) & ~0x7000u) | 0x0FFFu);
        node->flags = static_cast<zk_uint16>(node->flags | kDetached);
    }
}

void AppSoundSlotCtrl::Update() {
    Node* previous = nullptr;
    for (Node* node = m_head; node != nullptr;) {
        if (!node->IsInUse()) {
            previous = node;
            node = node->next;
            continue;
        }
        if (node->sound.IsStopped()) {
            const bool stays = node->IsPermanent();
            Node* next = Retire(previous, node);
            if (stays) previous = node;
            node = next;
            continue;
        }
        // Row 3 of the matrix is its translation, used as the sound's new position.
        if (!node->IsFixed()) node->sound.SetPosition(GetSlotMatrix(*node).row[3]);
        previous = node;
        node = node->next;
    }
}

// ---- Sound request list

bool SoundRequestList::Init(ZKKR::ZKAllocator* allocator, zk_int32 count) {
    m_chain.Init(AppSoundSlotCtrlDetail::OrDefault(allocator), count);
    return true;
}

void SoundRequestList::Clear() {
    m_chain.Clear();
}

SoundRequestList::Entry* SoundRequestList::Find(AppSoundSlotCtrl* control, zk_uint16 slotId, zk_int16 key,
                                                zk_int32 number, bool detach) const {
    // A detach request never shares an entry, so each one takes its own.
    if (detach) return nullptr;
    for (Entry* entry = m_chain.GetHead(); entry != nullptr; entry = entry->next) {
        // Passes only entries that are in use and not detaching; comparing both bits at once tests
        // the two conditions together.
        if ((entry->flags & (kInUse | kDetach)) != kInUse) continue;
        if (entry->control == control && entry->slotId == slotId && entry->key == key && entry->number == number)
            return entry;
    }
    return nullptr;
}

SoundRequestList::Entry* SoundRequestList::Request(AppSoundSlotCtrl* control, zk_uint16 slotId, zk_int16 key,
                                                   zk_int32 number, bool detach) {
    Entry* entry = Find(control, slotId, key, number, detach);
    if (entry == nullptr) entry = m_chain.Take();
    if (entry == nullptr) return nullptr;
    // The entry only borrows the control, which must live until the entry has ended or the list is
    // cleared.
    entry->control = control;
    entry->slotId = slotId;
    entry->key = key;
    entry->number = number;
    // Touched from the start, so the entry survives the first Update after the request. Without
    // another touch the second Update ends it.
    entry->flags = static_cast<zk_uint16>((entry->flags & kPermanent) | kInUse | kTouched | (detach ? kDetach : 0));
    return entry;
}

void SoundRequestList::Touch(Entry* target) {
    if (Entry* entry = m_chain.InList(target)) entry->flags = static_cast<zk_uint16>(entry->flags | kTouched);
}

void SoundRequestList::Update() {
    m_chain.Sweep(
        [](Entry& entry) {
            const bool touched = (entry.flags & kTouched) != 0;
            // The mark is cleared as it is read, so each touch counts for one update only.
            entry.flags = static_cast<zk_uint16>(entry.flags & ~kTouched);
            return (entry.flags & kInUse) == 0 || touched;
        },
        [](Entry& entry) {
            if (entry.control != nullptr) {
                // Brings back the sign of the id: 0xFFFF stored in the entry becomes slot id -1
                // again.
                const zk_int16 slotId = static_cast<zk_int16>(entry.slotId);
                if ((entry.flags & kDetach) != 0)
                    entry.control->DetachSlot(slotId);
                else
                    entry.control->StopSlot(slotId);
            }
            // The permanent bit stays, and the cleared detach bit keeps the next use of the entry
            // from inheriting it.
            entry.flags = static_cast<zk_uint16>(entry.flags & ~(kInUse | kDetach));
        });
}
