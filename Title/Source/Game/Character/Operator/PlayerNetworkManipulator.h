// The manipulator of a player-shaped character that another machine drives (and, as the ghost
// manipulator, of a replayed player): on top of the network manipulator's movement it turns the
// action events the peer sends, and the requests a ghost replay or the network set-up applies,
// into the same request bits and command queries a pad produces, so the character's own
// controllers replay the remote player's actions.
//
// An event is outside data: bytes 0-3 the sending character's network id, byte 4 the event index,
// bytes 5-7 small fields, then up to three little-endian words at 8, 12 and 16. It is applied only
// when its index is below 36, its size is the index's own, it comes from the peer that drives this
// character (its network id is this character's, and not 0), every float it carries is finite
// and its condition holds; anything else is dropped without a trace. The received commands persist across frames; each update that
// finds the character's equipment assembly ready writes them into the request bits and then
// consumes the pending action and the pending set (kept while the assembly is not ready).
//
// Made on the character's allocator by the remote and AI player operators; every operation is
// O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkManipulator.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

// One hand's attack command as the character's attack controllers read it.
struct PlayerNetAttackCommand {
    zk_int32 hand = 0;
    zk_int32 button = 0;
    zk_int32 kind = 0;
    zk_int32 style = 0;
    zk_int32 subType = 0;
    zk_uint8 fixedWeapon = 0;
    zk_int32 motionId = 0;
    // The ArrowParam row of the ammunition, or null.
    const void* ammunition = nullptr;
};

// The first fields of a cast command.
struct PlayerNetCastCommand {
    const void* spellRow = nullptr;
    zk_int32 spellId = 0;
    zk_float32 value = 0.0f;
    zk_uint8 active = 0;
    zk_uint8 hand = 0;
    zk_uint8 castKind = 0;
    zk_uint8 zero = 0;
};

struct PlayerNetItemCommand {
    zk_int32 item = 0;
    // The inventory's three values of the item (0 until the inventory serves them).
    zk_int32 values[3] = {0, 0, 0};
    zk_uint8 flags[2] = {0, 0};
};

struct PlayerNetTargetCommand {
    zk_int32 kind = -1;
    GameEntityHandle character;
    zk_int32 value = 0;
    zk_int32 extra = 0;
};

struct PlayerNetMotionCommand {
    zk_int32 value = 0;
    zk_float32 angle = 0.0f;
    zk_int32 bits = 0;
};

struct PlayerNetTurnCommand {
    zk_int32 value = 0;
    zk_float32 angles[2] = {0.0f, 0.0f};
    zk_int32 word = 0;
    zk_uint8 value4 = 0;
    zk_uint8 flags[3] = {0, 0, 0};
};

// A request of the ghost replay or of the network set-up: the type byte, a word at 4, bytes at 8,
// 9, 12, 13 and 14 and a 16-bit value at 10, little-endian.
struct PlayerNetRequest {
    static constexpr zk_uint32 kSize = 16;
    zk_uint8 type = 0;
    zk_int32 word4 = 0;
    zk_uint8 byte8 = 0;
    zk_uint8 byte9 = 0;
    zk_uint16 value10 = 0;
    zk_uint8 byte12 = 0;
    zk_uint8 byte13 = 0;
    zk_uint8 byte14 = 0;

    // The word at 8 (bytes 8-11) some types read whole.
    zk_int32 Word8() const {
        return static_cast<zk_int32>(byte8 | (zk_uint32{byte9} << 8) | (zk_uint32{value10} << 16));
    }
    // False (out untouched) for fewer than kSize bytes.
    static bool FromBytes(const void* data, zk_size_t size, PlayerNetRequest* out);
};

class alignas(16) PlayerNetworkManipulator : public ChrNetworkManipulator {
public:
    static constexpr zk_int32 kEventCount = 36;
    static constexpr zk_uint8 kNoPendingAction = 36;
    // The cast command of a cast without a usable spell entry.
    static constexpr zk_int32 kFailedCastId = PadAttackCommandResolver::kCastFailureId;
    // The item whose command raises the item flag.
    static constexpr zk_int32 kFlaggedItem = 60405010;

    explicit PlayerNetworkManipulator(ZKKR::ZKAllocator* allocator) : ChrNetworkManipulator(allocator) {}

    // Applies one event (see the banner); anything malformed, foreign or refused is dropped.
    void ReceiveEvent(const void* event, zk_uint32 size);
    // Applies one request of kSize bytes or more (fewer, or an unknown type: nothing).
    void ApplyRequest(const void* request, zk_uint32 size);
    // The network manipulator's update, then (while the assembly is ready) the received state into
    // the request bits.
    void Update(const GameFrameRecord& frame) override;

    // The interface's event and request slots.
    void ReceiveActionPacket(const void* data, zk_uint32 size) override { ReceiveEvent(data, size); }
    void ReceiveNetworkData(const void* data) override { ApplyRequest(data, PlayerNetRequest::kSize); }

