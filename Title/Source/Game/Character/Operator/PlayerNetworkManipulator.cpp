/*
 * Received data passes through two stages here: ReceiveEvent and ApplyRequest decode it into
 * command members as it arrives, and Update later has WriteBits turn those members into request
 * bits. An event is checked against the rule table before Handle stores its fields, and it then
 * leaves either a bit in m_pendingBits or its index in m_pendingAction. Pending bits accumulate
 * between updates, while the single pending action holds the latest one. Update clears both once
 * they are written, but the toggles, holds, one-shot flags and command structs last until a later
 * event, request or WriteBits changes them.
 */
#include "Title/Source/Game/Character/Operator/PlayerNetworkManipulator.h"

#include <cmath>

#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace PlayerNetworkManipulatorDetail {

// The reaction kind during which a character in its damage state cannot act.
constexpr zk_uint32 kReactionKindDown = 13;
constexpr zk_uint8 kStateActive = kNodeStateActive;

// Who may send an event: T anyone (always applied), A only while the character can act, S while
// it is neither held nor under flag 89.
enum Condition : zk_uint8 { kAlways, kCanAct, kNotHeld };

// The rule that ReceiveEvent applies to one event index before Handle sees the event. The size
// covers the 8-byte head and the words, so 8, 12, 16 and 20 mean zero to three words.
struct EventRule {
    zk_uint8 size;
    Condition condition;
    // The pending bit the event sets, or -1: the event becomes the pending action.
    zk_int8 pendingBit;
    // The words (bit 0 the word at 8) that carry a float: a dodge's length (18, 19) and the jump
    // vector (20).
    zk_uint8 floatWords;
};

// Indexed by event index, four rules to a line, so the order of the entries is the protocol:
// inserting one shifts the meaning of those after it. Event 5, for instance, is the second entry
// of the second line: 12 bytes, refused while the character cannot act, and marked by pending bit
// 4. The pending bits in use are 1 to 20, one event each, and WriteBits tests them by number.
constexpr EventRule kRules[PlayerNetworkManipulator::kEventCount] = {
    {12, kCanAct, -1, 0}, {8, kAlways, 1, 0},   {8, kAlways, 2, 0},   {8, kAlways, 3, 0},
    {16, kCanAct, -1, 0}, {12, kCanAct, 4, 0},  {8, kCanAct, 5, 0},   {8, kCanAct, 6, 0},
    {8, kCanAct, 7, 0},   {12, kCanAct, -1, 0}, {12, kCanAct, -1, 0}, {16, kCanAct, -1, 0},
    {8, kAlways, 8, 0},   {8, kAlways, 9, 0},   {12, kCanAct, -1, 0}, {8, kAlways, -1, 0},
    {12, kAlways, 10, 0}, {8, kAlways, 11, 0},  {12, kCanAct, -1, 1}, {12, kCanAct, -1, 1},
    {20, kCanAct, -1, 7}, {12, kCanAct, -1, 0}, {8, kAlways, 14, 0},  {8, kCanAct, -1, 0},
    {8, kCanAct, 12, 0},  {8, kCanAct, 13, 0},  {16, kCanAct, -1, 0}, {12, kCanAct, -1, 0},
    {20, kCanAct, -1, 0}, {8, kAlways, 15, 0},  {8, kAlways, 16, 0},  {8, kAlways, 17, 0},
    {8, kAlways, 18, 0},  {16, kNotHeld, -1, 0}, {8, kCanAct, 19, 0}, {8, kCanAct, 20, 0},
};

// Works on the raw word, before anything treats it as a float: 0x3F800000 (1.0) passes, while
// 0x7F800000 (infinity) and 0x7FC00000 (a NaN) do not.
bool IsFiniteWord(zk_uint32 bits) {
    // An IEEE single is finite unless its exponent bits are all set.
    return (bits & 0x7F800000u) != 0x7F800000u;
}

const CharacterManager* Params() {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

// Null when there is no game world or no character manager. The attack command keeps the returned
// pointer and not a copy of the row, so the row has to outlive the command.
const void* ArrowRow(zk_int32 id) {
    const CharacterManager* params = Params();
    return params != nullptr ? params->GetArrowParam(id) : nullptr;
}

}  // namespace PlayerNetworkManipulatorDetail

