/*
 * Packs lists of file names into small binder archives, turns them into index images and checks
 * those images word by word and through lookups. Most tests start from the archive bytes and let
 * the header view build the image, which an index then reads in place, so the bytes must outlive
 * the index. The UTF-16 tests fill a directory tree by hand instead. Node offsets count from the
 * end of the 20-byte image header, while listing handles hold an offset from the start of the
 * image. The later tests feed in damaged images and header files and expect a plain failure.
 */
#include "ClassLibrary/IO/Binder/ZKBinderIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"
#include "ClassLibrary/IO/Binder/ZKBinderIndexBuilder.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/ZKReader.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/LargestRequestAllocator.h"

namespace ZKBinderIndexTest {

using ZKIO::ZKBinder4Entry;
using ZKIO::ZKBinder4Header;
using ZKIO::ZKBinderIndex;
using ZKTest::Binder4File;
using ZKTest::Bytes;

// Each entry gets its position in the list as id and one byte of content, so the expected entry
// indexes follow from the order of names: in {"a.bin", "d\\b.bin"} the second file is entry 1.
Binder4File Build(const std::vector<std::string>& names) {
    ZKTest::Binder4Writer writer;
    zk_uint32 id = 0;
    for (const std::string& name : names) writer.AddEntry(name, Bytes{1}, ZKTest::kBinder4EntryPresent, id++);
    return writer.Build();
}

// The image the view builds, copied out so tests can read (and damage) it.
Bytes IndexOf(const Binder4File& file) {
    ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
    // A failed build yields an empty image. Even an archive without entries gives 49 bytes, so the
    // two can't be confused.
    if (!view.BuildIndex(nullptr)) return {};
    return Bytes(view.GetIndexImage(), view.GetIndexImage() + view.GetIndexSize());
}

zk_uint32 Word(const Bytes& image, zk_uint32 offset) { return ZKUT::LoadLittleEndian32(image.data() + offset); }

// Every name a listing of path yields, in order.
std::vector<std::u16string> List(const ZKBinderIndex& index, const char16_t* path) {
    std::vector<std::u16string> names;
    zk_uint32 handle = 0;
    // The marker text keeps a missing directory apart from one that opens but lists nothing.
    if (index.OpenDirectoryHandle(path, handle) != 0) return {u"(no directory)"};
    ZKTX::ZKWString name;
    // The limit of 100 names ends the loop even when a damaged image links its nodes in a circle;
    // the damage test lists such images through this helper.
    for (int guard = 0; guard < 100 && index.NextEntry(handle, name) == 0; ++guard) names.emplace_back(name.c_str());
    return names;
}

TEST(ZKBinderIndexLayout, TheImageIsPreOrderWithFilesBeforeSubdirectories) {
    const Binder4File file = Build({"a.bin", "d\\b.bin"});
    const Bytes image = IndexOf(file);
    // 20 + root 29 + file 16+6 + directory 28+2 + file 16+6.
    ASSERT_EQ(image.size(), 123u);
    EXPECT_EQ(Word(image, 0), 0x00010100u);
    EXPECT_EQ(Word(image, 4), 20u);
    // The strings start after all nodes: root 28, file 16, directory 28 and file 16 put them at
    // 108, and their 15 bytes end the image at 123.
    EXPECT_EQ(Word(image, 8), 20u + 28 + 16 + 28 + 16);
    EXPECT_EQ(Word(image, 12), 0u);
    const zk_uint32 n = 20;
    // Root: first file 28, one file, first subdirectory 44, one subdirectory.
    const zk_uint32 root[] = {1, 0, 0, 28, 1, 44, 1};
    // A directory node is seven words: kind 1, name offset, next sibling, first file, file count,
    // first subdirectory, subdirectory count.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Word(image, n + 4 * i), root[i]) << i;
    // The root's only file: name after the root's empty one; its Next is the first subdirectory.
    const zk_uint32 rootFile[] = {0, 1, 0, 44};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Word(image, n + 28 + 4 * i), rootFile[i]) << i;
    // The name offset is 7 because the root's empty name takes 1 byte and "a.bin" with its
    // terminator takes 6. There is no sibling or subdirectory, so those words are 0.
    const zk_uint32 d[] = {1, 7, 0, 72, 1, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Word(image, n + 44 + 4 * i), d[i]) << i;
    // A file node is four words: kind 0, name offset, entry index, next. The name follows "d" and
    // its terminator, 7 + 2 = 9.
    const zk_uint32 dFile[] = {0, 9, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Word(image, n + 72 + 4 * i), dFile[i]) << i;
    const std::string strings(image.begin() + Word(image, 8), image.end());
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first one and be empty.
    EXPECT_EQ(strings, std::string("\0a.bin\0d\0b.bin\0", 15));

