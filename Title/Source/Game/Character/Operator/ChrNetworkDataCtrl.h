// The part of a character that talks to the other machines of online play about it. For the local
// player it writes the per-frame synchronisation record (position, facing, hit points, a few state
// bits) into the online layer's synchronisation object; for a remote player it reads the record
// that arrived from that player's machine and applies it. For every locally driven character it
// turns the frame's changes of state (ladders, attacks, guards, dodges, jumps, items, gestures,
// reactions) into short action messages: packet type 55 for player-bodied characters (header: the
// 32-bit network id and the message id), type 56 for the others (header: the network index and the
// message id). It also sends one-off notices for other controllers and applies received ones.
//
// Angles on the wire: a direction's yaw is atan2(x, z) and its pitch atan2(y, sqrt(x² + z²)); an
// angle is wrapped into (-pi, pi] and scaled to the integer range (32767 / pi for 16 bits, 127 / pi
// for 8 bits), truncated towards zero. Both ends use this one convention: yaw pi and yaw -pi are
// the same direction and are both sent as the largest value, which decodes to pi.
//
// Received bytes come from other machines: the record decoder needs the whole record and refuses a
// short object; the equipment notices need their full bodies and check their slot and id ranges,
// and anything else is dropped.
//
// Owned by the character's operator, created on the character's allocator. Every operation is O(1).
// Without online play, a packet manager or the synchronisation objects every operation silently
// does nothing. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class GameEntityHandle;

// The decoded synchronisation state of a character (and, for ghosts, the velocity and yaw rate of
// their playback; zero in a decoded record).
struct ChrSyncState {
    static constexpr zk_uint8 kFlagMoving = 0x80;
    static constexpr zk_uint32 kSyncStateShift = 4;

    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    // w = 0.
    zk_float32 direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    // Units per second and radians per second.
    zk_float32 velocity[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 yawRate = 0.0f;
    zk_int32 hitPoints = 0;
    // Radians.
    zk_float32 lookPitch = 0.0f;
    // Bits 4-5 the two-bit sync state, bit 7 the moving flag.
    zk_uint8 flags = 0;

    zk_uint8 GetSyncState() const { return static_cast<zk_uint8>((flags >> kSyncStateShift) & 3u); }
    bool IsMoving() const { return (flags & kFlagMoving) != 0; }
};

// The snapshot a ghost recording takes of a character: position, forward axis, hit points and a
// flag byte (bit 0 alive, bit 1 status flag 76, bit 2 grounded or held, bits 4-6 the sync state).
struct ChrNetSnapshot {
    static constexpr zk_uint8 kFlagAlive = 0x01;
    static constexpr zk_uint8 kFlagFalling = 0x02;
    static constexpr zk_uint8 kFlagGrounded = 0x04;

    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 forward[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint8 reserved[16] = {};
    zk_int32 hitPoints = 0;
    zk_uint8 flags = 0;
};

// The wire form of the synchronisation record: the 20 bytes of a member's player sync object, and
// the angle quantisers every character message shares.
struct ChrSyncRecord {
    static constexpr zk_size_t kPositionOffset = 0;
    static constexpr zk_size_t kPitchOffset = 12;
    static constexpr zk_size_t kYawOffset = 14;
    static constexpr zk_size_t kPackedOffset = 16;
    // The object must hold at least this many bytes.
    static constexpr zk_size_t kSize = 20;
    static constexpr zk_int32 kMaxHitPoints = 99999;

    // What one record carries.
    struct Fields {
        zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
        zk_float32 facing[3] = {0.0f, 0.0f, 1.0f};
        zk_int32 hitPoints = 0;
        zk_uint8 syncState = 0;
        bool moving = false;
        zk_float32 lookPitch = 0.0f;
    };

