// The running grabs: each pairs a grabbing and a grabbed character (a throw or a critical
// attack). Starts grabs, waits until both sides are ready, applies the grab's damage events,
// cancels grabs whose characters vanish or that do not start within kStartTimeout seconds, and
// takes grabs started on another peer. A character takes part in one grab at most, on either side.
//
// Held by the character manager and stepped once per frame after the characters. Look-ups by id
// and Update are O(pairs) (at most a few). Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"

class CharacterCtrl;
struct ChrThrowMessage;
namespace ZKKR {
class ZKAllocator;
}

struct ChrGrabPair {
    ChrHandle grabber;
    ChrHandle grabbed;
    zk_int32 grabParamId = 0;
    // Seconds left to become active.
    zk_float32 timeout = 10.0f;
    // 1 waiting for the remote side, 2 ready to start, 3 active.
    zk_uint8 state = 2;
    // Set for the grab action controls (the grabber's side is done); not read here.
    zk_uint8 controllerFlag = 0;
    zk_uint8 finished = 0;
    // From another peer: the start does not wait for the grabbed side and is not sent back.
    zk_uint8 remote = 0;
    // The hits still needed to break the grab (GrabParam +72).
    zk_int32 holdCount = 0;
    // Whose hit brought holdCount to 0.
    ChrHandle lastHandle;
    zk_int32 grabId = 0;
};

class ChrGrabSync {
public:
    static constexpr zk_uint32 kReserve = 32;
    static constexpr zk_float32 kStartTimeout = 10.0f;
    static constexpr zk_int32 kRowHoldCount = 72;
    // The grabbed side's hold counters that refuse a grab.
    static constexpr zk_int32 kGrabBlockCounterA = 74;
    static constexpr zk_int32 kGrabBlockCounterB = 75;
    // The grabbed character's dummy polygon that the grab's hit lands on.
    static constexpr zk_int32 kHitDummyPoly = 249;
    static constexpr zk_int32 kStaminaKind = 4;
    // Remove kinds: 0 and 1 cancel both sides, 2 ends them.
    static constexpr zk_int32 kRemoveCancel = 0;
    static constexpr zk_int32 kRemoveTimeout = 1;
    static constexpr zk_int32 kRemoveEnd = 2;

    ChrGrabSync() = default;
    ChrGrabSync(const ChrGrabSync&) = delete;
    ChrGrabSync& operator=(const ChrGrabSync&) = delete;

    // The id counter restarts at 0; the pairs are cleared.
    void Init(ZKKR::ZKAllocator* allocator);
    void Reset();
    void Release();

    // False when either character is missing or already in a grab, when both are one character,
    // when the grabbed side's counter 74 or 75 is raised or when the GrabParam row does not exist.
    // Otherwise the pair takes the next id and both grab controls hear of it.
    bool Register(CharacterCtrl* grabber, CharacterCtrl* grabbed, zk_int32 grabParamId, bool remote);
    // Register (local); the new grab id, or 0.
    zk_int32 StartLocalGrab(CharacterCtrl* grabber, CharacterCtrl* grabbed, zk_int32 grabParamId);
    // A grab started on another peer: both sides' placements must be finite. Registered as remote,
    // then each side's grab control takes its record. False when nothing was registered.
    bool ApplyRecord(CharacterCtrl* grabber, CharacterCtrl* grabbed, const ChrThrowMessage& grabberSide,
                     const ChrThrowMessage& grabbedSide);

    bool Contains(zk_int32 grabId) const;
    // False (out untouched) when no pair holds the id.
    bool CopyPair(zk_int32 grabId, ChrGrabPair* out) const;
    // holdCount goes down by one while positive; at 0 the source is kept in lastHandle.
    void CountDown(zk_int32 grabId, const ChrHandle& source);
    void MarkControllerFlag(zk_int32 grabId);
    void MarkFinished(zk_int32 grabId);
    // Null when no pair holds the id.
    ChrGrabPair* Find(zk_int32 grabId);

    // Cancels (kinds 0, 1) or ends (2) both sides, then erases the pair at the index.
    void Remove(zk_uint32 index, zk_int32 kind);
    // Cancels every pair and empties the list.
    void ClearAll();
    void Update(zk_float32 dt);
    // The grab's damage events of the grabber's status flags 38 and 39, with the values the
    // animation wrote beside them: the attack slot (flag 38) and the damage id (flag 39).
    void ApplyGrabDamage(const ChrGrabPair& pair);

    // The pair registered for the character on either side, or null.
    const ChrGrabPair* FindByCharacter(const CharacterCtrl* character) const;
    zk_int32 GetCount() const { return static_cast<zk_int32>(m_pairs.size()); }
    const std::vector<ChrGrabPair>& GetPairs() const { return m_pairs; }
    zk_int32 GetIdCounter() const { return m_idCounter; }

private:
    friend struct ChrGrabSyncTestAccess;
    zk_int32 NextId();
    const ChrGrabPair* FindPair(zk_int32 grabId) const;

    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_int32 m_idCounter = 0;
    std::vector<ChrGrabPair> m_pairs;
};

// The character manager's grab registry; null without a game or character manager.
ChrGrabSync* GetChrGrabSync();

// For the throw-pair TimeAct track: the partner of the character's grab and the GrabParam row's
// int32 at +0x4C. False when the character is in no grab or the row is gone.
bool ChrFindThrowPairGrabValue(CharacterCtrl* character, CharacterCtrl** second, zk_int32* grabValue);