// One event as it arrived, its fields decoded.
struct PlayerNetworkManipulator::Event {
    zk_uint32 sender = 0;
    zk_uint8 index = 0;
    zk_uint8 b5 = 0;
    zk_uint8 b6 = 0;
    zk_uint8 b7 = 0;
    // Words beyond the event's size stay 0, so Handle can read them without asking how long the
    // event was.
    zk_uint32 words[3] = {0, 0, 0};
    // Little-endian: b6 = 0x34 and b7 = 0x12 give 0x1234.
    zk_uint16 Bytes6To7() const { return static_cast<zk_uint16>(b6 | (b7 << 8)); }
    zk_int32 Word(zk_int32 i) const { return static_cast<zk_int32>(words[i]); }
};

// Reads into a local request and copies it out last, which is what keeps out untouched on failure.
// Bytes 1 to 3 are skipped, and byte 15 and anything after it are not read.
bool PlayerNetRequest::FromBytes(const void* data, zk_size_t size, PlayerNetRequest* out) {
    if (data == nullptr || size < kSize || out == nullptr) return false;
    ZKUT::ZKSpanReader reader(data, size);
    PlayerNetRequest request;
    request.type = reader.ReadU8();
    reader.Skip(3);
    request.word4 = reader.ReadI32LE();
    request.byte8 = reader.ReadU8();
    request.byte9 = reader.ReadU8();
    request.value10 = reader.ReadU16LE();
    request.byte12 = reader.ReadU8();
    request.byte13 = reader.ReadU8();
    request.byte14 = reader.ReadU8();
    if (reader.HasFailed()) return false;
    *out = request;
    return true;
}

// The value is reinterpreted as signed and divided by 32767, so 0x7FFF gives pi and 0xC000
// (-16384) about -pi/2. The range is not quite symmetric: 0x8000 (-32768) lands slightly below
// -pi.
zk_float32 PlayerNetworkManipulator::DecodeAngle(zk_uint16 value) {
    // A 16-bit fixed-point angle: always finite.
    return static_cast<zk_float32>(static_cast<zk_int16>(value) / 32767.0 * 3.14159265358979323846);
}

zk_uint32 PlayerNetworkManipulator::EventSize(zk_uint32 index) {
    return index < static_cast<zk_uint32>(kEventCount) ? PlayerNetworkManipulatorDetail::kRules[index].size : 0u;
}

bool PlayerNetworkManipulator::IsFromDriver(zk_uint32 sender) const {
    const zk_int32 own = NetGetCharacterRef(GetCharacter());
    return own != 0 && static_cast<zk_uint32>(own) == sender;
}

// A character without a status record, or no character, counts as not held.
bool PlayerNetworkManipulator::HeldOrFlag89() const {
    const ChrStatusRecord* status = GetCharacter() != nullptr ? GetCharacter()->GetStatusRecord() : nullptr;
    return status != nullptr &&
           (status->throwHeld != 0 || status->GetStatusFlag(ChrStatusFlag::HeldByThrow));
}

// Refuses in two cases: the character is held, or its damage slot is active with reaction kind 13.
// Damage of another kind does not block, and neither does a reaction byte of 13 once the slot is
// inactive. Missing records count as able to act.
bool PlayerNetworkManipulator::CanAct() const {
    namespace D = PlayerNetworkManipulatorDetail;
    if (HeldOrFlag89()) return false;
    const CharacterCtrl* character = GetCharacter();
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    const ChrMotionStateRecord* motion = character != nullptr ? character->GetMotionStateRecord() : nullptr;
    const bool damaged = motion != nullptr && (motion->GetNodeState(kNodeSlotDamage) & D::kStateActive) != 0;
    return !(damaged && status != nullptr && status->reactionByte == D::kReactionKindDown);
}

