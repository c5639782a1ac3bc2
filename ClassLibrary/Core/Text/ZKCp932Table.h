// The constant code page 932 tables of the text converters (generated into ZKCp932Table.cpp by
// tools/GenerateCp932Tables.py). Only the converters read them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTX {
namespace Cp932 {

// A run of consecutive table entries: offset into the entry array, first index byte, entry count.
struct CodeRange {
    zk_uint32 offset;
    zk_uint8 first;
    zk_uint16 count;
};

// Unit of each single byte; '?' for bytes without a character and for the lead bytes.
extern const zk_uint16 kSingleByte[256];
// Per lead byte, the run of trail bytes held in kDoubleByte (0 there: an unassigned code).
extern const CodeRange kLeadRanges[256];
extern const zk_uint16 kDoubleByte[];
// Per high byte of a UTF-16 unit, the run of low bytes held in kEncodeCodes (0 there: no code;
// below 0x100: a one-byte code).
extern const CodeRange kEncodePages[256];
extern const zk_uint16 kEncodeCodes[];

// The lead bytes: two runs, first to last inclusive.
inline constexpr zk_uint8 kLeadFirst1 = 0x81, kLeadLast1 = 0x9F, kLeadFirst2 = 0xE0, kLeadLast2 = 0xFC;

inline bool IsLeadByte(zk_uint8 byte) {
    return (byte >= kLeadFirst1 && byte <= kLeadLast1) || (byte >= kLeadFirst2 && byte <= kLeadLast2);
}

// The unit of a two-byte code; '?' when it has none.
inline zk_uint16 DecodeDouble(zk_uint8 lead, zk_uint8 trail) {
    const CodeRange& range = kLeadRanges[lead];
    const unsigned index = static_cast<unsigned>(trail) - range.first;
    if (trail < range.first || index >= range.count) return 0x3F;
    const zk_uint16 unit = kDoubleByte[range.offset + index];
    return unit != 0 ? unit : 0x3F;
}

// The code of a unit above 0x7F; 0 when it has none.
inline zk_uint16 EncodeUnit(zk_uint16 unit) {
    const CodeRange& range = kEncodePages[unit >> 8];
    const zk_uint8 low = static_cast<zk_uint8>(unit & 0xFF);
    const unsigned index = static_cast<unsigned>(low) - range.first;
    if (low < range.first || index >= range.count) return 0;
    return kEncodeCodes[range.offset + index];
}

}  // namespace Cp932
}  // namespace ZKTX
