/*
 * Keeps downloaded replays in a fixed set of slots and plays them back through ghost characters,
 * while passing the local player's records on to the recorder. Store checks a replay and copies it
 * into a slot. Update steps the recorder, then StepPlayback pairs the most important ready slot
 * with a free ghost, and RunGhost takes that ghost from idle through appearing and playing to
 * leaving. Slots and ghosts stay in fixed arrays; the lists hold pointers to them, so a change of
 * state is a move between lists. A non-null m_world marks the system as initialised, and a shared
 * cooldown holds back new starts.
 */
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace GhostReplaySystemDetail {

// Returned by reference so that Initialize and Release can assign the single pointer which
// RecordLocal reads.
GhostReplaySystem*& Recording() {
    static GhostReplaySystem* system = nullptr;
    return system;
}

// The first two are character kinds, given to the world in a create request. kRecentKind is a
// replay kind, the numbering that GetKindPriority ranks, so the two sets must not be compared.
constexpr zk_int32 kSpecialAreaKind = 19;
constexpr zk_int32 kGhostKind = 18;
constexpr zk_int32 kRecentKind = 1;

}  // namespace GhostReplaySystemDetail

GhostReplaySystem::~GhostReplaySystem() {
    Release();
}

// Releases first, so that initialising a second time does not leak the earlier buffers.
// m_allocator is set before the first allocation because Release needs it to free a partial set.
// m_world is set only after everything has succeeded, as the other methods take it for the sign
// that the system is usable.
bool GhostReplaySystem::Initialize(ZKKR::ZKAllocator* allocator, GhostReplayWorld* world) {
    Release();
    if (allocator == nullptr || world == nullptr) return false;
    m_allocator = allocator;
    bool ok = true;
    for (Slot& slot : m_slots) {
        slot = Slot();
        slot.data = static_cast<zk_uint8*>(allocator->AllocateAligned(GhostReplayData::kMaxReplaySize, 16));
        // The loop goes on after a failure, so each slot is reset and holds either its own buffer
        // or null when Release walks them.
        ok = ok && slot.data != nullptr;
    }
    m_recentIds = static_cast<zk_uint32*>(allocator->Allocate(kRecentIdCount * sizeof(zk_uint32)));
    ok = ok && m_recentIds != nullptr && m_recorder.Initialize(allocator, world);
    if (!ok) {
        Release();
        return false;
    }
    m_world = world;
    for (zk_int32 i = 0; i < kSlotCount; ++i) m_free[i] = &m_slots[i];
    m_freeCount = kSlotCount;
    for (zk_int32 i = 0; i < kGhostCount; ++i) {
        m_ghosts[i] = Ghost();
        m_freeGhosts[i] = &m_ghosts[i];
    }
    m_freeGhostCount = kGhostCount;
    // The system initialised last becomes the one RecordLocal feeds.
    GhostReplaySystemDetail::Recording() = this;
    return true;
}

// Can be called repeatedly, or on a system that was never initialised: each step tests its
// pointer, and all state ends at its defaults. Ghost characters go first, while m_world is still
// set, and the buffers are freed before the slots that point to them are cleared.
void GhostReplaySystem::Release() {
    // Another system may have been initialised since; its registration must survive this one's
    // release.
    if (GhostReplaySystemDetail::Recording() == this) GhostReplaySystemDetail::Recording() = nullptr;
    if (m_world != nullptr)
        for (Ghost& ghost : m_ghosts)
            if (ghost.character != kNoGhostCharacter) m_world->DestroyGhost(ghost.character);
    m_recorder.Release();
    if (m_allocator != nullptr) {
        if (m_recentIds != nullptr) m_allocator->Free(m_recentIds);
        for (Slot& slot : m_slots)
            if (slot.data != nullptr) m_allocator->Free(slot.data);
    }
    for (Slot& slot : m_slots) slot = Slot();
    for (Ghost& ghost : m_ghosts) ghost = Ghost();
    m_recentIds = nullptr;
    // The lists keep stale pointers, but with their counts at zero nothing reads them.
    m_recentCount = m_recentNext = 0;
    m_freeCount = m_readyCount = m_playingCount = 0;
    m_freeGhostCount = m_activeCount = 0;
    m_cooldown = 0.0f;
    m_allocator = nullptr;
    m_world = nullptr;
}

