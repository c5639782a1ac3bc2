// Writes the special-effect engine's event-script files for tests, fuzz corpora and benchmarks:
// events of instructions, each a (bank, index) pair with an argument block laid into the file's
// arguments area (its offset in the instruction's third word; -1 for none), and each event's
// parameter flag.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// Little-endian argument bytes, built field by field.
class SpEffectArgs {
public:
    SpEffectArgs& S32(zk_int32 value);
    SpEffectArgs& U32(zk_uint32 value);
    SpEffectArgs& U16(zk_uint16 value);
    SpEffectArgs& U8(zk_uint8 value);
    SpEffectArgs& F32(zk_float32 value);
    // Zero bytes up to the size.
    SpEffectArgs& PadTo(std::size_t size);
    const Bytes& GetBytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

struct SpEffectScriptInstruction {
    zk_int32 bank = 0;
    zk_int32 index = 0;
    Bytes arguments;
    // Written as the offset -1: the instruction has no argument block.
    bool noArguments = false;
};

struct SpEffectScriptEvent {
    zk_int32 id = 0;
    std::vector<SpEffectScriptInstruction> instructions;
    zk_uint32 parameterFlag = 0;
};

SpEffectScriptInstruction SpEffectOp(zk_int32 bank, zk_int32 index,
                                     const SpEffectArgs& args = SpEffectArgs());
SpEffectScriptInstruction SpEffectOpWithoutArguments(zk_int32 bank, zk_int32 index);
SpEffectScriptEvent SpEffectEvent(zk_int32 id, std::initializer_list<SpEffectScriptInstruction> instructions,
                                  zk_uint32 parameterFlag = 0);

// The file: the events in order, each instruction's arguments appended to the arguments area in
// order (offsets from its start); trailing bytes follow as section 7.
Bytes WriteSpEffectScript(const std::vector<SpEffectScriptEvent>& events, const Bytes& trailing = Bytes());

// The arguments of the instructions that apply another effect: the global flag, the effect id,
// then parameters.
SpEffectArgs SpEffectNestedArgs(zk_int32 globalFlag, zk_int32 effectId);

// Named seed images for the effect-file fuzz target: files whose events reach every handler and
// immediate instruction (with their argument blocks whole, cut at the file's end or absent),
// nested and separate applications, condition events and parameter flags.
std::vector<std::pair<std::string, Bytes>> SpEffectScriptSeedImages();

// One received special-effect packet as the packet fuzz target reads it (24 bytes, little-endian):
// operation (byte: 0 apply, else remove), target kind (byte), 2 bytes not read, sender, target id,
// effect id (32-bit signed each), serial (32-bit), key (float).
struct SpEffectPacketRecord {
    zk_uint8 operation = 0;
    zk_uint8 targetKind = 0;
    zk_int32 sender = 0;
    zk_int32 targetId = 0;
    zk_int32 effectId = 0;
    zk_uint32 serial = 0;
    zk_float32 key = 0.0f;
};
constexpr std::size_t kSpEffectPacketRecordSize = 24;
Bytes WriteSpEffectPackets(const std::vector<SpEffectPacketRecord>& records);
// The effects the packet fuzz target's characters know, and its seed images.
std::vector<SpEffectScriptEvent> SpEffectPacketTargetEffects();
std::vector<std::pair<std::string, Bytes>> SpEffectPacketSeedImages();

}  // namespace ZKTest