// Every check comes before Handle, so a dropped event leaves the commands, the pending action and
// the pending bits as they were. The conditions are judged when the event arrives, not when Update
// writes the bits.
void PlayerNetworkManipulator::ReceiveEvent(const void* data, zk_uint32 size) {
    namespace D = PlayerNetworkManipulatorDetail;
    if (data == nullptr || size < 8 || !IsAttached()) return;
    ZKUT::ZKSpanReader reader(data, size);
    Event event;
    event.sender = reader.ReadU32LE();
    event.index = reader.ReadU8();
    // The index has to be tested first, since it subscripts the table. The size must match
    // exactly: event 9 is 12 bytes, so 16 bytes with index 9 are dropped as well.
    if (event.index >= kEventCount || size != D::kRules[event.index].size) return;
    event.b5 = reader.ReadU8();
    event.b6 = reader.ReadU8();
    event.b7 = reader.ReadU8();
    // Takes as many words as the event holds: a 12-byte event fills words[0] and leaves the other
    // two at 0.
    for (zk_uint32& word : event.words)
        if (reader.GetRemaining() >= 4) word = reader.ReadU32LE();
    if (reader.HasFailed() || !IsFromDriver(event.sender)) return;
    const D::EventRule& rule = D::kRules[event.index];
    // Bit i of floatWords stands for words[i]: event 18 has 1 and tests the first word, event 20
    // has 7 and tests all three.
    for (zk_int32 i = 0; i < 3; ++i)
        if (((rule.floatWords >> i) & 1u) != 0 && !D::IsFiniteWord(event.words[i])) return;
    if (rule.condition == D::kCanAct && !CanAct()) return;
    if (rule.condition == D::kNotHeld && HeldOrFlag89()) return;
    Handle(event);
    if (rule.pendingBit >= 0) {
        // Bits from several events before the next update add up: events 5 and 6 together leave
        // bits 4 and 5 set.
        m_pendingBits |= 1u << rule.pendingBit;
    } else {
        // There is one slot, so of two such events before an update the later one is acted on.
        // What Handle stored for the earlier one remains, unless the later one writes the same
        // members.
        m_pendingAction = event.index;
    }
}

// Replaces the whole entry, so a null ammunition also drops the row of an earlier shot. Masking
// the hand with 1 keeps the subscript inside m_hands.
void PlayerNetworkManipulator::SetHandEntry(zk_int32 hand, zk_int32 button, zk_int32 kind, zk_int32 style,
                                            zk_int32 subType, zk_uint8 fixedWeapon, zk_int32 motionId,
                                            const void* ammunition) {
    PlayerNetAttackCommand& entry = m_hands[hand & 1];
    entry.hand = hand & 1;
    entry.button = button;
    entry.kind = kind;
    entry.style = style;
    entry.subType = subType;
    entry.fixedWeapon = fixedWeapon;
    entry.motionId = motionId;
    entry.ammunition = ammunition;
}

// The spell id and value stored come from the row's cast entry, not from the received id, which
// serves to find the row. If no entry is found, the command becomes the failed cast with castKind
// 1, the mark ApplyRequest tests for afterwards.
void PlayerNetworkManipulator::SetCast(zk_int32 hand, zk_int32 spellId, zk_int32 style, zk_int32 argument,
                                       zk_uint8 activeByte) {
    namespace D = PlayerNetworkManipulatorDetail;
    m_cast.hand = static_cast<zk_uint8>(hand);
    m_cast.zero = 0;
    const CharacterManager* params = D::Params();
    const void* row = params != nullptr ? params->GetSpellParam(spellId) : nullptr;
    const zk_uint8* entry = PadAttackCommandResolver::GetCastEntry(row, style, argument);
    if (entry != nullptr) {
        // The id and the float are bytes 8 to 15 of the entry, so the entry must be at least 16
        // bytes long.
        ZKUT::ZKSpanReader reader(entry + 8, 8);
        m_cast.spellRow = row;
        m_cast.spellId = reader.ReadI32LE();
        m_cast.value = reader.ReadF32LE();
        m_cast.active = activeByte;
        m_cast.castKind = 0;
    } else {
        m_cast.spellRow = nullptr;
        m_cast.spellId = kFailedCastId;
        m_cast.value = 0.0f;
        m_cast.active = 0;
        m_cast.castKind = 1;
    }
}

void PlayerNetworkManipulator::SetItem(zk_int32 item, zk_uint8 flag0, zk_uint8 flag1) {
    m_item = PlayerNetItemCommand{};
    m_item.item = item;
    m_item.flags[0] = flag0;
    m_item.flags[1] = flag1;
    // Recomputed for each item, so a command for a different item lowers the flag just as event 22
    // does. While it is up, WriteBits raises bit 2:6 on every pass.
    m_itemFlag = item == kFlaggedItem ? 1 : 0;
}