    // An archive of 0 entries: the header and a childless root.
    EXPECT_EQ(IndexOf(Build({})).size(), 49u);
}

TEST(ZKBinderIndexLookups, TheRootListingsAndChains) {
    const Binder4File file = Build({"a\\1.bin", "a\\2.bin", "a\\s1\\x.bin", "a\\s2\\y.bin", "a\\s2\\z.bin", "only\\sub\\q.bin",
                                    "top.bin"});
    const Bytes image = IndexOf(file);
    const ZKBinderIndex index(image.data(), image.size());
    ASSERT_TRUE(index.IsValid());
    // Starts at a value other than 0, so the check below fails if the lookup leaves node
    // untouched.
    zk_uint32 node = 99;
    for (const char16_t* root : {u"", u"\\", u"\\\\"}) {
        ASSERT_EQ(index.FindDirectory(root, node), 0);
        EXPECT_EQ(node, 0u);
        zk_uint32 handle = 0;
        ASSERT_EQ(index.OpenDirectoryHandle(root, handle), 0);
        // A fresh handle is the directory's own place in the image, with the top bit set: the root
        // is node 0 and follows the 20-byte header.
        EXPECT_EQ(handle, 20u | 0x80000000u);
    }
    // Files come first although "top.bin" was added last, and directory names end in a backslash
    // so a caller can tell them from files.
    EXPECT_EQ(List(index, u""), (std::vector<std::u16string>{u"top.bin", u"a\\", u"only\\"}));
    EXPECT_EQ(List(index, u"a"), (std::vector<std::u16string>{u"1.bin", u"2.bin", u"s1\\", u"s2\\"}));
    EXPECT_EQ(List(index, u"\\A\\S2\\"), (std::vector<std::u16string>{u"y.bin", u"z.bin"}));
    EXPECT_EQ(List(index, u"only"), (std::vector<std::u16string>{u"sub\\"}));  // no files: subdirectories at once
    EXPECT_EQ(List(index, u"a\\s1\\x.bin"), (std::vector<std::u16string>{u"(no directory)"}));
    zk_uint32 handle = 0;
    ASSERT_EQ(index.OpenDirectoryHandle(u"only\\sub\\", handle), 0);
    ZKTX::ZKWString name;
    ASSERT_EQ(index.NextEntry(handle, name), 0);
    // The directory holds just q.bin, so the second step reports -2, the end of the list. A path
    // that doesn't exist gives -1 instead, as the next check shows.
    EXPECT_EQ(index.NextEntry(handle, name), -2);
    ASSERT_EQ(index.OpenDirectoryHandle(u"missing", handle), -1);

    // The last file's Next is the first subdirectory.
    zk_uint32 file2 = 0;
    zk_uint32 s1 = 0;
    ASSERT_EQ(index.FindFile(u"a\\2.bin", file2), 0);
    ASSERT_EQ(index.FindDirectory(u"a\\s1", s1), 0);
    ZKIO::ZKBinderIndexFileNode f;
    ASSERT_TRUE(index.ReadFile(file2, f));
    EXPECT_EQ(f.next, s1);
    EXPECT_EQ(index.FindNextFile(u"a\\2.bin", node), -2);  // its Next is a directory
    ASSERT_EQ(index.FindNextFile(u"a\\1.bin", node), 0);
    EXPECT_EQ(node, file2);
    ASSERT_EQ(index.FindNextDirectory(u"a\\s1\\", node), 0);
    zk_uint32 s2 = 0;
    ASSERT_EQ(index.FindDirectory(u"a\\s2", s2), 0);
    EXPECT_EQ(node, s2);
    EXPECT_EQ(index.FindNextDirectory(u"a\\s2", node), -2);

    // The old text shows that the result replaces the string rather than being added to it.
    ZKTX::ZKWString walked(u"old");
    ASSERT_EQ(index.FindParentDirectory(u"a\\s2\\z.bin", node, &walked), 0);
    EXPECT_EQ(std::u16string(walked.c_str()), u"a\\s2\\");
    ZKTX::ZKWString path;
    zk_uint32 z = 0;
    ASSERT_EQ(index.FindFile(u"A\\S2\\Z.BIN", z), 0);
    // The path is put together from the names stored in the image, so it comes back in lower case
    // although the lookup used capitals.
    ASSERT_TRUE(index.BuildNodePath(path, z, 0));
    EXPECT_EQ(std::u16string(path.c_str()), u"\\a\\s2\\z.bin");
}

