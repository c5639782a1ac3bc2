// Writes prefab files (".pfbbin", "PFBB") for tests, fuzz corpora and the sample data set: the
// header, the node and record arrays, every item they reach (attribute arrays, chunk blocks, data
// bytes, names, programs with their events, condition and action nodes) and, last, the pointer
// fix-up table that lists every non-zero offset field written. The written image says where the
// header's fields, the fix-up table, the nodes and the records lie, so tests can patch bad
// values in.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct PfbbChunk;

struct PfbbAttribute {
    zk_uint32 id = 0;
    std::vector<PfbbChunk> chunks;
    // Writes this count in place of the number of chunks (the chunks written stay as given).
    bool hasRawChunkCount = false;
    zk_uint32 rawChunkCount = 0;
    // Writes 0 as the chunk-block offset even when there are chunks.
    bool nullChunkArray = false;
};

// One operation of a condition: type 0 push, 1 operator, 2 event accessor, 3 function.
struct PfbbOperation {
    zk_uint32 type = 0;
    zk_uint32 value = 0;
};

// A node of a program's tree: kind 1 a condition (its operations and the nodes it guards), kind 2
// an action (an attribute whose id is the category and whose data chunk is the handler's data).
struct PfbbProgramNode {
    zk_uint32 kind = 2;
    std::vector<PfbbOperation> operations;
    std::vector<PfbbProgramNode> children;
    PfbbAttribute action;
};

struct PfbbEvent {
    zk_uint32 id = 0;
    std::vector<PfbbProgramNode> nodes;
};

struct PfbbProgram {
    std::vector<PfbbEvent> events;
};

// Kind 0 a data chunk (its bytes), 1 a program chunk; any other kind is written with no content.
struct PfbbChunk {
    zk_uint32 kind = 0;
    Bytes data;
    PfbbProgram program;
};

struct PfbbNode {
    zk_uint32 kind = 0;
    std::vector<PfbbAttribute> attributes;
};

struct PfbbRecord {
    zk_uint32 id = 0;
    std::u16string name;
    std::vector<PfbbAttribute> attributes;
};

struct PfbbPrefab {
    std::vector<PfbbNode> nodes;
    std::vector<PfbbRecord> records;
    // The header's checked fields; the defaults are what the game accepts.
    char magic[4] = {'P', 'F', 'B', 'B'};
    zk_uint8 byteOrder = 0;
    zk_uint8 bitFieldOrder = 0;
    zk_uint8 fixedUp = 0;
    zk_uint16 majorVersion = 1;
    // Writes 0 as the fix-up table's offset (the table itself is still written).
    bool withoutFixUpTable = false;
};

struct PfbbFile {
    Bytes bytes;
    zk_uint32 fixUpTable = 0;           // offset of the table (its count)
    std::vector<zk_uint32> nodes;       // offset of each node
    std::vector<zk_uint32> records;     // offset of each record
};

// Header field offsets, for tests that patch them.
constexpr zk_uint32 kPfbbByteOrderOffset = 0x14;
constexpr zk_uint32 kPfbbFixedUpOffset = 0x16;
constexpr zk_uint32 kPfbbVersionOffset = 0x18;
constexpr zk_uint32 kPfbbFixUpTableOffset = 0x20;
constexpr zk_uint32 kPfbbNodeArrayOffset = 0x24;
constexpr zk_uint32 kPfbbRecordArrayOffset = 0x28;

PfbbFile WritePfbb(const PfbbPrefab& prefab);

// Items of the kinds the game reads.
PfbbChunk PfbbDataChunk(const Bytes& data);
PfbbChunk PfbbProgramChunk(const PfbbProgram& program);
// An attribute with one data chunk of these bytes.
PfbbAttribute PfbbDataAttribute(zk_uint32 id, const Bytes& data);
// Little-endian 32-bit words and floats as bytes.
Bytes PfbbWords(const std::vector<zk_uint32>& words);
Bytes PfbbFloats(const std::vector<zk_float32>& values);
// A part node (kind 1): attribute 1 the record id, attribute 2 its placement (translation x, y, z;
// rotation x, y, z in radians; uniform scale).
PfbbNode PfbbPartNode(zk_uint32 recordId, const zk_float32 translation[3], const zk_float32 rotation[3], zk_float32 scale);
// A state record: attribute 101 (touch mode, movable flag) when asked, attribute 102 the 16-byte
// state definition (state id, marked, notify, sync kind, three event flag ids) with an optional
// program chunk.
PfbbRecord PfbbStateRecord(zk_uint32 id, const std::u16string& name, zk_uint8 stateId,
                               const PfbbProgram* program = nullptr);

// Program nodes: a condition with its operations and the nodes it guards, and an action of a
// category whose data chunk holds the bytes.
PfbbProgramNode PfbbConditionNode(const std::vector<PfbbOperation>& operations,
                                  const std::vector<PfbbProgramNode>& children = {});
PfbbProgramNode PfbbActionNode(zk_uint32 category, const Bytes& data = {});
// The 32-bit pattern of a float, for push operations.
zk_uint32 PfbbFloatBits(zk_float32 value);
// A prefab whose one state record (id 1, state 1) carries the program in its attribute 102.
PfbbPrefab PfbbProgramPrefab(const PfbbProgram& program);

// Prefabs whose programs use every operation type, operators, conditions in chains and trees and
// action items of categories 5000 to 5016: the seeds of the evaluation's fuzz target.
std::vector<std::pair<std::string, Bytes>> PfbbProgramSeeds();

// A small valid prefab (one part node and its state record, with a program), the minimal file and
// files that each of the loader's checks refuses: the seeds of the loader's fuzz target.
std::vector<std::pair<std::string, Bytes>> PfbbSeeds();

}  // namespace ZKTest