// Relies on ReceiveEvent for the index, size, sender and float checks and only unpacks fields. The
// caller sets the pending bit or action, so a case with nothing to store can be empty.
void PlayerNetworkManipulator::Handle(const Event& e) {
    const zk_uint8 b5 = e.b5;
    const zk_uint8 b6 = e.b6;
    // The wire selector runs opposite to the hand index: bit 0 set means hand 0, clear means hand
    // 1. The selector members keep the wire form, which is why WriteBits subscripts m_hands with 1
    // minus the selector.
    const zk_int32 h = 1 - (b5 & 1);
    switch (e.index) {
        case 0:
            m_target.kind = (b5 & 1) == 0 ? 3 : 2;
            m_target.character = GameEntityHandle(e.words[0]);
            m_target.value = m_target.extra = 0;
            m_hold1 = 0;
            break;
        case 1:
            // Resets the target to kind -1 and starts the ladder hold, which lasts until event 0,
            // a type 8 request, or WriteBits finding the ladder slot inactive.
            m_target = PlayerNetTargetCommand{};
            m_kindByte = b5;
            m_hold1 = 1;
            break;
        case 2: m_toggle2 = 1; break;
        case 3: m_toggle2 = 0; break;
        case 4:
            m_target.character = GameEntityHandle(e.words[0]);
            // The second word packs three fields, of which only the middle one is sign-extended:
            // 0x05FE0002 gives kind 2, value -2 and extra 5.
            m_target.kind = static_cast<zk_int16>(e.words[1] & 0xFFFF);
            m_target.value = static_cast<zk_int8>((e.words[1] >> 16) & 0xFF);
            m_target.extra = static_cast<zk_int32>((e.words[1] >> 24) & 0xFF);
            break;
        case 5:
            m_partner.handle = GameEntityHandle(e.words[0]);
            m_partner.bytes[0] = b5;
            m_partner.bytes[1] = b6;
            break;
        case 6:
        case 7:
        case 8: m_valueBytes[e.index - 6] = b5; break;
        case 9:
        case 10:
            // For b5 = 0x07 and b6 = 0x51 this fills hand 0 with kind 1, style 2, subtype 17 and
            // fixedWeapon 1. Bit 1 of b5 also sets m_hold2, and subtype 17 sets m_oneShotA, so
            // that attack repeats until event 12 or a later command clears it.
            SetHandEntry(h, 1, (b5 >> 2) & 31, (b6 >> 5) & 7, b6 & 31, (b5 >> 1) & 1, e.Word(0), nullptr);
            m_handSelector = b5 & 1;
            m_hold2 = (b5 >> 1) & 1;
            m_handMode = e.b7 & 3;
            m_oneShotA = (b6 & 31) == 17 ? 1 : 0;
            break;
        case 11:
            // Here the kind starts at bit 1 of b5, not bit 2 as in events 9 and 10, because this
            // event has no fixed-weapon bit.
            SetHandEntry(h, 1, (b5 >> 1) & 31, (b6 >> 5) & 7, b6 & 31, 0, e.Word(0),
                         PlayerNetworkManipulatorDetail::ArrowRow(e.Word(1)));
            m_handSelector = b5 & 1;
            m_oneShotA = 1;
            break;
        case 12: m_oneShotA = 0; break;
        // Nothing to store: its pending bit 9 is what WriteBits passes on as bit 0:5.
        case 13: break;
        case 14: {
            // Bit 1 of b5 clear gives k = 1, hence button 2 and cast argument 4; set gives button
            // 1 and argument 3. With b5 = 0x0D the result is hand 0, button 2, style 1 and an
            // active byte of 1.
            const zk_int32 k = 1 - ((b5 >> 1) & 1);
            const zk_int32 style = (b5 >> 3) & 7;
            SetHandEntry(h, k + 1, b6 & 31, style, 12, 0, 0, nullptr);
            m_handSelector = b5 & 1;
            if (e.words[0] != 0) {
                SetCast(h, e.Word(0), style, k + 3, (b5 >> 2) & 1);
            } else {
                // A zero id skips the lookup and stores the same failed cast SetCast would. The
                // event still becomes the pending action, so the hand bit is raised.
                m_cast.hand = static_cast<zk_uint8>(h);
                m_cast.zero = 0;
                m_cast.spellRow = nullptr;
                m_cast.spellId = kFailedCastId;
                m_cast.value = 0.0f;
                m_cast.active = 0;
                m_cast.castKind = 1;
            }
            break;
        }
        // Leaves the rest of the cast in place. As this event has no pending bit it becomes the
        // pending action, and WriteBits raises the hand bit of the last m_handSelector.
        case 15: m_cast.active = 0; break;
        case 16:
            SetHandEntry(h, 1, 1, (b6 >> 5) & 7, b6 & 31, 0, e.Word(0), nullptr);
            m_secondHandSelector = b5 & 1;
            m_oneShotB = 1;
            break;
        case 17: m_oneShotB = 0; break;
        case 18: m_request18 = b5; break;
        case 19: m_request19 = b5; break;
        case 21: SetItem(e.Word(0), b5 & 1, (b5 >> 1) & 1); break;
        case 22: m_itemFlag = 0; break;
        case 23: m_value16 = e.Bytes6To7(); break;
        case 26:
            m_motion.value = e.Word(1);
            m_motion.angle = DecodeAngle(e.Bytes6To7());
            m_motion.bits = static_cast<zk_int32>(e.words[0] & 31);
            break;
        case 27:
            // A 9-bit field across two bytes: b6 = 0x2C and b7 = 0x01 give 300. Bits above the
            // ninth are dropped.
            m_table[0] = e.Bytes6To7() & 0x1FF;
            m_table[1] = (b5 >> 4) & 15;
            m_table[2] = static_cast<zk_int32>((e.words[0] >> 16) & 7);
            m_table[3] = static_cast<zk_int32>(e.words[0] & 0x1FF);
            break;
        case 28: {
            m_turn.value = e.Word(2);
            m_turn.value4 = b5 & 15;
            // Both angles share the first word, the low half being angles[0] and the high half
            // angles[1].
            m_turn.angles[0] = DecodeAngle(static_cast<zk_uint16>(e.words[0] & 0xFFFF));
            m_turn.angles[1] = DecodeAngle(static_cast<zk_uint16>(e.words[0] >> 16));
            m_turn.word = e.Word(1);
            m_turn.flags[0] = (b5 >> 4) & 1;
            m_turn.flags[1] = (b6 >> 1) & 1;
            const zk_int32 hand = 1 - (b6 & 1);
            m_turn.flags[2] = static_cast<zk_uint8>(hand);
            // With bit 1 of b6 set, the event stores its turn fields but leaves the hand entry and
            // the second selector alone.
            if ((b6 & 2) == 0) {
                SetHandEntry(hand, 1, 1, (b5 >> 5) & 7, 13, 0, e.Word(1), nullptr);
                m_secondHandSelector = b6 & 1;
            }
            break;
        }
        case 29: m_toggle29 = 1; break;
        case 30: m_toggle29 = 0; break;
        case 31: m_toggle31 = 1; break;
        case 32: m_toggle31 = 0; break;
        case 33:
            m_pair[0] = e.Word(0);
            m_pair[1] = e.Word(1);
            break;
        default: break;  // 20, 24, 25, 34, 35: only their pending action or bit
    }
}