TEST(ZKBinderIndexLookups, CaseMergesDuplicatesAndSeparatorRuns) {
    const Binder4File file = Build({"Dir\\a.bin", "DIR\\b.bin", "x\\same.bin", "x\\same.bin", "\\lead\\f1.bin",
                                    "lead\\f2.bin", "lead\\\\f3.bin", "lead\\\\\\deep\\\\f4.bin"});
    const Bytes image = IndexOf(file);
    const ZKBinderIndex index(image.data(), image.size());
    // "DIR" joins the directory made for "Dir", and the first spelling stays. Leading and doubled
    // separators add no empty directories.
    EXPECT_EQ(List(index, u""), (std::vector<std::u16string>{u"Dir\\", u"x\\", u"lead\\"}));
    EXPECT_EQ(List(index, u"dir"), (std::vector<std::u16string>{u"a.bin", u"b.bin"}));
    EXPECT_EQ(List(index, u"x"), (std::vector<std::u16string>{u"same.bin", u"same.bin"}));
    EXPECT_EQ(List(index, u"lead"), (std::vector<std::u16string>{u"f1.bin", u"f2.bin", u"f3.bin", u"deep\\"}));
    EXPECT_EQ(List(index, u"lead\\deep"), (std::vector<std::u16string>{u"f4.bin"}));

    ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
    ASSERT_TRUE(view.BuildIndex(nullptr));
    ZKBinder4Entry entry;
    ASSERT_EQ(view.GetEntryByName("x/same.bin", &entry), 0);
    // Of the two equal names, entries 2 and 3, the lookup returns the first.
    EXPECT_EQ(entry.GetIndex(), 2u);
    ASSERT_EQ(view.GetEntryByName("lead\\\\f3.bin", &entry), 0);
    EXPECT_EQ(entry.GetIndex(), 6u);

    // The view's listing goes through the same handles.
    zk_uint32 handle = view.FindDirectory(u"\\DIR");
    // Zero can stand for "no directory" because a real handle has its top bit set.
    ASSERT_NE(handle, 0u);
    ZKTX::ZKWString name;
    ASSERT_TRUE(view.GetNextName(handle, name));
    EXPECT_EQ(std::u16string(name.c_str()), u"a.bin");
    EXPECT_EQ(view.FindDirectory(u"none"), 0u);
    // A handle of 0 is an ended listing: the call fails and also clears the name left over from
    // the step before.
    zk_uint32 finished = 0;
    EXPECT_FALSE(view.GetNextName(finished, name));
    EXPECT_TRUE(name.empty());

    // The listing takes its path as the index spells it: "/" is an ordinary character there.
    const Binder4File slashed = Build({"a/b\\c.bin"});
    ZKBinder4Header slashedView(slashed.bytes.data(), slashed.bytes.size(), false);
    ASSERT_TRUE(slashedView.BuildIndex(nullptr));
    handle = slashedView.FindDirectory(u"a/b");
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(slashedView.GetNextName(handle, name));
    EXPECT_EQ(std::u16string(name.c_str()), u"c.bin");
    // The directory's whole name is "a/b", so there is no "a" to find. GetEntryByName differs
    // here: it matched "x/same.bin" with a backslash name above.
    EXPECT_EQ(slashedView.FindDirectory(u"a"), 0u);
}

