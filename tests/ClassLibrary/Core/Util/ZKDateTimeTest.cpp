/*
 * Exercises a date value that holds both a file time, counted in 100 ns units from 1601, and the
 * calendar fields derived from it. Expected values come from the C library's own calendar, so the
 * conversions are never compared only with themselves. The tests go from file time to fields and
 * back, then through normalising, refusal of bad input, zone conversion and the clock. Tests that
 * depend on the process-wide TZ setting use a fixture that puts it back; the rest need no
 * particular zone.
 */
#include "ClassLibrary/Core/Util/ZKDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKClock.h"

namespace ZKDateTimeTest {

using ZKUT::ZKDateTime;

constexpr zk_uint64 kUnitsPerSecond = 10000000;
constexpr zk_uint64 kUnixEpochFileTime = 116444736000000000ull;  // 1970-01-01 00:00:00

// File time of a universal calendar time, worked out by the C library as an independent check.
zk_uint64 OracleFileTime(int year, int month, int day, int hour, int minute, int second) {
    // The struct tm fields count years from 1900 and months from zero. The 11644473600 added below
    // is the number of seconds from 1601 to 1970, so 1970-01-01 gives exactly kUnixEpochFileTime.
    tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<zk_uint64>((timegm(&t) + 11644473600LL)) * kUnitsPerSecond;
}

struct Fields {
    int year, month, day, hour, minute, second, millisecond;
};

Fields FieldsOf(const ZKDateTime& d) {
    return {d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(), d.GetMinute(), d.GetSecond(), d.GetMillisecond()};
}

std::string Text(const Fields& f) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second, f.millisecond);
    return buffer;
}

// The file time alone does not identify the zero value: a date built from file time 0 reads
// 1601-01-01, while the zero value has year 0 and month 0.
bool IsZero(const ZKDateTime& d) { return d.GetFileTime() == 0 && d.GetYear() == 0 && d.GetMonth() == 0 && !d.IsUniversal(); }

