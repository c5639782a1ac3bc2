// The table of the players who share the local world: the local player's own entry and three
// remote entries. It gives each participant a 16-bit network id (packets name players by it),
// turns a joining member's player record into a remote character and gives the character back
// when the member leaves, counts the hostile and cooperating participants, answers which character
// belongs to an id, a handle or a name, and drives the player synchronisation mailbox it embeds.
//
// The session layer does not know characters: everything the table needs of the game world (the
// local player, creating and releasing remote characters, their state, the game data) comes
// through INetPlayerTableGame, which the game's online layer installs. Characters are opaque
// pointers here. Without an installed game the table has no local player and creates nothing.
//
// Network ids: 0x7F00 is none (and the world owner's own id); 0x7FFF is what the name look-up
// answers for an unknown name. A remote entry's id is generation × 256 + entry index + 1; the
// 8-bit generation runs 1 … 127 and wraps to 0, and advances on every reservation.
// Main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetPlayerManagerSync.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrl;
class NetPlayerWatcher;
class NetBasicManager;

// A multiplay timer: a flag (the no-hit limit reached, which speeds the timer up) and the
// remaining seconds (below 0: not running).
struct NetPlayerTimer {
    zk_int32 flag = 0;
    zk_float32 remaining = -1.0f;
};

// The description of one player that a join flow sends to the other members: 736 bytes, up to 64
// entries of 12 bytes and their count. The layout is the wire's and must not change.
struct NetPlayerRecord {
    static constexpr zk_uint32 kMaxEntries = 64;
    static constexpr zk_uint32 kEntrySize = 12;
    static constexpr zk_uint32 kNameUnits = 32;

    // Rotation quaternion in bytes 0-15, position in bytes 48-63; the rest is the character's.
    zk_uint8 transform[64];
    // Its first 32-bit word is the multiplay type.
    zk_uint8 partner[28];
    zk_uint8 gameParams[304];
    // Zero when the character has none; byte 146 non-zero marks an option of the new character.
    zk_uint8 appearance[162];
    zk_int16 networkId;
    zk_uint8 weaponStyle;
    zk_uint8 secondStyle;
    zk_uint8 equipSlots[10];
    zk_int16 equipValues[10];
    zk_uint8 levels[11];
    // 16 hexadecimal digits and a terminating zero.
    char onlineId[17];
    NetPlayerTimer timer;
    zk_int32 serverValue;
    // The 64-bit value of the character's attached object, as two little-endian words (the
    // record stays 4-byte aligned so that its size is the wire's).
    zk_uint32 attachedValue64[2];
    zk_uint32 attachedValue32;
    zk_uint8 group[16];
    // Bit 0: the voice-chat option.
    zk_uint32 flags;
    zk_int32 hitPoints;
    zk_wchar name[kNameUnits];
    // Unused; sent as it stands.
    zk_uint8 reserved[4];
    zk_uint8 entries[kMaxEntries][kEntrySize];
    zk_uint32 entryCount;

    // The multiplay type (the partner record's first word).
    zk_int32 GetType() const;
    void SetType(zk_int32 type);
    // The entry count limited to 64 (a received record may claim more).
    zk_uint32 GetEntryCount() const { return entryCount < kMaxEntries ? entryCount : kMaxEntries; }
};
static_assert(sizeof(NetPlayerRecord) == 1508, "the player record is a wire layout");
static_assert(offsetof(NetPlayerRecord, networkId) == 558 && offsetof(NetPlayerRecord, onlineId) == 603 &&
                  offsetof(NetPlayerRecord, timer) == 620 && offsetof(NetPlayerRecord, serverValue) == 628 &&
                  offsetof(NetPlayerRecord, attachedValue64) == 632 && offsetof(NetPlayerRecord, group) == 644 &&
                  offsetof(NetPlayerRecord, flags) == 660 && offsetof(NetPlayerRecord, hitPoints) == 664 &&
                  offsetof(NetPlayerRecord, name) == 668 && offsetof(NetPlayerRecord, entries) == 736 &&
                  offsetof(NetPlayerRecord, entryCount) == 1504,
              "the player record is a wire layout");