bool GhostReplaySystem::RecordLocal(zk_uint32 type, const void* payload, zk_size_t length) {
    GhostReplaySystem* system = GhostReplaySystemDetail::Recording();
    // The length is compared at full width before the cast below, which could otherwise turn a
    // huge length into a small one that passes.
    if (system == nullptr || length > GhostReplayData::kMaxFrameRecordBytes) return false;
    return system->Record(type, payload, static_cast<zk_uint32>(length));
}

GhostReplaySystem* GhostReplaySystem::GetRecording() {
    return GhostReplaySystemDetail::Recording();
}

bool GhostReplaySystem::Record(zk_uint32 type, const void* payload, zk_uint32 length) {
    return m_world != nullptr && m_recorder.AddRecord(type, payload, length);
}

void GhostReplaySystem::Update(zk_float32 frameTime) {
    if (m_world == nullptr) return;
    m_recorder.Step(frameTime);
    StepPlayback(frameTime);
}

zk_uint32 GhostReplaySystem::Export(zk_int32 kind, zk_uint8* out, zk_uint32 capacity, zk_float32 seconds,
                                    GhostStartPlacement* start) {
    return m_world != nullptr ? m_recorder.Export(kind, out, capacity, seconds, start) : 0;
}

// Kinds not listed get 99, so they give way to every listed kind. Replacement compares strictly,
// so kinds of equal priority never displace each other.
zk_int32 GhostReplaySystem::GetKindPriority(zk_int32 kind) {
    switch (kind) {
        case 3:
        case 4:
            return 0;
        case 2:
            return 1;
        case 1:
            return 2;
        default:
            return 99;
    }
}

zk_int32 GhostReplaySystem::IndexOf(const SlotList& list, zk_int32 count, const Slot* slot) {
    for (zk_int32 i = 0; i < count; ++i)
        if (list[i] == slot) return i;
    return -1;
}

// Closes the gap by shifting, which keeps the list's order; a slot not in the list changes
// nothing.
void GhostReplaySystem::RemoveSlot(SlotList& list, zk_int32& count, Slot* slot) {
    const zk_int32 at = IndexOf(list, count, slot);
    if (at < 0) return;
    for (zk_int32 i = at; i + 1 < count; ++i) list[i] = list[i + 1];
    list[--count] = nullptr;
}

bool GhostReplaySystem::IsRecentId(zk_uint32 id) const {
    for (zk_int32 i = 0; i < m_recentCount; ++i)
        if (m_recentIds[i] == id) return true;
    return false;
}

// A ring: entries fill from index 0, and once 100 are held the next id overwrites the oldest.
// IsRecentId can therefore scan the first m_recentCount entries whether or not the ring has
// wrapped.
void GhostReplaySystem::AddRecentId(zk_uint32 id) {
    m_recentIds[m_recentNext] = id;
    m_recentNext = (m_recentNext + 1) % kRecentIdCount;
    if (m_recentCount < kRecentIdCount) ++m_recentCount;
}

bool GhostReplaySystem::Store(zk_int32 kind, const zk_uint8* data, zk_uint32 length, zk_uint32 id, zk_uint32 value,
                              zk_float32 duration) {
    // This length limit is also the size of each slot's buffer, which the memcpy below relies on.
    if (m_world == nullptr || data == nullptr || length > GhostReplayData::kMaxReplaySize) return false;
    if (!m_world->IsOnlinePlaySetUp() || m_world->GetSessionState() == kRefusedSessionState) return false;
    // Only this kind is tested for duplicates. An id is looked for among those already played and
    // those still waiting, since it enters the recent ring only when a ghost takes the replay.
    if (kind == GhostReplaySystemDetail::kRecentKind) {
        if (IsRecentId(id)) return false;
        for (zk_int32 i = 0; i < m_readyCount; ++i)
            if (m_ready[i]->id == id) return false;
    }
    Slot* slot = nullptr;
    if (m_freeCount > 0) {
        slot = m_free[0];
    } else {
        // With no free slot, the first waiting replay of lower importance is overwritten. A new
        // kind 2 (priority 1) can replace a waiting kind 1 (priority 2), but not a kind 3
        // (priority 0). Slots in play are never taken, because their ghosts read the data each
        // frame.
        for (zk_int32 i = 0; i < m_readyCount && slot == nullptr; ++i)
            if (GetKindPriority(m_ready[i]->kind) > GetKindPriority(kind)) slot = m_ready[i];
    }
    if (slot == nullptr) return false;
    // Checked before it replaces anything: a refused replay leaves the slot as it was.
    GhostReplayData::GhostReplayInfo info;
    if (GhostReplayData::CheckGhostReplay(data, length, &info) != GhostReplayData::GhostReplayCheck::kOk) return false;
    // Exactly 3 s is refused too, and the negated comparison also refuses a duration that is not a
    // number.
    if (!(info.GetDurationSeconds() > kMinDuration)) return false;
    std::memcpy(slot->data, data, length);
    slot->id = id;
    slot->value = value;
    slot->length = length;
    slot->kind = kind;
    // A duration that is not a number or endless would keep its ghost from ever leaving: the
    // replay's own.
    slot->duration = duration >= 0.0f && std::isfinite(duration) ? duration : info.GetDurationSeconds();
    // A slot that was overwritten is already in m_ready and keeps its place there; adding it again
    // would let two ghosts take the same slot.
    if (IndexOf(m_free, m_freeCount, slot) >= 0) {
        RemoveSlot(m_free, m_freeCount, slot);
        m_ready[m_readyCount++] = slot;
    }
    return true;
}

