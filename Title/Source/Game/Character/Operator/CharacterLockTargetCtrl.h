// What a character is locked on to: a short list of target entries, each naming a target through
// the game's target manager and caching its position, with the queries the rest of the game asks
// (the locked entry and target, the entry of a character, the best candidate). The base class only
// keeps the list; the per-frame search or synchronisation belongs to the derived controls (the local
// player's search, the AI's follower, the remote player's mirror), which override Update.
//
// Entries come from the allocator given at construction (16-byte aligned) and go back to it when
// released; entries that a derived control supplies itself are kept on a free list for reuse
// instead. Every query walks the list, which holds a handful of entries. A target that is gone
// simply stops resolving. Main thread only.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKKR {
class ZKAllocator;
}

class CharacterCtrl;
class CharacterCtrlBase;
class TargetCtrl;
struct GameFrameRecord;

// One target of a lock-on list.
struct alignas(16) LockTargetEntry {
    // Owned by the allocator (released entries are freed to it).
    static constexpr zk_uint8 kFlagAllocated = 0x01;
    // On the free list.
    static constexpr zk_uint8 kFlagFree = 0x02;
    // Kept or made in this frame's search (and set together with kFlagLocked by LockOn).
    static constexpr zk_uint8 kFlagKept = 0x08;
    static constexpr zk_uint8 kFlagCandidate = 0x10;
    // The locked entry: what the locked-entry queries look for.
    static constexpr zk_uint8 kFlagLocked = 0x20;
    // Never chosen as the best candidate: the player's search found the line of sight blocked.
    static constexpr zk_uint8 kFlagExcluded = 0x40;

    // The target's position when last refreshed.
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    // The player's search keeps its measures here (floats, by the kMeasure indexes).
    zk_uint32 searchData[8] = {};
    enum Measure : zk_int32 {
        kMeasureDistance = 0,
        kMeasureForwardCosine,
        kMeasureCameraDistance,
        kMeasureCameraCosine,
        kMeasureVerticalAngle,
        kMeasureHorizontalAngle,
        kMeasureRealA,
        kMeasureRealB,
    };
    zk_float32 GetMeasure(Measure index) const {
        zk_float32 value;
        std::memcpy(&value, &searchData[index], sizeof(value));
        return value;
    }
    void SetMeasure(Measure index, zk_float32 value) { std::memcpy(&searchData[index], &value, sizeof(value)); }
    // The search's score (the best candidate has the highest) and the word kept with it.
    zk_float32 score = 0.0f;
    zk_int32 scoreWord = 0;
    LockTargetEntry* next = nullptr;
    // A target manager handle (0: none).
    zk_uint32 target = 0;
    zk_uint8 flags = 0;
};

class CharacterLockTargetCtrl {
public:
    static constexpr zk_int32 kLockOnParamCount = 8;

    explicit CharacterLockTargetCtrl(ZKKR::ZKAllocator* allocator);
    CharacterLockTargetCtrl(const CharacterLockTargetCtrl&) = delete;
    CharacterLockTargetCtrl& operator=(const CharacterLockTargetCtrl&) = delete;
    // Releases every entry of the list.
    virtual ~CharacterLockTargetCtrl();

    // Stores the character; true.
    virtual bool SetOwner(CharacterCtrl* owner);
    // Told when the character finalises; nothing to do in any control.
    virtual void Finalize() {}
    // The derived controls' per-frame work; nothing in the base.
    virtual void Update(const GameFrameRecord& frame);
    // While a lock is active: the first entry flagged locked, when its target still resolves
    // (later locked entries are not looked at); else null.
    virtual LockTargetEntry* GetLockedEntry() const;
    // While a lock is active: the first entry whose target resolves to the character; else null.
    virtual LockTargetEntry* FindEntry(const CharacterCtrlBase* character) const;
    // While a lock is active: the resolved target of the first entry flagged locked (null when it
    // is gone); else null.
    virtual TargetCtrl* GetLockedTarget() const;
    // Among the candidate entries not excluded, the resolved target of the one with the greatest
    // score (the first of equals); null when there is none or it is gone. Whether a lock is active
    // does not matter.
    virtual TargetCtrl* GetBestCandidate() const;

    // Locks on to the character: nothing changes when the first entry already names it; otherwise
    // a new entry naming it (its position taken now) replaces the whole list, or nothing happens
    // when no entry can be had. Null unlocks: the list is released and emptied. The value is for
    // the derived controls.
    void LockOn(CharacterCtrlBase* character, zk_int32 value);
    // While a lock is active, every entry whose target resolves takes the target's position.
    void RefreshPositions();
    void AppendEntry(LockTargetEntry* entry);
    // An entry from the free list, else a new one from the allocator (flagged as the allocator's);
    // null when the allocator gives none.
    LockTargetEntry* AcquireEntry();
    // Frees an allocator entry; resets any other and puts it on the free list. Nothing for null.
    // The entry must not be in the list any more.
    void ReleaseEntry(LockTargetEntry* entry);

    // The target a handle names, or null (no game, no target manager, or the target is gone).
    static TargetCtrl* ResolveTarget(zk_uint32 handle);

    CharacterCtrl* GetOwner() const { return m_owner; }
    // The release-request byte: set, the derived control lets its lock go.
    void SetReleaseRequest(zk_uint8 value) { m_releaseRequest = value; }
    zk_uint8 GetReleaseRequest() const { return m_releaseRequest; }
    bool HasTarget() const { return m_hasTarget != 0; }
    // The entries in order (null: none); walk them through next.
    LockTargetEntry* GetFirstEntry() const { return m_head; }
    // The "LockOnParam" row the player's search copies in; until then the defaults.
    const zk_float32 (&GetLockOnParams() const)[kLockOnParamCount] { return m_lockOnParams; }
    void SetLockOnParams(const zk_float32 (&params)[kLockOnParamCount]);

protected:
    // Unlinks and releases every entry of the list.
    void ReleaseAllEntries();

    LockTargetEntry* m_head = nullptr;
    LockTargetEntry* m_tail = nullptr;
    LockTargetEntry* m_freeHead = nullptr;
    zk_float32 m_lockOnParams[kLockOnParamCount] = {30.0f, -1.0f, 15.0f, 70.0f, 30.0f, 30.0f, 30.0f, 5.0f};
    zk_uint8 m_hasTarget = 0;
    zk_uint8 m_releaseRequest = 0;
    CharacterCtrl* m_owner = nullptr;
    ZKKR::ZKAllocator* m_allocator;
};
