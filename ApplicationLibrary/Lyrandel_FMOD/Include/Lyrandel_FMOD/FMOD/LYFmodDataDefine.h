// The fixed-array layout shared by the RPC settings, mixer and multichannel files: an array is a
// count and a 32-bit offset to its first element. In the file every offset counts from the
// file's start; an accepted file has each offset rewritten to count from the array header that
// holds it (0 stays 0, an empty array). Little-endian throughout.
//
// Files come from outside: the checks below accept a file only when every array lies inside the
// block, no two arrays (or an array and a header) share bytes, every array follows its header
// and every name ends inside the block without sharing bytes with an offset word. A refused file
// is left as it was.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

namespace LYFmodDataDefine {

constexpr zk_uint32 kVersion = 0x00010000u;
constexpr zk_uint32 kTagRpc = 0x4C594652u;    // "RFYL"
constexpr zk_uint32 kTagMixer = 0x4C59464Du;  // "MFYL"
constexpr zk_uint32 kTagMulti = 0x4C594643u;  // "CFYL"

// The source lines that an index past an array's count reports, by array kind.
enum ArrayLine : zk_int32 {
    kLineMixerNames = 285,
    kLineMixerRecords = 398,
    kLineOutputs = 416,
    kLineLevels = 574,
    kLineLevelSets = 592,
    kLineSettings = 1119,
    kLineSecondList = 1137,
    kLineCurveGroups = 1197,
    kLineCurves = 1390,
    kLinePoints = 643,
};

inline zk_uint32 ReadU32(const zk_uint8* p) {
    return zk_uint32(p[0]) | (zk_uint32(p[1]) << 8) | (zk_uint32(p[2]) << 16) | (zk_uint32(p[3]) << 24);
}
inline zk_uint16 ReadU16(const zk_uint8* p) { return zk_uint16(p[0] | (p[1] << 8)); }
inline zk_float32 ReadF32(const zk_uint8* p) {
    zk_uint32 bits = ReadU32(p);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Element index of an accepted array: header + offset + index * elementSize. An index at or past
// the count stops with "Invalid index(%d).Array size is (%d)".
const zk_uint8* Element(const zk_uint8* header, zk_uint32 offset, zk_uint32 count, zk_uint32 index,
                        zk_uint32 elementSize, zk_int32 line);
// The name of an accepted file: holder + offset, null for offset 0.
inline const char* Name(const zk_uint8* holder, zk_uint32 offset) {
    return offset == 0 ? nullptr : reinterpret_cast<const char*>(holder + offset);
}

// Check the tag, the version and every array and name, then (apply) rebase; false changes
// nothing. A check without apply leaves an accepted file as it was, for a load that is retried.
bool RebaseRpcSettings(zk_uint8* file, zk_uint32 size, bool apply = true);
bool RebaseMixerData(zk_uint8* file, zk_uint32 size, bool apply = true);
bool RebaseMultiChannelData(zk_uint8* file, zk_uint32 size, bool apply = true);

}  // namespace LYFmodDataDefine

}  // namespace ZKLY
