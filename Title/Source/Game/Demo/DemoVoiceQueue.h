#pragma once
// The spoken lines of a cut-scene, preloaded two at a time: lines are kept in key order (cut index
// * 10000 + the talk clip's start frame), two sound slots alternate, and a line is loaded into a
// slot only once the slot's previous line has stopped, so at most two are loaded at any time.
// Main thread only; Insert allocates one record on the queue's allocator, everything else is O(1)
// but Insert and Clear, which walk the list.
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Sound/AppSoundObject.h"
#include "Title/Source/Game/Sound/SoundID.h"

namespace ZKKR {
class ZKAllocator;
}

class DemoVoiceQueue {
public:
    struct Line {
        zk_uint32 key;
        zk_uint16 character;
        zk_uint16 line;
        Line* next;
    };
    // Voice sounds are prepared in the group of the paused period: the cut-scene's pause state
    // leaves them playing, and clearing it at the cut-scene's end stops them.
    static constexpr zk_int32 kSoundGroup = Sound::kGroupPausedPeriod;

    explicit DemoVoiceQueue(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~DemoVoiceQueue() { Clear(); }
    DemoVoiceQueue(const DemoVoiceQueue&) = delete;
    DemoVoiceQueue& operator=(const DemoVoiceQueue&) = delete;

    void SetMap(zk_uint8 area, zk_uint8 block) {
        m_area = area;
        m_block = block;
    }
    // After every line of an equal key; false when the record cannot be allocated.
    bool Insert(zk_uint32 key, zk_uint16 character, zk_uint16 line);
    void PreloadFirst();
    // Every used slot's sound has loaded or is gone: a line no bank defines is released without
    // loading, and the cut-scene must not wait for it.
    bool AllLoaded() const;
    // Nothing is left to say: no line waits to be loaded or played and neither slot speaks.
    bool IsEmpty() const;
    void PlayCurrent();
    void Advance();
    void Refill();
    void Clear();

    // The voice identifier of (area, block, character * 10000 + line).
    static AppSoundID MakeVoiceSoundId(zk_uint8 area, zk_uint8 block, zk_uint16 character, zk_uint16 line);

    const Line* GetHead() const { return m_head; }
    const Line* GetNext() const { return m_next; }
    const Line* GetPending(zk_int32 slot) const { return m_pending[slot & 1]; }
    zk_int32 GetCurrent() const { return m_current; }
    const AppSoundObject& GetSlotSound(zk_int32 slot) const { return m_slots[slot & 1]; }

private:
    void Prepare(zk_int32 slot, const Line* line);

    ZKKR::ZKAllocator* m_allocator;
    Line* m_head = nullptr;
    Line* m_next = nullptr;
    zk_uint8 m_area = 0;
    zk_uint8 m_block = 0;
    AppSoundObject m_slots[2];
    bool m_slotUsed[2] = {false, false};
    Line* m_pending[2] = {nullptr, nullptr};
    zk_uint8 m_current = 0;
};
