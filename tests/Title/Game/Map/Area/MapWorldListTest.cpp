// The world map list: comments, line ends, separators before and after the first token, long
// lines, names that name no map, repeated maps and their first position, and lists of any length.
#include "Title/Source/Game/Map/Area/MapWorldList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MapWorldListWriter.h"

namespace MapWorldListTest {

using ZKTest::Bytes;
using ZKTest::WriteMapWorldList;

constexpr zk_int32 kM10_02 = 0x0A020000;
constexpr zk_int32 kM10_03 = 0x0A030000;

struct Parsed {
    bool loaded = false;
    std::vector<zk_int32> ids;
    zk_int32 capacity = 0;
};

// An empty buffer is passed as a null pointer. The ids are copied out, so the result stays usable
// after the list is gone, which the overload with a local list relies on.
Parsed Parse(MapWorldList& list, const Bytes& bytes) {
    Parsed parsed;
    parsed.loaded = list.Load(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    parsed.ids.assign(list.GetIds(), list.GetIds() + list.GetCount());
    parsed.capacity = list.GetCapacity();
    return parsed;
}

Parsed Parse(const Bytes& bytes) {
    MapWorldList list(ZKKR::GetFallbackHeap());
    return Parse(list, bytes);
}

TEST(MapWorldList, TheFirstTokenOfEachLineThatIsNotACommentNamesAMap) {
    const std::string space = ZKTest::kIdeographicSpace;
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<zk_int32> ids;
    };
    // A '#' makes a comment only as the very first character of a line. Elsewhere it acts as a
    // separator: "m10_02_00_00#x" ends the name there, and " #m10_02_00_00" skips it. A second
    // name on the same line is ignored.
    const Case cases[] = {
        {"a comment between two names", {"m10_02_00_00", "# between", "m10_03_00_00"}, {kM10_02, kM10_03}},
        {"empty lines and comments around", {"", "#", "m10_02_00_00", "", "# last"}, {kM10_02}},
        {"text after a '#' in the token", {"m10_02_00_00#x"}, {kM10_02}},
        {"separators before, words after", {"  ,m10_02_00_00 rest of the line"}, {kM10_02}},
        {"a tab and a comma after", {"\tm10_02_00_00\t,m10_03_00_00"}, {kM10_02}},
        {"an ideographic space before", {space + "m10_02_00_00", space + space + " m10_03_00_00" + space + "x"},
         {kM10_02, kM10_03}},
        {"a '#' after separators is a separator", {" #m10_02_00_00"}, {kM10_02}},
        {"the same map twice", {"m10_02_00_00", "m10_03_00_00", "m10_02_00_00"}, {kM10_02, kM10_03, kM10_02}},
    };
    for (const Case& c : cases) {
        // Each case must give the same ids with both line ends, so a CR before the LF must not
        // become part of a token.
        for (bool crlf : {false, true}) {
            const Parsed parsed = Parse(WriteMapWorldList(c.lines, crlf));
            EXPECT_TRUE(parsed.loaded) << c.what;
            EXPECT_EQ(parsed.ids, c.ids) << c.what << (crlf ? " (CR LF)" : " (LF)");
        }
    }
    // The last line needs no line end.
    ZKTest::MapWorldListDescription open;
    open.lines = {"m10_02_00_00", "m10_03_00_00"};
    open.endLastLine = false;
    EXPECT_EQ(Parse(WriteMapWorldList(open)).ids, (std::vector<zk_int32>{kM10_02, kM10_03}));
}

TEST(MapWorldList, LinesWithoutAMapCountForTheArrayButStoreNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<zk_int32> ids;
        zk_int32 capacity;
    };
    // Capacity counts lines that are neither empty nor comments, whether or not they name a map.
    // The first case has three such lines and one name: count 1, capacity 3.
    const Case cases[] = {
        {"separators only", {"\t", "m10_02_00_00", " , "}, {kM10_02}, 3},
        {"a short name", {"m10_02_00", "m10_02_00_00"}, {kM10_02}, 2},
        {"a non-digit in a number", {"m10_0a_00_00", "m1x_02_00_00"}, {}, 2},
        {"another letter", {"x10_02_00_00", "M10_02_00_00"}, {}, 2},
        {"text joined to the name", {"m10_02_00_00x"}, {}, 1},
        {"a CR not before the line end", {"\r\r"}, {}, 1},
    };
    for (const Case& c : cases) {
        MapWorldList list(ZKKR::GetFallbackHeap());
        const Parsed parsed = Parse(list, WriteMapWorldList(c.lines));
        EXPECT_TRUE(parsed.loaded) << c.what;
        EXPECT_EQ(parsed.ids, c.ids) << c.what;
        EXPECT_EQ(parsed.capacity, c.capacity) << c.what;
        // The slots between count and capacity hold -1; in the first case these are slots 1 and 2.
        for (zk_int32 j = list.GetCount(); j < list.GetCapacity(); ++j) EXPECT_EQ(list.GetIds()[j], -1) << c.what;
        EXPECT_EQ(list.GetId(list.GetCount()), -1) << c.what;
    }
}