bool GhostReplaySystem::HasReplayOfKind(zk_int32 kind) const {
    for (zk_int32 i = 0; i < m_readyCount; ++i)
        if (m_ready[i]->kind == kind) return true;
    for (zk_int32 i = 0; i < m_playingCount; ++i)
        if (m_playing[i]->kind == kind) return true;
    return false;
}

// Applies the same slot choice as Store, but none of its tests of session, id or data, so Store
// can still refuse after this returns true.
bool GhostReplaySystem::CanTakeSlot(zk_int32 kind) const {
    if (m_world == nullptr) return false;
    if (m_freeCount > 0) return true;
    for (zk_int32 i = 0; i < m_readyCount; ++i)
        if (GetKindPriority(m_ready[i]->kind) > GetKindPriority(kind)) return true;
    return false;
}

bool GhostReplaySystem::IsGhostOfKindActive(zk_int32 kind) const {
    for (zk_int32 i = 0; i < m_activeCount; ++i)
        if (m_active[i]->slot != nullptr && m_active[i]->slot->kind == kind) return true;
    return false;
}

bool GhostReplaySystem::IsGhostOfValueActive(zk_uint32 value) const {
    for (zk_int32 i = 0; i < m_activeCount; ++i)
        if (m_active[i]->slot != nullptr && m_active[i]->slot->value == value) return true;
    return false;
}

// Only raises a flag, which RunGhost acts on; the ghosts fade out and keep their slots until the
// fade is over.
void GhostReplaySystem::EndGhostsOfKind(zk_int32 kind) {
    for (zk_int32 i = 0; i < m_activeCount; ++i)
        if (m_active[i]->slot != nullptr && m_active[i]->slot->kind == kind) m_active[i]->stopRequest = true;
}

// Leaves the ghost in m_active: the caller must follow with RemoveActive, or leave that to the
// loop in StepPlayback. The slot is given back before the ghost is cleared, since clearing loses
// the pointer to it.
void GhostReplaySystem::ResetGhost(Ghost& ghost) {
    if (ghost.character != kNoGhostCharacter && m_world != nullptr) m_world->DestroyGhost(ghost.character);
    if (ghost.slot != nullptr) {
        RemoveSlot(m_playing, m_playingCount, ghost.slot);
        m_free[m_freeCount++] = ghost.slot;
    }
    ghost = Ghost();
}

// The ghost must have been reset before, as StepPlayback hands out a free ghost only when it is
// idle and without a slot.
void GhostReplaySystem::RemoveActive(zk_int32 index) {
    Ghost* ghost = m_active[index];
    for (zk_int32 i = index; i + 1 < m_activeCount; ++i) m_active[i] = m_active[i + 1];
    m_active[--m_activeCount] = nullptr;
    m_freeGhosts[m_freeGhostCount++] = ghost;
}

void GhostReplaySystem::EndAllGhosts() {
    // RemoveActive shifts the rest down, so index 0 is the next ghost until none is left.
    while (m_activeCount > 0) {
        ResetGhost(*m_active[0]);
        RemoveActive(0);
    }
    m_cooldown = kEndCooldown;
}

