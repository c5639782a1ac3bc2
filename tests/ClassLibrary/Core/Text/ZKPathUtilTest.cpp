/*
 * Feeds short UTF-16 paths to the path helpers and compares the text, position or span that comes
 * back. The Find and Span functions answer with pointers into their input, so those tests measure
 * offsets, while the functions that build new strings are compared by content. Both slash and
 * backslash count as separators throughout. Random names are checked first for shape and then
 * against a fixed seed, and the existence checks use a real temporary directory.
 */
#include "ClassLibrary/Core/Text/ZKPathUtil.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Fixtures/WideText.h"

namespace ZKPathUtilTest {

using namespace ZKTX;

using ZKTest::Text;
using ZKTest::Widen;

// Offset of a position into its text, -1 for null.
long At(const zk_wchar* position, const zk_wchar* text) { return position ? position - text : -1; }

// ASCII test paths, for failure messages.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// A root runs up to a colon and the separator right after it. "c:relative" has no separator there,
// and in "a\title:/x" a separator comes before the colon, so neither is rooted. In "a:b:/x" the
// first colon is passed over and the root ends after the second.
TEST(ZKPathUtil, RootsOfPaths) {
    struct Case {
        const char16_t* path;
        bool rooted;
        const char16_t* root;
    } cases[] = {
        {u"c:\\a\\b", true, u"c:\\"},
        {u"title:/param/x.param", true, u"title:/"},
        {u"a\\title:/x", false, u""},
        {u"c:relative", false, u""},
        {u"", false, u""},
        {u"a:b:/x", true, u"a:b:/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsRootedPath(c.path), c.rooted) << Narrow(c.path);
        EXPECT_EQ(Text(GetPathRoot(c.path)), c.root);
    }
    EXPECT_TRUE(HasSameRoot(u"C:\\a", u"c:\\b"));
    EXPECT_TRUE(HasSameRoot(u"Title:/a", u"title:/b"));
    EXPECT_FALSE(HasSameRoot(u"c:\\a", u"d:\\a"));
    // Two paths without a root do not share one, even when they are identical.
    EXPECT_FALSE(HasSameRoot(u"a\\b", u"a\\b"));
}

TEST(ZKPathUtil, PositionsInText) {
    const char16_t* a = u"dir.x\\file";
    // The dot belongs to a directory: a separator after the last dot means there is no extension.
    EXPECT_EQ(FindExtension(a), nullptr);
    const char16_t* b = u"file.tar.gz";
    EXPECT_EQ(At(FindExtension(b), b), 8);
    const char16_t* c = u".profile";
    // A leading dot also starts an extension, so ".profile" is all extension and RemoveExtension
    // turns it into an empty string.
    EXPECT_EQ(At(FindExtension(c), c), 0);
    EXPECT_FALSE(HasExtension(u"a/b"));
    EXPECT_TRUE(HasExtension(u"a/b.c"));

    const char16_t* d = u"a/b\\c.txt";
    EXPECT_EQ(At(FindFileName(d), d), 4);
    // Without a separator the answer is null, not the start of the text, so a caller must handle a
    // bare file name itself.
    EXPECT_EQ(FindFileName(u"name"), nullptr);
    EXPECT_EQ(FindFileName(u""), nullptr);

    const ZKWString s(u"dir/sub.d\\f.ext");
    // The separators sit at 3 and 9, so the name starts at 10 and its dot is at 11. The dot at 7
    // lies in a directory name and is ignored.
    EXPECT_EQ(At(FindExtension(s), s.data()), 11);
    EXPECT_EQ(At(FindFileName(s), s.data()), 10);
    EXPECT_EQ(FindExtension(ZKWString(u"x.y/z")), nullptr);

    const zk_wchar* start = u"sentinel";
    zk_size_t length = 99;
    GetDirectorySpan(s, start, length);
    EXPECT_EQ(start, s.data());
    EXPECT_EQ(length, 10u);
    // Both outputs are written even when there is no directory, so values left from an earlier
    // call do not survive.
    GetDirectorySpan(ZKWString(u"plain"), start, length);
    EXPECT_EQ(start, nullptr);
    EXPECT_EQ(length, 0u);

    const ZKWString trailing(u"a\\b\\");
    // A trailing separator is passed over before looking for the parent: "a\b\" gives "a\", two
    // units long.
    GetParentDirectorySpan(trailing, start, length);
    EXPECT_EQ(start, trailing.data());
    EXPECT_EQ(length, 2u);
    GetParentDirectorySpan(ZKWString(u"\\"), start, length);
    EXPECT_EQ(start, nullptr);
    EXPECT_EQ(length, 0u);
}

TEST(ZKPathUtil, SplittingIntoNewStrings) {
    EXPECT_EQ(Text(GetDirectoryName(u"a\\b/c.txt")), u"a\\b/");
    EXPECT_EQ(Text(GetDirectoryName(u"c.txt")), u"");
    EXPECT_EQ(Text(GetParentDirectory(u"a\\b\\c")), u"a\\b\\");
    EXPECT_EQ(Text(GetParentDirectory(u"a\\b\\")), u"a\\");
    EXPECT_EQ(Text(GetParentDirectory(u"\\")), u"");
    EXPECT_EQ(Text(GetLastDirectoryName(u"a\\b\\c.txt")), u"b");
    EXPECT_EQ(Text(GetLastDirectoryName(u"a\\c.txt")), u"a");
    EXPECT_EQ(Text(GetLastDirectoryName(u"c.txt")), u"");
    EXPECT_EQ(Text(GetBaseNameWithoutExtension(u"d.x/name.tar.gz")), u"name.tar");
    EXPECT_EQ(Text(GetBaseNameWithoutExtension(u"name")), u"name");
    EXPECT_EQ(Text(RemoveExtension(u"dir.x\\file")), u"dir.x\\file");
    EXPECT_EQ(Text(RemoveExtension(u"a\\f.txt")), u"a\\f");
    EXPECT_EQ(Text(RemoveExtension(u".profile")), u"");
    EXPECT_EQ(Text(GetPathWithoutRoot(u"title:/param/x")), u"param/x");
    // With no real root, the first name and its separator are dropped instead, so "dir\sub\x"
    // becomes "sub\x" and a bare "file" leaves nothing.
    EXPECT_EQ(Text(GetPathWithoutRoot(u"dir\\sub\\x")), u"sub\\x");
    EXPECT_EQ(Text(GetPathWithoutRoot(u"file")), u"");
    EXPECT_EQ(GetDirectoryName(u"a\\b").GetEncoding(), CS_UTF16);
    // The result uses the temporary string allocator, which matters to code that wants to keep it.
    EXPECT_EQ(GetDirectoryName(u"a\\b").GetAllocator(), GetStringTemporaryAllocator());
}

TEST(ZKPathUtil, EditingIntoNewStrings) {
    EXPECT_EQ(Text(ChangeExtension(u"a\\f.txt", u".bin")), u"a\\f.bin");
    EXPECT_EQ(Text(ChangeExtension(u"a\\f", u".bin")), u"a\\f.bin");
    // A path ending in a separator has no file name to change and comes back as it was.
    EXPECT_EQ(Text(ChangeExtension(u"a\\", u".bin")), u"a\\");
    // The name before the extension is empty here, so the result is empty too and not ".bin".
    EXPECT_EQ(Text(ChangeExtension(u".profile", u".bin")), u"");
    EXPECT_EQ(Text(GetFileNameWithNewExtension(u"a/f.txt", u".bin")), u"f.bin");
    EXPECT_EQ(Text(GetFileNameWithNewExtension(u"a/", u".bin")), u"");
    EXPECT_EQ(Text(AddTrailingSeparator(u"a")), u"a\\");
    // Either kind of separator at the end is enough; a backslash is added when neither is there,
    // even to an empty path.
    EXPECT_EQ(Text(AddTrailingSeparator(u"a/")), u"a/");
    EXPECT_EQ(Text(AddTrailingSeparator(u"")), u"\\");
    EXPECT_EQ(Text(RemoveTrailingSeparator(u"a/")), u"a");
    EXPECT_EQ(Text(RemoveTrailingSeparator(u"a")), u"a");
    EXPECT_EQ(Text(RemoveTrailingSeparator(u"")), u"");

    EXPECT_EQ(Text(QuoteIfSpaced(u"a b")), u"\"a b\"");
    // Text that already has its quotes must not gain a second pair.
    EXPECT_EQ(Text(QuoteIfSpaced(u"\"a b\"")), u"\"a b\"");
    EXPECT_EQ(Text(QuoteIfSpaced(u"ab")), u"ab");
    EXPECT_EQ(Text(Unquote(u"\"a b\"")), u"a b");
    EXPECT_EQ(Text(Unquote(u"\"\"")), u"");
    // One quote is both the first and the last character, so removing a pair needs at least two
    // characters.
    EXPECT_EQ(Text(Unquote(u"\"")), u"\"");
    EXPECT_EQ(Text(Unquote(u"a\"")), u"a\"");
    EXPECT_EQ(Text(TrimSpaces(u"  a b  ")), u"a b");
    EXPECT_EQ(Text(TrimSpaces(u"   ")), u"");
    EXPECT_EQ(Text(TrimSpaces(u"")), u"");
    // Spaces are trimmed but a tab is kept.
    EXPECT_EQ(Text(TrimSpaces(u"\ta ")), u"\ta");
}

// A rooted second path replaces the base. Otherwise the two are joined with a backslash, unless
// the base already ends in a separator or one side is empty.
TEST(ZKPathUtil, CombineCommonAndRelative) {
    struct Combine {
        const char16_t* base;
        const char16_t* path;
        const char16_t* result;
    } combine[] = {
        {u"dir", u"c:\\abs", u"c:\\abs"}, {u"dir/", u"f", u"dir/f"}, {u"dir", u"f", u"dir\\f"},
        {u"", u"f", u"f"},                {u"dir", u"", u"dir"},     {u"a\\", u"b\\c", u"a\\b\\c"},
    };
    for (const Combine& c : combine) EXPECT_EQ(Text(CombinePath(c.base, c.path)), c.result) << Narrow(c.base) << " " << Narrow(c.path);

    // Names match without regard to case, and the result takes its spelling from the first path.
    EXPECT_EQ(Text(GetCommonDirectory(u"c:\\a\\b\\f", u"C:\\A\\x\\g")), u"c:\\a\\");
    EXPECT_EQ(Text(GetCommonDirectory(u"x\\a", u"y\\a")), u"");
    EXPECT_EQ(Text(GetCommonDirectory(u"a\\b\\", u"a\\b")), u"a\\");  // b is too short for "a\b\"

    // The last name of the first path counts as a file, so the walk starts in "c:\a\b\", goes up
    // once to the common "c:\a\" and then down to "x\g". With no step up the result begins with
    // ".\" instead, as in the next check.
    EXPECT_EQ(Text(MakeRelativePath(u"c:\\a\\b\\f", u"c:\\a\\x\\g")), u"..\\x\\g");
    EXPECT_EQ(Text(MakeRelativePath(u"c:\\a\\f", u"c:\\a\\x\\g")), u".\\x\\g");
    EXPECT_EQ(Text(MakeRelativePath(u"c:\\a\\b\\c\\f", u"c:\\a\\g")), u"..\\..\\g");
    // Without a common directory there is no relative path, and the result is empty.
    EXPECT_EQ(Text(MakeRelativePath(u"c:\\a", u"d:\\a")), u"");
}

// A "." vanishes and a ".." cancels the name before it, so "title:/x/./y/../z" loses "y". A ".."
// with no name left to cancel is dropped while its separator stays, which is why "..\a" becomes
// "\a".
TEST(ZKPathUtil, NormalizePath) {
    struct Case {
        const char16_t* path;
        const char16_t* result;
    } cases[] = {
        {u"title:/x/./y/../z", u"title:/x/z"},
        {u"..\\a", u"\\a"},
        {u"a\\b\\..\\..\\c", u"c"},
        {u"c:\\..\\a", u"c:\\a"},  // the root stays, the ".." goes, no leading separator
        {u"c:/a/../../b", u"c:/b"},
        {u"a\\.\\b\\.", u"a\\b\\"},
        {u"a\\b\\..", u"a\\"},
        {u"..\\..\\a", u"\\a"},
        {u".\\..\\a", u"\\a"},
        {u"a\\..\\..\\b", u"\\b"},
        {u"a/b/c", u"a/b/c"},
        {u"/a/../../b", u"/b"},  // an absolute path's top absorbs the ".." above it
        {u"/..", u"/"},
        {u"\\..\\..\\a", u"\\a"},
        {u"//a/../../b", u"//b"},
        {u"/./../a/..", u"/"},
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(NormalizePath(c.path)), c.result) << Narrow(c.path);

    // A deep path (500 names) fits, though its lists outgrow the thread's temporary heap.
    std::u16string deep;
    for (int i = 0; i < 500; ++i) deep += u"a/";
    // The ".." cancels the last "a/", so the expected text is the deep path less two characters,
    // plus "b".
    EXPECT_EQ(Text(NormalizePath((deep + u"../b").c_str())), deep.substr(0, deep.size() - 2) + u"b");
}

TEST(ZKPathUtil, RandomFileNames) {
    // Eight letters or digits, a dot and three more make 12 characters. Several names are drawn
    // because one could miss a bad character by chance.
    for (int i = 0; i < 20; ++i) {
        const ZKWString name = MakeRandomFileName();
        ASSERT_EQ(name.size(), 12u);
        for (size_t k = 0; k < 12; ++k) {
            const zk_wchar c = name[k];
            if (k == 8) {
                EXPECT_EQ(c, u'.');
            } else {
                EXPECT_TRUE((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                    << static_cast<int>(c);
            }
        }
    }
    // The sequence from a known seed; the second name continues the first's state.
    SeedRandomFileName(12345);
    // These two calls must directly follow the seeding and keep their order; another name drawn in
    // between would shift the sequence.
    EXPECT_EQ(Text(MakeRandomFileName()), u"7iWcjUUg.NNv");
    EXPECT_EQ(Text(MakeRandomFileName()), u"86EZi6Mw.Je5");
}

TEST(ZKPathUtil, ExistenceOfFilesAndDirectories) {
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/zkpathutilXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/f.txt";
    FILE* handle = std::fopen(file.c_str(), "w");
    ASSERT_NE(handle, nullptr);
    std::fclose(handle);

    EXPECT_TRUE(IsExistingDirectory(Widen(folder).c_str()));
    EXPECT_FALSE(IsExistingFile(Widen(folder).c_str()));
    EXPECT_TRUE(IsExistingFile(Widen(file).c_str()));
    EXPECT_FALSE(IsExistingDirectory(Widen(file).c_str()));
    // A missing path fails both tests, so neither function is simply the opposite of the other.
    EXPECT_FALSE(IsExistingFile(Widen(file + ".missing").c_str()));
    EXPECT_FALSE(IsExistingDirectory(Widen(file + ".missing").c_str()));

    // rmdir removes only an empty directory, so the file has to go first.
    std::remove(file.c_str());
    rmdir(folder);
}

}  // namespace ZKPathUtilTest
