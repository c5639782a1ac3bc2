// Root-only paths, absolute forms, temporary names and the file-system validity check.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "Title/Source/Game/Services/PathServices.h"

namespace PathServicesTest {

// Copies character by character with no decoding, so one input byte becomes one UTF-16 unit; this
// is right only for ASCII text, which is all the cases below use.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
// Cuts each 16-bit unit down to one byte. ASCII comes through unchanged, so results can be
// compared and printed as plain strings; other characters would be mangled.
std::string Narrow(const ZKTX::ZKWString& text) { return std::string(text.begin(), text.end()); }

TEST(PathServices, RootOnlyNeedsAPrefixWithNothingAfterIt) {
    EXPECT_TRUE(ZKTX::IsRootOnly(u"E:\\"));
    EXPECT_TRUE(ZKTX::IsRootOnly(u"title:/"));
    EXPECT_FALSE(ZKTX::IsRootOnly(u"E:\\a"));
    EXPECT_FALSE(ZKTX::IsRootOnly(u"dir/E:\\"));  // a separator before the colon: no prefix
    EXPECT_FALSE(ZKTX::IsRootOnly(u""));
}

TEST(PathServices, ValidityFollowsComponentsLengthAndReservedNames) {
    struct Case {
        std::string path;
        bool valid;
    };
    // A base name is what stands before the dot, compared without regard to case: "COM1.TXT" gives
    // "COM1" and is refused, while "com10.txt" gives "com10", which is not reserved. Dots and
    // spaces are refused at the edges of a component, and two dots in a row also inside one.
    const Case cases[] = {
        {"E:\\game\\save.dat", true},
        {"E:\\con\\file.txt", true},  // only the last component's base name is compared
        {"title:/data/x.bin", true},
        {"E:\\game\\a..b", false},
        {"E:\\game\\ lead", false},
        {"E:\\game\\trail ", false},
        {"E:\\game\\file.", false},
        {"E:\\game\\.hidden", false},
        {"E:\\game\\a*b", false},
        {"E:\\game\\a?b", false},
        {"E:\\game\\a|b", false},
        {"E:\\game\\a<b", false},
        {"E:\\game\\a:b", false},
        {"E:\\game\\com1.txt", false},
        {"E:\\game\\COM1.TXT", false},
        {"E:\\game\\Lpt9", false},
        {"E:\\game\\clock$.dat", false},
        {"E:\\game\\com10.txt", true},
        {"nul", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ZKTX::IsValidPath(Wide(c.path).c_str()), c.valid) << c.path;
}

TEST(PathServices, TheLengthLimitDoesNotCountAPrefixColon) {
    // One character past the limit with no colon to leave out, so it is the length alone that
    // fails; the 260 characters checked next are the longest text accepted.
    const std::u16string unprefixed(261, u'a');
    EXPECT_FALSE(ZKTX::IsValidPath(unprefixed.c_str()));
    EXPECT_TRUE(ZKTX::IsValidPath(std::u16string(260, u'a').c_str()));
    // "E:\" and 258 more: 261 characters, 260 once the colon is gone.
    const std::u16string prefixed = u"E:\\" + std::u16string(258, u'a');
    // Guards the arithmetic of the test: 3 characters of prefix and 258 more must give 261, or the
    // next check would not sit on the limit.
    ASSERT_EQ(prefixed.size(), 261u);
    EXPECT_TRUE(ZKTX::IsValidPath(prefixed.c_str()));
}

TEST(PathServices, SplitPathDropsEmptyComponentsAndStopsAtTheCount) {
    ZKTX::PathComponentList list;
    const zk_wchar separators[] = {u'/', u'\\', 0};
    // The last field is the number of characters to read. The escaped literal holds exactly 10, so
    // this split sees the whole text, with its doubled, leading and trailing separators.
    ZKTX::PathSplitCursor all{u"//a\\\\bc/d/", separators, 10};
    ZKTX::SplitPath(all, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(Narrow(list[0]), "a");
    EXPECT_EQ(Narrow(list[1]), "bc");
    EXPECT_EQ(Narrow(list[2]), "d");
    list.clear();
    // Four characters of "ab/cd" cover "ab/c", so the cut falls inside the second component, which
    // is still delivered as "c" rather than dropped.
    ZKTX::PathSplitCursor cut{u"ab/cd", separators, 4};
    ZKTX::SplitPath(cut, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Narrow(list[1]), "c");
}

TEST(PathServices, FullPathsKeepPrefixesAndAnchorRelativePathsAtTheWorkingDirectory) {
    // The single dot vanishes and the double dot takes "b" with it, which leaves "a" and "c.txt"
    // behind the unchanged prefix.
    ZKTX::ZKWString prefixed(u"E:\\a\\.\\b\\..\\c.txt");
    ZKTX::MakeFullPath(prefixed);
    EXPECT_EQ(Narrow(prefixed), "E:\\a\\c.txt");
    EXPECT_EQ(Narrow(ZKTX::GetPathRoot(u"title:/data/x.bin")), "title:/");

    char directory[4096];
    ASSERT_NE(getcwd(directory, sizeof(directory)), nullptr);
    ZKTX::ZKWString relative(u"x.bin");
    ZKTX::MakeFullPath(relative);
    const std::string full = Narrow(relative);
    // Searching backwards from position 0 can match only at the start, so this tests that the full
    // path begins with the working directory.
    EXPECT_EQ(full.rfind(directory, 0), 0u) << full;
    EXPECT_EQ(full.substr(full.size() - 5), "x.bin");
    // The working directory has no prefix, so neither root nor full directory is found.
    EXPECT_TRUE(ZKTX::GetPathRoot(u"x.bin").empty());
    EXPECT_TRUE(ZKTX::GetFullDirectory(u"x.bin").empty());
    EXPECT_EQ(Narrow(ZKTX::GetFullDirectory(u"E:\\dir\\file")), "E:\\dir\\");
}

TEST(PathServices, ParentsAboveTheTopOfAnAbsolutePathStayAtTheTop) {
    struct Case {
        std::u16string path;
        std::string full;
    };
    // In "/a/../../b" the first ".." removes "a", the second finds nothing left to remove and is
    // dropped, and "b" lands directly under the top. A final ".." leaves the separator before the
    // removed name, hence "/a/".
    const Case cases[] = {
        {u"/..", "/"},
        {u"/a/../../b", "/b"},
        {u"/../a/../../b", "/b"},
        {u"\\\\x\\..\\..\\y", "\\\\y"},  // the leading separators are kept as they stand
        {u"/a/./b/..", "/a/"},
    };
    for (const Case& c : cases) {
        ZKTX::ZKWString path(c.path.c_str());
        ZKTX::MakeFullPath(path);
        EXPECT_EQ(Narrow(path), c.full) << Narrow(ZKTX::ZKWString(c.path.c_str()));
    }

    // More ".." than the working directory is deep ends at the top, not in a relative path.
    char directory[4096];
    ASSERT_NE(getcwd(directory, sizeof(directory)), nullptr);
    std::u16string climb;
    // Adds one step up for each slash of the working directory. "/home/u" has two slashes and two
    // components, so two steps reach the top and the extra one below tries to go past it. The
    // backslashes also check that both separators work in one path.
    for (const char* c = directory; *c != 0; ++c)
        if (*c == '/') climb += u"..\\";
    ZKTX::ZKWString relative((climb + u"..\\x").c_str());
    ZKTX::MakeFullPath(relative);
    EXPECT_EQ(Narrow(relative), "/x");
}

TEST(PathServices, FullPathsTheSystemRejectsBecomeEmpty) {
    ZKTX::ZKWString empty(u"");
    ZKTX::MakeFullPath(empty);
    EXPECT_TRUE(empty.empty());
    // 303 characters in all, still 302 without the colon, so leaving the colon out cannot bring it
    // under the limit.
    ZKTX::ZKWString tooLong((u"E:\\" + std::u16string(300, u'a')).c_str());
    ZKTX::MakeFullPath(tooLong);
    EXPECT_TRUE(tooLong.empty());
    ZKTX::ZKWString embeddedZero(u"E:\\a");
    // The zero becomes part of the text, six characters in all, though a reader that stops at a
    // zero would see only "E:\a". The whole text must be refused, not shortened to that valid
    // front part.
    embeddedZero.push_back(0);
    embeddedZero.append(u"b");
    ZKTX::MakeFullPath(embeddedZero);
    EXPECT_TRUE(embeddedZero.empty());
}

// The absolute form is built on the thread's small temporary heap; text thousands of characters
// long once exhausted it and stopped the process.
TEST(PathServices, VeryLongTextIsRefusedWithoutExhaustingTheTemporaryHeap) {
    std::u16string names;
    for (int i = 0; i < 10000; ++i) names += u"a/";
    // The same 20000 characters are tried as a relative, an absolute and a prefixed path, since
    // each form has a different start.
    for (const std::u16string& text : {names, u"/" + names, u"E:\\" + names}) {
        EXPECT_FALSE(ZKTX::IsValidPath(text.c_str()));
        ZKTX::ZKWString full(text.c_str());
        ZKTX::MakeFullPath(full);
        EXPECT_TRUE(full.empty());
        EXPECT_TRUE(ZKTX::GetFullDirectory(text.c_str()).empty());
    }
    // Dot names may still bring a text past the limit back under it.
    std::u16string dots = u"/x";
    while (dots.size() <= ZKTX::kMaxPathLength) dots += u"/a/..";
    // Each "/a/.." cancels itself, so the text is longer than the limit but its result is three
    // characters. A check of the input length alone would wrongly refuse it.
    ZKTX::ZKWString full(dots.c_str());
    ZKTX::MakeFullPath(full);
    EXPECT_EQ(Narrow(full), "/x/");
}

TEST(PathServices, TemporaryNamesAreNewFilesWithDistinctNames) {
    const std::string first = Narrow(ZKTX::MakeTempFileName());
    const std::string second = Narrow(ZKTX::MakeTempFileName());
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_NE(first.find("/ZK2"), std::string::npos);
    struct stat info {};
    // The call creates the file as well as naming it, so it must exist by now, and the test has to
    // remove both files itself.
    EXPECT_EQ(stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);  // only the owner may read the new file
    std::remove(first.c_str());
    std::remove(second.c_str());
}

}  // namespace PathServicesTest