// What a participant's status query answers.
struct NetPlayerStatus {
    CharacterCtrl* character = nullptr;
    char onlineId[17] = {};
    zk_uint8 type = 0;
    zk_int32 role = 0;
    zk_int32 serverValue = 0;
    zk_float32 remaining = 0.0f;
    zk_int32 networkId = 0;
    zk_int32 partnerWord = 0;
    zk_uint8 leaving = 0;
    zk_uint8 present = 0;
    zk_float32 totalSeconds = 0.0f;
    zk_wchar name[NetPlayerRecord::kNameUnits] = {};
};

// The request the table hands the game to create a remote character from a record.
struct NetRemotePlayerRequest {
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The record's quaternion scaled to unit length (a zero one stays zero).
    zk_float32 rotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // 1 for multiplay types 0 to 5, else 2.
    zk_int32 kind = 2;
    zk_uint8 type = 0;
    bool appearanceOption = false;
    bool type14 = false;
    zk_float32 scale = 1.0f;
    zk_uint64 attachedValue64 = 0;
    zk_uint32 attachedValue32 = 0;
    zk_uint8 group[16] = {};
};

// What the table needs of the game world. Every operation answers as a world without characters
// by default.
class INetPlayerTableGame {
public:
    virtual ~INetPlayerTableGame() = default;
    virtual CharacterCtrl* GetLocalPlayer() { return nullptr; }
    // The local player's name (empty by default).
    virtual void GetLocalName(zk_wchar (&name)[NetPlayerRecord::kNameUnits]) { name[0] = 0; }
    // How many network players the character manager holds (0 to 4).
    virtual zk_int32 CountNetworkPlayers() { return 0; }
    // Creates the character, applies the record to it (game parameters, styles, equipment, levels,
    // group, appearance, hit points clamped into the character's range) and takes a reference the
    // table holds; null when it cannot be made.
    virtual CharacterCtrl* CreateRemoteCharacter(const NetRemotePlayerRequest& request, const NetPlayerRecord& record) {
        (void)request;
        (void)record;
        return nullptr;
    }
    // After the entry took the character: the event system's tracking, the record's entries as
    // special effects, and the effects of the character's multiplay state.
    virtual void OnRemoteCharacterAdded(CharacterCtrl* character, const NetPlayerRecord& record) {
        (void)character;
        (void)record;
    }
    // Drops the table's reference (the last destroys the character) and has the character manager
    // forget it.
    virtual void ReleaseRemoteCharacter(CharacterCtrl* character) { (void)character; }
    // Fills the record's character parts (transform, game parameters, appearance, styles,
    // equipment, levels, the attached object's values, group, hit points, entries) from the
    // character.
    virtual void FillRecordFromCharacter(CharacterCtrl* character, NetPlayerRecord& record) {
        (void)character;
        (void)record;
    }
    // Bit 1 of the character's status byte (set while it arrives).
    virtual bool IsArriving(CharacterCtrl* character) { (void)character; return false; }
    // The character's network motion record is ready.
    virtual bool IsMotionReady(CharacterCtrl* character) { (void)character; return false; }
    // Fades the character out over the seconds unless it is fading already.
    virtual void FadeOut(CharacterCtrl* character, zk_float32 seconds) { (void)character; (void)seconds; }
    virtual bool IsFadeDone(CharacterCtrl* character) { (void)character; return true; }
    // The character's controller reports a connection.
    virtual bool IsControllerConnected(CharacterCtrl* character) { (void)character; return false; }
    // The character's alive query with hit points above zero.
    virtual bool IsAlive(CharacterCtrl* character) { (void)character; return false; }
    // Its class chain holds the player controller class.
    virtual bool IsPlayerClass(const CharacterCtrl* character) { (void)character; return false; }
    // The type-14 participant's spawn record takes the place (position and yaw); false when the
    // character has no spawn record.
    virtual bool SetSpawnPlace(CharacterCtrl* character, const zk_float32 (&place)[4]) {
        (void)character;
        (void)place;
        return false;
    }
    // The local player controller's flag 15.
    virtual void SetControllerFlag15(bool on) { (void)on; }
    // The game data's voice-chat option.
    virtual bool GetVoiceChatOption() { return false; }
    // The player game data's list update.
    virtual void UpdatePlayerDataList(bool argument) { (void)argument; }
    virtual bool IsCutScenePlaying() { return false; }
    // The sign system's check 12.
    virtual bool IsSignCheck12() { return false; }
    // The summon manager's active multiplay type of the local player (0 by default).
    virtual zk_int32 GetActiveType() { return 0; }
    // The per-type participant test and the friendly-pair test of the multiplay types.
    virtual bool IsTypeAccepted(zk_int32 type) { (void)type; return false; }
    virtual bool IsFriendlyPair(zk_int32 type, zk_int32 other) { (void)type; (void)other; return false; }
    // The type's duration in seconds; -1 when it has none.
    virtual zk_float32 GetTypeDuration(zk_int32 type) { (void)type; return -1.0f; }
};
// Not owned; null: the defaults above.
void NetSetPlayerTableGame(INetPlayerTableGame* game);
INetPlayerTableGame& NetGetPlayerTableGame();

