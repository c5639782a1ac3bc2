// Memory and file streams, CopyFrom, and the string class's searches.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "KWLibBin/CFString.h"
#include "KWLibBin/CFileStream.h"
#include "KWTestSupport.h"

using namespace KWLibBin;
using KWTestSupport::Bytes;

namespace KWStreamTest {

// A file name in the temporary directory; the file goes when the test ends.
struct TempFile {
    explicit TempFile(const char* name)
        : path((std::filesystem::temp_directory_path() / ("kwlibbin-" + std::to_string(::getpid()) + "-" + name)).string()) {}
    ~TempFile() { std::filesystem::remove(path); }
    const char* c_str() const { return path.c_str(); }
    operator const std::string&() const { return path; }
    std::string path;
};

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

Bytes ReadFile(const std::string& path) {
    Bytes out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    return out;
}

Bytes Pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return b;
}

}  // namespace KWStreamTest

using namespace KWStreamTest;

TEST(KWMemoryStream, ReadsStopAtTheEndAndSeeksStayInside) {
    Bytes buffer(10, 0x5A);
    CMemoryStream stream(buffer.data(), 10);
    ASSERT_TRUE(stream.Seek(8, CStream::kSeekSet));
    std::uint8_t out[4] = {};
    EXPECT_EQ(stream.Read(out, 4), 2);
    EXPECT_EQ(stream.Tell(), 10);
    EXPECT_FALSE(stream.Seek(3, CStream::kSeekCurrent));
    EXPECT_EQ(stream.Tell(), 10);
    EXPECT_EQ(stream.Read(out, 1), 0);
    ASSERT_TRUE(stream.Seek(-4, CStream::kSeekEnd));
    EXPECT_EQ(stream.Tell(), 6);
    EXPECT_FALSE(stream.Seek(-1, CStream::kSeekSet));
    EXPECT_EQ(stream.GetSize(), 10);
    EXPECT_EQ(stream.Tell(), 6);
    // Writes stop at the end too; a smaller size moves a cursor beyond it, a larger one is refused.
    const std::uint8_t in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(stream.Write(in, 8), 4);
    stream.SetSize(20);
    EXPECT_EQ(stream.GetSize(), 10);
    stream.SetSize(5);
    EXPECT_EQ(stream.Tell(), 5);
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
}

TEST(KWFileStream, CachesAWindowStartingAFifthOfTheBufferBeforeTheReadPosition) {
    const TempFile path("window.bin");
    const Bytes content = Pattern(20000);
    WriteFile(path, content);
    CFileStream stream(8192);
    ASSERT_TRUE(stream.OpenForUpdate(path.c_str()));
    EXPECT_EQ(stream.GetSize(), 20000);
    ASSERT_TRUE(stream.Seek(10000, CStream::kSeekSet));
    std::uint8_t byte = 0;
    ASSERT_EQ(stream.Read(&byte, 1), 1);
    EXPECT_EQ(byte, content[10000]);
    EXPECT_EQ(stream.GetCacheStart(), 8362);
    EXPECT_EQ(stream.GetCacheCount(), 9830);
    EXPECT_STREQ(stream.GetName().GetData(), path.c_str());
    stream.Close();
}

TEST(KWFileStream, ReadsAcrossWindowsAndWritesBackOnClose) {
    const TempFile path("update.bin");
    Bytes content = Pattern(5000);
    WriteFile(path, content);
    CFileStream stream(1000);
    ASSERT_TRUE(stream.OpenForUpdate(path.c_str()));
    // Reads that span several windows, forwards and backwards, and one past the end.
    for (std::int32_t at : {0, 999, 1234, 4000, 10, 4990}) {
        Bytes out(2500, 0);
        ASSERT_TRUE(stream.Seek(at, CStream::kSeekSet));
        const std::int32_t expected = std::min<std::int32_t>(2500, 5000 - at);
        ASSERT_EQ(stream.Read(out.data(), 2500), expected) << at;
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + expected, content.begin() + at)) << at;
        EXPECT_EQ(stream.Tell(), at + expected);
    }
    // Before the start there is nothing to read, and the position stays where it was put.
    ASSERT_TRUE(stream.Seek(-3, CStream::kSeekSet));
    std::uint8_t none[4] = {};
    EXPECT_EQ(stream.Read(none, 4), 0);
    EXPECT_EQ(stream.Tell(), -3);
    // Overwrite inside, then extend past the end.
    const Bytes patch(3000, 0xAB);
    ASSERT_TRUE(stream.Seek(100, CStream::kSeekSet));
    EXPECT_EQ(stream.Write(patch.data(), 3000), 3000);
    ASSERT_TRUE(stream.Seek(4500, CStream::kSeekSet));
    EXPECT_EQ(stream.Write(patch.data(), 1000), 1000);
    EXPECT_EQ(stream.GetSize(), 5500);
    stream.Close();
    std::copy(patch.begin(), patch.end(), content.begin() + 100);
    content.resize(5500);
    std::fill(content.begin() + 4500, content.end(), 0xAB);
    EXPECT_EQ(ReadFile(path), content);
}

