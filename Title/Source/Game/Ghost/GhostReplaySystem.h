// The ghost replays of the game manager: the recording of the local player (GhostReplayRecorder),
// four slots of downloaded replays and three ghost players that play them back as ghost
// characters. Slots move free -> ready (Store) -> in play (a ghost takes it) -> free (its ghost
// is destroyed). All memory is taken at Initialize from the allocator given (the system heap);
// Update is O(records played this frame). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Ghost/GhostReplayData.h"
#include "Title/Source/Game/Ghost/GhostReplayRecorder.h"
#include "Title/Source/Game/Ghost/GhostReplayWorld.h"

namespace ZKKR {
class ZKAllocator;
}

class GhostReplaySystem {
public:
    static constexpr zk_int32 kSlotCount = 4;
    static constexpr zk_int32 kGhostCount = 3;
    static constexpr zk_int32 kRecentIdCount = 100;
    static constexpr zk_int32 kGhostLimit = 4;
    static constexpr zk_float32 kMinDuration = 3.0f;
    static constexpr zk_float32 kFadeSeconds = 1.5f;
    static constexpr zk_float32 kEndCooldown = 3.0f;
    static constexpr zk_int32 kRefusedSessionState = 6;

    struct Slot {
        zk_uint32 id = 0;
        zk_uint32 value = 0;
        zk_uint8* data = nullptr;
        zk_uint32 length = 0;
        zk_int32 kind = 0;
        zk_float32 duration = 0.0f;
    };

    enum GhostState : zk_int32 { kIdle = 0, kAppearing = 1, kPlaying = 2, kLeaving = 3 };

    struct Ghost {
        zk_int32 state = kIdle;
        GhostCharacterId character = kNoGhostCharacter;
        zk_float32 playbackTime = 0.0f;
        zk_int32 frame = -1;
        Slot* slot = nullptr;
        bool stopRequest = false;
        bool specialArea = false;
    };

    GhostReplaySystem() = default;
    ~GhostReplaySystem();
    GhostReplaySystem(const GhostReplaySystem&) = delete;
    GhostReplaySystem& operator=(const GhostReplaySystem&) = delete;

    // False, holding nothing, when the allocator cannot give the buffers. The world is not owned.
    // While initialised the system is the one the character packet senders record into.
    bool Initialize(ZKKR::ZKAllocator* allocator, GhostReplayWorld* world);
    void Release();
    bool IsInitialized() const { return m_world != nullptr; }

    // The recorder's step, then the playback's.
    void Update(zk_float32 frameTime);
    // A record of the local player's current frame (false when nothing records).
    bool Record(zk_uint32 type, const void* payload, zk_uint32 length);
    // Record on the initialised system, if any: what the character packet senders call.
    static bool RecordLocal(zk_uint32 type, const void* payload, zk_size_t length);
    static GhostReplaySystem* GetRecording();

    // The recording of the newest seconds (negative: 15) as replay data; 0 when refused.
    zk_uint32 Export(zk_int32 kind, zk_uint8* out, zk_uint32 capacity, zk_float32 seconds,
                     GhostStartPlacement* start = nullptr);
    // A downloaded replay; false when refused, which changes nothing. Duration negative: the
    // replay's own.
    bool Store(zk_int32 kind, const zk_uint8* data, zk_uint32 length, zk_uint32 id, zk_uint32 value,
               zk_float32 duration = -1.0f);

    bool HasReplayOfKind(zk_int32 kind) const;
    bool CanTakeSlot(zk_int32 kind) const;
    bool IsGhostOfKindActive(zk_int32 kind) const;
    bool IsGhostOfValueActive(zk_uint32 value) const;
    // Each active ghost of the kind is asked to stop.
    void EndGhostsOfKind(zk_int32 kind);
    // Both set the start cooldown to 3 s.
    void EndAllGhosts();
    void EndOneGhost();
    // A world change: the ghosts are destroyed at once; StopAll stops the recorder first.
    void DestroyGhosts();
    void StopAll();

    // A smaller number is more important.
    static zk_int32 GetKindPriority(zk_int32 kind);
    // The slot table of a ghost outside special areas.
    void NormaliseEquipment(zk_int32 (&slots)[GhostReplayData::kEquipSlotCount]) const;

    GhostReplayRecorder& GetRecorder() { return m_recorder; }
    const GhostReplayRecorder& GetRecorder() const { return m_recorder; }
    zk_float32 GetStartCooldown() const { return m_cooldown; }
    zk_int32 GetFreeSlotCount() const { return m_freeCount; }
    zk_int32 GetReadySlotCount() const { return m_readyCount; }
    zk_int32 GetPlayingSlotCount() const { return m_playingCount; }
    const Slot* GetReadySlot(zk_int32 i) const { return i >= 0 && i < m_readyCount ? m_ready[i] : nullptr; }
    zk_int32 GetActiveGhostCount() const { return m_activeCount; }
    const Ghost* GetActiveGhost(zk_int32 i) const { return i >= 0 && i < m_activeCount ? m_active[i] : nullptr; }
    zk_int32 GetRecentIdCount() const { return m_recentCount; }

private:
    typedef Slot* SlotList[kSlotCount];
    static void RemoveSlot(SlotList& list, zk_int32& count, Slot* slot);
    static zk_int32 IndexOf(const SlotList& list, zk_int32 count, const Slot* slot);
    bool IsRecentId(zk_uint32 id) const;
    void AddRecentId(zk_uint32 id);
    void StepPlayback(zk_float32 frameTime);
    void RunGhost(Ghost& ghost, zk_float32 frameTime);
    bool StartGhost(Ghost& ghost);
    void PlayFrames(Ghost& ghost, zk_int32 from, zk_int32 to);
    void ApplyFrame(Ghost& ghost, zk_uint32 frame, bool passed);
    // The character destroyed, the slot freed, the ghost idle without a replay.
    void ResetGhost(Ghost& ghost);
    void RemoveActive(zk_int32 index);

    ZKKR::ZKAllocator* m_allocator = nullptr;
    GhostReplayWorld* m_world = nullptr;
    GhostReplayRecorder m_recorder;
    Slot m_slots[kSlotCount];
    SlotList m_free = {};
    SlotList m_ready = {};
    SlotList m_playing = {};
    zk_int32 m_freeCount = 0;
    zk_int32 m_readyCount = 0;
    zk_int32 m_playingCount = 0;
    Ghost m_ghosts[kGhostCount];
    Ghost* m_freeGhosts[kGhostCount] = {};
    Ghost* m_active[kGhostCount] = {};
    zk_int32 m_freeGhostCount = 0;
    zk_int32 m_activeCount = 0;
    zk_uint32* m_recentIds = nullptr;
    zk_int32 m_recentCount = 0;
    zk_int32 m_recentNext = 0;
    zk_float32 m_cooldown = 0.0f;
};