// One remote participant.
struct NetPlayerEntry {
    enum State : zk_int32 { kFree = 0, kReserved = 1, kActive = 2, kLeaving = 3 };

    ZKJT::JTPlayerDataHandle handle;
    // Counted: the table holds a reference.
    CharacterCtrl* character = nullptr;
    zk_int32 state = kFree;
    zk_uint8 partner[28] = {};
    zk_uint8 loaded = 0;
    zk_int16 networkId = 0x7F00;
    NetPlayerTimer timer;
    zk_float32 runningTotal = 0.0f;
    zk_float32 leaveTimer = 0.0f;
    zk_int32 serverValue = 0;
    zk_int32 arrivalState = 0;
    zk_float32 arrivalTimer = 0.0f;
    zk_uint32 flags = 0;
    zk_wchar name[NetPlayerRecord::kNameUnits] = {};

    zk_int32 GetType() const;
    bool IsActive() const { return state == kActive && handle.IsValid(); }
};

class NetPlayerManager {
public:
    static constexpr zk_int32 kRemoteCount = 3;
    static constexpr zk_int32 kPendingCount = 3;
    static constexpr zk_int16 kNoId = 0x7F00;
    static constexpr zk_int16 kUnknownName = 0x7FFF;
    // The world owner's id.
    static constexpr zk_int16 kHostNetworkId = 0x7F00;
    static constexpr zk_float32 kArrivalLimit = 10.0f;
    static constexpr zk_float32 kLeaveSeconds = 0.5f;

    struct OwnEntry {
        zk_int16 networkId = 0x7F00;
        NetPlayerTimer timer;
        zk_float32 runningTotal = 0.0f;
        NetPlayerTimer startTimer;
        zk_float32 startTotal = 0.0f;
        zk_float32 noHitTime = 0.0f;
        zk_int32 arrivalState = 0;
        zk_float32 arrivalTimer = 0.0f;
        zk_uint32 flags = 0;
        zk_float32 countdown = 0.0f;
    };
    struct PendingRecord {
        ZKJT::JTPlayerDataHandle handle;
        NetPlayerRecord record;
        zk_uint8 ready = 0;
    };

    // The heap is kept for what the table allocates (nothing today).
    explicit NetPlayerManager(ZKKR::ZKAllocator* allocator = nullptr);
    ~NetPlayerManager();
    NetPlayerManager(const NetPlayerManager&) = delete;
    NetPlayerManager& operator=(const NetPlayerManager&) = delete;

    // The basic manager whose game-server login and flow phases allow the synchronisation (not
    // owned; null: never allowed).
    void SetBasicManager(const NetBasicManager* basic) { m_basic = basic; }
    // Keeps the watcher and registers the mailbox's packet types. True.
    bool AttachWatcher(NetPlayerWatcher* watcher);
    void Update(zk_float32 frameSeconds);
    // Removes every remote entry that has a state, empties the pending records and recounts.
    void LeaveWorld();