// Requests do not pass through the rule table: they carry no sender, and CanAct is not consulted.
// Each type therefore sets its own pending action and bits, using the numbers of the matching
// events.
void PlayerNetworkManipulator::ApplyRequest(const void* data, zk_uint32 size) {
    PlayerNetRequest r;
    if (!IsAttached() || !PlayerNetRequest::FromBytes(data, size, &r)) return;
    switch (r.type) {
        case 1:
        case 2: {
            // Types 1 and 2 name hands 0 and 1 directly, so the selector is derived as the inverse
            // to match what events store.
            const zk_int32 h = r.type - 1;
            SetHandEntry(h, 1, r.byte12, r.byte13, r.byte14, 0, r.word4,
                         PlayerNetworkManipulatorDetail::ArrowRow(r.Word8()));
            m_handSelector = h == 0 ? 1 : 0;
            m_oneShotA = 1;
            m_pendingAction = 11;
            break;
        }
        case 3:
        case 4: {
            const zk_int32 h = r.type - 3;
            const zk_int32 k = r.byte14 == 0 ? 1 : 0;
            SetHandEntry(h, k + 1, r.byte12, r.byte13, 12, 0, 0, nullptr);
            m_handSelector = h == 0 ? 1 : 0;
            m_cast.hand = static_cast<zk_uint8>(h);
            m_cast.zero = 0;
            if (r.Word8() != 0) {
                // Taken after the hand has been written, so restoring it on a failed lookup keeps
                // the new hand together with the previous spell, value and active byte.
                const PlayerNetCastCommand before = m_cast;
                SetCast(h, r.Word8(), r.byte13, k + 3, 1);
                // Without an entry the request leaves the rest of the cast command as it was.
                if (m_cast.castKind == 1) {
                    m_cast = before;
                }
                // Set even when the lookup failed, so the hand bit is raised either way. A request
                // with a zero id stops short of this and changes just the hand entry, the selector
                // and the cast's hand.
                m_pendingAction = 14;
            }
            break;
        }
        case 5:
        case 6: {
            const zk_int32 h = r.type - 5;
            SetHandEntry(h, 1, 1, r.byte8, 13, 0, r.word4, nullptr);
            m_secondHandSelector = h == 0 ? 1 : 0;
            m_oneShotB = 1;
            // Event 16 sets this bit alone; the request also makes 16 the pending action, so
            // WriteBits raises the hand bit once with button 1 before the repeats change it to 3.
            m_pendingBits |= 1u << 10;
            m_pendingAction = 16;
            break;
        }
        case 7:
            SetItem(r.word4, 0, 0);
            m_pendingAction = 21;
            break;
        case 8:
            m_target.character = GameEntityHandle(static_cast<zk_uint32>(r.word4));
            m_target.kind = 2;
            m_hold1 = 0;
            m_pendingAction = 0;
            break;
        case 9:
            m_target.character = GameEntityHandle(static_cast<zk_uint32>(r.word4));
            m_target.kind = r.Word8();
            m_target.extra = r.value10;
            m_target.value = 2;
            m_pendingAction = 4;
            break;
        case 10:
            m_valueBytes[0] = static_cast<zk_uint8>(r.word4 & 0xFF);
            // Bit 5 is what reaches the request bits, as 3:18. WriteBits has no case for action 6,
            // though storing it still replaces an action waiting in the slot.
            m_pendingBits |= 1u << 5;
            m_pendingAction = 6;
            break;
        case 11:
            m_partner.handle = GameEntityHandle(static_cast<zk_uint32>(r.word4));
            m_partner.bytes[0] = r.byte8;
            m_partner.bytes[1] = r.byte9;
            m_pendingBits |= 1u << 4;
            m_pendingAction = 5;
            break;
        default: break;
    }
}