TEST(MapWorldList, NoDataOrCommentsOnlyIsFalseAndKeepsNothing) {
    MapWorldList list(ZKKR::GetFallbackHeap());
    // The two temporaries have equal contents, so the size fits the data, and both live until Load
    // returns.
    ASSERT_TRUE(list.Load(WriteMapWorldList({"m10_02_00_00"}).data(), WriteMapWorldList({"m10_02_00_00"}).size()));
    EXPECT_EQ(list.GetCount(), 1);

    const Bytes comments = WriteMapWorldList({"# one", "", "#two"}, true);
    // A failed load also discards the map loaded before it, so callers cannot fall back on the old
    // contents.
    EXPECT_FALSE(list.Load(comments.data(), comments.size()));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 0);
    EXPECT_EQ(list.FindPosition(kM10_02), -1);

    const zk_uint8 one = 'm';
    // A null pointer fails even with a length of 12, and a valid pointer fails with length 0.
    EXPECT_FALSE(list.Load(nullptr, 12));
    EXPECT_FALSE(list.Load(&one, 0));
    EXPECT_FALSE(Parse(Bytes{}).loaded);
    EXPECT_FALSE(Parse(Bytes{'\r', '\n', '\n'}).loaded);
}

TEST(MapWorldList, ALineLongerThan511BytesContinuesAsTheNextLine) {
    // 600 bytes: the first 511 hold the first name and padding, the rest begins with another name.
    std::string line = "m10_02_00_00";
    // Padding to the limit puts the second name at byte 511, the first byte of the continued line.
    line.resize(MapWorldList::kMaxLineBytes, ' ');
    line += "m10_03_00_00";
    line.resize(600, ' ');
    EXPECT_EQ(Parse(WriteMapWorldList({line})).ids, (std::vector<zk_int32>{kM10_02, kM10_03}));

    // Cut inside a name: the first part names no map, the rest is not a name either.
    std::string cut(MapWorldList::kMaxLineBytes - 6, ' ');
    // There are 505 spaces before the name, so the cut falls after "m10_02" and leaves "_00_00"
    // for the next piece.
    cut += "m10_02_00_00";
    const Parsed parsed = Parse(WriteMapWorldList({cut, "m10_03_00_00"}));
    EXPECT_EQ(parsed.ids, (std::vector<zk_int32>{kM10_03}));
    // Both pieces of the cut line count, plus the line after it: 2 + 1 = 3.
    EXPECT_EQ(parsed.capacity, 3);

    // Exactly 511 bytes and its line end: the line end reads as an empty line.
    std::string full = "m10_02_00_00";
    full.resize(MapWorldList::kMaxLineBytes, ' ');
    // The leftover line end is an empty line and adds nothing, so only the two named lines count.
    EXPECT_EQ(Parse(WriteMapWorldList({full, "m10_03_00_00"})).capacity, 2);
}

TEST(MapWorldList, TheLookUpGivesTheFirstPositionAndAnyLengthParses) {
    MapWorldList list(ZKKR::GetFallbackHeap());
    std::vector<std::string> lines = ZKTest::NumberedMapWorldListLines(43);
    // The repeat lands at position 43, after positions 0 to 42.
    lines.push_back(lines[5]);
    const Bytes bytes = WriteMapWorldList(lines);
    ASSERT_TRUE(list.Load(bytes.data(), bytes.size()));
    EXPECT_EQ(list.GetCount(), 44);
    // The loop stops before position 43, since looking up that id gives 5, its first position.
    for (zk_int32 j = 0; j < 43; ++j) EXPECT_EQ(list.FindPosition(list.GetId(j)), j) << j;
    EXPECT_EQ(list.GetId(43), list.GetId(5));
    EXPECT_EQ(list.FindPosition(0x0B000000), -1);
    // The filler value -1 is never found as a map.
    EXPECT_EQ(list.FindPosition(-1), -1);

    // Loading again replaces the list.
    const Bytes other = WriteMapWorldList({"m10_03_00_00"});
    ASSERT_TRUE(list.Load(other.data(), other.size()));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.FindPosition(kM10_03), 0);
    EXPECT_EQ(list.FindPosition(0x0A000000), -1);
}

TEST(MapWorldList, ACountedListLivesOnItsAllocatorUntilItsLastReference) {
    MapWorldList* list = MapWorldList::Create(ZKKR::GetFallbackHeap());
    ASSERT_NE(list, nullptr);
    // A new list starts with no references, so this one is the first and the Unref at the end
    // brings the count to 0. The pointer must not be used after that.
    list->AddRef();
    const Bytes bytes = WriteMapWorldList({"m10_02_00_00"});
    EXPECT_TRUE(list->Load(bytes.data(), bytes.size()));
    // The type name is asked of the class, not of the object.
    EXPECT_STREQ(MapWorldList::GetRuntimeTypeName(), "MapWorldList");
    EXPECT_EQ(list->Unref(), 0);
}

}  // namespace MapWorldListTest
