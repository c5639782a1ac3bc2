#include "Title/Source/Game/Character/Ai/AiSoundEventBoard.h"

#include <cmath>

#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"

namespace AiSoundEventBoardDetail {

zk_float32 DistanceSquared(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = a.x - b.x;
    const zk_float32 dy = a.y - b.y;
    const zk_float32 dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The search's best noise so far: a later noise must be both nearer and heard at least at the
// level the best one is heard at.
struct Loudest {
    const AiSoundEventBoard::Entry* best = nullptr;
    zk_float32 distance = INFINITY;
    zk_int32 minimum = 0;

    // The noise at squared distance d (already scaled by the hearing).
    void Consider(const AiSoundEventBoard::Entry& entry, zk_float32 d) {
        if (!(entry.radiusSquared > d) || !(d < distance)) return;
        // A noise whose scale made its radius infinite gives no number here and is not heard.
        const zk_float32 heard = std::ceil((entry.radiusSquared - d) / entry.radiusSquared * entry.level);
        if (!(heard >= 0.0f && heard <= static_cast<zk_float32>(AiSoundEventBoard::kMaxLevel))) return;
        if (static_cast<zk_int32>(heard) < minimum) return;
        best = &entry;
        distance = d;
        minimum = static_cast<zk_int32>(heard);
    }
};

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
            // Also for a frame time that is no number: a NaN time would make the listed slot look
            // free to the next post, which would link the list into a loop.
            if (!(entry.remainingTime >= 0.0f)) entry.remainingTime = 0.0f;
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
    AiSoundEventBoardDetail::Loudest loudest;
    loudest.minimum = minimumLevel;
    for (const Entry* head : m_groups) {
        for (const Entry* entry = head; entry != nullptr; entry = entry->nextInGroup) {
            if (entry->level < loudest.minimum) continue;
            if (const GameEntity* source = entry->source.GetEntity()) {
                if (source == listener || !AiSoundSources::PassesRelation(source, listener)) continue;
            }
            loudest.Consider(
                *entry, AiSoundEventBoardDetail::DistanceSquared(entry->position, position) / hearingScale);
        }
    }
    return loudest.best;
}

const AiSoundEventBoard::Entry* AiSoundEventBoard::FindLoudestAt(const Vector4& position,
                                                                 zk_int32 minimumLevel) const {
    AiSoundEventBoardDetail::Loudest loudest;
    loudest.minimum = minimumLevel;
    for (const Entry* entry = m_all; entry != nullptr; entry = entry->nextAll) {
        if (entry->level < loudest.minimum) continue;
        loudest.Consider(*entry, AiSoundEventBoardDetail::DistanceSquared(entry->position, position));
    }
    return loudest.best;
}