    // Writes the record at its offsets into data (at least kSize bytes); bit 31 of the packed word
    // is left as it is.
    static void Write(const Fields& fields, zk_uint8* data);
    // Decodes a record; false (out untouched) when fewer than kSize bytes are given. The direction
    // is the forward vector of the decoded pitch and yaw.
    static bool Read(const zk_uint8* data, zk_size_t size, ChrSyncState* out);

    // An angle wrapped into (-pi, pi]; anything within float rounding of -pi counts as pi.
    static double WrapAngle(zk_float32 radians);
    // The wrapped angle scaled to [-32767, 32767] (or [-127, 127]) and truncated towards zero.
    static zk_int16 QuantizeAngle16(zk_float32 radians);
    static zk_int8 QuantizeAngle8(zk_float32 radians);
    static zk_float32 DequantizeAngle16(zk_int16 value);
    static zk_float32 DequantizeAngle8(zk_int8 value);
    // The look pitch clamped to [-pi/2, pi/2], times 127 / (pi/2), truncated.
    static zk_int8 QuantizeLookPitch(zk_float32 radians);
    static zk_float32 DequantizeLookPitch(zk_int8 value);
    // Yaw atan2(x, z) and pitch atan2(y, sqrt(x² + z²)) of a direction.
    static zk_float32 YawOf(zk_float32 x, zk_float32 z);
    static zk_float32 PitchOf(zk_float32 x, zk_float32 y, zk_float32 z);
};

class ChrNetworkDataCtrl {
public:
    ChrNetworkDataCtrl() = default;
    ChrNetworkDataCtrl(const ChrNetworkDataCtrl&) = delete;
    ChrNetworkDataCtrl& operator=(const ChrNetworkDataCtrl&) = delete;
    virtual ~ChrNetworkDataCtrl();
    virtual void FillSnapshot(ChrNetSnapshot* record) const;

    // False for null; stores the owner.
    bool Attach(CharacterCtrl* character);
    void Detach() { m_owner = nullptr; }
    CharacterCtrl* GetOwner() const { return m_owner; }

    // ---- The synchronisation record
    // ReadSync into the received state; on success sets has-data and new-data and applies it.
    bool ReceiveSync();
    // Only for remote players (ChrType column 1 and column 3 non-zero) while online play is set
    // up, the player manager knows the character's player and the synchronisation manager has that
    // player's object; false when neither this controller nor the object ever had data, or when
    // the object is too short to hold a record.
    bool ReadSync(ChrSyncState* out) const;
    // A ghost's state from its playback (ghosts read no synchronisation object): taken as the
    // received state, with has-data and new-data set, and applied.
    void ReceiveGhostState(const ChrSyncState& state);
    // Hit points into the owner's [minimum, maximum]; the sync state into the status record's
    // player sync state (player-bodied characters) or non-player sync state.
    void ApplySync();
    // Clears new-data; then, for a locally driven character, WriteSync and SendPlayerActions
    // (player-bodied) or SendCharacterActions (others).
    void SendUpdate();
    // Only for the local player (ChrType column 1 = 0) while online play is set up and the
    // synchronisation manager exists: the record into the local synchronisation object.
    void WriteSync();
    // This frame's type-55 (type-56) messages of a locally driven player-bodied (other) character.
    void SendPlayerActions();
    void SendCharacterActions();

    bool HasSync() const { return m_hasSync != 0; }
    bool HasNewSync() const { return m_newSync != 0; }
    const ChrSyncState& GetReceived() const { return m_received; }

