// The records of a compiled script (".ovd") as they lie in a loaded serialize-light block. Every
// slot keeps the file's 32 bits; pointer slots hold offsets from the block's start and are read
// through accessors that take the block (the project record, which starts it). A block that came
// through LoadScript has been validated: every reference and array lies inside it, counts are exact
// and the byte code is well formed (see OrvaneScriptValidator.h).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Serialize/Light/ZKSerializeLightPointer.h"

namespace Orvane {

struct OrvaneMapRecord;
struct OrvaneStateRecord;
struct OrvaneConditionRecord;
struct OrvaneEventRecord;

// One compiled expression: byte code ending with the end opcode, or none (length 0, null).
struct OrvaneEvaluatorRecord {
    ZKSL::ZKLightPointer<const zk_uint8> code;
    zk_uint32 codeLength;

    const zk_uint8* GetCode(const void* block) const { return code.Get(block); }
    bool IsEmpty() const { return codeLength == 0 || code.IsNull(); }
};

struct OrvaneEventRecord {
    // Event kinds the loader accepts.
    enum Kind : zk_int32 {
        kExternal = 1,
        kSpawnChild = 2,
        kKillChild = 3,
        kSetRegister = 4,
        kFirstKind = 1,
        kLastKind = 7,
    };

    zk_int32 kind;
    zk_int32 idOrOperand;
    ZKSL::ZKLightPointer<const OrvaneEvaluatorRecord> arguments;
    zk_uint32 argumentCount;

    const OrvaneEvaluatorRecord* GetArguments(const void* block) const { return arguments.Get(block); }
};

// Shared: several states and conditions may refer to one record.
struct OrvaneConditionRecord {
    ZKSL::ZKLightPointer<const OrvaneStateRecord> target;
    ZKSL::ZKLightPointer<const OrvaneEventRecord> passEvents;
    zk_uint32 passEventCount;
    // An array of 32-bit slots, each a reference to a condition.
    ZKSL::ZKLightPointer<const ZKSL::ZKLightPointer<const OrvaneConditionRecord>> subConditions;
    zk_uint32 subConditionCount;
    OrvaneEvaluatorRecord test;

    const OrvaneStateRecord* GetTarget(const void* block) const { return target.Get(block); }
    const OrvaneEventRecord* GetPassEvents(const void* block) const { return passEvents.Get(block); }
    // Null for an index outside the array.
    const OrvaneConditionRecord* GetSubCondition(const void* block, zk_uint32 index) const;
};

struct OrvaneStateRecord {
    zk_int32 stateId;
    ZKSL::ZKLightPointer<const ZKSL::ZKLightPointer<const OrvaneConditionRecord>> conditions;
    zk_uint32 conditionCount;
    ZKSL::ZKLightPointer<const OrvaneEventRecord> entryEvents;
    zk_uint32 entryEventCount;
    ZKSL::ZKLightPointer<const OrvaneEventRecord> exitEvents;
    zk_uint32 exitEventCount;
    ZKSL::ZKLightPointer<const OrvaneEventRecord> whileEvents;
    zk_uint32 whileEventCount;

    // Null for an index outside the array.
    const OrvaneConditionRecord* GetCondition(const void* block, zk_uint32 index) const;
    const OrvaneEventRecord* GetEntryEvents(const void* block) const { return entryEvents.Get(block); }
    const OrvaneEventRecord* GetExitEvents(const void* block) const { return exitEvents.Get(block); }
    const OrvaneEventRecord* GetWhileEvents(const void* block) const { return whileEvents.Get(block); }
};

// One state machine.
struct OrvaneMapRecord {
    zk_int32 mapId;
    ZKSL::ZKLightPointer<const OrvaneStateRecord> states;
    zk_uint32 stateCount;
    ZKSL::ZKLightPointer<const OrvaneStateRecord> initialState;

    const OrvaneStateRecord* GetStates(const void* block) const { return states.Get(block); }
    // Null for an empty reference.
    const OrvaneStateRecord* GetInitialState(const void* block) const { return initialState.Get(block); }
};

// The root; it starts the loaded block.
struct OrvaneProjectRecord {
    zk_uint32 byteCodeOrder;
    zk_uint8 projectId[16];
    ZKSL::ZKLightPointer<const OrvaneMapRecord> maps;
    zk_uint32 mapCount;
    ZKSL::ZKLightPointer<const zk_uint16> name;
    zk_uint32 nameLength;
    // Run-time words: the loader sets both to 0; the allocator and the project debugger they would
    // name live in the script handle, since a 32-bit slot cannot hold a pointer.
    zk_uint32 ownerAllocatorWord;
    zk_uint32 runtimeWord;

    const void* Block() const { return this; }
    const OrvaneMapRecord* GetMaps() const { return maps.Get(Block()); }
    // The first map with the id, or null.
    const OrvaneMapRecord* FindMap(zk_int32 mapId) const;
};

static_assert(sizeof(OrvaneProjectRecord) == 44, "record sizes are the file's");
static_assert(sizeof(OrvaneMapRecord) == 16, "record sizes are the file's");
static_assert(sizeof(OrvaneStateRecord) == 36, "record sizes are the file's");
static_assert(sizeof(OrvaneConditionRecord) == 28, "record sizes are the file's");
static_assert(sizeof(OrvaneEventRecord) == 16, "record sizes are the file's");
static_assert(sizeof(OrvaneEvaluatorRecord) == 8, "record sizes are the file's");

// The index i with states + 36 * i == state in the map's state array, searching i from 0 up to the
// state count; -1 when the count is 0, the state is null or no index matches.
zk_int32 IndexOfState(const void* block, const OrvaneMapRecord& map, const void* state);

namespace detail {
class OrvaneMachineImpl;
}
// The index of a running record machine's current state in its map's state array; -1 when it has
// none. Defined with the machine.
zk_int32 GetCurrentStateIndex(const detail::OrvaneMachineImpl& machine);

}  // namespace Orvane
