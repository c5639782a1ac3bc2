/*
 * Turns an option id into the numbers a socket call needs, by indexing one constant table in which
 * the row number is the id. Two independent lookups read it, one giving the option value and the
 * other the level. A row also carries flags telling which of its two numbers is meaningful, so a
 * filler 0 is not handed out as a real one. The table is constant and the lookups write nothing
 * but the caller's output, so they may be called in any order.
 */
#include "ClassLibrary/Network/ZKSocketOptions.h"

namespace ZKNWD {

namespace ZKSocketOptionsDetail {

// Absence needs its own flags because no number is free to signal it: negative values such as -129
// are real entries.
struct Row {
    zk_int32 value;
    zk_int32 level;
    bool hasValue;
    bool hasLevel;
};

constexpr zk_int32 kSocket = 0xFFFF;
constexpr zk_int32 kTcp = 6;
constexpr zk_int32 kLib = kSocketOptionLevelLibrary;

// Inserting or removing a row shifts the id of each row after it. Some values are derived: -129 is
// the bitwise complement of 0x0080 (linger), and -5 that of 0x0004 (reuse address). The cast on
// row 24 is needed because 0x8004667E does not fit a signed 32-bit integer, and braces reject the
// narrowing.
constexpr Row kRows[kSocketOptionCount] = {
    {0x0020, kSocket, true, true},                          // 0 broadcast
    {0x3002, kSocket, true, true},                          // 1 conditional accept
    {0x0001, kSocket, true, true},                          // 2 debug
    {-129, kSocket, true, true},                            // 3 do not linger
    {0x0010, kSocket, true, true},                          // 4 do not route
    {0x2002, kSocket, true, true},                          // 5 group priority
    {0x0008, kSocket, true, true},                          // 6 keep alive
    {0x0080, kSocket, true, true},                          // 7 linger
    {0x0100, kSocket, true, true},                          // 8 out-of-band inline
    {0x1002, kSocket, true, true},                          // 9 receive buffer
    {0x0004, kSocket, true, true},                          // 10 reuse address
    {-5, kSocket, true, true},                              // 11 exclusive address use
    {0x1001, kSocket, true, true},                          // 12 send buffer
    {0, kSocket, false, true},                              // 13 none
    {0x2003, kSocket, true, true},                          // 14 largest message
    {0x0001, kTcp, true, true},                             // 15 no delay
    {0x4000, kLib, true, true},                             // 16
    {0x4001, kLib, true, true},                             // 17
    {0x4003, kLib, true, true},                             // 18
    {0x4002, kLib, true, true},                             // 19
    {0x4004, kLib, true, true},                             // 20
    {0x4005, kLib, true, true},                             // 21
    {0x400F, kLib, true, true},                             // 22
    {0x4010, kLib, true, true},                             // 23
    {static_cast<zk_int32>(0x8004667Eu), 0, true, false},  // 24 non-blocking mode
    {0x4004667F, 0, true, false},                           // 25 bytes readable
    {0x40047307, 0, true, false},                           // 26 at the out-of-band mark
    {0x0002, kSocket, true, true},                          // 27 accepting connections
    {0x1004, kSocket, true, true},                          // 28 receive low water mark
    {0x1006, kSocket, true, true},                          // 29 receive time-out
    {0x1003, kSocket, true, true},                          // 30 send low water mark
    {0x1005, kSocket, true, true},                          // 31 send time-out
    {0x1008, kSocket, true, true},                          // 32 socket type
};

}  // namespace ZKSocketOptionsDetail

bool ToSystemSocketOption(zk_uint32 id, zk_int32* out) {
    // The range test must come before the table is indexed; as id is unsigned, a negative number
    // converted by a caller becomes huge and fails it too.
    if (out == nullptr || id >= kSocketOptionCount || !ZKSocketOptionsDetail::kRows[id].hasValue) return false;
    *out = ZKSocketOptionsDetail::kRows[id].value;
    return true;
}

bool ToSystemSocketOptionLevel(zk_uint32 id, zk_int32* out) {
    if (out == nullptr || id >= kSocketOptionCount) return false;
    // The result does not tell whether a level was written, so a caller who cares presets the
    // output: with -1 in it, id 15 gives 6 and id 24 leaves -1. Id 13 still has a level, 0xFFFF,
    // though it has no value.
    if (ZKSocketOptionsDetail::kRows[id].hasLevel) *out = ZKSocketOptionsDetail::kRows[id].level;
    return true;
}

}  // namespace ZKNWD
