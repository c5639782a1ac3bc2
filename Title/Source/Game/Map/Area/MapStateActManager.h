// The map's side of the state-act library: it sends the shared, requested and decided states of
// map objects to the other players of a session and applies theirs, and keeps the object states of
// unloaded areas in a table of 42 block records that goes into the save file. Area snapshots (the
// 24584-byte object blocks of the snapshot data manager) fold into block records here.
//
// Block record (3080 bytes, little-endian): 0 map id (s32, -1 free), 4 entry count (u32, at most
// 192), 8 192 entries of 8 bytes (event id u32, state byte, 3 pad), 1544 192 first item words,
// 2312 192 second item words.
// Area snapshot (24584 bytes): 0 map id, 4 object count (at most 1024), 8 1024 object records of
// 16 bytes, 16392 1024 first item words, 20488 1024 second item words.
// Object record (16 bytes): 0 x, 2 y, 4 z (s16, 1/32 units from the block origin), 6 state, 7 bit 0
// event identity, 8 axis x, 9 axis y (s8, times 127), 10 bit 0 axis z negative and bits 1-7 the
// angle times 126 / pi, 11 the attached map hit's index, 12 bit 0 transform valid, bit 1 map hit
// valid, bits 2-28 event id. The item words are the lot id and save word of the object's item
// drop or treasure box.
//
// An area's objects are captured when it unloads (and when the game saves) and restored when it
// is built again: one record per object of the area's list, in order, a prefab instance standing
// for its part 0.
//
// Main thread only: packets arrive through the online layer's dispatch on the main thread.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Area/MapResetObjectSet.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"
#include "Title/Source/Game/StateAct/StateActEventListener.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

class GameEntity;
class MapEntity;
class MapManager;
class MapStateActManager;
class StateActManager;

// The receiver of the state packets 36 (shared), 37 (request) and 38 (decided). A packet is taken
// only from a current session member (38 only from the host), with exactly 12 bytes and a map
// entity handle (kind 1) that resolves to an object with a state-act component.
class MapStateActPacketReceiver : public NetPacketReceiver {
public:
    ~MapStateActPacketReceiver() override;
    // Registers the three types on the session manager; false (nothing registered) without an
    // online layer or session manager, or when a type is refused.
    bool Register();
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;

private:
    bool m_registered = false;
};

class MapStateActManager : public StateActEventListener {
public:
    static constexpr zk_int32 kBlockCount = 42;
    static constexpr zk_size_t kBlockRecordSize = 3080;
    static constexpr zk_uint32 kBlockEntryCount = 192;
    static constexpr zk_size_t kBlockEntriesAt = 8;
    static constexpr zk_size_t kBlockEntrySize = 8;
    static constexpr zk_size_t kBlockFirstWordsAt = 1544;
    static constexpr zk_size_t kBlockSecondWordsAt = 2312;

    static constexpr zk_size_t kSnapshotSize = 24584;
    static constexpr zk_uint32 kSnapshotObjectCount = 1024;
    static constexpr zk_size_t kSnapshotRecordsAt = 8;
    static constexpr zk_size_t kObjectRecordSize = 16;
    static constexpr zk_size_t kSnapshotFirstWordsAt = 16392;
    static constexpr zk_size_t kSnapshotSecondWordsAt = 20488;

    // Object records: bit 0 of byte 7 the event identity; in the last word bit 0 transform valid,
    // bit 1 map hit valid, bits 2-28 the event id.
    static constexpr zk_uint32 kRecordTransformValid = 1u << 0;
    static constexpr zk_uint32 kRecordMapHitValid = 1u << 1;
    static constexpr zk_uint32 kEventIdMask = 0x7FFFFFFu;
    // Network object records (12 bytes): 0 state, 1-3 rotation, 4-9 offsets (s16), 10 flags (bit 0
    // transform valid), 11 pad.
    static constexpr zk_size_t kNetRecordSize = 12;
    // Object kinds whose saved states are never restored (chameleon objects and kind 35), and the
    // kind that always stores state 10.
    static constexpr zk_uint8 kChameleonKind = 34;
    static constexpr zk_uint8 kUnrestoredKind = 35;
    static constexpr zk_uint8 kFixedStateKind = 6;
    static constexpr zk_uint8 kFixedState = 10;
    // Instance row bytes: the object kind and the identity value.
    static constexpr zk_size_t kInstanceKindAt = 24;
    static constexpr zk_size_t kInstanceIdentityAt = 30;

    static constexpr zk_uint8 kPacketShared = 36;
    static constexpr zk_uint8 kPacketRequest = 37;
    static constexpr zk_uint8 kPacketDecided = 38;
    static constexpr zk_size_t kPacketSize = 12;
    static constexpr zk_int32 kPacketReceiveMode = 2;

    explicit MapStateActManager(MapManager* maps = nullptr);
    ~MapStateActManager() override;
    MapStateActManager(const MapStateActManager&) = delete;
    MapStateActManager& operator=(const MapStateActManager&) = delete;

    // Once: listens to the state-act manager and registers the packet receiver. Without a
    // state-act manager or a session to register with, everything is undone and false answered.
    bool Start();
    void Stop();
    bool IsStarted() const { return m_started; }

    // While a cut-scene runs the state-act graphs are not stepped.
    void SetCutsceneFlag() { m_cutscene = true; }
    void ClearCutsceneFlag() { m_cutscene = false; }
    bool IsCutsceneFlagSet() const { return m_cutscene; }
    bool IsCaptureDisabled() const { return m_captureDisabled; }