// Removes one ghost at once, without a fade. One already leaving is preferred, then the one with
// the larger priority number; on a tie the earlier stays chosen. With kind 3 playing, kind 1
// playing and kind 2 leaving, the candidate moves from the first to the second and ends on the
// third.
void GhostReplaySystem::EndOneGhost() {
    zk_int32 candidate = -1;
    for (zk_int32 i = 0; i < m_activeCount; ++i) {
        if (candidate < 0) {
            candidate = i;
            continue;
        }
        const Ghost& held = *m_active[candidate];
        const Ghost& later = *m_active[i];
        const bool heldLeaving = held.state == kLeaving;
        const bool laterLeaving = later.state == kLeaving;
        const zk_int32 heldPriority = held.slot != nullptr ? GetKindPriority(held.slot->kind) : 99;
        const zk_int32 laterPriority = later.slot != nullptr ? GetKindPriority(later.slot->kind) : 99;
        if (!heldLeaving && laterLeaving)
            candidate = i;
        else if (heldLeaving == laterLeaving && laterPriority > heldPriority)
            candidate = i;
    }
    if (candidate >= 0) {
        ResetGhost(*m_active[candidate]);
        RemoveActive(candidate);
    }
    m_cooldown = kEndCooldown;
}

// Unlike EndAllGhosts this leaves the cooldown alone. Replays waiting in m_ready are kept and can
// start later.
void GhostReplaySystem::DestroyGhosts() {
    while (m_activeCount > 0) {
        ResetGhost(*m_active[0]);
        RemoveActive(0);
    }
}

void GhostReplaySystem::StopAll() {
    m_recorder.Stop();
    DestroyGhosts();
}

void GhostReplaySystem::StepPlayback(zk_float32 frameTime) {
    // At most one waiting replay is given a ghost per update. Among equals the one earliest in
    // m_ready wins.
    if (m_cooldown <= 0.0f && m_readyCount > 0) {
        Slot* chosen = m_ready[0];
        for (zk_int32 i = 1; i < m_readyCount; ++i)
            if (GetKindPriority(m_ready[i]->kind) < GetKindPriority(chosen->kind)) chosen = m_ready[i];
        if (m_freeGhostCount > 0 && m_world->GetGhostLimitCount() < kGhostLimit) {
            Ghost* ghost = m_freeGhosts[0];
            if (ghost->state == kIdle && ghost->slot == nullptr) {
                for (zk_int32 i = 0; i + 1 < m_freeGhostCount; ++i) m_freeGhosts[i] = m_freeGhosts[i + 1];
                m_freeGhosts[--m_freeGhostCount] = nullptr;
                // Recorded as the slot leaves m_ready, so Store goes on refusing the id without a
                // gap.
                if (chosen->kind == GhostReplaySystemDetail::kRecentKind) AddRecentId(chosen->id);
                RemoveSlot(m_ready, m_readyCount, chosen);
                m_playing[m_playingCount++] = chosen;
                ghost->slot = chosen;
                // The ghost is still idle here; the loop below runs it in this same update and
                // tries to create its character.
                m_active[m_activeCount++] = ghost;
            }
        } else {
            // A more important replay waits: the least important ghost makes way, unless one is
            // already leaving.
            Ghost* stop = nullptr;
            bool leaving = false;
            for (zk_int32 i = 0; i < m_activeCount && !leaving; ++i) {
                Ghost* ghost = m_active[i];
                if (ghost->state == kLeaving) {
                    leaving = true;
                    break;
                }
                const zk_int32 priority = ghost->slot != nullptr ? GetKindPriority(ghost->slot->kind) : 99;
                if (priority > GetKindPriority(chosen->kind)) stop = ghost;
            }
            // The waiting replay stays in m_ready and is tried again on later updates, once the
            // fade has freed a ghost.
            if (!leaving && stop != nullptr) stop->stopRequest = true;
        }
    }
    // After a removal the next ghost has moved into index i, so i advances only when the ghost
    // stays.
    for (zk_int32 i = 0; i < m_activeCount;) {
        Ghost& ghost = *m_active[i];
        RunGhost(ghost, frameTime);
        if (ghost.state == kIdle && ghost.slot == nullptr)
            RemoveActive(i);
        else
            ++i;
    }
    // Lowered after the ghosts have run, so a fresh cooldown blocks the whole of this update. With
    // 3 s and steps of 0.5 s, six updates are blocked and the seventh may start a ghost.
    m_cooldown = m_cooldown - frameTime > 0.0f ? m_cooldown - frameTime : 0.0f;
}

