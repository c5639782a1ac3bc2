/*
 * Builds byte images in memory for special-effect tests and fuzzing: event scripts and streams of
 * received packets. SpEffectArgs chains lay down little-endian fields, SpEffectOp and
 * SpEffectEvent wrap them into instructions and events, and WriteSpEffectScript flattens those
 * into an EventMakerDescription for WriteEventMaker to serialise. The seed functions feed fixed
 * event lists and packet records through these writers. Packet seeds name effects by id alone, so
 * their ids have to stay in step with the events SpEffectPacketTargetEffects returns.
 */
#include "Fixtures/SpEffectScriptWriter.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/EventMakerWriter.h"

namespace ZKTest {

// Appends without aligning: the field lands at the current size, whatever came before. The pointer
// is taken after the resize, since growing may move the buffer. Returning the object itself lets
// calls chain, but a chain begun on a temporary has to be used or copied within the same
// expression.
SpEffectArgs& SpEffectArgs::U32(zk_uint32 value) {
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + 4);
    ZKUT::StoreLittleEndian32(m_bytes.data() + at, value);
    return *this;
}

SpEffectArgs& SpEffectArgs::S32(zk_int32 value) {
    return U32(static_cast<zk_uint32>(value));
}

SpEffectArgs& SpEffectArgs::U16(zk_uint16 value) {
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + 2);
    ZKUT::StoreLittleEndian16(m_bytes.data() + at, value);
    return *this;
}

SpEffectArgs& SpEffectArgs::U8(zk_uint8 value) {
    m_bytes.push_back(value);
    return *this;
}

SpEffectArgs& SpEffectArgs::F32(zk_float32 value) {
    // The bit pattern is copied, not the value converted, so 1.5f becomes 0x3FC00000 and is stored
    // as 00 00 C0 3F. The packet keys rely on this, because they carry data in the low bits of a
    // float.
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(bits);
}

// Takes a total size, not a count of bytes to add: after S32, S32 and U8 the block holds 9 bytes,
// and PadTo(12) adds three zeros. A block already at or past the size is left as it is, never
// shortened.
SpEffectArgs& SpEffectArgs::PadTo(std::size_t size) {
    if (m_bytes.size() < size) m_bytes.resize(size, 0);
    return *this;
}

SpEffectScriptInstruction SpEffectOp(zk_int32 bank, zk_int32 index, const SpEffectArgs& args) {
    SpEffectScriptInstruction instruction;
    instruction.bank = bank;
    instruction.index = index;
    instruction.arguments = args.GetBytes();
    return instruction;
}

SpEffectScriptInstruction SpEffectOpWithoutArguments(zk_int32 bank, zk_int32 index) {
    // The default argument leaves the block empty, but an empty block alone would still get a real
    // offset; the flag is what makes the writer store -1.
    SpEffectScriptInstruction instruction = SpEffectOp(bank, index);
    instruction.noArguments = true;
    return instruction;
}

SpEffectScriptEvent SpEffectEvent(zk_int32 id, std::initializer_list<SpEffectScriptInstruction> instructions,
                                  zk_uint32 parameterFlag) {
    SpEffectScriptEvent event;
    event.id = id;
    event.instructions = instructions;
    event.parameterFlag = parameterFlag;
    return event;
}

Bytes WriteSpEffectScript(const std::vector<SpEffectScriptEvent>& events, const Bytes& trailing) {
    EventMakerDescription description;
    for (const SpEffectScriptEvent& source : events) {
        EventMakerEvent event;
        event.id = source.id;
        event.parameterFlag = source.parameterFlag;
        for (const SpEffectScriptInstruction& instruction : source.instructions) {
            // The offset is read before the block is appended, so it marks the block's start:
            // blocks of 8 and 9 bytes get offsets 0 and 8, and the next gets 17, with no alignment
            // between them. An empty block without the flag gets the current end of the area,
            // which is where the next non-empty block will begin.
            const zk_uint32 offset =
                instruction.noArguments ? 0xFFFFFFFFu : static_cast<zk_uint32>(description.arguments.size());
            // Runs even when noArguments is set, so bytes left in such an instruction still take
            // up room in the area and shift later offsets, though no offset points at them.
            description.arguments.insert(description.arguments.end(), instruction.arguments.begin(),
                                         instruction.arguments.end());
            event.instructions.push_back({static_cast<zk_uint32>(instruction.bank),
                                          static_cast<zk_uint32>(instruction.index), offset, 0, 0, 0});
        }
        description.events.push_back(event);
    }
    description.otherSections[3] = trailing;
    return WriteEventMaker(description).bytes;
}