// Pins the time zone for one test and restores the process's own afterwards.
class ZKDateTimeZone : public ::testing::Test {
protected:
    void SetUp() override {
        // The text is copied because the pointer from getenv need not survive the setenv call in
        // Use.
        if (const char* tz = std::getenv("TZ")) m_saved = tz;
        Use("UTC");
    }
    void TearDown() override {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps its own zone state, which follows the environment only after tzset.
        tzset();
    }
    static void Use(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    // Empty when TZ was not set at all, which TearDown must tell apart from a TZ set to empty
    // text, since the two can select different zones.
    std::optional<std::string> m_saved;
};

TEST(ZKDateTime, FileTimesBecomeCalendarFields) {
    const ZKDateTime epoch(kUnixEpochFileTime, true);
    EXPECT_EQ(Text(FieldsOf(epoch)), "1970-01-01 00:00:00.000");
    EXPECT_EQ(epoch.GetDayOfWeek(), 4);  // Thursday
    EXPECT_TRUE(epoch.IsUniversal());

    const ZKDateTime first(0, false);
    EXPECT_EQ(Text(FieldsOf(first)), "1601-01-01 00:00:00.000");
    EXPECT_EQ(first.GetDayOfWeek(), 1);  // Monday

    // The extra 9876543 units are 0.9876543 s. The millisecond field cuts that to 987, while the
    // file time must keep all seven digits.
    const zk_uint64 leapDay = OracleFileTime(2012, 2, 29, 23, 59, 58) + 9876543;
    const ZKDateTime d(leapDay, false);
    EXPECT_EQ(Text(FieldsOf(d)), "2012-02-29 23:59:58.987");
    EXPECT_EQ(d.GetFileTime(), leapDay);
    EXPECT_EQ(d.GetDayOfWeek(), 3);
    EXPECT_EQ(ZKUT::TicksPerMillisecond(), 10000u);
}

// Every 13th day from 1601 to 4095 against the C library's calendar, both ways.
TEST(ZKDateTime, CalendarAgreesWithTheCLibraryOverTheWholeRange) {
    const zk_uint64 last = OracleFileTime(4095, 12, 31, 0, 0, 0);
    // The extra 3601 seconds move the time of day by one hour and one second at each step, so
    // hours, minutes and seconds vary along with the date. The step is a whole number of seconds,
    // which lets the way back pass 0 milliseconds and still match exactly.
    const zk_uint64 step = 13 * 86400 * kUnitsPerSecond + 3601 * kUnitsPerSecond;
    for (zk_uint64 fileTime = 0; fileTime <= last; fileTime += step) {
        // Dates before 1970 give negative seconds here, which gmtime_r accepts.
        const time_t unixSeconds = static_cast<time_t>(fileTime / kUnitsPerSecond) - 11644473600LL;
        tm expected;
        ASSERT_NE(gmtime_r(&unixSeconds, &expected), nullptr);
        ZKDateTime d;
        ASSERT_TRUE(d.SetFromFileTime(fileTime));
        const Fields f = FieldsOf(d);
        ASSERT_EQ(f.year, expected.tm_year + 1900) << fileTime;
        ASSERT_EQ(f.month, expected.tm_mon + 1) << fileTime;
        ASSERT_EQ(f.day, expected.tm_mday) << fileTime;
        ASSERT_EQ(f.hour, expected.tm_hour) << fileTime;
        ASSERT_EQ(f.minute, expected.tm_min) << fileTime;
        ASSERT_EQ(f.second, expected.tm_sec) << fileTime;
        ASSERT_EQ(d.GetDayOfWeek(), expected.tm_wday) << fileTime;

        ZKDateTime back;
        // With the last argument false nothing is normalised, so the fields must be valid exactly
        // as they were read.
        ASSERT_TRUE(back.SetFromFields(f.year, f.month, f.day, f.hour, f.minute, f.second, 0, false));
        ASSERT_EQ(back.GetFileTime(), fileTime);
    }
}

TEST(ZKDateTime, NormalisingCarriesOutOfRangeFields) {
    struct Case {
        Fields in;
        const char* expected;
    };
    // Month 0 is December of the year before, so -13 lies thirteen months earlier still, in
    // November 2010. Day 0 of March is the last day of February, the 29th in 2012. The 1500 ms
    // after second 59 carry one second into the minute and leave 500 ms.
    const Case cases[] = {
        {{2012, 13, 1, 0, 0, 0, 0}, "2013-01-01 00:00:00.000"},
        {{2012, 0, 1, 0, 0, 0, 0}, "2011-12-01 00:00:00.000"},
        {{2012, -13, 1, 0, 0, 0, 0}, "2010-11-01 00:00:00.000"},
        {{2012, 25, 1, 0, 0, 0, 0}, "2014-01-01 00:00:00.000"},
        {{2012, 3, 0, 0, 0, 0, 0}, "2012-02-29 00:00:00.000"},
        {{2012, 1, 31, 25, 0, 0, 0}, "2012-02-01 01:00:00.000"},
        {{2012, 1, 1, 0, 0, -1, 0}, "2011-12-31 23:59:59.000"},
        {{2012, 1, 1, 0, 0, 59, 1500}, "2012-01-01 00:01:00.500"},
        {{2012, 1, 1, 0, 90, 0, 0}, "2012-01-01 01:30:00.000"},
        {{2012, 12, 1, 0, 0, 0, -1}, "2012-11-30 23:59:59.999"},
    };
    for (const Case& c : cases) {
        ZKDateTime d;
        ASSERT_TRUE(d.SetFromFields(c.in.year, c.in.month, c.in.day, c.in.hour, c.in.minute, c.in.second,
                                    c.in.millisecond, true))
            << c.expected;
        EXPECT_EQ(Text(FieldsOf(d)), c.expected);
    }
}

TEST(ZKDateTime, RefusedFieldsAndFileTimesLeaveTheValueAlone) {
    ZKDateTime d(OracleFileTime(2000, 6, 15, 12, 0, 0), true);
    const ZKDateTime before = d;
    // Compares the file time, the fields and the universal flag, because a refused call that had
    // written just one of them would leave the value inconsistent.
    auto unchanged = [&] {
        EXPECT_EQ(d.GetFileTime(), before.GetFileTime());
        EXPECT_EQ(Text(FieldsOf(d)), Text(FieldsOf(before)));
        EXPECT_TRUE(d.IsUniversal());
    };
    // Each entry breaks one limit without normalising: month, leap day, hour, minute, second,
    // millisecond, the years 1600 and 4096 on either side of the range, and a negative day.
    const Fields refused[] = {
        {2012, 13, 1, 0, 0, 0, 0}, {2012, 0, 1, 0, 0, 0, 0},  {2013, 2, 29, 0, 0, 0, 0}, {2012, 1, 1, 24, 0, 0, 0},
        {2012, 1, 1, 0, 60, 0, 0}, {2012, 1, 1, 0, 0, 60, 0}, {2012, 1, 1, 0, 0, 0, 1000}, {1600, 12, 31, 0, 0, 0, 0},
        {4096, 1, 1, 0, 0, 0, 0},  {2012, 1, -1, 0, 0, 0, 0},
    };
    for (const Fields& f : refused) {
        EXPECT_FALSE(d.SetFromFields(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond, false))
            << Text(f);
        unchanged();
    }
    // Normalising cannot reach a year the packed field cannot hold, nor wrap huge offsets into range.
    EXPECT_FALSE(d.SetFromFields(4095, 12, 32, 0, 0, 0, 0, true));
    // Day 0 of January 1601 is the last day of 1600, before the file-time scale begins.
    EXPECT_FALSE(d.SetFromFields(1601, 1, 0, 0, 0, 0, 0, true));
    EXPECT_FALSE(d.SetFromFields(2012, 1, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 0, true));
    unchanged();

    // Despite its name this is the last unit of the year 4095; adding one gives the first instant
    // of 4096, which is refused.
    const zk_uint64 year4096 = OracleFileTime(4095, 12, 31, 23, 59, 59) + 9999999;
    EXPECT_TRUE(ZKDateTime(year4096, false).GetYear() == 4095);
    EXPECT_FALSE(d.SetFromFileTime(year4096 + 1));
    EXPECT_FALSE(d.SetFromFileTime(0x8000000000000000ull));
    unchanged();
    // A constructor has no result to report a refusal with, so it leaves the zero value instead.
    EXPECT_TRUE(IsZero(ZKDateTime(year4096 + 1, true)));
}

TEST_F(ZKDateTimeZone, LocalAndUniversalConvertByTheZoneRules) {
    // POSIX zone texts count hours west of Greenwich, so JST-9 is nine hours ahead of universal
    // time and 20:00 becomes 05:00 on the next day.
    Use("JST-9");
    // The 1234 units are less than a millisecond: they do not show in the text but must survive
    // both conversions.
    const ZKDateTime universal(OracleFileTime(2012, 12, 31, 20, 0, 0) + 1234, true);
    const ZKDateTime local = universal.ToLocalTime();
    EXPECT_FALSE(local.IsUniversal());
    EXPECT_EQ(Text(FieldsOf(local)), "2013-01-01 05:00:00.000");
    EXPECT_EQ(local.GetFileTime(), universal.GetFileTime() + 9 * 3600 * kUnitsPerSecond);

    // Copies where nothing is to convert.
    EXPECT_EQ(local.ToLocalTime().GetFileTime(), local.GetFileTime());
    EXPECT_FALSE(local.ToLocalTime().IsUniversal());
    EXPECT_EQ(universal.ToUniversalTime().GetFileTime(), universal.GetFileTime());

    const ZKDateTime again = local.ToUniversalTime();
    EXPECT_TRUE(again.IsUniversal());
    EXPECT_EQ(again.GetFileTime(), universal.GetFileTime());

    // Summer and winter offsets follow the date converted, not the date today.
    Use("CET-1CEST,M3.5.0,M10.5.0/3");
    // The zone rule runs summer time from the last Sunday of March to the last Sunday of October,
    // so noon in July becomes 14:00 and noon in January 13:00.
    const ZKDateTime summer = ZKDateTime(OracleFileTime(2012, 7, 1, 12, 0, 0), true).ToLocalTime();
    const ZKDateTime winter = ZKDateTime(OracleFileTime(2012, 1, 1, 12, 0, 0), true).ToLocalTime();
    EXPECT_EQ(summer.GetHour(), 14);
    EXPECT_EQ(winter.GetHour(), 13);
    EXPECT_EQ(summer.ToUniversalTime().GetHour(), 12);
    EXPECT_EQ(winter.ToUniversalTime().GetHour(), 12);

    // A conversion that would leave the file-time scale gives the zero value.
    Use("XST+9");
    // XST+9 is nine hours behind, which would put file time 0 before 1601.
    EXPECT_TRUE(IsZero(ZKDateTime(0, true).ToLocalTime()));
}

TEST_F(ZKDateTimeZone, CurrentLocalTimeReadsTheInstalledClockToTheMillisecond) {
    Use("JST-9");
    ZKKR::ZKManualClock clock;
    clock.SetSystemFileTime(OracleFileTime(2020, 2, 29, 20, 30, 15) + 1234567);
    ZKKR::SetClock(&clock);
    // Starts as a universal date of another year, so the flag and every field must be overwritten.
    ZKDateTime now(OracleFileTime(1999, 1, 1, 0, 0, 0), true);
    now.SetCurrentLocalTime();
    // The manual clock is a local object, so it is uninstalled as soon as it has been read; the
    // call at the end of the test then uses the real clock.
    ZKKR::SetClock(nullptr);
    EXPECT_FALSE(now.IsUniversal());
    EXPECT_EQ(Text(FieldsOf(now)), "2020-03-01 05:30:15.123");
    // 1234567 units past the second are cut to 1230000, so the file time agrees with the 123 ms
    // shown.
    EXPECT_EQ(now.GetFileTime() % ZKUT::TicksPerMillisecond(), 0u);

    // On the real clock: a date of this century.
    now.SetCurrentLocalTime();
    EXPECT_GE(now.GetYear(), 2020);
    EXPECT_LE(now.GetYear(), 2200);
}

}  // namespace ZKDateTimeTest