    // ---- Registration
    // The new id, or 0x7F00 when all three entries are in use.
    zk_int16 ReserveEntry(const ZKJT::JTPlayerDataHandle& handle);
    // False when all three pending records are taken.
    bool AddPendingRecord(const ZKJT::JTPlayerDataHandle& handle, const NetPlayerRecord& record, bool ready);
    // Sets the readiness of the pending record whose online id text matches.
    void MarkRecordReady(const char* onlineId);
    void SetOwnEntry(zk_int16 id, zk_float32 seconds);
    void ResetOwnEntry() { SetOwnEntry(kNoId, -1.0f); }
    void RemoveEntry(const ZKJT::JTPlayerDataHandle& handle);

    // ---- Look-ups: null, false or 0x7F00 when nothing matches; indexes outside 0-2 match nothing.
    CharacterCtrl* GetRemoteCharacter(zk_int32 index) const;
    zk_int16 GetRemoteId(zk_int32 index) const;
    const NetPlayerEntry* GetEntry(zk_int32 index) const;
    const NetPlayerEntry* FindEntryByCharacter(const CharacterCtrl* character) const;
    const NetPlayerEntry* FindEntryByHandle(const ZKJT::JTPlayerDataHandle& handle) const;
    const NetPlayerEntry* FindActiveEntryByCharacter(const CharacterCtrl* character) const;
    const NetPlayerEntry* FindActiveEntryByType(zk_int32 type) const;
    const NetPlayerEntry* FindActiveEntryById(zk_int32 id) const;
    const NetPlayerEntry* FindActiveEntryByHandle(const ZKJT::JTPlayerDataHandle& handle) const;
    const NetPlayerEntry* FindActiveEntryByName(const zk_wchar* name) const;
    // 0x7FFF for an unknown name.
    zk_int16 GetIdByName(const zk_wchar* name) const;
    // The own id for the local player, else the remote entry's id.
    zk_int16 GetIdOfCharacter(const CharacterCtrl* character) const;
    // The low byte of that id (entry index + 1); 0 when unknown.
    zk_uint8 GetIdByteOfCharacter(const CharacterCtrl* character) const;
    zk_int16 GetIdOfHandle(const ZKJT::JTPlayerDataHandle& handle) const;
    CharacterCtrl* GetCharacterOfHandle(const ZKJT::JTPlayerDataHandle& handle) const;
    // The local player for the own id, else the active remote entry's character of that id.
    CharacterCtrl* FindCharacterById(zk_int32 id) const;
    bool IsPlayerCharacter(const CharacterCtrl* character) const;
    bool IsTypePresent(zk_int32 type) const;
    // Some reserved entry holds one of the handles.
    bool AnyReservedMember(const std::vector<ZKJT::JTPlayerDataHandle>& handles) const;
    zk_int32 GetRemoteCount() const { return m_remoteCount; }
    zk_int16 GetHostileCount() const { return m_hostileCount; }
    zk_int16 GetCooperatorCount() const { return m_cooperatorCount; }
    zk_int32 CountAcceptedParticipants() const;
    // The character of an entry in state 2 or 3 whose online id text equals the name.
    CharacterCtrl* FindCharacterByName(const zk_wchar* name) const;
    // Whether a remote entry holds a valid handle (the basic manager's connection query).
    bool AnyRemoteHandle() const;
    // What the game's packet and damage code asks of the table: the participant's character is the
    // member's (the local player for the own handle); it is a participant's other than the
    // member's; the id of a participant's character (false for any other character); it is the
    // character of an active remote entry.
    bool IsCharacterOfMember(const CharacterCtrl* character, const ZKJT::JTPlayerDataHandle& member) const;
    bool IsCharacterOfOtherMember(const CharacterCtrl* character, const ZKJT::JTPlayerDataHandle& member) const;
    bool FindIdOfPlayer(const CharacterCtrl* character, zk_uint16* id) const;
    bool IsActiveMemberCharacter(const CharacterCtrl* character) const;

