// Writes compiled state-machine scripts (".ovd") for tests, fuzz corpora and the sample data: the
// six record types over the serialize-light writer, in either byte order, with a byte-code
// assembler whose operands can be written in either order too.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/SerializeLightWriter.h"

namespace ZKTest {

// Assembles one expression. Operands are kept apart so the code can be emitted in either order.
class OrvaneByteCode {
public:
    OrvaneByteCode() = default;
    // Raw opcodes, one byte each.
    OrvaneByteCode(std::initializer_list<zk_uint8> opcodes);

    OrvaneByteCode& Op(zk_uint8 opcode);
    // A small integer -64 to 63 as its one-byte opcode.
    OrvaneByteCode& Small(zk_int32 value);
    OrvaneByteCode& Float(zk_float32 value);    // 128
    OrvaneByteCode& Double(zk_float64 value);   // 129
    OrvaneByteCode& Int(zk_int32 value);        // 130
    OrvaneByteCode& Text(const std::u16string& text);  // 165, zero-terminated
    OrvaneByteCode& End();                      // 161

    // The code with its operands in the given order.
    std::vector<zk_uint8> Encode(bool bigEndian) const;
    size_t Size() const { return m_bytes.size(); }

private:
    struct Operand {
        size_t at;
        zk_uint32 unit;   // bytes reversed together
        zk_uint32 count;  // units
    };
    std::vector<zk_uint8> m_bytes;
    std::vector<Operand> m_operands;
};

struct OrvaneScriptEvent {
    zk_int32 kind = 1;
    zk_int32 id = 0;
    std::vector<OrvaneByteCode> arguments;
};

struct OrvaneScriptCondition {
    zk_int32 target = -1;  // index into the script's states, -1 for none
    std::vector<OrvaneScriptEvent> passEvents;
    std::vector<zk_int32> subConditions;  // indices into the script's conditions
    OrvaneByteCode test;                  // empty: no expression
};

struct OrvaneScriptState {
    zk_int32 id = 0;
    std::vector<zk_int32> conditions;  // indices into the script's conditions
    std::vector<OrvaneScriptEvent> entryEvents;
    std::vector<OrvaneScriptEvent> exitEvents;
    std::vector<OrvaneScriptEvent> whileEvents;
};

struct OrvaneScriptMap {
    zk_int32 id = 0;
    zk_int32 firstState = 0;  // the map's states are a run of the script's states
    zk_int32 stateCount = 0;
    zk_int32 initialState = -1;  // index into the script's states, -1 for none
};

// A command (an event of kind 1) with the given id and argument expressions.
inline OrvaneScriptEvent ScriptCommand(zk_int32 id, std::vector<OrvaneByteCode> arguments = {}) {
    OrvaneScriptEvent event;
    event.kind = 1;
    event.id = id;
    event.arguments = std::move(arguments);
    return event;
}
// The same with integer constants for arguments.
inline OrvaneScriptEvent ScriptCommandOfInts(zk_int32 id, const std::vector<zk_int32>& arguments) {
    std::vector<OrvaneByteCode> constants;
    for (zk_int32 value : arguments) constants.push_back(OrvaneByteCode().Int(value).End());
    return ScriptCommand(id, std::move(constants));
}

class OrvaneScriptWriter {
public:
    bool bigEndian = false;
    // The byte code's operand order; the order word says 1 when it is little-endian.
    bool byteCodeBigEndian = false;
    zk_uint32 headerVersion = 1;
    zk_uint32 fileVersion = 2;
    zk_uint32 requiredVersion = 2;
    zk_uint8 projectId[16] = {};
    // The record sizes the file declares: a later writer may grow records (the extra bytes are
    // written as zeros after the known fields).
    zk_uint32 recordSizes[6] = {44, 16, 36, 28, 16, 8};
    std::u16string name;
    std::vector<OrvaneScriptMap> maps;
    std::vector<OrvaneScriptState> states;
    std::vector<OrvaneScriptCondition> conditions;

    // A map of count states (appended to the states, ids 0..count-1, initial state the first);
    // answers the index of its first state.
    zk_int32 AddMap(zk_int32 id, zk_int32 count);

    // The serialize-light description of the script, for tests that change it further.
    SerializeLightWriter Describe() const;
    Bytes Build() const { return Describe().Build(); }
};

}  // namespace ZKTest