// Takes a wire selector, not a hand index: selector 1 (hand 0) raises bit 0:8, and any other value
// raises bit 0:9.
void PlayerNetworkManipulator::SetHandBit(zk_uint8 selector) {
    SetBit0(selector == 1 ? 8 : 9, true);
}

void PlayerNetworkManipulator::Update(const GameFrameRecord& frame) {
    ChrNetworkManipulator::Update(frame);
    const CharacterCtrl* character = GetCharacter();
    const ChrAsmCtrl* assembly = character != nullptr ? character->GetAppearance() : nullptr;
    if (assembly == nullptr || !assembly->IsEquipmentReady()) return;
    WriteBits();
    // Cleared after WriteBits has read them, so one event drives its bits for a single update.
    // Clearing earlier would lose everything received since the last one.
    m_pendingAction = kNoPendingAction;
    m_pendingBits = 0;
}

// Needs a character, which Update guarantees by having found its assembly. The order of the steps
// matters: step 1 may supply the action step 3 handles, and step 4 looks at the same action to
// tell a new attack from a repeat.
void PlayerNetworkManipulator::WriteBits() {
    namespace D = PlayerNetworkManipulatorDetail;
    const CharacterCtrl* character = GetCharacter();
    const ChrStatusRecord* status = character->GetStatusRecord();
    const ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    auto active = [motion](zk_int32 slot) {
        return motion != nullptr && (motion->GetNodeState(slot) & D::kStateActive) != 0;
    };
    auto flag = [status](ChrStatusFlag n) { return status != nullptr && status->GetStatusFlag(n); };
    auto bit = [this](zk_int32 n) { return ((m_pendingBits >> n) & 1u) != 0; };

    // 1. A second hold: an animation-driven action or the ladder's idle makes it an attack.
    if (m_hold2 != 0 && ((motion != nullptr && motion->attackActiveWord != 0) || active(kNodeSlotLadderIdle))) {
        // Fills an empty slot only, so an action that was received wins. The hold ends in both
        // cases and so yields at most one attack.
        if (m_pendingAction == kNoPendingAction) m_pendingAction = 9;
        m_hold2 = 0;
    }
    // 2. The bits copied every frame.
    SetBit1(1, m_toggle2 != 0);
    SetBit3(7, bit(19));
    SetBit3(8, bit(20));
    SetBit3(9, bit(12));
    SetBit3(10, bit(13));
    SetBit3(24, bit(4));
    SetBit3(18, bit(5));
    SetBit3(19, bit(6));
    SetBit3(16, m_toggle29 != 0);
    SetBit3(6, m_toggle31 != 0);
    SetBit0(0, bit(7));
    SetBit0(5, bit(9));
    SetBit3(17, m_target.value != 0);
    // 3. The pending action.
    switch (m_pendingAction) {
        case 0: SetBit2(16, true); break;
        case 10:
            // The grab action controller sets it: no second attack of an event-10 command.
            if (!flag(ChrStatusFlag::ThrowStarted)) SetHandBit(m_handSelector);
            break;
        case 9:
        case 11:
        case 14:
        case 15: SetHandBit(m_handSelector); break;
        // Reached through request types 5 and 6. Event 16 sets a pending bit instead and gets its
        // hand bit from the m_oneShotB repeat below.
        case 16: SetHandBit(m_secondHandSelector); break;
        case 18:
            SetBit1(5, true);
            // Bit 1:5 goes up for any event 18, and the stored byte adds at most one more: 2 adds
            // 1:8, 3 adds 1:6.
            if (m_request18 == 2) SetBit1(8, true);
            if (m_request18 == 3) SetBit1(6, true);
            break;
        case 19:
            SetBit1(9, true);
            if (m_request19 == 2) SetBit1(11, true);
            if (m_request19 == 3) SetBit1(10, true);
            break;
        case 20: SetBit1(13, true); break;
        case 21: SetBit3(11, true); break;
        case 23: SetBit2(0, true); break;
        case 26: SetBit3(12, true); break;
        case 27: SetBit3(13, true); break;
        case 28: SetBit3(14, true); break;
        case 33:
            // The event was tested for a hold on arrival, but the character may have been seized
            // between then and this update.
            if (!flag(ChrStatusFlag::HeldByThrow)) SetBit3(15, true);
            break;
        default: break;
    }
    // 4. One-shot attacks repeat until cancelled, as a held button would.
    if (m_pendingAction != 11 && m_pendingAction != 9 && m_oneShotA != 0) {
        SetHandBit(m_handSelector);
        // Event 11 shows the sequence: its first update skips this block and keeps button 1, and
        // later ones raise the same hand bit with button 3 until event 12 clears m_oneShotA.
        // Without the tests for 9 and 11, a new attack would already read as a repeat in its first
        // update.
        m_hands[1 - (m_handSelector & 1)].button = 3;
    }
    if (m_pendingAction != 16 && m_oneShotB != 0) {
        SetHandBit(m_secondHandSelector);
        m_hands[1 - (m_secondHandSelector & 1)].button = 3;
    }
    // 5.
    if (m_itemFlag != 0) SetBit2(6, true);
    // 6. A hold on the ladder: the kind bits while it is not at a move's end; it ends with the
    // ladder, after one more frame of 3:20.
    if (m_hold1 != 0) {
        if (!active(kNodeSlotLadder)) {
            m_hold1 = 0;
        } else if (!active(kNodeSlotLadderMoveEnd)) {
            // The kind byte is event 1's b5 as received; a value above 2 raises none of the three
            // bits.
            SetBit3(21, m_kindByte == 0);
            SetBit3(22, m_kindByte == 1);
            SetBit3(23, m_kindByte == 2);
        }
        SetBit3(20, true);
    }
}

PlayerNetAttackCommand PlayerNetworkManipulator::GetAttackCommand(zk_int32 hand) const {
    // The narrowing comes before the range test, so 256 answers as hand 0, while 2 and 255 (-1 as
    // a signed byte) give the empty command.
    const zk_int8 index = static_cast<zk_int8>(hand);
    return index == 0 || index == 1 ? m_hands[index] : PlayerNetAttackCommand{};
}

void PlayerNetworkManipulator::GetTargetInfo(ChrTargetInfo* out) const {
    if (out == nullptr) return;
    // Kind is -1 until a target has been received and again after event 1, so a reader has to
    // expect it.
    out->value = m_target.kind;
    out->target = m_target.character;
    out->words[0] = m_target.value;
    out->words[1] = m_target.extra;
}

void PlayerNetworkManipulator::GetLinkedHandle(ChrLinkedHandle* out) const {
    if (out != nullptr) *out = m_partner;
}
