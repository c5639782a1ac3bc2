// The AI manager's board of short-lived noises: 64 entries in a ring, each alive for 0.1 s plus
// the frame in which its time runs out, listed once in posting order (newest first) and once in
// the list of its source's group. A burst of more than 64 noises within that time drops the
// excess. AIs ask it for the noise they hear best within a radius that grows with the noise's
// level. Every operation walks at most the 64 entries; nothing allocates. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class GameEntity;

class AiSoundEventBoard {
public:
    static constexpr zk_int32 kEntryCount = 64;
    static constexpr zk_int32 kGroupCount = 5;
    static constexpr zk_uint8 kMaxLevel = 10;
    static constexpr zk_float32 kLifetime = 0.1f;
    static constexpr zk_float32 kFree = -1.0f;
    // Hearing scales below this hear nothing.
    static constexpr zk_float32 kMinHearingScale = 0.001f;

    struct Entry {
        Entry* nextAll = nullptr;
        Entry* nextInGroup = nullptr;
        // The emitting entity (a character's entity for a character source); empty without one.
        GameEntityHandle source;
        Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
        zk_float32 remainingTime = kFree;
        zk_float32 radiusSquared = 0.0f;
        zk_uint8 level = 0;
    };

    AiSoundEventBoard() { Clear(); }
    AiSoundEventBoard(const AiSoundEventBoard&) = delete;
    AiSoundEventBoard& operator=(const AiSoundEventBoard&) = delete;

    // Every entry free, the lists empty, the write index 0.
    void Clear();
    // A noise of the level at the position, heard within (level x scale / 10); ignored for a level
    // of 0 or below or a source whose sound type the board ignores, dropped when the ring slot is
    // still busy. True when it was stored.
    bool Post(GameEntity* source, const Vector4& position, zk_int32 level, zk_float32 scale);
    // Ages the noises by dt seconds and frees those whose time ran out a frame ago.
    void Update(zk_float32 dt);
    // The noise the listener (its own entity) hears best at the position with the hearing scale,
    // at least at the minimum level; none (null) when the scale is below 0.001. Noises of the
    // listener itself and of sources whose relation test against it fails are not heard.
    const Entry* FindLoudestHeard(const GameEntity* listener, const Vector4& position,
                                  zk_float32 hearingScale, zk_int32 minimumLevel) const;
    // The noise heard best at a point, over every noise, at least at the minimum level.
    const Entry* FindLoudestAt(const Vector4& position, zk_int32 minimumLevel) const;

    const Entry& GetEntry(zk_int32 index) const { return m_entries[index]; }
    zk_int32 GetWriteIndex() const { return m_writeIndex; }
    const Entry* GetAllEvents() const { return m_all; }
    const Entry* GetGroupEvents(zk_int32 group) const {
        return group >= 0 && group < kGroupCount ? m_groups[group] : nullptr;
    }

private:
    Entry m_entries[kEntryCount];
    zk_int32 m_writeIndex = 0;
    Entry* m_all = nullptr;
    Entry* m_groups[kGroupCount] = {};
};