    // ---- One-off notices
    // Type 55 (8 bytes) and type 56 (2 bytes) with no payload, whoever drives the character.
    void SendActionId(zk_uint8 id);
    void SendShortActionId(zk_uint8 id);
    // Player-bodied: type 45 with both network ids; others with a network index: type 46.
    void SendLockTarget(const CharacterCtrl* target);
    // Type 65: the network index, then (flag << 3 & 8) | (slot & 7).
    void SendWeaponSlot(zk_int32 slot, zk_int32 flag);
    // Type 55 messages 6 and 7 (value at byte 5) and 5 (player-bodied only).
    void SendMessage6(zk_uint8 value);
    void SendMessage7(zk_uint8 value);
    void SendMessage5(zk_int32 word, zk_uint8 firstByte, zk_uint8 secondByte);
    // Player-bodied: type 55 message 4; others with a network index: type 56 message 14.
    void SendTargetAction(const CharacterCtrl* target, zk_int32 word, zk_uint8 firstByte,
                          zk_uint8 secondByte);
    // The ladder notices: entering (type 55 message 0 or type 56 message 15, with the ladder's
    // entity handle and bit 0 set for side 0), leaving (1 or 16, with the status ladder end byte)
    // and the side flag (2/3 or 17/18).
    void SendLadderEnter(const GameEntityHandle& ladder, zk_uint8 side);
    void SendLadderExit();
    void SendLadderSide(bool flag);
    // Player-bodied only: message 31 (flag set) or 32.
    void SendMessage31Or32(bool flag);
    // Message 21: status flags 74 and 75 in byte 5, the status item id at 8.
    void SendItemUse();

    // ---- Received notices
    // The owner's target record gets the lock-on target and its request bit.
    void ReceiveLockOn(CharacterCtrl* target, zk_int32 value);
    // The low byte becomes the synchronised status byte of the owner's player game data when the
    // owner is a player character of the player list; nothing otherwise.
    void ReceiveStatus(zk_int32 value);
    // Equipment notices from a peer's packet body: byte 4 into the owner's appearance (5 to 8
    // bytes); bytes 4 and 5 into its equipment data (6 to 8 bytes); the weapon id (int32 at 4) as
    // the override of the hand of byte 8, as packet 59 applies it (9 to 12 bytes). False: dropped.
    bool ApplyEquipByte(const zk_uint8* data, zk_size_t size);
    bool ApplyEquipPair(const zk_uint8* data, zk_size_t size);
    bool ApplyEquipSlot(const zk_uint8* data, zk_size_t size);

    bool IsLockTargetRequested() const { return m_lockTargetRequested != 0; }
    zk_int32 GetLockTargetValue() const { return m_lockTargetValue; }

    // The network index: the placement id shifted right by 22, -1 for none. The one-byte header of
    // the short packets (56, 65) carries it only up to 255; above that they are not sent.
    static zk_int32 GetNetworkIndex(const CharacterCtrl* character);

private:
    bool IsLocallyDriven() const;
    bool IsPlayerBodied() const;
    // The ladder step of both kinds; followUp (players only) takes the ladder attack's follow-up.
    void SendLadder(bool* followUp);
    void SendPlayerAttack(bool followUp);
    void SendPlayerAttackState();
    void SendPlayerGuardMove();
    void SendPlayerMovement();
    void SendPlayerItemAndGestures();
    void SendPlayerReactions();
    void SendCharacterAttack();
    void SendCharacterRequests();
    void SendCharacterMovement();
    zk_float32 GetReactionYawBase() const;

    CharacterCtrl* m_owner = nullptr;
    zk_uint8 m_hasSync = 0;
    zk_uint8 m_newSync = 0;
    ChrSyncState m_received;
    zk_uint8 m_lockTargetRequested = 0;
    zk_int32 m_lockTargetValue = 0;
    // Change detectors; all start at 0.
    zk_uint8 m_lastLadderExitSent = 0;
    zk_uint8 m_lastLadderSide = 0;
    zk_uint8 m_lastAttackFollowUp = 0;
    zk_uint8 m_lastGuardMove = 0;
    zk_uint8 m_lastItemHold = 0;
    zk_uint8 m_lastAttackChain = 0;
    zk_uint8 m_lastStagger = 0;
    zk_uint8 m_lastAttackRequestKind = 0;
    zk_uint8 m_pendingAttackNumber = 0;
    zk_uint8 m_lastShortFlag = 0;
};
