// The NPC phantoms of a world: up to three characters that enemy generators spawn and that take
// part like summoned or invading phantoms, each under a multiplay type. Every participant runs the
// same timeline for each (arriving 5 s, present for the type's stay, leaving, released) and holds a
// summon slot of its type through the slot area manager's local reservation while it is there.
// The world's owner (host) decides: packet 82 tells the guests which phantoms were generated and
// which were ended, packet 83 which died or were dropped by their generator; a joining guest is
// handed a 56-byte snapshot. Packets from anyone but the host are ignored, counts are checked
// against the body and values past the three a list holds are dropped.
//
// Contract: main thread only; the packet receivers store into lists that the next Update reads.
// Every operation is O(1) (three entries, lists of three).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetEventListener.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"
#include "Title/Source/Network/Util/NvdFixedVector.h"

class CharacterCtrl;
class INetNpcPhantomGame;
class NetBasicManager;
class NetSummonSlotAreaManager;

// What a reader of outside bytes answers.
enum class NetNpcPhantomReadResult : zk_int32 {
    kOk = 0,
    // The body ends before what its counts announce.
    kTruncated,
    // A count is zero where one is required, or the count bytes disagree with the header.
    kBadCount,
    // The snapshot holds more than three records.
    kTooManyRecords,
};

// One phantom. Free when its type has 0 in column 1 of the multiplay type table.
struct NetNpcPhantomEntry {
    enum Phase : zk_int32 { kPhaseNone = 0, kPhaseArriving = 1, kPhasePresent = 2, kPhaseLeaving = 3 };
    enum Status : zk_int32 { kStatusNoCharacter = 0, kStatusDropped = 1, kStatusAlive = 2, kStatusDead = 3 };
    enum LeaveKind : zk_int32 { kLeaveNone = 0, kLeaveDied = 1, kLeaveDropped = 2 };
    enum AnnounceStep : zk_int32 { kAnnounceIdle = 0, kAnnounceDue = 1, kActivateDue = 2, kAnnounceDone = 3 };

    // (serial << 16) | slot index; -1 when free.
    zk_int32 id = -1;
    // The enemy-generator entry's handle word; 0 when free.
    zk_uint32 handle = 0;
    zk_uint8 type = 0;
    // The local summon slot reservation; 0 and -1 when none.
    zk_uint32 slotKey = 0;
    zk_int32 slotId = -1;
    zk_int32 phase = kPhaseNone;
    zk_int32 nextPhase = kPhaseNone;
    // Seconds left in the phase; -1: no limit.
    zk_float32 phaseTimer = -1.0f;
    // Countdown to a forced departure; 0: none.
    zk_float32 leaveTimer = 0.0f;
    zk_float32 durations[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    zk_int32 endReason = 0;
    zk_int32 leaveKind = kLeaveNone;
    zk_int32 status = kStatusNoCharacter;
    zk_int32 announceStep = kAnnounceIdle;
    // Restored from a snapshot: no activation message.
    bool fromNetwork = false;

    bool IsOccupied() const;
    // The entry as a free one.
    void Clear() { *this = NetNpcPhantomEntry(); }
};

// Why a phantom leaves.
namespace NetNpcPhantomEndReason {
inline constexpr zk_int32 kTimeUp = 1;
inline constexpr zk_int32 kLocalPlayerDied = 2;
inline constexpr zk_int32 kWhiteDoorKind2 = 3;
inline constexpr zk_int32 kWhiteDoorKind5 = 4;
inline constexpr zk_int32 kMapChange = 5;
inline constexpr zk_int32 kEndedByHost = 6;
inline constexpr zk_int32 kCharacterDied = 7;
inline constexpr zk_int32 kDroppedByGenerator = 8;
}  // namespace NetNpcPhantomEndReason

// The snapshot a joining guest is handed: the phantoms present and the id serial. 56 bytes on
// the wire: count (4), three records of handle, phase, remaining time, id (4 each), serial (2),
// padding (2).
struct NetNpcPhantomSnapshot {
    static constexpr zk_uint32 kSize = 56;
    static constexpr zk_uint32 kRecordCount = 3;
    struct Record {
        zk_uint32 handle = 0;
        zk_int32 phase = 0;
        // Remaining seconds of the phase; -1 for phase 3.
        zk_float32 time = -1.0f;
        zk_int32 id = -1;
    };
    zk_uint32 count = 0;
    Record records[kRecordCount];
    zk_uint16 serial = 0;