TEST(ZKBinderIndexLookups, Binder3ImagesHoldUtf16NamesAndReadTheSame) {
    ZKIO::ZKBinderIndexDirectory root(ZKTX::GetStringSystemAllocator());
    const std::u16string names[] = {u"map\\m10.msb", u"map\\M10\\\u8868.tpf", u"top.bin"};
    for (zk_uint32 i = 0; i < 3; ++i) root.AddEntry(names[i].c_str(), names[i].size(), i);
    zk_uint32 size = 0;
    // The size has to be known first, since the stream writes into a buffer of exactly that many
    // bytes. Each name takes two bytes per character plus a two-byte terminator, so "map" makes a
    // 28 + 8 = 36 byte directory.
    ASSERT_TRUE(ZKIO::ZKBinderIndexImage::ComputeImageSize(root, ZKIO::ZKBinderIndexForm::kBinder3, size));
    // 20 + root 30 + "map" 36 + "m10" 36 + files 18+2*7, 18+2*5, 18+2*7.
    EXPECT_EQ(size, 20u + 30 + 36 + 36 + 32 + 28 + 32);
    Bytes image(size);
    {
        ZKIO::ZKMemoryOutputStream stream(image.data(), size);
        ASSERT_TRUE(ZKIO::ZKBinderIndexImage::WriteImage(&stream, root, ZKIO::ZKBinderIndexForm::kBinder3,
                                                         ZKIO::kLittleEndian));
    }
    EXPECT_EQ(Word(image, 0), 0x00010200u);
    // This form stores the total image size here, where the 8-bit form has 0.
    EXPECT_EQ(Word(image, 12), size);
    const ZKBinderIndex index(image.data(), image.size());
    ASSERT_TRUE(index.HasWideNames());
    zk_uint32 node = 0;
    ASSERT_EQ(index.FindFile(u"MAP\\m10\\\u8868.TPF", node), 0);
    ZKIO::ZKBinderIndexFileNode f;
    ASSERT_TRUE(index.ReadFile(node, f));
    EXPECT_EQ(f.entryIndex, 1u);
    EXPECT_EQ(List(index, u"map"), (std::vector<std::u16string>{u"m10.msb", u"M10\\"}));

    // A file with an empty name makes both steps fail.
    root.AddEntry(u"", 0, 3);
    EXPECT_FALSE(ZKIO::ZKBinderIndexImage::ComputeImageSize(root, ZKIO::ZKBinderIndexForm::kBinder4, size));
    ZKIO::ZKMemoryOutputStream stream(image.data(), zk_uint32(image.size()));
    // Writing is tried even though the size step failed, to show that it refuses the empty name on
    // its own.
    EXPECT_FALSE(ZKIO::ZKBinderIndexImage::WriteImage(&stream, root, ZKIO::ZKBinderIndexForm::kBinder4, ZKIO::kLittleEndian));
}

TEST(ZKBinderIndexSafety, NamesWithoutAnExact8BitFormBuildNoImage) {
    // The first directory's name would be cut to "chr" in an 8-bit image and hide "chr\\b.bin".
    ZKTest::Binder4Options options;
    options.unicode = true;
    ZKTest::Binder4Writer writer(options);
    ZKTest::Binder4EntrySpec odd;
    odd.wideName = u"chr\uf75cx\\a.bin";
    writer.AddEntry(odd);
    writer.AddEntry("chr\\b.bin", Bytes{1});
    const Binder4File file = writer.Build();
    ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
    EXPECT_FALSE(view.BuildIndex(nullptr));
    // A failed build must leave no partial index behind, or the lookup below would consult it
    // instead of scanning the entries.
    EXPECT_FALSE(view.HasIndex());
    ZKBinder4Entry entry;
    ASSERT_EQ(view.GetEntryByName("chr/b.bin", &entry), 0);  // the scan still answers
    EXPECT_EQ(entry.GetIndex(), 1u);
    // The UTF-16 form keeps every name.
    ZKIO::ZKBinderIndexDirectory root(ZKTX::GetStringSystemAllocator());
    root.AddEntry(odd.wideName.c_str(), odd.wideName.size(), 0);
    zk_uint32 size = 0;
    EXPECT_TRUE(ZKIO::ZKBinderIndexImage::ComputeImageSize(root, ZKIO::ZKBinderIndexForm::kBinder3, size));
    EXPECT_FALSE(ZKIO::ZKBinderIndexImage::ComputeImageSize(root, ZKIO::ZKBinderIndexForm::kBinder4, size));
}