    // ---- The command queries.
    // Hand 0 or 1 (taken as a signed byte; others answer the empty command).
    PlayerNetAttackCommand GetAttackCommand(zk_int32 hand) const;
    const PlayerNetCastCommand& GetCastCommand() const { return m_cast; }
    const PlayerNetItemCommand& GetItemCommand() const { return m_item; }
    const PlayerNetTargetCommand& GetTargetCommand() const { return m_target; }
    const ChrLinkedHandle& GetPartnerCommand() const { return m_partner; }
    const PlayerNetMotionCommand& GetMotionCommand() const { return m_motion; }
    const zk_int32 (&GetTableCommand() const)[4] { return m_table; }
    const PlayerNetTurnCommand& GetTurnCommand() const { return m_turn; }
    const zk_int32 (&GetPairCommand() const)[2] { return m_pair; }
    zk_uint16 GetValue16() const { return m_value16; }
    zk_uint8 GetKindByte() const { return m_kindByte; }
    // The value bytes of events 6, 7 and 8 (index 0-2; others 0).
    zk_uint8 GetValueByte(zk_int32 index) const { return index >= 0 && index < 3 ? m_valueBytes[index] : 0; }
    zk_uint8 GetHandMode() const { return m_handMode; }
    zk_uint8 GetPendingAction() const { return m_pendingAction; }
    zk_uint32 GetPendingBits() const { return m_pendingBits; }
    bool IsHolding() const { return m_hold1 != 0; }

    // The interface's queries this manipulator answers: the target command (value = its kind,
    // target = its character, words = its value and extra), the partner command, the value bytes
    // of events 6 and 7 and value 16.
    void GetTargetInfo(ChrTargetInfo* out) const override;
    void GetLinkedHandle(ChrLinkedHandle* out) const override;
    zk_int32 NetworkQueryA() const override { return m_valueBytes[0]; }
    zk_int32 NetworkQueryB() const override { return m_valueBytes[1]; }
    zk_int32 GetNetworkIndex() const override { return m_value16; }

    // The size an event of the index must have; 0 for an index of 36 or more.
    static zk_uint32 EventSize(zk_uint32 index);
    // Angles travel as signed 16-bit fractions of pi.
    static zk_float32 DecodeAngle(zk_uint16 value);

private:
    struct Event;
    bool IsFromDriver(zk_uint32 sender) const;
    bool CanAct() const;
    bool HeldOrFlag89() const;
    // The command entry of a hand (0 or 1), selected from an event's b5 bit 0.
    void SetHandEntry(zk_int32 hand, zk_int32 button, zk_int32 kind, zk_int32 style, zk_int32 subType,
                      zk_uint8 fixedWeapon, zk_int32 motionId, const void* ammunition);
    void SetCast(zk_int32 hand, zk_int32 spellId, zk_int32 style, zk_int32 argument, zk_uint8 activeByte);
    void SetItem(zk_int32 item, zk_uint8 flag0, zk_uint8 flag1);
    void Handle(const Event& event);
    void SetHandBit(zk_uint8 selector);
    void WriteBits();

    PlayerNetTargetCommand m_target;
    PlayerNetAttackCommand m_hands[2];
    PlayerNetCastCommand m_cast;
    PlayerNetItemCommand m_item;
    ChrLinkedHandle m_partner;
    PlayerNetMotionCommand m_motion;
    zk_int32 m_table[4] = {0, 0, 0, 0};
    PlayerNetTurnCommand m_turn;
    zk_int32 m_pair[2] = {0, 0};
    zk_uint16 m_value16 = 0;
    zk_uint8 m_kindByte = 0;
    zk_uint8 m_valueBytes[3] = {0, 0, 0};
    // The state bytes.
    zk_uint8 m_hold1 = 0;
    zk_uint8 m_toggle2 = 0;
    zk_uint8 m_handSelector = 0;
    zk_uint8 m_secondHandSelector = 0;
    zk_uint8 m_hold2 = 0;
    zk_uint8 m_oneShotA = 0;
    zk_uint8 m_oneShotB = 0;
    zk_uint8 m_itemFlag = 0;
    zk_uint8 m_toggle29 = 0;
    zk_uint8 m_toggle31 = 0;
    zk_uint8 m_request18 = 0;
    zk_uint8 m_request19 = 0;
    zk_uint8 m_handMode = 0;
    zk_uint8 m_pendingAction = kNoPendingAction;
    zk_uint32 m_pendingBits = 0;
};

// A replayed player's manipulator: the network one under its own class, so that a ghost's type
// decides nothing else.
class alignas(16) PlayerGhostManipulator : public PlayerNetworkManipulator {
public:
    using PlayerNetworkManipulator::PlayerNetworkManipulator;
};
