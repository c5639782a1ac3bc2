/*
 * Runs the folder enumerator against an in-memory provider, so that joined paths and search
 * handling can be checked without a disk. The enumerator asks the provider for names one at a
 * time, puts its folder text before them and keeps the search context until it is closed. The
 * provider's counters then show whether opened searches were released. A table at the end covers
 * the free functions that split a path.
 */
#include "ClassLibrary/IO/ZKFileEnumerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/WideText.h"

namespace ZKFileEnumeratorTest {

using ZKIO::ZKFileEnumerator;
using ZKIO::ZKFileSearch;
using ZKTX::ZKWString;

using ZKTest::Text;

// Lists a fixed set of names and counts its searches.
class ListProvider : public ZKIO::ZKFileEnumeratorSPI {
public:
    explicit ListProvider(std::vector<std::u16string> entries) : names(std::move(entries)) {}

    // One cursor serves the whole provider, so a second search would also restart the first one;
    // run them one after the other.
    bool FindFirst(const zk_wchar* folder, ZKFileSearch& search, ZKWString& name) override {
        lastFolder = folder;
        ++opened;
        search = 100 + opened;  // a context even for an empty folder
        cursor = 0;
        return FindNext(search, name);
    }
    void Close(ZKFileSearch search) override {
        // Contexts start at 101, so 0 stands for no search and is not counted.
        if (search != 0) ++closed;
    }
    bool FindNext(ZKFileSearch, ZKWString& name) override {
        if (cursor == names.size()) {
            name.clear();
            return false;
        }
        name.assign(names[cursor].c_str());
        ++cursor;
        return true;
    }

    std::vector<std::u16string> names;
    size_t cursor = 0;
    int opened = 0;
    int closed = 0;
    std::u16string lastFolder;
};

ZKIO::ZKFilePathVector NewVector() {
    return ZKIO::ZKFilePathVector(ZKStdAllocator<ZKWString>(ZKTX::GetStringSystemAllocator()));
}

TEST(ZKFileEnumerator, FolderTextGetsTheSeparatorItsTextUses) {
    ListProvider provider({});
    struct Case {
        const char16_t* given;
        const char16_t* folder;
    };
    // Text with a backslash anywhere gets a backslash, even if a slash comes later, as in x\y/z.
    // Empty text stays empty, so no root separator is made up.
    for (const Case& c : {Case{u"C:\\dir", u"C:\\dir\\"}, Case{u"/a/b", u"/a/b/"}, Case{u"/a/b/", u"/a/b/"},
                          Case{u"x\\y/z", u"x\\y/z\\"}, Case{u"", u""}}) {
        ZKFileEnumerator enumerator(&provider, c.given);
        EXPECT_EQ(std::u16string(enumerator.GetFolder()), std::u16string(c.folder));
    }
}

TEST(ZKFileEnumerator, NextJoinsFolderAndNameAndGetAllRestarts) {
    ListProvider provider({u"a.txt", u"sub\\"});
    ZKFileEnumerator enumerator(&provider, u"d:\\data");
    ZKWString name(ZKTX::GetStringSystemAllocator());
    ASSERT_TRUE(enumerator.Next(name));
    EXPECT_EQ(Text(name), u"d:\\data\\a.txt");
    EXPECT_EQ(provider.lastFolder, u"d:\\data\\");
    ASSERT_TRUE(enumerator.Next(name));
    EXPECT_EQ(Text(name), u"d:\\data\\sub\\");
    EXPECT_FALSE(enumerator.Next(name));
    EXPECT_EQ(Text(name), u"d:\\data\\sub\\");  // left alone once the listing ran

    ZKIO::ZKFilePathVector all = NewVector();
    // The end that Next reached still counts for this call, which lists nothing. It leaves the
    // search at 0, and that is why the following GetAll starts anew.
    EXPECT_FALSE(enumerator.GetAll(all));  // the running search was exhausted
    EXPECT_EQ(enumerator.GetSearch(), 0u);
    EXPECT_EQ(provider.closed, 1);
    EXPECT_TRUE(enumerator.GetAll(all));  // a new listing
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(Text(all[1]), u"d:\\data\\sub\\");
    EXPECT_EQ(provider.opened, 2);
    EXPECT_EQ(provider.closed, 2);
}

TEST(ZKFileEnumerator, SearchesAreReleasedEvenWhenTheFolderIsEmpty) {
    ListProvider provider({});
    {
        // The provider is declared outside this block because the enumerator closes its search
        // through it when destroyed at the brace.
        ZKFileEnumerator enumerator(&provider, u"/empty");
        ZKWString name(u"stale");
        EXPECT_FALSE(enumerator.Next(name));
        // Unlike the end of a running listing, a first search that finds no name clears the
        // caller's string.
        EXPECT_TRUE(name.empty());
        EXPECT_NE(enumerator.GetSearch(), 0u);  // kept until closed
        enumerator.Init(&provider, u"/other");  // rebinding closes it
        EXPECT_EQ(provider.closed, 1);
        EXPECT_FALSE(enumerator.Next(name));
    }
    EXPECT_EQ(provider.closed, 2);  // and so does destruction

    ZKFileEnumerator empty;
    ZKWString name(u"stale");
    EXPECT_FALSE(empty.Next(name));
    EXPECT_TRUE(name.empty());
    ZKIO::ZKFilePathVector all = NewVector();
    EXPECT_FALSE(empty.GetAll(all));
}

TEST(ZKFilePath, ExtensionFileNameAndDirectory) {
    struct Case {
        const char16_t* path;
        const char16_t* extension;  // null: none
        const char16_t* fileName;
        size_t directoryLength;  // 0: none
    };
    // Directory lengths include the separator: a/b/c.txt gives 4 for a/b/. A trailing separator
    // belongs to the last name, so a/b/ gives b/ and length 2. A dot before the last separator
    // makes no extension, and of several dots the last one counts.
    const Case cases[] = {
        {u"a/b/c.txt", u".txt", u"c.txt", 4}, {u"a.dir\\file", nullptr, u"file", 6},
        {u"a/b/", nullptr, u"b/", 2},         {u"plain.bin", u".bin", nullptr, 0},
        {u"/", nullptr, nullptr, 0},          {u"title:/x.tar.gz", u".gz", u"x.tar.gz", 7},
        {u"", nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        const ZKWString path(c.path);
        const std::string label(c.path, c.path + path.size());
        const zk_wchar* extension = ZKIO::GetPathExtension(path);
        if (c.extension == nullptr)
            EXPECT_EQ(extension, nullptr) << label;
        else
            EXPECT_EQ(std::u16string(extension ? extension : u"(null)"), std::u16string(c.extension))
                << label;
        const zk_wchar* fileName = ZKIO::GetPathFileName(path);
        if (c.fileName == nullptr)
            EXPECT_EQ(fileName, nullptr) << label;
        else
            EXPECT_EQ(std::u16string(fileName ? fileName : u"(null)"), std::u16string(c.fileName)) << label;
        // Both outputs start with junk, so the function must overwrite them even when there is no
        // directory. Otherwise the pointer itself is compared: the directory is a view into the
        // path's own buffer, not a copy.
        const zk_wchar* text = u"x";
        size_t length = 99;
        ZKIO::GetPathDirectory(path, text, length);
        EXPECT_EQ(length, c.directoryLength) << label;
        EXPECT_EQ(text, c.directoryLength == 0 ? nullptr : path.c_str()) << label;
    }
}

}  // namespace ZKFileEnumeratorTest