    // ---- Records and status
    bool GetPlayerRecord(const ZKJT::JTPlayerDataHandle& handle, const zk_uint8 (&partner)[28],
                         NetPlayerRecord& out) const;
    bool GetPlayerStatusById(zk_int32 id, NetPlayerStatus& out) const;
    bool GetPlayerStatusByCharacter(const CharacterCtrl* character, NetPlayerStatus& out) const;
    bool GetPlayerStatusByIndex(zk_int32 index, NetPlayerStatus& out) const;
    bool GetPlayerStatusByHandle(const ZKJT::JTPlayerDataHandle& handle, NetPlayerStatus& out) const;
    // Replaces the list with the handles of the session's other members that hold an active entry.
    void GetReadyHandles(std::vector<ZKJT::JTPlayerDataHandle>& out) const;
    // Opens the platform overlay on the active entry's player; false when there is none.
    bool ShowPlayerProfile(zk_int32 id) const;
    void AddToPlayerTotal(zk_int32 id, zk_float32 seconds);
    void BroadcastPlayerEvent(zk_uint16 value) const;
    // x, y, z and yaw.
    void SetType14Place(const zk_float32 (&place)[4]);
    void SetCharacterFlag15(bool on);
    void OnPlayerHitPlayer(const CharacterCtrl* attacker, const CharacterCtrl* victim);

    const OwnEntry& GetOwnEntry() const { return m_own; }
    zk_int16 GetOwnId() const { return m_own.networkId; }
    const PendingRecord& GetPendingRecord(zk_int32 index) const { return m_pending[index]; }
    NetPlayerManagerSync& GetSync() { return m_sync; }
    NetPlayerWatcher* GetWatcher() const { return m_watcher; }
    zk_uint8 GetGeneration() const { return m_generation; }

private:
    friend struct NetPlayerManagerTestAccess;

    NetPlayerEntry* FindEntry(const ZKJT::JTPlayerDataHandle& handle);
    zk_int32 IndexOf(const NetPlayerEntry* entry) const;
    void Recount();
    bool IsSyncAllowed() const;
    bool RegisterRemotePlayer(PendingRecord& pending);
    void UpdatePending();
    void UpdateOwn(zk_float32 frameSeconds, bool syncAllowed);
    void UpdateEntry(NetPlayerEntry& entry, const std::vector<ZKJT::JTPlayerDataHandle>& members,
                     zk_float32 frameSeconds, bool syncAllowed);
    void SyncEntry(NetPlayerEntry& entry, zk_float32 frameSeconds, bool syncAllowed);
    void RemoveAt(NetPlayerEntry& entry);
    void FillOwnStatus(NetPlayerStatus& out) const;
    void FillRemoteStatus(const NetPlayerEntry& entry, NetPlayerStatus& out) const;
    static void ClearEntry(NetPlayerEntry& entry);

    ZKKR::ZKAllocator* m_allocator;
    const NetBasicManager* m_basic = nullptr;
    zk_int32 m_remoteCount = 0;
    zk_int16 m_hostileCount = 0;
    zk_int16 m_cooperatorCount = 0;
    zk_uint8 m_generation = 0;
    NetPlayerManagerSync m_sync;
    OwnEntry m_own;
    NetPlayerEntry m_entries[kRemoteCount];
    NetPlayerWatcher* m_watcher = nullptr;
    PendingRecord m_pending[kPendingCount];
};

// The multiplay timer record's step and reset, and the network parameters' no-hit limit. TickTimer:
// while remaining is at least 0 it drops by dt (times the parameters' speed-up at 396 while the
// flag is set) plus the extra seconds; true when it drops below 0 in this step. ResetTimer: flag 0,
// -1 seconds. IsAtLeastRowLimit: the seconds are not below the parameters' float at 392 (never
// without parameters).
bool TickTimer(NetPlayerTimer& timer, zk_float32 frameSeconds, zk_float32 extra);
void ResetTimer(NetPlayerTimer& timer);
bool IsAtLeastRowLimit(zk_float32 seconds);
// The word with bit 0 replaced by the game data's voice-chat option.
zk_uint32 CopyVoiceOptionBit(zk_uint32 word);
