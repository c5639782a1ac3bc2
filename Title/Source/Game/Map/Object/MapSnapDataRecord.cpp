/*
 * Runs two independent fades and writes their values as bytes. SetUp starts an entry, Refresh
 * keeps it alive, and Advance steps both; an entry has to be refreshed between two advances or the
 * next one begins its fade-out.
 */
#include "Title/Source/Game/Map/Object/MapSnapDataRecord.h"

void MapSnapDataRecord::Clear() {
    for (Entry& entry : m_entries) entry = Entry{};
}

void MapSnapDataRecord::SetUp(zk_int32 index, zk_float32 fadeInTime, zk_float32 fadeOutTime) {
    if (!IsValidIndex(index)) return;
    Entry& entry = m_entries[index];
    entry.state = kFadingIn;
    entry.time = 0.0f;
    entry.fadeInTime = fadeInTime;
    entry.fadeOutTime = fadeOutTime;
    // Counts as the first refresh; without it the next Advance would go straight to fading out.
    entry.refreshed = 1;
    entry.active = 1;
}

void MapSnapDataRecord::Refresh(zk_int32 index, zk_float32 fadeOutTime) {
    if (!IsValidIndex(index)) return;
    Entry& entry = m_entries[index];
    entry.fadeOutTime = fadeOutTime;
    entry.refreshed = 1;
    entry.active = 1;
}

bool MapSnapDataRecord::IsActive(zk_int32 index) const { return IsValidIndex(index) && m_entries[index].active != 0; }

const MapSnapDataRecord::Entry* MapSnapDataRecord::GetEntry(zk_int32 index) const {
    return IsValidIndex(index) ? &m_entries[index] : nullptr;
}

void MapSnapDataRecord::Advance(zk_float32 dt, zk_uint8* colourBytes) {
    if (!m_entries[0].active && !m_entries[1].active) return;
    if (colourBytes == nullptr) return;
    for (zk_int32 i = 0; i < kEntryCount; ++i) {
        Entry& entry = m_entries[i];
        if (!entry.active) continue;
        if (!entry.refreshed && entry.state != kFadingOut) {
            entry.state = kFadingOut;
            entry.time = 0.0f;
        }
        // The value is worked out before time moves on: with a fade-in of 0.5 s and steps of 0.25
        // s, three advances write 0, 128 and 255.
        zk_float32 value = 0.0f;
        if (entry.state == kFadingIn) {
            // A zero fade-in time reaches full value at once.
            value = entry.fadeInTime > 0.0f ? entry.time / entry.fadeInTime : 1.0f;
            value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
            if (entry.time >= entry.fadeInTime) {
                entry.state = kHolding;
                value = 1.0f;
                entry.time = 0.0f;
            }
        } else if (entry.state == kHolding) {
            value = 1.0f;
        } else if (entry.state == kFadingOut) {
            zk_float32 part = entry.fadeOutTime > 0.0f ? entry.time / entry.fadeOutTime : 1.0f;
            part = part < 0.0f ? 0.0f : (part > 1.0f ? 1.0f : part);
            value = 1.0f - part;
            if (entry.time >= entry.fadeOutTime) {
                entry.state = kFadingIn;
                // The byte is still written as 0 below on this last step, so the colour doesn't
                // stay at a leftover value.
                entry.active = 0;
                value = 0.0f;
                entry.time = 0.0f;
            }
        }
        // Adding 0.5 rounds to the nearest whole number, since the cast truncates: a value of 0.5
        // gives 128.
        colourBytes[i] = static_cast<zk_uint8>(static_cast<zk_int32>(value * 255.0f + 0.5f));
        if (entry.state == kFadingIn || entry.state == kFadingOut) entry.time += dt;
        entry.refreshed = 0;
    }
}