// Returned by value so that callers can chain an instruction's own parameters after these 8 bytes;
// adding one S32 gives a 12-byte block.
SpEffectArgs SpEffectNestedArgs(zk_int32 globalFlag, zk_int32 effectId) {
    SpEffectArgs args;
    args.S32(globalFlag).S32(effectId);
    return args;
}

}  // namespace ZKTest

namespace ZKTest {

namespace SpEffectScriptWriterSeeds {

// Generated events take ids from here up, and the packet seeds spell the first of them out as
// 100000001. Changing the base means changing that literal too.
constexpr zk_int32 kBase = 100000000;

// Makes a 21-byte block: the kind padded to 4 bytes, four 4-byte fields, then a last single byte.
// CutArguments depends on this length to be one byte short.
SpEffectArgs State(zk_uint8 kind, zk_float32 amount) {
    return SpEffectArgs().U8(kind).PadTo(4).F32(amount).U32(1).U32(2).S32(4321).U8(3);
}

// One event per slot handler and immediate instruction, ids kBase + 1 on.
std::vector<SpEffectScriptEvent> EveryHandler() {
    SpEffectArgs equipment;
    // The first 16 bytes carry values and the rest of the 832-byte block is zero.
    equipment.S32(5).S32(1).U8(2).PadTo(12).F32(1.0f).PadTo(52 * 16);
    SpEffectArgs rateStep;
    // The byte is padded to 4, then one integer and eight floats bring the block to 40 bytes.
    rateStep.U8(0)
        .PadTo(4)
        .S32(2)
        .F32(10.0f)
        .F32(40.0f)
        .F32(0.5f)
        .F32(2.0f)
        .F32(1.0f)
        .F32(1.5f)
        .F32(2.0f)
        .F32(2.5f);
    const std::vector<SpEffectScriptInstruction> instructions = {
        SpEffectOp(100040, 2, SpEffectArgs().F32(2.0f).F32(1.5f)),
        SpEffectOp(100040, 3, SpEffectArgs().S32(1).S32(2).U8(3)),
        SpEffectOp(100050, 2, SpEffectArgs().U8(1)),
        SpEffectOp(100050, 3, SpEffectArgs().S32(5)),
        SpEffectOp(100060, 0, SpEffectArgs().F32(1.5f).U8(2)),
        SpEffectOp(100080, 0, SpEffectArgs().F32(4.0f).S32(3).F32(2.0f)),
        SpEffectOp(100080, 1, SpEffectArgs().F32(4.0f).S32(9).F32(2.0f)),
        SpEffectOp(100090, 0, SpEffectArgs().F32(3.0f).F32(1.2f)),
        SpEffectOp(100090, 1, SpEffectArgs().F32(3.0f).F32(0.8f)),
        SpEffectOpWithoutArguments(100090, 8),
        SpEffectOp(100130, 0, SpEffectArgs().S32(1).S32(2).S32(3)),
        SpEffectOp(100140, 0, SpEffectArgs().U8(1)),
        SpEffectOp(100170, 1, SpEffectArgs().S32(12)),
        SpEffectOp(100180, 0, SpEffectArgs().U8(1)),
        SpEffectOp(100180, 1, SpEffectArgs().U8(2)),
        SpEffectOp(100180, 2, SpEffectArgs().U8(1)),
        SpEffectOpWithoutArguments(100700, 2),
        SpEffectOpWithoutArguments(100700, 3),
        SpEffectOp(100700, 4, SpEffectArgs().F32(2.0f)),
        SpEffectOp(101050, 0, SpEffectArgs().U16(9).U16(0).F32(1.5f).U8(1)),
        SpEffectOp(101050, 1, SpEffectArgs().F32(10.0f).F32(2.0f).U8(0)),
        SpEffectOp(101050, 2, SpEffectArgs().F32(10.0f).F32(2.0f).U8(0)),
        SpEffectOp(101070, 0, SpEffectArgs().U8(3).PadTo(4).F32(30.0f)),
        SpEffectOp(101070, 1, SpEffectArgs().U8(6)),
        SpEffectOp(101070, 2, State(6, 4.0f)),
        SpEffectOp(101070, 2, State(3, 2.0f)),
        SpEffectOp(101130, 0, SpEffectArgs().U8(1).PadTo(4).U32(7)),
        SpEffectOp(101130, 1, SpEffectArgs().U8(0).PadTo(4).F32(50.0f)),
        SpEffectOp(100110, 0, equipment),
        SpEffectOp(100040, 0, rateStep),
        SpEffectOpWithoutArguments(100180, 5),
        SpEffectOpWithoutArguments(1000, 11),
        SpEffectOp(100120, 0, SpEffectArgs().S32(1).S32(100).U8(3).PadTo(12).F32(2.0f)),
        SpEffectOpWithoutArguments(100180, 6),
        SpEffectOp(100110, 1, SpEffectArgs().U8(1).U8(8).U8(3).PadTo(8)),
        SpEffectOpWithoutArguments(100110, 2),
    };
    std::vector<SpEffectScriptEvent> events;
    // The 36 instructions get ids kBase + 1 to kBase + 36. The list has to stay below 100 entries,
    // or these ids would run into the combined event at kBase + 100.
    zk_int32 id = kBase + 1;
    for (const SpEffectScriptInstruction& instruction : instructions) {
        SpEffectScriptEvent event;
        event.id = id++;
        event.instructions = {instruction};
        events.push_back(event);
    }
    // All of them in one application, and a condition event of each bank.
    SpEffectScriptEvent all;
    all.id = kBase + 100;
    all.instructions = instructions;
    events.push_back(all);
    SpEffectScriptEvent condition;
    condition.id = 700;
    // Reuses the bank and index pairs but replaces the arguments with one effect id, that of the
    // third event above. Going through SpEffectOp also gives a 4-byte block to the instructions
    // that had none.
    for (const SpEffectScriptInstruction& instruction : instructions)
        condition.instructions.push_back(
            SpEffectOp(instruction.bank, instruction.index, SpEffectArgs().S32(kBase + 3)));
    events.push_back(condition);
    return events;
}

// The ids form loops: a names d, while d names both a and itself, so a reader that follows them
// meets cycles. Event a's blocks of 12, 17 and 8 bytes start at 0, 12 and 29. The instructions of
// b and c and the first of d have empty blocks, so they all get offset 37, where d's block naming
// a begins.
std::vector<SpEffectScriptEvent> Nesting() {
    const zk_int32 a = kBase + 1, b = kBase + 2, c = kBase + 3, d = kBase + 4;
    return {
        SpEffectEvent(a, {SpEffectOp(100050, 0, SpEffectNestedArgs(0, b).S32(5)),
                          SpEffectOp(100050, 1, SpEffectNestedArgs(1, c).U16(9).U16(0).F32(1.0f).U8(0)),
                          SpEffectOp(100700, 1, SpEffectArgs().S32(d).S32(7))}),
        SpEffectEvent(b, {SpEffectOp(100050, 3), SpEffectOp(100070, 0), SpEffectOp(100130, 1)}),
        SpEffectEvent(c, {SpEffectOp(101050, 0), SpEffectOp(100700, 0)}, 1),
        SpEffectEvent(d,
                      {SpEffectOp(100050, 3), SpEffectOp(100700, 1, SpEffectArgs().S32(a)),
                       SpEffectOp(100700, 1, SpEffectArgs().S32(d))},
                      1),
    };
}

std::vector<SpEffectScriptEvent> CutArguments() {
    // Dropping the last two events removes the combined and the condition event, leaving the
    // single-instruction ones. This relies on EveryHandler appending those two last.
    std::vector<SpEffectScriptEvent> events = EveryHandler();
    // The last instruction's block runs to the file's end: cut it short.
    events.resize(events.size() - 2);
    SpEffectScriptEvent cut =
        SpEffectEvent(kBase + 200, {SpEffectOp(101070, 2, SpEffectArgs().U8(1).PadTo(20))});
    // Has to stay the last event, since a later block would supply the byte this one lacks: it
    // holds 20 bytes where State writes 21 for the same instruction.
    events.push_back(cut);
    return events;
}

std::vector<SpEffectScriptEvent> WithoutArguments() {
    std::vector<SpEffectScriptEvent> events = EveryHandler();
    // Sets the flag but keeps the argument bytes, so the file still has a filled arguments area
    // while all its instructions carry the offset -1.
    for (SpEffectScriptEvent& event : events)
        for (SpEffectScriptInstruction& instruction : event.instructions) instruction.noArguments = true;
    return events;
}

}  // namespace SpEffectScriptWriterSeeds

std::vector<std::pair<std::string, Bytes>> SpEffectScriptSeedImages() {
    using namespace SpEffectScriptWriterSeeds;
    std::vector<std::pair<std::string, Bytes>> images;
    images.emplace_back("every-handler.emevd", WriteSpEffectScript(EveryHandler()));
    images.emplace_back("nesting.emevd", WriteSpEffectScript(Nesting()));
    images.emplace_back("cut-arguments.emevd", WriteSpEffectScript(CutArguments()));
    images.emplace_back("no-arguments.emevd", WriteSpEffectScript(WithoutArguments()));
    images.emplace_back("empty.emevd", WriteSpEffectScript({}));
    return images;
}

// Records are laid back to back with no header or count. The fields add up to 1 + 1 + 2 + 5 * 4 =
// 24 bytes, which has to stay equal to kSpEffectPacketRecordSize; no records give an empty image.
Bytes WriteSpEffectPackets(const std::vector<SpEffectPacketRecord>& records) {
    SpEffectArgs bytes;
    for (const SpEffectPacketRecord& record : records)
        bytes.U8(record.operation)
            .U8(record.targetKind)
            .U16(0)
            .S32(record.sender)
            .S32(record.targetId)
            .S32(record.effectId)
            .U32(record.serial)
            .F32(record.key);
    return bytes.GetBytes();
}

// The packet seeds' a to a + 4 are these five ids in order. The third event's block is padded to
// 21 bytes, the length State produces, with zeros after the amount.
std::vector<SpEffectScriptEvent> SpEffectPacketTargetEffects() {
    using SpEffectScriptWriterSeeds::kBase;
    return {
        SpEffectEvent(kBase + 1, {SpEffectOp(100090, 0, SpEffectArgs().F32(3.0f).F32(1.2f))}),
        SpEffectEvent(kBase + 2, {SpEffectOp(100050, 3, SpEffectArgs().S32(5))}),
        SpEffectEvent(kBase + 3, {SpEffectOp(101070, 2, SpEffectArgs().U8(6).PadTo(4).F32(4.0f).PadTo(21))}),
        SpEffectEvent(kBase + 4, {SpEffectOp(101050, 0, SpEffectArgs().U16(9).U16(0).F32(1.5f).U8(1))}),
        SpEffectEvent(kBase + 5, {SpEffectOp(100110, 0, SpEffectArgs().PadTo(52 * 16)),
                                  SpEffectOpWithoutArguments(100180, 5)}),
    };
}

std::vector<std::pair<std::string, Bytes>> SpEffectPacketSeedImages() {
    // The fuzz target's world: player index 1 (slot 5) is remote, index 0 local; placements
    // (0 << 22) | 3 remote enemy, (1 << 22) | 3 an enemy controlled here, (2 << 22) | 3 an entry
    // in state 3 without a character.
    const zk_int32 a = 100000001;
    const zk_float32 key = 2.0f;  // bits carry type 0, mode 0 unless set below
    zk_uint32 bits;
    zk_float32 keyed;
    // 0x40000000 is the pattern of 2.0f. The type is shifted up three bits above the mode, so the
    // low bits are 160 + 2 and the whole is 0x400000A2, a float barely above 2.
    bits = 0x40000000u | (8u * 20u) | 2u;  // 2 s, type 20, mode 2
    std::memcpy(&keyed, &bits, sizeof keyed);
    std::vector<std::pair<std::string, Bytes>> images;
    // Fields run operation, target kind, sender, target id, effect id, serial, key. The removal
    // repeats the effect id and serial 5 of the application before it.
    images.emplace_back("apply-remove-player.bin",
                        WriteSpEffectPackets({{0, 0, 1, 1, a, 5, keyed}, {1, 0, 1, 1, a, 5, 0.0f}}));
    images.emplace_back("apply-remove-enemy.bin", WriteSpEffectPackets({{0, 1, 1, 3, a + 1, 9, keyed},
                                                                        {0, 1, 1, 3, a + 2, 10, keyed},
                                                                        {1, 1, 1, 3, a + 1, 9, 0.0f}}));
    // Aims at the placement without a character and at player id 4, then removes the first of the
    // two effects again.
    images.emplace_back("pending.bin", WriteSpEffectPackets({{0, 1, 1, (2 << 22) | 3, a, 1, keyed},
                                                             {0, 0, 4, 4, a, 2, keyed},
                                                             {1, 1, 1, (2 << 22) | 3, a, 1, 0.0f}}));
    // The records vary one thing after another: a sender other than the target player, an enemy
    // controlled here, target kind 2 with a plain key, and target id -1 with the largest serial.
    images.emplace_back("refused.bin", WriteSpEffectPackets({{0, 0, 2, 1, a, 1, keyed},
                                                             {0, 1, 1, (1 << 22) | 3, a, 1, keyed},
                                                             {0, 2, 1, 1, a, 1, key},
                                                             {0, 1, 1, -1, a + 4, 0xFFFFFFFFu, keyed}}));
    images.emplace_back("network-items.bin", WriteSpEffectPackets({{0, 0, 1, 1, a + 4, 3, keyed}}));
    // One byte less than a record, so the image does not hold a single whole one.
    images.emplace_back("short-record.bin", Bytes(23, 1));
    return images;
}

}  // namespace ZKTest