    // The area's objects were released on unload: its controllers go.
    void ReleaseBlock(zk_int32 mapId);
    // Frees every record and every block's reset set, leaves an empty snapshot for each tracked
    // area and disables capture until the next restore.
    void Reset();
    // The object of the event id in the block is reset, not restored, whenever the block is built
    // again (until Reset).
    void MarkForReset(zk_int32 mapId, zk_uint32 eventId);
    // The block's reset set as it stands (empty when nothing was marked in it).
    ResetObjectSet GetResetSet(zk_int32 mapId) const { return ResetObjectSet::Create(m_resetSets, mapId); }
    // Folds an area snapshot into the record of the map id (else the first free one; none free:
    // nothing kept). A snapshot whose count exceeds 1024 is refused (false). Identified objects
    // past the record's 192 entries are dropped.
    bool StoreSnapshot(zk_int32 mapId, const zk_uint8* snapshot, zk_size_t size);
    // The area's snapshot (kSnapshotSize bytes): only for an area built past step 11. While
    // capture is disabled it stays empty (true).
    bool CaptureArea(zk_int32 mapId, zk_uint8* out, zk_size_t size);
    // On unload: captures the area into the snapshot data manager; nothing for a guest.
    void StoreArea(zk_int32 mapId);
    // After the area's objects were built: re-enables capture; nothing more for a guest. The
    // objects of the block's reset set get their items reset; the others take their states from
    // the snapshot data manager's snapshot of the area when it holds one record per object, else
    // from the block record's entries by event id.
    void RestoreArea(zk_int32 mapId);
    // Captures the tracked areas (unless a guest), then writes 42 and the 42 block records.
    bool Save(ZKIO::ZKOutputStream& out);
    // Reads the count and that many block records from the first on. Refused (false, the table
    // untouched) when the stream is short, the count exceeds 42, or a record's entry count
    // exceeds 192.
    bool Load(ZKIO::ZKInputStream& in);

    // The network records (kNetRecordSize bytes each) of the area's objects from the first on, at
    // most count of them and as many as size holds; only for an area built past step 11. Answers
    // how many were written (capture stops at an object without its state-act, reaction or
    // physics component).
    zk_int32 CaptureAreaForNet(zk_int32 mapId, zk_uint8* out, zk_size_t size, zk_int32 first, zk_int32 count);
    // Applies count network records to the area's objects from the first on. Refused (false,
    // nothing applied) for an area not built past step 11, a negative first or count, a count above
    // 1024 or more records than size holds.
    bool ApplyAreaFromNet(zk_int32 mapId, const zk_uint8* records, zk_size_t size, zk_int32 first,
                          zk_int32 count);

    // One object into its 16-byte object record and item words (both 0 without an item pack),
    // against the block origin; false (a capture that fails) without its state-act, reaction or
    // physics component. A prefab owner stands for its part 0.
    static bool CaptureObject(MapEntity* object, const Vector4& origin, zk_uint8* record,
                              zk_uint32* firstWord, zk_uint32* secondWord);
    // One object from its object record and item words; the area slot names the map hit.
    static void RestoreObject(MapEntity* object, zk_int32 areaSlot, const Vector4& origin,
                              const zk_uint8* record, zk_uint32 firstWord, zk_uint32 secondWord);
    // A prefab owner answers for its part 0: the part record has an event id and the instance
    // row's byte 30 (signed) is positive.
    static bool HasEventIdentity(GameEntity* entity);
    // Walks the state-act manager's change list of this frame and calls back with every state of
    // the entity's object that differs from the one before (starting from lastState); answers the
    // last state.
    typedef void (*StateCallback)(void* context, zk_uint8 state);
    static zk_uint8 ReplayChanges(GameEntity* entity, zk_uint8 lastState, StateCallback callback,
                                  void* context);

    const zk_uint8* GetBlockRecord(zk_int32 index) const {
        return index >= 0 && index < kBlockCount ? m_blocks[index] : nullptr;
    }
    // The record of the map id, or null.
    const zk_uint8* FindBlockRecord(zk_int32 mapId) const;

    // The local player is a guest in another player's world.
    bool IsGuest() const;

    void OnStateDecided(const StateActDecisionRecord& record) override;
    void OnStateRequested(const StateActDecisionRecord& record) override;
    void OnStateShared(const StateActSharedRecord& record) override;

private:
    void FreeAll();

    MapManager* m_maps;
    bool m_started = false;
    bool m_cutscene = false;
    bool m_captureDisabled = false;
    StateActManager* m_listening = nullptr;
    MapStateActPacketReceiver* m_receiver = nullptr;
    zk_uint8 m_blocks[kBlockCount][kBlockRecordSize];
    std::vector<ResetObjectSet> m_resetSets;
};

// The transform codec of object records. Offsets are s16 in 1/32 units from the block's origin.
void EncodeStateActOffset(const Vector4& position, const Vector4& origin, zk_int16 (&out)[3]);
Vector4 DecodeStateActOffset(const zk_int16 (&offsets)[3], const Vector4& origin);
// A unit quaternion (x, y, z, w) as three bytes: axis x and y times 127 (s8), bit 0 the sign of
// axis z and bits 1-7 the angle times 126 / pi. An angle above pi is stored as 2 pi - angle with
// the axis negated.
void EncodeStateActRotation(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w, zk_uint8 (&out)[3]);
// The axis (unit, z not below 0 before its sign) and the angle (0..pi) of three stored bytes.
void DecodeStateActRotation(const zk_uint8 (&bytes)[3], Vector4* axis, zk_float32* angle);