TEST(KWFileStream, CreateSetSizeAndOpenFailure) {
    const TempFile path("created.bin");
    CFileStream stream(64);
    ASSERT_TRUE(stream.Create(path.c_str()));
    EXPECT_EQ(stream.GetSize(), 0);
    stream.SetSize(300);
    EXPECT_EQ(stream.GetSize(), 300);
    stream.Close();
    EXPECT_EQ(ReadFile(path), Bytes(300, 0));

    CFileStream missing(64);
    EXPECT_FALSE(missing.OpenForUpdate(TempFile("no-such-file.bin").c_str()));
    EXPECT_EQ(missing.GetLastError(), ENOENT);
    EXPECT_FALSE(missing.IsOpen());
}

TEST(KWStreamCopy, CopiesInBlocksOf1024AndRestoresPositions) {
    Bytes source = Pattern(2500);
    CMemoryStream from(source.data(), 2500);
    ASSERT_TRUE(from.Seek(77, CStream::kSeekSet));
    Bytes target(4000, 0);
    CMemoryStream to(target.data(), 4000);
    KWTestSupport::RecordingStream recorder(to);
    ASSERT_TRUE(recorder.CopyFrom(from));
    EXPECT_EQ(recorder.writeSizes, (std::vector<std::int32_t>{1024, 1024, 452}));
    EXPECT_EQ(from.Tell(), 77);
    EXPECT_EQ(to.Tell(), 0);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), target.begin()));

    // Into a file whose cache already holds its first bytes: the grown file gets every block.
    const TempFile path("copy-target.bin");
    WriteFile(path, Bytes(10, 0x11));
    CFileStream file(8192);
    ASSERT_TRUE(file.OpenForUpdate(path.c_str()));
    std::uint8_t first = 0;
    ASSERT_EQ(file.Read(&first, 1), 1);
    ASSERT_TRUE(file.CopyFrom(from));
    file.Close();
    EXPECT_EQ(ReadFile(path), source);

    // A target too small for the whole source reports the short block.
    Bytes small(2000, 0);
    CMemoryStream shortTarget(small.data(), 2000);
    EXPECT_FALSE(shortTarget.CopyFrom(from));
}

TEST(KWString, FindCharStepsOverDoubleByteCharacters) {
    // 0x95 0x5C is one double-byte character whose trail byte is 0x5C.
    const char text[] = {'a', '\x95', '\x5C', 'b', 0};
    CFString s(text);
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s.FindChar('\x5C', 0), -1);
    EXPECT_EQ(s.FindChar('b', 0), 3);
    // The plain string does not know about double-byte characters.
    CFBaseString<char> plain;
    plain.Assign(text);
    EXPECT_EQ(plain.FindChar('\x5C', 0), 2);
    EXPECT_EQ(plain.ReverseFindChar('a'), 0);

    const char path[] = {'d', 'i', 'r', '\x5C', '\x95', '\x5C', '\x5C', 'x', 0};
    CFString p(path);
    EXPECT_EQ(p.FindChar('\x5C', 0), 3);
    EXPECT_EQ(p.FindChar('\x5C', 4), 6);
    EXPECT_EQ(p.FindText("\x5Cx", 0), 6);
    EXPECT_EQ(p.FindText("dir", 1), -1);
    EXPECT_EQ(p.FindText("x", 8), -1);
}

TEST(KWString, AssignReusesTheBlockWithinItsCapacityAndCopiesStayApart) {
    CFString s("abcdef");
    const char* block = s.GetData();
    s.Assign("xy");
    EXPECT_EQ(s.GetData(), block);
    EXPECT_STREQ(s.GetData(), "xy");
    CFString copy = s;
    copy.Assign("longer than before");
    EXPECT_STREQ(s.GetData(), "xy");
    EXPECT_EQ(copy.GetLength(), 18);
    CFString empty;
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_STREQ(empty.GetData(), "");
}
