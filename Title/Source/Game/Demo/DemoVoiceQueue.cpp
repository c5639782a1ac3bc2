/*
 * Speaks a cut-scene's lines in key order through two alternating sound slots. PreloadFirst fills
 * the slots from the list, PlayCurrent starts the current one, Advance books the next unassigned
 * line for that slot and switches to the other, and Refill loads a booked line. m_next and
 * m_pending only point into the list that m_head owns, so Clear drops them together with the
 * records.
 */
#include "Title/Source/Game/Demo/DemoVoiceQueue.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

bool DemoVoiceQueue::Insert(zk_uint32 key, zk_uint16 character, zk_uint16 line) {
    if (m_allocator == nullptr) return false;
    void* block = m_allocator->Allocate(sizeof(Line));
    if (block == nullptr) return false;
    Line* record = static_cast<Line*>(block);
    *record = Line{key, character, line, nullptr};
    Line** link = &m_head;
    while (*link != nullptr && (*link)->key <= key) link = &(*link)->next;
    record->next = *link;
    *link = record;
    // Rewinds the read position to the head, so lines must be inserted before PreloadFirst; a
    // later insert would hand out lines again that already went to a slot.
    m_next = m_head;
    return true;
}

AppSoundID DemoVoiceQueue::MakeVoiceSoundId(zk_uint8 area, zk_uint8 block, zk_uint16 character, zk_uint16 line) {
    AppSoundID id;
    id.SetVoiceId(area, block, static_cast<zk_int32>(character) * 10000 + line);
    return id;
}

void DemoVoiceQueue::Prepare(zk_int32 slot, const Line* line) {
    Sound::SoundPlayback* sound = Sound::GetSoundPlayback();
    m_slots[slot] = sound != nullptr
                        ? sound->CreateSound(MakeVoiceSoundId(m_area, m_block, line->character, line->line), kSoundGroup)
                        : Sound::SoundObject();
}

void DemoVoiceQueue::PreloadFirst() {
    for (zk_int32 slot = 0; slot < 2 && m_next != nullptr; ++slot) {
        Prepare(slot, m_next);
        m_slotUsed[slot] = true;
        m_next = m_next->next;
    }
}

bool DemoVoiceQueue::AllLoaded() const {
    for (zk_int32 slot = 0; slot < 2; ++slot)
        if (m_slotUsed[slot] && !m_slots[slot].IsLoaded() && !m_slots[slot].IsStopped()) return false;
    return true;
}

bool DemoVoiceQueue::IsEmpty() const {
    return m_next == nullptr && m_pending[0] == nullptr && m_pending[1] == nullptr && !m_slots[0].IsPlaying() &&
           !m_slots[1].IsPlaying();
}

void DemoVoiceQueue::PlayCurrent() { m_slots[m_current].Play(); }

void DemoVoiceQueue::Advance() {
    if (m_next != nullptr) {
        // The slot may still be speaking here, so its next line is only noted; Refill creates the
        // sound once the slot is no longer playing.
        m_pending[m_current] = m_next;
        m_next = m_next->next;
    }
    m_current ^= 1;
}

void DemoVoiceQueue::Refill() {
    for (zk_int32 slot = 0; slot < 2; ++slot) {
        if (m_pending[slot] == nullptr || m_slots[slot].IsPlaying()) continue;
        Prepare(slot, m_pending[slot]);
        m_slotUsed[slot] = true;
        m_pending[slot] = nullptr;
    }
}

void DemoVoiceQueue::Clear() {
    while (m_head != nullptr) {
        Line* next = m_head->next;
        m_allocator->Free(m_head);
        m_head = next;
    }
    m_next = nullptr;
    m_area = 0;
    m_block = 0;
    m_current = 0;
    for (zk_int32 slot = 0; slot < 2; ++slot) {
        m_slots[slot].Stop();
        m_slotUsed[slot] = false;
        m_pending[slot] = nullptr;
    }
}