TEST(ZKBinderIndexSafety, DamagedImagesAnswerNotFoundWithoutLeavingTheImage) {
    const Binder4File file = Build({"a\\1.bin", "a\\b\\2.bin", "a\\c\\3.bin", "top.bin"});
    const Bytes good = IndexOf(file);
    // The small values can pass for real data: 0 and 1 are node kinds, and 28 and 44 are where
    // "top.bin" and "a" start. The two large ones lie far past the end and can wrap when something
    // is added to them.
    const zk_uint32 values[] = {0, 1, 16, 20, 28, 44, 0x7FFFFFFF, 0xFFFFFFFF};
    auto exercise = [](const Bytes& image) {
        // An exact-size heap copy, so a read past the end is caught by the sanitizers.
        std::vector<zk_uint8> copy(image);
        // The size loop below begins with 0 bytes, so the index also has to cope with a null
        // image.
        const ZKBinderIndex index(copy.empty() ? nullptr : copy.data(), copy.size());
        zk_uint32 node = 0;
        // Results are ignored, since some changes leave a lookup working. What counts is that each
        // call returns and stays inside the copy.
        index.FindFile(u"a\\b\\2.bin", node);
        index.FindNextFile(u"a\\1.bin", node);
        index.FindNextDirectory(u"a\\b", node);
        List(index, u"");
        List(index, u"a");
        ZKTX::ZKWString text;
        // Offset 140 is not the start of a node: "a\\c" begins at 28 + 16 + 28 + 16 + 28 + 16 =
        // 132, so this points 8 bytes into it.
        index.BuildNodePath(text, 140, 0);
        zk_uint32 handle = 0x80000000u | 0x7FFFFFF0u;
        index.NextEntry(handle, text);
    };
    // The image has 20 + 176 + 33 = 229 bytes, so 57 whole words are overwritten with 8 values
    // each, 456 images in all. The last odd byte is left alone.
    for (zk_size_t word = 0; word + 4 <= good.size(); word += 4) {
        for (zk_uint32 value : values) {
            Bytes bad = good;
            ZKUT::StoreLittleEndian32(bad.data() + word, value);
            exercise(bad);
        }
    }
    for (zk_size_t size = 0; size < good.size(); ++size) exercise(Bytes(good.begin(), good.begin() + size));
    // A cycle of siblings ends: the second subdirectory points back at the first.
    Bytes cycle = good;
    const ZKBinderIndex index(good.data(), good.size());
    zk_uint32 b = 0;
    zk_uint32 c = 0;
    ASSERT_EQ(index.FindDirectory(u"a\\b", b), 0);
    ASSERT_EQ(index.FindDirectory(u"a\\c", c), 0);
    // 20 skips the header and 8 is the place of the next-sibling word. As b already leads to c,
    // the search for a missing name would go round forever without a bound.
    ZKUT::StoreLittleEndian32(cycle.data() + 20 + c + 8, b);
    ZKUT::StoreLittleEndian32(cycle.data() + 20 + c + 24, 0);
    const ZKBinderIndex looped(cycle.data(), cycle.size());
    zk_uint32 node = 0;
    EXPECT_EQ(looped.FindDirectory(u"a\\none", node), -1);
}

TEST(ZKBinderIndexFiles, MakeImageFileWritesTheImageOfAHeaderFile) {
    ZKTest::DiskTestFolder folder;
    ZKTest::Binder4Options options;
    options.oneBlock = false;
    ZKTest::Binder4Writer writer(options);
    writer.AddEntry("a\\x.bin", Bytes{1});
    writer.AddEntry("b.bin", Bytes{2});
    const Binder4File file = writer.Build();
    folder.Write("c.bhd", std::string(file.bytes.begin(), file.bytes.end()));
    const ZKIO::ZKBinder4IndexBuilder builder(nullptr);
    // The target comes first and the source second. Both paths resolve to the test folder, where
    // "c.bhd" was just written.
    ASSERT_TRUE(builder.MakeImageFile(u"title:/c.bnd4fat", u"title:/c.bhd"));
    const Bytes image = IndexOf(file);
    EXPECT_EQ(folder.Read("c.bnd4fat"), std::string(image.begin(), image.end()));

    EXPECT_FALSE(builder.MakeImageFile(u"title:/d.bnd4fat", u"title:/missing.bhd"));
    Bytes zeroLength = file.bytes;
    // Offset 40 holds the header size. Zero is refused here, and below so is a size one byte
    // larger than the file.
    ZKUT::StoreLittleEndian32(zeroLength.data() + 40, 0);
    folder.Write("z.bhd", std::string(zeroLength.begin(), zeroLength.end()));
    EXPECT_FALSE(builder.MakeImageFile(u"title:/z.bnd4fat", u"title:/z.bhd"));
    folder.Write("short.bhd", std::string(file.bytes.begin(), file.bytes.end() - 1));
    EXPECT_FALSE(builder.MakeImageFile(u"title:/s.bnd4fat", u"title:/short.bhd"));
    // A header size past the end of the file is refused before a block of that size is asked for.
    Bytes pastEnd = file.bytes;
    ZKUT::StoreLittleEndian32(pastEnd.data() + 40, 0xFFFFFF00u);
    folder.Write("p.bhd", std::string(pastEnd.begin(), pastEnd.end()));
    ZKTest::LargestRequestAllocator heap;
    EXPECT_FALSE(ZKIO::ZKBinder4IndexBuilder(&heap).MakeImageFile(u"title:/p.bnd4fat", u"title:/p.bhd"));
    // Small requests are allowed; the limit only shows that the size read from the file was not
    // passed on to the heap.
    EXPECT_LT(heap.Largest(), 0x10000u);
}

}  // namespace ZKBinderIndexTest
