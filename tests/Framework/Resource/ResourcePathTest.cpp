/*
 * Exercises the helpers that find, copy or cut the extension, the name part and the base name of a
 * wide-character path. A table of paths drives the finders and both base-name getters together, so
 * one row fixes what they must agree on. The finders answer with a position inside the caller's
 * text, which Tail turns into a string that can be compared. The remaining tests cover what the
 * table cannot show: pointer identity, small buffers, comparison without case and cutting in
 * place.
 */
#include "Framework/Source/Resource/ResourcePath.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "Fixtures/WideText.h"

namespace ResourcePathTest {

// Where a position lands, as the text from there on, or "<null>".
std::u16string Tail(const zk_wchar* position) { return position == nullptr ? u"<null>" : std::u16string(position); }

// "<null>" stands for a null position, which is not the same as u"". The empty path has both: no
// extension position, but a name part that points at the terminator.
struct PositionCase {
    const char16_t* path;
    const char16_t* extension;      // FindFileExtension
    const char16_t* namePart;       // FindFileNamePart
    const char16_t* firstDot;       // FindFirstDotInFileName
    const char16_t* baseName;       // GetFileBaseName and CopyFileBaseName with room to spare
};

const PositionCase kPositionCases[] = {
    {u"dir/file.txt", u".txt", u"file.txt", u".txt", u"file"},
    {u"dir\\file.tar.gz", u".gz", u"file.tar.gz", u".tar.gz", u"file.tar"},
    // The last dot lies in a folder name: no extension.
    {u"my.dir\\file", u"<null>", u"file", u"<null>", u"file"},
    {u"my.dir/file", u"<null>", u"file", u"<null>", u"file"},
    // Mixed separators: the last one of either kind counts.
    {u"a\\b.c/d", u"<null>", u"d", u"<null>", u"d"},
    {u"a/b.c\\d.e", u".e", u"d.e", u".e", u"d"},
    // No separator: the whole text is the name.
    {u"name.bnd", u".bnd", u"name.bnd", u".bnd", u"name"},
    {u"name", u"<null>", u"name", u"<null>", u"name"},
    {u".hidden", u".hidden", u".hidden", u".hidden", u""},
    {u"", u"<null>", u"", u"<null>", u""},
    // Trailing separators are skipped when finding the name part, which keeps them.
    {u"title:/chr/c1000\\", u"<null>", u"c1000\\", u"<null>", u"c1000\\"},
    {u"a/b//", u"<null>", u"b//", u"<null>", u"b//"},
    {u"///", u"<null>", u"///", u"<null>", u"///"},
    {u"title:/param/x.param", u".param", u"x.param", u".param", u"x"},
};

TEST(ResourcePathTest, PositionsFollowTheLastSeparatorOfEitherKind) {
    for (const PositionCase& c : kPositionCases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
        EXPECT_EQ(Tail(FindFileExtension(c.path)), c.extension);
        // The two extension finders differ when there is no extension: FindFileExtension gives
        // null, GetFileExtension gives a position with empty text. The marker is therefore mapped
        // to u"" before comparing.
        const std::u16string extension = c.extension == std::u16string(u"<null>") ? u"" : c.extension;
        EXPECT_EQ(Tail(GetFileExtension(c.path)), extension);
        EXPECT_EQ(Tail(FindFileNamePart(c.path)), c.namePart);
        EXPECT_EQ(Tail(FindFirstDotInFileName(c.path)), c.firstDot);

        ZKTX::ZKWString name(ZKKR::GetDefaultHeap());
        // Old text in the string shows that the result replaces it. For ".hidden" the base name is
        // empty, so "previous" has to disappear.
        name = u"previous";
        GetFileBaseName(c.path, name);
        EXPECT_EQ(ZKTest::Text(name), c.baseName);

        zk_wchar buffer[64];
        CopyFileBaseName(c.path, buffer, 64);
        EXPECT_EQ(std::u16string(buffer), c.baseName);
    }
}

TEST(ResourcePathTest, PositionsPointIntoTheGivenText) {
    const zk_wchar* path = u"a/b.c";
    EXPECT_EQ(FindFileExtension(path), path + 3);
    EXPECT_EQ(FindFileNamePart(path), path + 2);
    const zk_wchar* empty = u"";
    // Even for an empty path the name part is a usable pointer, the terminator itself, and not
    // null.
    EXPECT_EQ(FindFileNamePart(empty), empty);
}

TEST(ResourcePathTest, CopyFileBaseNameKeepsToTheCapacity) {
    struct Case {
        zk_size_t capacity;
        const char16_t* stored;
    };
    // The capacity counts the terminator: 4 leaves room for "c10" and the zero, while 6 just fits
    // "c1000" and the zero.
    const Case cases[] = {{1, u""}, {4, u"c10"}, {6, u"c1000"}, {7, u"c1000"}, {64, u"c1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        zk_wchar buffer[8];
        std::char_traits<char16_t>::assign(buffer, 8, u'#');
        // The buffer has 8 elements, so the row with 64 is passed on as 8.
        CopyFileBaseName(u"chr\\c1000.chrbnd", buffer, c.capacity < 8 ? c.capacity : 8);
        const std::u16string stored(buffer);
        EXPECT_EQ(stored, c.stored);
        // Nothing past the terminator is touched.
        for (zk_size_t i = stored.size() + 1; i < 8; ++i) EXPECT_EQ(buffer[i], u'#');
    }

    zk_wchar untouched[2] = {u'#', u'#'};
    // With capacity 0 there is no room even for a terminator, so nothing may be written.
    CopyFileBaseName(u"chr\\c1000.chrbnd", untouched, 0);
    EXPECT_EQ(untouched[0], u'#');
}

TEST(ResourcePathTest, HasFileExtensionComparesTheNamePartIgnoringCase) {
    struct Case {
        const char16_t* path;
        const char16_t* extension;
        bool expected;
    };
    const Case cases[] = {
        {u"a/b.TPF", u".tpf", true},
        {u"a/b.tpf", u".TpF", true},
        {u"a/b.tpf", u"tpf", false},        // the dot belongs to the extension
        {u"a/b.tpf", u".tp", false},
        {u"a/b.tp", u".tpf", false},
        {u"a.tpf/b", u".tpf", false},       // the dot of a folder
        {u"a/b.tpf.dcx", u".tpf", false},
        {u"a/b", u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
        EXPECT_EQ(HasFileExtension(c.path, c.extension), c.expected);
    }
    EXPECT_FALSE(HasFileExtension(nullptr, u".tpf"));
}

TEST(ResourcePathTest, StripFileExtensionCutsOnlyARealExtension) {
    // These are arrays and not literals reached through pointers because the cut writes into the
    // text.
    zk_wchar withExtension[] = u"a.b/c.d.e";
    EXPECT_TRUE(StripFileExtension(withExtension));
    EXPECT_EQ(std::u16string(withExtension), u"a.b/c.d");

    zk_wchar folderDot[] = u"a.b/c";
    EXPECT_FALSE(StripFileExtension(folderDot));
    EXPECT_EQ(std::u16string(folderDot), u"a.b/c");
}

}  // namespace ResourcePathTest