    void Write(zk_uint8 (&out)[kSize]) const;
    // Reads the bytes into out. Records whose slot (id & 0xFFFF) is not below 3, whose phase is
    // not 1 to 3 or whose time is not finite are dropped (the rest close up). Short input or a
    // count above 3 answers an error and leaves out empty.
    static NetNpcPhantomReadResult Read(const zk_uint8* bytes, zk_uint32 length, NetNpcPhantomSnapshot& out);
};

// Packet 82: the handles of newly generated phantoms and the ids of phantoms to end.
class NetNpcPhantomGenerateSync : public NetPacketReceiver {
public:
    typedef NvdFixedVector<zk_uint32, 3> List;
    // Header (4) + two lists of a count byte and three words.
    static constexpr zk_uint32 kMaxBodySize = 4 + 2 * (1 + 4 * 3);

    // Replaces the lists with the packet's when it comes from the session host and reads whole.
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                         const ZKJT::JTPlayerDataHandle& sender) override;

    // Values past three per list are read over and dropped.
    static NetNpcPhantomReadResult Parse(const zk_uint8* body, zk_uint32 length, List& generated, List& ended);
    // The body of the two lists; answers its length.
    static zk_uint32 Build(const List& generated, const List& ended, zk_uint8 (&out)[kMaxBodySize]);

    List generated;
    List ended;
};

// Packet 83: (handle, leave kind) pairs of phantoms whose character died or whose generator
// dropped them.
class NetNpcPhantomDeadSync : public NetPacketReceiver {
public:
    struct Pair {
        zk_uint32 handle = 0;
        zk_uint32 leaveKind = 0;
    };
    typedef NvdFixedVector<Pair, 3> List;
    static constexpr zk_uint32 kMaxBodySize = 1 + 8 * 3;

    // Merges the pairs into the pending list when the packet comes from the session host.
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                         const ZKJT::JTPlayerDataHandle& sender) override;

    // Reads 1 to n pairs; pairs past three are read over and dropped.
    static NetNpcPhantomReadResult Parse(const zk_uint8* body, zk_uint32 length, List& pairs);
    static zk_uint32 Build(const List& pairs, zk_uint8 (&out)[kMaxBodySize]);

    // A pair for a handle already listed replaces its leave kind; a new handle is added while the
    // list has room, else dropped.
    static void Merge(List& list, const Pair& pair);
    // Removes and answers the pair of the handle; false when none.
    bool TakePending(zk_uint32 handle, Pair* out);

    List pending;
    List outgoing;
};

// What happens at each point of a phantom's timeline, on the host or on a guest.
class NetNpcPhantomDirection {
public:
    virtual ~NetNpcPhantomDirection() = default;
    virtual void OnArrive(zk_uint8 type, zk_uint32 handle) = 0;
    virtual void OnActivate(zk_uint8 type, zk_uint32 handle) = 0;
    virtual void OnLeave(zk_uint8 type, zk_uint32 handle, zk_int32 endReason) = 0;
    virtual void OnAnnounce(zk_uint8 type, zk_uint32 handle) = 0;

    // The departure message of the type (0: none).
    static zk_int32 DepartureMessage(zk_uint8 type);

protected:
    // What a leave reports or shows, the same on both sides.
    static void Leave(INetNpcPhantomGame& game, zk_uint8 type, zk_uint32 handle, zk_int32 endReason);
};

class NetNpcPhantomDirection_HOST final : public NetNpcPhantomDirection {
public:
    void OnArrive(zk_uint8 type, zk_uint32 handle) override;
    void OnActivate(zk_uint8 type, zk_uint32 handle) override;
    void OnLeave(zk_uint8 type, zk_uint32 handle, zk_int32 endReason) override;
    void OnAnnounce(zk_uint8 type, zk_uint32 handle) override;
};

class NetNpcPhantomDirection_GUSET final : public NetNpcPhantomDirection {
public:
    void OnArrive(zk_uint8 type, zk_uint32 handle) override;
    void OnActivate(zk_uint8 type, zk_uint32 handle) override;
    void OnLeave(zk_uint8 type, zk_uint32 handle, zk_int32 endReason) override;
    void OnAnnounce(zk_uint8 type, zk_uint32 handle) override;
};

