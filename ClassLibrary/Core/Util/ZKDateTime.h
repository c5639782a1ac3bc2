// Calendar date and time values and the file-time scale they are kept on.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKUT {

// File-time units (100 ns) in one millisecond.
constexpr zk_uint64 TicksPerMillisecond() { return 10000; }

// A date and time kept twice: as a file time (100-ns units since 1 January 1601) and as calendar
// fields packed into two words, with a flag telling universal from local time. Years run from
// 1601 to 4095 (the packed year has 12 bits). A plain value; every operation is O(1), and only the
// conversions between local and universal time ask the system (its time-zone rules, TZ).
// The all-zero value stands for no time.
class ZKDateTime {
public:
    ZKDateTime() : m_fileTime(0), m_wordA(0), m_wordB(0) {}
    // The value of the file time, in the zone the flag names; all zero when it can not be converted.
    ZKDateTime(zk_uint64 fileTime, bool universal);

    // False, value unchanged, when the file time is not a date of years 1601 to 4095.
    bool SetFromFileTime(zk_uint64 fileTime);
    // Without normalise every field must be in its range (the day in its month). With normalise
    // the month is folded into 1-12 first, then day, hour, minute, second and millisecond are
    // added as offsets, so out-of-range values carry: day 0 is the last day of the month before,
    // hour 25 is 01:00 the next day. False, value unchanged, when the result is no valid date.
    bool SetFromFields(zk_int32 year, zk_int32 month, zk_int32 day, zk_int32 hour, zk_int32 minute, zk_int32 second,
                       zk_int32 millisecond, bool normalise);
    // Universal values are converted by the system's time-zone rules; local values are copied.
    // All zero when the conversion fails.
    ZKDateTime ToLocalTime() const;
    ZKDateTime ToUniversalTime() const;
    // The local time now, to the millisecond; all zero when it can not be converted.
    void SetCurrentLocalTime();

    zk_uint64 GetFileTime() const { return m_fileTime; }
    bool IsUniversal() const { return (m_wordB >> 19) & 1u; }
    zk_int32 GetYear() const { return static_cast<zk_int32>(m_wordA & 0xFFFu); }
    zk_int32 GetMillisecond() const { return static_cast<zk_int32>((m_wordA >> 12) & 0x3FFu); }
    zk_int32 GetMonth() const { return static_cast<zk_int32>((m_wordA >> 22) & 0xFu); }
    zk_int32 GetDayOfWeek() const { return static_cast<zk_int32>((m_wordA >> 26) & 0x7u); }  // 0 Sunday
    zk_int32 GetDay() const { return static_cast<zk_int32>((m_wordA >> 29) | ((m_wordB & 0x3u) << 3)); }
    zk_int32 GetHour() const { return static_cast<zk_int32>((m_wordB >> 2) & 0x1Fu); }
    zk_int32 GetMinute() const { return static_cast<zk_int32>((m_wordB >> 7) & 0x3Fu); }
    zk_int32 GetSecond() const { return static_cast<zk_int32>((m_wordB >> 13) & 0x3Fu); }

private:
    void SetUniversal(bool universal) { m_wordB = (m_wordB & ~(1u << 19)) | (universal ? 1u << 19 : 0u); }
    void Clear() { *this = ZKDateTime(); }

    zk_uint64 m_fileTime;
    zk_uint32 m_wordA;  // year, millisecond, month, day of the week, day bits 0-2
    zk_uint32 m_wordB;  // day bits 3-4, hour, minute, second, universal flag; bits 20-31 kept as found
};

}  // namespace ZKUT