void GhostReplaySystem::NormaliseEquipment(zk_int32 (&slots)[GhostReplayData::kEquipSlotCount]) const {
    for (zk_int32 i = 0; i < 6; ++i) {
        zk_int32 category = 0;
        if (slots[i] == -1 || m_world == nullptr || !m_world->GetWeaponCategory(slots[i], category)) continue;
        const zk_int32 substitute = GhostReplayData::GetSubstituteWeapon(category);
        if (substitute != -1) slots[i] = substitute;
    }
    slots[6] = slots[8] = slots[9] = -1;
    zk_int32 kind = -1;
    // Set back to -1 in case the failed call has written to kind.
    if (m_world == nullptr || !m_world->GetArmourKind(slots[7], kind)) kind = -1;
    slots[7] = GhostReplayData::GetGhostBodyArmour(kind);
}

// Needs ghost.slot to be set. On failure the ghost stays idle with its slot, so RunGhost can try
// again.
bool GhostReplaySystem::StartGhost(Ghost& ghost) {
    const Slot& slot = *ghost.slot;
    GhostReplayData::GhostReplayReader reader(slot.data, slot.length);
    GhostReplayData::GhostReplayRecord transform;
    GhostCreateRequest request;
    if (!reader.FindFirstTransform(transform) ||
        !m_world->UnpackTransform(transform.payload, request.position, request.yaw))
        return false;
    const zk_uint8* header = reader.GetFrameHeader();
    // Decided once, from the first recorded position. It selects the character kind, whether the
    // recorded equipment is kept, and later which region ends the ghost.
    ghost.specialArea = slot.kind == GhostReplaySystemDetail::kRecentKind && m_world->IsInGhostRegion(0, request.position);
    request.characterKind = ghost.specialArea ? GhostReplaySystemDetail::kSpecialAreaKind : GhostReplaySystemDetail::kGhostKind;
    request.face = header + GhostReplayData::kFaceOffset;
    request.equipState = header + GhostReplayData::kEquipStateOffset;
    // The frame header begins with the equipment table, four little-endian bytes per entry; entry
    // 7 is read from byte 28.
    for (zk_uint32 i = 0; i < GhostReplayData::kEquipSlotCount; ++i)
        request.equipment[i] = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(header + i * 4));
    if (!ghost.specialArea) NormaliseEquipment(request.equipment);
    ghost.character = m_world->CreateGhost(request);
    if (ghost.character == kNoGhostCharacter) return false;
    ghost.playbackTime = 0.0f;
    // No frame played yet, so the first PlayFrames call begins at frame 0.
    ghost.frame = -1;
    ghost.state = kAppearing;
    return true;
}

// Applies one frame's records. `passed` marks a frame that playback has already moved beyond: its
// transforms are skipped, as steering is worked out anew from the ghost's present placement, while
// the action and equipment records still reach the world with the flag.
void GhostReplaySystem::ApplyFrame(Ghost& ghost, zk_uint32 frame, bool passed) {
    GhostReplayData::GhostReplayReader reader(ghost.slot->data, ghost.slot->length);
    const zk_float32 interval = static_cast<zk_float32>(reader.GetFrameDuration(frame)) / GhostReplayData::kUnitsPerSecond;
    for (zk_uint32 i = 0; i < reader.GetRecordCount(frame); ++i) {
        GhostReplayData::GhostReplayRecord record;
        if (!reader.GetRecord(frame, i, record)) break;
        switch (record.type) {
            case GhostReplayData::kRecordTransform: {
                if (passed) break;
                zk_float32 target[3] = {};
                zk_float32 yaw = 0.0f;
                zk_float32 at[3] = {};
                zk_float32 atYaw = 0.0f;
                if (!m_world->UnpackTransform(record.payload, target, yaw) ||
                    !m_world->GetGhostPlacement(ghost.character, at, atYaw))
                    break;
                zk_float32 velocity[3] = {0.0f, 0.0f, 0.0f};
                zk_float32 turnRate = 0.0f;
                // The ghost is steered, not placed: the velocity would cover the remaining
                // distance in the frame's duration, so 2 units in 0.5 s gives 4 per second. A
                // frame of duration 0 gets zero velocity instead of a division by zero.
                if (interval > 0.0f) {
                    for (zk_int32 k = 0; k < 3; ++k) velocity[k] = (target[k] - at[k]) / interval;
                    // The remainder picks the shorter way round: from -3.0 to 3.0 radians the
                    // difference of 6.0 becomes about -0.28.
                    turnRate = std::remainder(yaw - atYaw, 6.28318530718f) / interval;
                }
                m_world->SteerGhost(ghost.character, velocity, turnRate);
                break;
            }
            case GhostReplayData::kRecordAction:
            case GhostReplayData::kRecordHoldStyle:
            case GhostReplayData::kRecordSlotSelection:
            case GhostReplayData::kRecordSlotItem:
            case GhostReplayData::kRecordDeathAction:
                m_world->ApplyGhostRecord(ghost.character, record.type, record.payload, record.length, passed);
                break;
            default:
                break;
        }
    }
}

