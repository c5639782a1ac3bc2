#include "Title/Source/Game/Character/Ai/AiSoundEventBoard.h"

#include <cmath>

#include "Title/Source/Game/Character/Ai/AiSoundStandIns.h"

namespace AiSoundEventBoardDetail {

zk_float32 DistanceSquared(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = a.x - b.x;
    const zk_float32 dy = a.y - b.y;
    const zk_float32 dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The level heard at squared distance d (below the squared radius) of a noise. A noise whose
// scale made its radius infinite gives no number here and is not heard.
zk_int32 HeardLevel(const AiSoundEventBoard::Entry& entry, zk_float32 d) {
    const zk_float32 heard = std::ceil((entry.radiusSquared - d) / entry.radiusSquared * entry.level);
    return heard >= 0.0f && heard <= static_cast<zk_float32>(AiSoundEventBoard::kMaxLevel)
               ? static_cast<zk_int32>(heard)
               : 0;
}

}  // namespace AiSoundEventBoardDetail

void AiSoundEventBoard::Clear() {
    for (Entry& entry : m_entries) entry = Entry{};
    m_writeIndex = 0;
    m_all = nullptr;
    for (Entry*& head : m_groups) head = nullptr;
}

bool AiSoundEventBoard::Post(GameEntity* source, const Vector4& position, zk_int32 level, zk_float32 scale) {
    if (level <= 0 || AiSoundSources::IsIgnored(source)) return false;
    Entry& entry = m_entries[m_writeIndex];
    if (entry.remainingTime >= 0.0f) return false;
    entry.source = GameEntityHandle::FromEntity(source);
    entry.position = position;
    entry.level = static_cast<zk_uint8>(level < kMaxLevel ? level : kMaxLevel);
    // The radius grows with the level the source gave, not the stored one.
    const zk_float32 radius = static_cast<zk_float32>(level) * scale / 10.0f;
    entry.radiusSquared = radius * radius;
    entry.remainingTime = kLifetime;
    entry.nextAll = m_all;
    m_all = &entry;
    const zk_int32 group = AiSoundSources::GetGroup(source);
    entry.nextInGroup = m_groups[group];
    m_groups[group] = &entry;
    m_writeIndex = (m_writeIndex + 1) % kEntryCount;
    return true;
}

void AiSoundEventBoard::Update(zk_float32 dt) {
    bool freed = false;
    for (Entry** link = &m_all; *link != nullptr;) {
        Entry& entry = **link;
        if (entry.remainingTime != 0.0f) {
            entry.remainingTime -= dt;
            if (entry.remainingTime < 0.0f) entry.remainingTime = 0.0f;
            link = &entry.nextAll;
            continue;
        }
        entry.source = GameEntityHandle();
        entry.remainingTime = kFree;
        *link = entry.nextAll;
        entry.nextAll = nullptr;
        freed = true;
    }
    if (!freed) return;
    for (Entry*& head : m_groups) {
        for (Entry** link = &head; *link != nullptr;) {
            Entry& entry = **link;
            if (entry.remainingTime < 0.0f) {
                *link = entry.nextInGroup;
                entry.nextInGroup = nullptr;
            } else {
                link = &entry.nextInGroup;
            }
        }
    }
}

const AiSoundEventBoard::Entry* AiSoundEventBoard::FindLoudestHeard(const GameEntity* listener,
                                                                    const Vector4& position,
                                                                    zk_float32 hearingScale,
                                                                    zk_int32 minimumLevel) const {
    // Written so that a NaN scale hears nothing either.
    if (!(hearingScale >= kMinHearingScale)) return nullptr;
    const Entry* best = nullptr;
    zk_float32 bestDistance = INFINITY;
    zk_int32 minimum = minimumLevel;
    for (const Entry* head : m_groups) {
        for (const Entry* entry = head; entry != nullptr; entry = entry->nextInGroup) {
            if (entry->level < minimum) continue;
            if (const GameEntity* source = entry->source.GetEntity()) {
                if (source == listener || !AiSoundSources::PassesRelation(source, listener)) continue;
            }
            const zk_float32 d =
                AiSoundEventBoardDetail::DistanceSquared(entry->position, position) / hearingScale;
            if (!(entry->radiusSquared > d) || !(d < bestDistance)) continue;
            const zk_int32 heard = AiSoundEventBoardDetail::HeardLevel(*entry, d);
            if (heard < minimum) continue;
            best = entry;
            bestDistance = d;
            minimum = heard;
        }
    }
    return best;
}

const AiSoundEventBoard::Entry* AiSoundEventBoard::FindLoudestAt(const Vector4& position,
                                                                 zk_int32 minimumLevel) const {
    const Entry* best = nullptr;
    zk_float32 bestDistance = INFINITY;
    zk_int32 minimum = minimumLevel;
    for (const Entry* entry = m_all; entry != nullptr; entry = entry->nextAll) {
        if (entry->level < minimum) continue;
        const zk_float32 d = AiSoundEventBoardDetail::DistanceSquared(entry->position, position);
        if (!(entry->radiusSquared > d) || !(d < bestDistance)) continue;
        const zk_int32 heard = AiSoundEventBoardDetail::HeardLevel(*entry, d);
        if (heard < minimum) continue;
        best = entry;
        bestDistance = d;
        minimum = heard;
    }
    return best;
}
