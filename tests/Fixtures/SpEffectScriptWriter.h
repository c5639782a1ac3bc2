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

}  // namespace ZKTest
