/*
 * Assigns narrow strings across and within encodings and checks the resulting bytes. The target
 * keeps its own encoding, so a source in another one is converted into it.
 */
#include "Belko/common/src/Protobuf/NarrowStringAssign.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace NarrowStringAssignTest {

TEST(NarrowStringAssign, CopiesWithinAnEncodingAndConvertsAcrossThem) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    const char sjis[] = "\x93\xFA\x96\x7B";
    const ZKTX::ZKString source(4, sjis, ZKTX::CS_SHIFT_JIS, heap);
    ZKTX::ZKString utf8(0, nullptr, ZKTX::CS_UTF8, heap);
    KWProtobufExtension::AssignNarrow(utf8, source);
    EXPECT_EQ(std::string(utf8.data(), utf8.size()), "\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(utf8.GetEncoding(), ZKTX::CS_UTF8);

    ZKTX::ZKString same(0, nullptr, ZKTX::CS_SHIFT_JIS, heap);
    const ZKTX::ZKString withZero(3, "a\0b", ZKTX::CS_SHIFT_JIS, heap);
    KWProtobufExtension::AssignNarrow(same, withZero);
    // Both lengths are explicit, since a copy that stopped at the zero would leave one byte.
    EXPECT_EQ(std::string(same.data(), same.size()), std::string("a\0b", 3));
    // Assigning a string to itself must not empty it.
    KWProtobufExtension::AssignNarrow(same, same);
    EXPECT_EQ(same.size(), 3u);
}

}  // namespace NarrowStringAssignTest