class NetNpcPhantomManager : public NetEventListener {
public:
    static constexpr zk_int32 kEntryCount = 3;
    static constexpr zk_uint16 kSerialLast = 0x7FFF;
    static constexpr zk_float32 kArriveTime = 5.0f;
    // The network leave time without parameters.
    static constexpr zk_float32 kDefaultLeaveTime = 5.0f;
    static constexpr zk_float32 kDeathLeaveDelay = 3.0f;
    static constexpr zk_float32 kDropLeaveDelay = 0.01f;
    static constexpr zk_float32 kVanishTime = 0.5f;

    // The slot area manager and the basic manager are not owned (null: no slot is ever reserved;
    // the host direction always). Registers the receivers of packets 82 and 83 with the session
    // manager when there is one.
    NetNpcPhantomManager(NetSummonSlotAreaManager* slots, const NetBasicManager* basic);
    ~NetNpcPhantomManager() override;
    NetNpcPhantomManager(const NetNpcPhantomManager&) = delete;
    NetNpcPhantomManager& operator=(const NetNpcPhantomManager&) = delete;

    // Host side: lists a freshly spawned phantom's generator handle for the next Update. False
    // while the game's multiplay flag is set, when the slot area manager refuses the type, the
    // generator entry is inactive or the list already holds three.
    bool RequestGenerate(zk_uint32 handle);
    // Lists an id to end at the next Update (ignored with a full list or the multiplay flag set).
    void RequestEnd(zk_int32 id);
    void Update(zk_float32 frameSeconds);
    // Releases every slot and clears every entry without telling the generator system; the serial,
    // the pending snapshot and the listed handles, ids and pairs too.
    void ClearAll();

    NetNpcPhantomSnapshot BuildSnapshot() const;
    // Kept until the next Update restores its records; its serial is taken at once.
    void ApplySnapshot(const NetNpcPhantomSnapshot& snapshot);

    zk_int32 CountHostile() const;
    zk_int32 CountCooperators() const;
    bool HasPhantomOfHandle(zk_uint32 handle) const;
    bool AnyPhantom() const;
    // Present phantoms of categories 2 and 3 lose the seconds of their stay (not below 0).
    void ShortenStay(zk_float32 seconds);
    CharacterCtrl* FindCharacterOfType(zk_uint8 type) const;
    // Each answers how many it wrote.
    zk_int32 ListHostileHandles(zk_uint32 (&out)[kEntryCount]) const;
    zk_int32 ListAliveTypes(zk_uint8 (&out)[4]) const;
    zk_int32 ListTypes(zk_uint8 (&out)[4]) const;

    const NetNpcPhantomEntry& GetEntry(zk_int32 index) const { return m_entries[index]; }
    zk_uint16 GetSerial() const { return m_serial; }
    const NetNpcPhantomGenerateSync& GetGenerateSync() const { return m_generateSync; }
    const NetNpcPhantomDeadSync& GetDeadSync() const { return m_deadSync; }

    // Multiplayer events end every present phantom.
    void OnLocalPlayerDied() override;
    void OnWhiteDoorKind5() override;
    void OnWhiteDoorKind2() override;
    void OnMapChange(zk_int32 warpKind) override;

private:
    bool StartEntry(zk_uint32 handle, zk_int32 slot, zk_int32 id, bool takeSerial);
    void RestoreSnapshot();
    void CheckStatus(NetNpcPhantomEntry& entry, INetNpcPhantomGame& game, bool multiplayFlag);
    void StepEntry(NetNpcPhantomEntry& entry, NetNpcPhantomDirection& direction, zk_float32 dt);
    void ReleaseEntry(NetNpcPhantomEntry& entry, bool tellGenerators);
    void EndPresent(zk_int32 reason, bool spareFlagged);
    void SendLists();

    NetSummonSlotAreaManager* m_slots;
    const NetBasicManager* m_basic;
    NetNpcPhantomEntry m_entries[kEntryCount];
    zk_uint16 m_serial = 0;
    NetNpcPhantomGenerateSync m_generateSync;
    NetNpcPhantomDeadSync m_deadSync;
    NetNpcPhantomSnapshot m_pendingSnapshot;
    NetNpcPhantomDirection_HOST m_hostDirection;
    NetNpcPhantomDirection_GUSET m_guestDirection;
    bool m_registered = false;
    bool m_registeredGenerate = false;
    bool m_registeredDead = false;
};
