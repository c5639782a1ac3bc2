// Stand-in for: enemy generators — the entry an AI's generator link reads and writes
// What an AI's generator link reads and writes of the entry its generator keeps for its character,
// until the generator entries carry them: the entry's 16-bit id, its placement (position, rotation
// quaternion), the target it registered, its settings record and its shared state block. A test
// (or, later, the generators) makes the records; the table lets the sync receiver find an entry by
// id. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class TargetCtrl;

// The placement's settings as the AI reads them.
struct ChrAiGeneratorSettings {
    zk_uint8 groupId = 0;
    zk_int32 linkLocationIds[6] = {};
    zk_int32 linkLocationIds2[2] = {};
    zk_int32 extraIds[4] = {};
    zk_int32 watchIds[3] = {};
    zk_float32 homeRadius = 0.0f;
    zk_float32 extraValue = 0.0f;
    // Bytes 124-127: two event-object indices of the entry's map block, then two global ones.
    zk_uint8 eventObjects[4] = {};
};

// The entry's shared state block: eight 6-bit script flags packed into six bytes (flag i in bits
// 6i..6i+5 of the little-endian 48-bit value) and kept unpacked, the 8-byte home record (x, y, z
// as signed 16-bit tenths, then the state word: bit 0 active, bit 1 home stored, bits 2-5 the
// assist count), four 6-bit group values in 24 bits and the flag byte.
struct ChrAiGeneratorBlock {
    static constexpr zk_uint16 kStateActive = 0x1;
    static constexpr zk_uint16 kStateHomeStored = 0x2;
    static constexpr zk_uint16 kStateAssistMask = 0x3C;
    static constexpr zk_int32 kAssistShift = 2;

    zk_uint8 packedFlags[6] = {};
    zk_uint8 flags[8] = {};
    zk_uint8 home[8] = {};
    zk_uint8 groupValues[3] = {};
    zk_uint8 flagByte = 0;
};

struct ChrAiGeneratorEntry {
    zk_uint16 id = 0;
    // The generator that keeps the entry, and the four AI bytes of its generator record.
    const void* generator = nullptr;
    zk_uint8 generatorBytes[4] = {};
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    // (x, y, z, w)
    Vector4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    TargetCtrl* registeredTarget = nullptr;
    // The map block the entry's generator belongs to (-1 none).
    zk_int32 mapBlock = -1;
    ChrAiGeneratorSettings* settings = nullptr;
    ChrAiGeneratorBlock* block = nullptr;
};

// The entries that can be found by id (not owned; a test registers and clears them).
namespace ChrAiGeneratorEntries {
void Register(ChrAiGeneratorEntry* entry);
void Clear();
// Null for an id no registered entry has.
ChrAiGeneratorEntry* Find(zk_uint32 id);
// The registered entries, in order.
const std::vector<ChrAiGeneratorEntry*>& All();
}  // namespace ChrAiGeneratorEntries
