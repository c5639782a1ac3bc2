/*
 * Keeps the data blocks of saves and loads in slot arrays indexed directly by entry number. A save
 * content is filled by copying the caller's bytes in; a load content first records requests, and
 * its slots are then filled through the pointer GetEntry returns. In both, a slot's entry field
 * stays -1 until the slot is taken, and the in-use count blocks changes to the slots through the
 * calls meant for the content's owner.
 */
#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"

#include <cstring>

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace SaveLoad2 {

namespace SLContentDetail {

// Entry 5 carries the content's text.
constexpr zk_int32 kTextEntry = 5;

// Looks at whole 2-byte characters only. Bytes 41 00 00 42 hold no zero character, since the two
// zeros belong to different pairs, and an odd last byte is ignored.
bool HoldsZeroCharacter(const zk_uint8* data, zk_uint32 size) {
    for (zk_uint32 i = 0; i + 1 < size; i += 2) {
        if (data[i] == 0 && data[i + 1] == 0) return true;
    }
    return false;
}

}  // namespace SLContentDetail

void FreeSlotData(zk_uint8*& data) {
    if (data == nullptr) return;
    // The heap is looked up from the block itself because SetAllocator may have changed the
    // library's allocator since the block was made.
    ZKKR::HeapDelete(data, ZKKR::GetAllocatorOf(data));
    data = nullptr;
}

SLSaveContent::SLSaveContent(const SLContentFormat& format)
    : m_format(format),
      m_slots(static_cast<zk_size_t>(format.GetEntryCount()), SLSaveSlot(), ZKStdAllocator<SLSaveSlot>(GetAllocator())),
      m_label(GetAllocator()) {}

SLSaveContent::~SLSaveContent() {
    for (SLSaveSlot& slot : m_slots) FreeSlotData(slot.data);
}

bool SLSaveContent::SetEntryData(zk_int32 entry, const void* data, zk_uint32 size) {
    if (IsInUse() || data == nullptr || size == 0 || !m_format.HasEntry(entry)) return false;
    SLSaveSlot& slot = m_slots[static_cast<zk_size_t>(entry)];
    if (slot.data != nullptr) return false;
    // The declared size is compared with the caller's size, before any terminator is added: a text
    // entry declared as 8 bytes and given 8 without a zero is stored as 10.
    const zk_int32 declared = m_format.GetEntrySize(entry);
    if (declared != 0 && static_cast<zk_uint32>(declared) != size) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    zk_uint32 reserve = 0;
    if (entry == SLContentDetail::kTextEntry && !SLContentDetail::HoldsZeroCharacter(bytes, size)) reserve = 2;
    // Keeps size + reserve from wrapping: with reserve 2, a size of 0xFFFFFFFE would otherwise ask
    // for 0 bytes.
    if (size > 0xFFFFFFFFu - reserve) return false;
    zk_uint8* copy = static_cast<zk_uint8*>(ZKKR::HeapNew(size + reserve, 16, GetAllocator()));
    if (copy == nullptr) return false;
    std::memcpy(copy, bytes, size);
    std::memset(copy + size, 0, reserve);
    // The slot is written only after the copy succeeded, so a failed call leaves it empty and open
    // to another try.
    slot.data = copy;
    slot.size = size + reserve;
    slot.entry = entry;
    return true;
}

void SLSaveContent::ClearEntries() {
    if (IsInUse()) return;
    for (SLSaveSlot& slot : m_slots) {
        FreeSlotData(slot.data);
        // Puts entry back to -1 and size to 0, so SetEntryData accepts the position again.
        slot = SLSaveSlot();
    }
}

void SLSaveContent::SetLabel(const zk_wchar* text, zk_int32 number) {
    m_label.clear();
    if (text != nullptr) {
        // The limit is tested before the character, so text without a zero is read no further than
        // index 126.
        zk_size_t length = 0;
        while (length < kMaxLabelLength && text[length] != 0) ++length;
        m_label.assign(text, length);
    }
    m_labelNumber = number;
}

const SLSaveSlot* SLSaveContent::GetEntry(zk_int32 entry) const {
    if (entry < 0 || static_cast<zk_size_t>(entry) >= m_slots.size()) return nullptr;
    const SLSaveSlot& slot = m_slots[static_cast<zk_size_t>(entry)];
    return slot.entry >= 0 ? &slot : nullptr;
}

SLLoadContent::SLLoadContent(const SLContentFormat& format)
    : m_format(format),
      m_slots(static_cast<zk_size_t>(format.GetEntryCount()), SLLoadSlot(), ZKStdAllocator<SLLoadSlot>(GetAllocator())) {}

SLLoadContent::~SLLoadContent() {
    for (SLLoadSlot& slot : m_slots) FreeSlotData(slot.data);
}

bool SLLoadContent::RequestEntry(zk_int32 entry) {
    if (IsInUse() || !m_format.HasEntry(entry)) return false;
    SLLoadSlot& slot = m_slots[static_cast<zk_size_t>(entry)];
    if (slot.entry >= 0) return false;
    slot.entry = entry;
    return true;
}

const void* SLLoadContent::GetEntryData(zk_int32 entry) const {
    // Refused here and not in GetEntry, because the session's reader needs the slot while the
    // content is in use.
    if (IsInUse()) return nullptr;
    const SLLoadSlot* slot = GetEntry(entry);
    return slot != nullptr ? slot->data : nullptr;
}

zk_uint32 SLLoadContent::GetEntryDataSize(zk_int32 entry) const {
    if (IsInUse()) return 0;
    const SLLoadSlot* slot = GetEntry(entry);
    return slot != nullptr && slot->data != nullptr ? slot->size : 0;
}

void SLLoadContent::Reset() {
    if (IsInUse()) return;
    for (SLLoadSlot& slot : m_slots) {
        FreeSlotData(slot.data);
        slot = SLLoadSlot();
    }
}

SLLoadSlot* SLLoadContent::GetEntry(zk_int32 entry) {
    if (entry < 0 || static_cast<zk_size_t>(entry) >= m_slots.size()) return nullptr;
    SLLoadSlot& slot = m_slots[static_cast<zk_size_t>(entry)];
    // A returned slot means requested, not read: its data may still be null.
    return slot.entry >= 0 ? &slot : nullptr;
}

const SLLoadSlot* SLLoadContent::GetEntry(zk_int32 entry) const {
    return const_cast<SLLoadContent*>(this)->GetEntry(entry);
}

}  // namespace SaveLoad2
