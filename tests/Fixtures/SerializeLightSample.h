// A small serialize-light scene shared by the tests, the fuzz target and its corpus: a root with
// every kind of field, an array of leaves and a nested structure, described for the loader and
// written by the fixture writer.
#pragma once

#include "ClassLibrary/Serialize/Light/ZKSerializeLightArchiver.h"
#include "ClassLibrary/Serialize/Light/ZKSerializeLightPointer.h"
#include "Fixtures/SerializeLightWriter.h"

namespace ZKTest {

// Type keys: only their addresses matter.
inline const char kLightRootKey = 0;
inline const char kLightLeafKey = 0;
inline const char kLightInnerKey = 0;

// A leaf as written by version 1 (8 bytes); version 2 adds the 4-byte field "added" (12 bytes).
struct LightLeaf {
    zk_int32 value;
    zk_int16 pair[2];
    zk_int32 added;  // version 2 only
};

struct LightInner {
    zk_uint32 a;
    zk_uint16 b;
    zk_uint16 c;
};

struct alignas(8) LightRoot {
    ZKSL::ZKLightPointer<LightLeaf> leaves;  // 0: an array with its count at 4
    zk_uint32 leafCount;
    ZKSL::ZKLightPointer<LightLeaf> single;   // 8: a plain pointer
    ZKSL::ZKLightPointer<LightLeaf> pair[2];  // 12: an inline array of two pointers
    ZKSL::ZKLightPointer<ZKSL::ZKLightPointer<LightLeaf>> table;  // 20: pointer-region entries, count at 24
    zk_uint32 tableCount;
    ZKSL::ZKLightPointer<zk_uint16> shorts;  // 28: the 2-byte region, count at 32
    zk_uint32 shortCount;
    zk_uint32 marker;  // 36
    zk_uint64 big;     // 40
    LightInner inner;  // 48
};
static_assert(sizeof(LightRoot) == 56, "the root keeps the file's layout");

// Registers root, leaf (leafSize 8 or 12) and inner; leafFirst puts the leaf before the root.
void RegisterLightSample(ZKSL::ZKSerializeLightArchiver& archiver, zk_uint32 leafSize, bool leafFirst);

// The scene in file version 2 (leafSize 12) or 1 (leafSize 8), little-endian: three leaves, the
// root's plain pointer on leaf 1 (or on the root itself with singleOnRoot), its inline pair on
// leaf 0 and null, a pointer-region table {leaf 2, null}, three shorts and one value in each of the
// 4- and 8-byte regions.
SerializeLightWriter MakeLightSample(zk_uint32 leafSize, bool singleOnRoot = false);

}  // namespace ZKTest