// `from` is excluded and `to` included. Going from -1 to 2 applies frames 0 and 1 as passed and
// frame 2 in full, so a long update loses no action records.
void GhostReplaySystem::PlayFrames(Ghost& ghost, zk_int32 from, zk_int32 to) {
    for (zk_int32 frame = from + 1; frame < to; ++frame) ApplyFrame(ghost, static_cast<zk_uint32>(frame), true);
    ApplyFrame(ghost, static_cast<zk_uint32>(to), false);
}

void GhostReplaySystem::RunGhost(Ghost& ghost, zk_float32 frameTime) {
    switch (ghost.state) {
        case kIdle:
            if (ghost.slot == nullptr) return;
            // The cooldown and the limit are tested again, because either may have changed since
            // the ghost took its slot.
            if (!m_world->CanStartGhost() || m_cooldown > 0.0f || m_world->GetGhostLimitCount() >= kGhostLimit) return;
            if (!StartGhost(ghost)) {
                // A replay without a transform record can never start: give its slot back.
                GhostReplayData::GhostReplayReader reader(ghost.slot->data, ghost.slot->length);
                GhostReplayData::GhostReplayRecord transform;
                if (!reader.FindFirstTransform(transform)) ResetGhost(ghost);
            }
            return;
        case kAppearing:
        case kPlaying: {
            ghost.playbackTime += frameTime;
            GhostReplayData::GhostReplayReader reader(ghost.slot->data, ghost.slot->length);
            const zk_uint32 frames = reader.GetFrameCount();
            zk_int32 frame = -1;
            zk_float32 at = 0.0f;
            // A frame counts once its end time is reached. With durations of 0.5, 0.5 and 1 s and
            // a playback time of 1.25 s, the sums 0.5 and 1.0 pass and 2.0 does not, giving frame
            // 1.
            for (zk_uint32 i = 0; i < frames; ++i) {
                at += static_cast<zk_float32>(reader.GetFrameDuration(i)) / GhostReplayData::kUnitsPerSecond;
                if (at > ghost.playbackTime) break;
                frame = static_cast<zk_int32>(i);
            }
            if (frame > ghost.frame) {
                PlayFrames(ghost, ghost.frame, frame);
                ghost.frame = frame;
            }
            // The frames play on while the ghost appears, but a stop request waits until that has
            // finished.
            if (ghost.state == kAppearing) {
                if (m_world->HasFinishedAppearing(ghost.character)) {
                    if (ghost.stopRequest) {
                        m_world->StartFadeOut(ghost.character, kFadeSeconds);
                        ghost.state = kLeaving;
                    } else {
                        ghost.state = kPlaying;
                    }
                }
                return;
            }
            // Leaves early by the length of the fade: a replay of 10 s starts fading at 8.5 s.
            bool leave = ghost.playbackTime + kFadeSeconds >= ghost.slot->duration || ghost.stopRequest;
            if (!leave && ghost.slot->kind == GhostReplaySystemDetail::kRecentKind) {
                zk_float32 position[3] = {};
                zk_float32 yaw = 0.0f;
                const bool placed = m_world->GetGhostPlacement(ghost.character, position, yaw);
                // An ordinary ghost leaves on entering region 0, and a missing placement does not
                // end it. A special-area ghost leaves when it is outside region 1, has no
                // placement, or online play is no longer set up.
                if (!ghost.specialArea)
                    leave = placed && m_world->IsInGhostRegion(0, position);
                else
                    leave = !m_world->IsOnlinePlaySetUp() || !placed || !m_world->IsInGhostRegion(1, position);
            }
            if (leave) {
                m_world->StartFadeOut(ghost.character, kFadeSeconds);
                ghost.state = kLeaving;
            }
            return;
        }
        case kLeaving:
            // No frames are played during the fade. After the reset StepPlayback finds the ghost
            // idle without a slot and removes it in the same pass.
            if (m_world->HasFadedOut(ghost.character)) ResetGhost(ghost);
            return;
        default:
            return;
    }
}
