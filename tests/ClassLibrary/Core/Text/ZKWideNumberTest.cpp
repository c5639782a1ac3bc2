// The wide number readers: blanks and signs, the longest number prefix, nothing for no number,
// saturation instead of wrapping, and reals with points and exponents out to the double limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ClassLibrary/Core/Text/ZKWideNumber.h"

namespace ZKWideNumberTests {

TEST(ZKWideNumberTest, IntegersReadTheLeadingNumberAndSaturate) {
    struct Row {
        const char16_t* text;
        zk_int32 asLong;
        zk_int64 asInt64;
    };
    // Each width saturates on its own: 2147483648 stops at the 32-bit maximum yet fits 64 bits
    // unchanged. A sign counts only when a digit follows at once, so "- 5" reads as 0.
    const Row rows[] = {
        {u"42", 42, 42},
        {u" \t\r\n-17abc", -17, -17},
        {u"+8", 8, 8},
        {u"", 0, 0},
        {u"x12", 0, 0},
        {u"- 5", 0, 0},
        {u"2147483648", 2147483647, 2147483648LL},
        {u"-2147483648", -2147483647 - 1, -2147483648LL},
        {u"-2147483649", -2147483647 - 1, -2147483649LL},
        {u"99999999999999999999", 2147483647, std::numeric_limits<zk_int64>::max()},
        {u"-9223372036854775808", -2147483647 - 1, std::numeric_limits<zk_int64>::min()},
        {u"12.9", 12, 12},
    };
    for (const Row& row : rows) {
        // Narrows each char16_t to a char for the failure message, which loses nothing because the
        // rows are plain ASCII.
        const std::string label(row.text, row.text + std::char_traits<char16_t>::length(row.text));
        EXPECT_EQ(ZKTX::WideToLong(row.text), row.asLong) << label;
        EXPECT_EQ(ZKTX::WideToInt64(row.text), row.asInt64) << label;
    }
    EXPECT_EQ(ZKTX::WideToLong(nullptr), 0);
    EXPECT_EQ(ZKTX::WideToInt64(nullptr), 0);
}

TEST(ZKWideNumberTest, RealsReadPointsAndExponentsTheSameInEveryLocale) {
    struct Row {
        const char16_t* text;
        zk_float64 value;
    };
    // An exponent mark without digits is left unread, so "1e+" is 1. The comma ends the number, so
    // "3,5" is 3 under any locale. The comparison is exact, so "2.5E-2" must give the same double
    // as the literal 0.025.
    const Row rows[] = {
        {u"37.5", 37.5},   {u"  -0.25x", -0.25}, {u".5", 0.5},      {u"5.", 5.0},       {u"1e3", 1000.0},
        {u"2.5E-2", 0.025}, {u"1e", 1.0},         {u"1e+", 1.0},     {u"3,5", 3.0},      {u"", 0.0},
        {u".", 0.0},       {u"-", 0.0},          {u"e5", 0.0},      {u"1e-99999", 0.0},
    };
    for (const Row& row : rows) {
        const std::string label(row.text, row.text + std::char_traits<char16_t>::length(row.text));
        EXPECT_EQ(ZKTX::WideToDouble(row.text), row.value) << label;
    }
    // Reals overflow to a signed infinity, whereas the integer readers stop at their largest
    // value.
    EXPECT_EQ(ZKTX::WideToDouble(u"1e99999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ZKTX::WideToDouble(u"-1e400"), -std::numeric_limits<double>::infinity());
    // More integer digits than the reader keeps still count towards the magnitude.
    const std::u16string many = u"1" + std::u16string(400, u'0');
    EXPECT_EQ(ZKTX::WideToDouble(many.c_str()), std::numeric_limits<double>::infinity());
    const std::u16string large = u"1" + std::u16string(305, u'0');
    // 306 digits still fit a double. Digits dropped without raising the exponent would give a
    // smaller number here.
    EXPECT_EQ(ZKTX::WideToDouble(large.c_str()), 1e305);
    EXPECT_EQ(ZKTX::WideToDouble(nullptr), 0.0);
}

}  // namespace ZKWideNumberTests
