// Fixed-capacity strings: 255 characters fit, one more stops the program before anything is
// copied, and the strings stay plain data that order and compare by value.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "ClassLibrary/Core/Text/ZKFixedString.h"
#include "Fixtures/PanicText.h"

namespace ZKFixedStringTest {

using ZKTX::ZKFixedString256;
using ZKTX::ZKFixedWString256;

TEST(ZKFixedStringTest, HoldsUpTo255CharactersAndPanicsPastThem) {
    const std::string full(255, 'a');
    ZKFixedString256 text(full.c_str());
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(std::string(text.c_str()), full);

    // The string is already full, so a single extra character is enough to hit the limit.
    EXPECT_EQ(ZKTest::PanicText([&] { text.Append("b", 1); }), "Invalid item number.");
    const std::u16string wide(256, u'w');
    ZKFixedWString256 other(u"kept");
    EXPECT_EQ(ZKTest::PanicText([&] { other.Assign(wide.c_str()); }), "Invalid item number.");
    EXPECT_EQ(std::u16string(other.c_str()), u"kept");
}

TEST(ZKFixedStringTest, PlainDataOrderedByValue) {
    static_assert(std::is_trivially_copyable_v<ZKFixedWString256>);
    ZKFixedString256 a("abc"), b("abd"), prefix("ab"), empty;
    EXPECT_TRUE(a < b);
    // A shorter string sorts before a longer one that it begins, so "ab" comes before "abc". Both
    // directions are checked, since an ordering that answered true either way would pass the first
    // line alone.
    EXPECT_TRUE(prefix < a);
    EXPECT_FALSE(a < prefix);
    EXPECT_TRUE(empty < prefix);
    ZKFixedString256 copy = a;
    // Appending zero characters must leave both the text and its terminator as they were.
    copy.Append("", 0);
    EXPECT_TRUE(copy == a);
    EXPECT_STREQ(copy.c_str(), "abc");
    // The copy owns its characters, so clearing it must leave a intact.
    copy.Clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_STREQ(a.c_str(), "abc");
}

TEST(ZKFixedStringTest, ABankNameStringIsEmptyWithRoomFor255AndEncoding3) {
    ZKTX::FixedString name;
    EXPECT_EQ(name.size(), 0u);
    EXPECT_EQ(name.c_str()[0], 0);
    EXPECT_EQ(name.capacity(), 255u);
    // 3 is the code that the names CS_SHIFT_JIS and CS_PLATFORM map to in ZKTextEncodingTest.
    EXPECT_EQ(name.GetEncoding(), 3);
    const std::string full(255, 'n');
    name.Assign(full.c_str());
    EXPECT_EQ(std::string(name.c_str()), full);
    EXPECT_EQ(ZKTest::PanicText([&] { name.Append("x", 1); }), "Invalid item number.");
}

}  // namespace ZKFixedStringTest
