/*
 * Converts between file times, which count 100-nanosecond units from 1601-01-01, and calendar
 * fields, and between universal and local time. New values enter an object through
 * SetFromFileTime, which stores the packed fields and the count together so that they agree.
 * SetFromFields first reduces its input to a count, and the zone conversions start from the stored
 * count and build a new object. The calendar arithmetic is done here; the C library supplies the
 * zone's rules. A setter that answers false leaves the object as it was.
 */
#include "ClassLibrary/Core/Util/ZKDateTime.h"

#include <ctime>

#include "ClassLibrary/Core/Kernel/ZKClock.h"

namespace ZKUT {

namespace {

constexpr zk_int64 kUnitsPerSecond = 10000000;
constexpr zk_int64 kUnitsPerDay = 864000000000;
constexpr zk_int64 kMaxFileTime = 0x7FFFFFFFFFFFFFFF;
constexpr zk_int64 kUnixEpochSeconds = 11644473600;  // 1601-01-01 to 1970-01-01
// Must agree with kUnixEpochSeconds: 134774 * 86400 = 11644473600.
constexpr zk_int64 kDaysFrom1601To1970 = 134774;
constexpr zk_int32 kFirstYear = 1601;
constexpr zk_int32 kLastConvertibleYear = 30827;  // the last year the calendar conversion takes
// The largest year that fits the 12 bits SetFromFileTime gives it.
constexpr zk_int32 kLastStorableYear = 4095;

// Months and days count from 1, and dayOfWeek runs from 0 for Sunday to 6 for Saturday.
struct CalendarFields {
    zk_int64 year, month, day, hour, minute, second, millisecond, dayOfWeek;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back: eras of 400 years from March,
// so leap days fall at the end of each year.
zk_int64 DaysFromCivil(zk_int64 year, zk_int64 month, zk_int64 day) {
    // January and February belong to the year that began the March before.
    year -= month <= 2;
    const zk_int64 era = (year >= 0 ? year : year - 399) / 400;
    const zk_int64 yearOfEra = year - era * 400;
    // The quotient is the number of days before the month, counted from March: 0 for March, 31 for
    // April, 61 for May.
    const zk_int64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const zk_int64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days. 1970-01-01 becomes year 1969, era 4, day 135080 of the era, and 4 *
    // 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(zk_int64 days, zk_int64& year, zk_int64& month, zk_int64& day) {
    days += 719468;
    // Division truncates toward zero, so negative day numbers are shifted first to round down to
    // the era that contains them.
    const zk_int64 era = (days >= 0 ? days : days - 146096) / 146097;
    const zk_int64 dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const zk_int64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const zk_int64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const zk_int64 mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = yearOfEra + era * 400 + (month <= 2);
}

bool IsLeapYear(zk_int64 year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table, so it must already be 1 to 12; FieldsToFileTime checks that first.
zk_int64 DaysInMonth(zk_int64 year, zk_int64 month) {
    static const zk_int8 kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The calendar of a file time; false for file times with the top bit set.
bool FileTimeToFields(zk_uint64 fileTime, CalendarFields& fields) {
    if (fileTime > static_cast<zk_uint64>(kMaxFileTime)) return false;
    const zk_int64 units = static_cast<zk_int64>(fileTime);
    const zk_int64 days = units / kUnitsPerDay;
    // Units below a millisecond are dropped here, so a caller that needs them must take them from
    // the file time.
    const zk_int64 milliseconds = (units % kUnitsPerDay) / 10000;
    CivilFromDays(days - kDaysFrom1601To1970, fields.year, fields.month, fields.day);
    fields.millisecond = milliseconds % 1000;
    fields.second = milliseconds / 1000 % 60;
    fields.minute = milliseconds / 60000 % 60;
    fields.hour = milliseconds / 3600000;
    fields.dayOfWeek = (days + 1) % 7;  // 1 January 1601 was a Monday
    return true;
}

// The file time of calendar fields; false unless every field is in its range.
bool FieldsToFileTime(zk_int64 year, zk_int64 month, zk_int64 day, zk_int64 hour, zk_int64 minute, zk_int64 second,
                      zk_int64 millisecond, zk_uint64& fileTime) {
    // kMaxFileTime falls within the year 30828, so a date that passes this limit cannot exceed it.
    if (year < kFirstYear || year > kLastConvertibleYear || month < 1 || month > 12) return false;
    if (day < 1 || day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
        return false;
    const zk_int64 days = DaysFromCivil(year, month, day) + kDaysFrom1601To1970;
    const zk_int64 seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    fileTime = static_cast<zk_uint64>((seconds * 1000 + millisecond) * 10000);
    return true;
}

bool InFileTimeRange(__int128 value) { return value >= 0 && value <= kMaxFileTime; }

// Universal to local by the zone's rules for that instant.
bool UniversalToLocal(zk_uint64 universal, zk_uint64& local) {
    if (universal > static_cast<zk_uint64>(kMaxFileTime)) return false;
    const time_t seconds = static_cast<time_t>(static_cast<zk_int64>(universal) / kUnitsPerSecond - kUnixEpochSeconds);
    tm broken;
    if (localtime_r(&seconds, &broken) == nullptr) return false;
    // The offset is added to the full count, not to the truncated seconds, so the fraction of a
    // second survives. One hour east of universal time adds 3600 * 10000000 units.
    const __int128 result = static_cast<__int128>(universal) + static_cast<__int128>(broken.tm_gmtoff) * kUnitsPerSecond;
    if (!InFileTimeRange(result)) return false;
    local = static_cast<zk_uint64>(result);
    return true;
}

// Local to universal: the zone decides whether daylight saving applies to that local time.
bool LocalToUniversal(zk_uint64 local, zk_uint64& universal) {
    CalendarFields fields;
    if (!FileTimeToFields(local, fields)) return false;
    tm broken = {};
    broken.tm_year = static_cast<int>(fields.year - 1900);
    broken.tm_mon = static_cast<int>(fields.month - 1);
    broken.tm_mday = static_cast<int>(fields.day);
    broken.tm_hour = static_cast<int>(fields.hour);
    broken.tm_min = static_cast<int>(fields.minute);
    broken.tm_sec = static_cast<int>(fields.second);
    broken.tm_isdst = -1;
    broken.tm_wday = -1;  // mktime fills it only on success; -1 is also a valid time
    const time_t seconds = mktime(&broken);
    if (broken.tm_wday == -1) return false;
    // mktime works in whole seconds, so the fraction is taken from the original count, including
    // the digits the calendar fields lost.
    const __int128 result = (static_cast<__int128>(seconds) + kUnixEpochSeconds) * kUnitsPerSecond +
                            static_cast<zk_int64>(local % kUnitsPerSecond);
    if (!InFileTimeRange(result)) return false;
    universal = static_cast<zk_uint64>(result);
    return true;
}

}  // namespace

// SetFromFileTime carries over the top 13 bits of m_wordB, so that word needs a defined value
// beforehand.
ZKDateTime::ZKDateTime(zk_uint64 fileTime, bool universal) : m_fileTime(0), m_wordA(0), m_wordB(0) {
    SetUniversal(universal);
    if (!SetFromFileTime(fileTime)) Clear();
}

bool ZKDateTime::SetFromFileTime(zk_uint64 fileTime) {
    CalendarFields f;
    if (!FileTimeToFields(fileTime, f) || f.year > kLastStorableYear) return false;
    const zk_uint32 day = static_cast<zk_uint32>(f.day);
    // From bit 0 up: year 12 bits, millisecond 10, month 4, day of week 3, and the low 3 bits of
    // the day. Day 29 is split into 5 here and 3 in m_wordB.
    m_wordA = static_cast<zk_uint32>(f.year) | static_cast<zk_uint32>(f.millisecond) << 12 |
              static_cast<zk_uint32>(f.month) << 22 | static_cast<zk_uint32>(f.dayOfWeek) << 26 | (day & 7u) << 29;
    // The mask keeps bits 19 to 31, which are not part of the time; day, hour, minute and second
    // fill the 19 bits below.
    m_wordB = (m_wordB & 0xFFF80000u) | (day >> 3) | static_cast<zk_uint32>(f.hour) << 2 |
              static_cast<zk_uint32>(f.minute) << 7 | static_cast<zk_uint32>(f.second) << 13;
    m_fileTime = fileTime;
    return true;
}

bool ZKDateTime::SetFromFields(zk_int32 year, zk_int32 month, zk_int32 day, zk_int32 hour, zk_int32 minute,
                               zk_int32 second, zk_int32 millisecond, bool normalise) {
    zk_uint64 fileTime = 0;
    if (!normalise) {
        if (!FieldsToFileTime(year, month, day, hour, minute, second, millisecond, fileTime)) return false;
        return SetFromFileTime(fileTime);
    }
    zk_int64 y = year;
    zk_int64 mo = month;
    const zk_int64 m = mo - 1;
    // Whole years move from the month into the year: month 14 of 2020 becomes month 2 of 2021.
    if (m > 11 || m < -11) {
        mo = m % 12 + 1;
        y += m / 12;
    }
    // Remainders keep the sign of m, so a month of zero or less can still be one year short: month
    // 0 of 2021 becomes December 2020.
    if (mo - 1 < 0) {
        y -= 1;
        mo += 12;
    }
    // The first of the month must itself be convertible. December 1600 is refused even when the
    // day would carry the sum into 1601.
    if (!FieldsToFileTime(y, mo, 1, 0, 0, 0, 0, fileTime)) return false;
    // 128-bit sums, so extreme fields are refused instead of wrapping into some valid date.
    __int128 total = fileTime;
    // Days count from the first of the month, so day 0 is the last day of the month before, and 31
    // February 2021 becomes 3 March.
    total += static_cast<__int128>(day - 1) * kUnitsPerDay;
    total += static_cast<__int128>(hour) * 36000000000;
    total += static_cast<__int128>(minute) * 600000000;
    total += static_cast<__int128>(second) * kUnitsPerSecond;
    total += static_cast<__int128>(millisecond) * 10000;
    if (!InFileTimeRange(total)) return false;
    return SetFromFileTime(static_cast<zk_uint64>(total));
}

ZKDateTime ZKDateTime::ToLocalTime() const {
    if (!IsUniversal()) return *this;
    zk_uint64 local = 0;
    // A failed conversion answers a default-constructed value, so the caller gets no separate
    // error.
    if (!UniversalToLocal(m_fileTime, local)) return ZKDateTime();
    return ZKDateTime(local, false);
}

ZKDateTime ZKDateTime::ToUniversalTime() const {
    if (IsUniversal()) return *this;
    zk_uint64 universal = 0;
    if (!LocalToUniversal(m_fileTime, universal)) return ZKDateTime();
    return ZKDateTime(universal, true);
}

void ZKDateTime::SetCurrentLocalTime() {
    zk_uint64 local = 0;
    if (!UniversalToLocal(ZKKR::GetClock().GetSystemFileTime(), local)) {
        // Unlike the setters that answer false, a failure here does not keep the previous time.
        Clear();
        return;
    }
    // The local clock is read to the millisecond.
    local -= local % TicksPerMillisecond();
    SetUniversal(false);
    if (!SetFromFileTime(local)) Clear();
}

}  // namespace ZKUT
