// The file input and output streams over disk files.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"

namespace ZKFileStreamTest {

using ZKIO::ZKFileInputStream;
using ZKIO::ZKFileOutputStream;

// gtest builds a new fixture object for each test, so a test should rely only on files it writes
// itself.
class FileStreamTest : public ::testing::Test {
protected:
    ZKTest::DiskTestFolder folder;
};

// The mode word is a sum. Input starts from 9 and output from 10; asynchronous adds 16 and the
// handle's option 32, and for output append adds 4 and exclusive 64. With everything set, output
// gives 10 + 4 + 16 + 32 + 64 = 126.
TEST_F(FileStreamTest, OpenModeWordsCarryTheStreamsChoices) {
    folder.Write("m.txt", "m");
    struct InputCase {
        bool option;
        bool asynchronous;
        zk_uint32 mode;
    };
    for (const InputCase& c : {InputCase{false, false, 9}, InputCase{false, true, 25},
                               InputCase{true, false, 41}, InputCase{true, true, 57}}) {
        // The handle is declared before the stream, so the stream is destroyed first and closes
        // while its handle is still alive. The other tests keep the same order.
        FileHandle handle(u"title:/m.txt", nullptr, c.option);
        ZKFileInputStream input(&handle, c.asynchronous);
        ASSERT_TRUE(input.IsOpen());
        EXPECT_EQ(handle.GetActiveOperator()->GetOpenMode(), c.mode);
    }
    struct OutputCase {
        bool option;
        bool append;
        bool asynchronous;
        bool exclusive;
        zk_uint32 mode;
    };
    for (const OutputCase& c :
         {OutputCase{false, false, false, false, 10}, OutputCase{false, false, true, false, 26},
          OutputCase{false, true, false, false, 14}, OutputCase{false, false, false, true, 74},
          OutputCase{true, true, true, true, 126}}) {
        FileHandle handle(u"title:/m.txt", nullptr, c.option);
        ZKFileOutputStream output;
        ASSERT_TRUE(output.Open(&handle, c.append, c.asynchronous, c.exclusive));
        EXPECT_EQ(handle.GetActiveOperator()->GetOpenMode(), c.mode);
        // Nothing is written here, so the cut on close is turned off to leave the file as it was
        // for the next case.
        output.SetTruncateOnClose(false);
    }
    FileHandle handle(u"title:/m.txt", nullptr);
    // This constructor has no argument for exclusive access and opens with it: 10 + 64 = 74.
    ZKFileOutputStream byConstructor(&handle, false, false);
    EXPECT_EQ(handle.GetActiveOperator()->GetOpenMode(), 74u);  // exclusive
    byConstructor.SetTruncateOnClose(false);
}

// Opening keeps the old bytes; the cut comes only at close. After abc is written over the start,
// truncation leaves 3 bytes, while without it the 7 old bytes from offset 3 on survive.
TEST_F(FileStreamTest, TruncateOnCloseCutsAnOverwrittenLongerFile) {
    folder.Write("long.txt", "0123456789");
    {
        FileHandle handle(u"title:/long.txt", nullptr);
        ZKFileOutputStream output(&handle, false, false);
        EXPECT_EQ(output.Write("abc", 3), 3u);
    }  // the destructor closes
    EXPECT_EQ(folder.Read("long.txt"), "abc");

    folder.Write("long.txt", "0123456789");
    FileHandle handle(u"title:/long.txt", nullptr);
    ZKFileOutputStream output(&handle, false, false);
    output.SetTruncateOnClose(false);
    EXPECT_EQ(output.Write("abc", 3), 3u);
    output.Close();
    EXPECT_EQ(output.GetHandle(), nullptr);
    EXPECT_EQ(folder.Read("long.txt"), "abc3456789");
}

// The error is -4 from construction on, and the failed reads, seeks and writes here keep it; Flush
// turns it into -5 and Close into 0. An unbound input does not report its end, so a loop must not
// wait for IsAtEnd alone.
TEST_F(FileStreamTest, StreamsWithoutAnOperatorReportNotFound) {
    ZKFileInputStream input;
    EXPECT_EQ(input.GetError(), -4);
    char buffer[4];
    EXPECT_EQ(input.Read(buffer, 4), -1);
    EXPECT_EQ(input.Skip(3), 0u);
    EXPECT_FALSE(input.Seek(1, 0));
    EXPECT_FALSE(input.ReadExact(buffer, 4));
    EXPECT_EQ(input.GetError(), -4);
    EXPECT_EQ(input.GetAsyncAlignment(), 0u);
    EXPECT_EQ(input.GetAsyncGranularity(), 1u);
    EXPECT_FALSE(input.IsAtEnd());

    ZKFileOutputStream output;
    EXPECT_EQ(output.GetError(), -4);
    EXPECT_EQ(output.Write("x", 1), 0u);
    EXPECT_EQ(output.GetError(), -4);
    EXPECT_EQ(output.GetWritableSize(), 0u);
    output.Flush();
    EXPECT_EQ(output.GetError(), -5);
    output.Close();
    EXPECT_EQ(output.GetError(), 0);
}

TEST_F(FileStreamTest, ReadsAbove2GBPanic) {
    folder.Write("small.txt", "s");
    FileHandle handle(u"title:/small.txt", nullptr);
    ZKFileInputStream input(&handle, false);
    char buffer[1];
    try {
        // 0x80000000 is 2147483648, the first size that a signed 32-bit count cannot hold, so
        // exactly 2 GB already panics.
        input.Read(buffer, 0x80000000u);
        FAIL() << "no panic";
    } catch (const corvale2::ZKPanicException& e) {
        // The text is compared character for character, so the panic's wording cannot change
        // without this line.
        EXPECT_STREQ(e.what(), "faild. 'size' over 2GB.");
    }
}

TEST_F(FileStreamTest, InputReadsSkipsAndSeeksWithinTheFile) {
    folder.Write("in.bin", 100);
    const std::string content = folder.Read("in.bin");
    FileHandle handle(u"title:/in.bin", nullptr);
    ZKFileInputStream input(&handle, false);
    ASSERT_TRUE(input.IsOpen());
    EXPECT_EQ(input.GetAsyncAlignment(), handle.GetActiveOperator()->GetReadAlignment());
    char buffer[100];
    EXPECT_EQ(input.Read(buffer, 10), 10);
    EXPECT_EQ(input.GetRemainingSize(), 90u);
    EXPECT_EQ(input.Skip(20), 20u);
    EXPECT_EQ(input.Read(buffer, 5), 5);
    // 10 bytes read and 20 skipped put the read of 5 at offset 30.
    EXPECT_EQ(std::string(buffer, 5), content.substr(30, 5));
    EXPECT_TRUE(input.HasMoreData());
    EXPECT_EQ(input.Skip(1000), 1000u);  // clamped to the end, the count asked is answered
    EXPECT_EQ(input.GetPosition(), 100u);
    EXPECT_TRUE(input.IsAtEnd());
    EXPECT_FALSE(input.HasMoreData());
    // The end gives -1 with error 0. A failed read gives -1 too, so a caller needs GetError to
    // tell them apart.
    EXPECT_EQ(input.Read(buffer, 1), -1);
    EXPECT_EQ(input.GetError(), 0);
    // Origin 2 counts from the end: 100 - 4 = 96, which leaves 4 bytes for a read of 10.
    ASSERT_TRUE(input.Seek(-4, 2));
    EXPECT_EQ(input.Read(buffer, 10), 4);
    EXPECT_EQ(std::string(buffer, 4), content.substr(96));
    input.Close();
    EXPECT_FALSE(input.IsOpen());
    EXPECT_EQ(input.GetHandle(), nullptr);
    EXPECT_FALSE(handle.GetActiveOperator()->IsOpen());
}

// The handle stays bound after the failure. The first Read replaces the open error -4 with -5, so
// the reason has to be fetched before reading.
TEST_F(FileStreamTest, AFailedOpenLeavesTheStreamBoundWithTheOperatorsError) {
    FileHandle handle(u"title:/missing.txt", nullptr);
    ZKFileInputStream input(&handle, false);
    EXPECT_FALSE(input.IsOpen());
    EXPECT_EQ(input.GetError(), -4);
    EXPECT_EQ(input.GetHandle(), &handle);
    char buffer[4];
    EXPECT_EQ(input.Read(buffer, 4), -1);
    EXPECT_EQ(input.GetError(), -5);
}

TEST_F(FileStreamTest, OutputSeeksPastTheEndAndAppends) {
    folder.Write("out.bin", "ab");
    {
        FileHandle handle(u"title:/out.bin", nullptr);
        ZKFileOutputStream output(&handle, true, false);
        EXPECT_EQ(output.GetPosition(), 2u);
        EXPECT_EQ(output.GetWritableSize(), 2147483647u);
        // Origin 1 counts from the current position: 2 + 2 = 4. The gap at offsets 2 and 3 reads
        // back as zeros, cd ends at 6, and padding to a multiple of 8 adds 2 bytes.
        ASSERT_TRUE(output.Seek(2, 1));  // past the end: not clamped
        EXPECT_EQ(output.Write("cd", 2), 2u);
        EXPECT_EQ(output.PadToAlignment(8, 'x'), 2u);
    }
    EXPECT_EQ(folder.Read("out.bin"), std::string("ab\0\0cdxx", 8));
}

TEST_F(FileStreamTest, AnExclusiveWriterKeepsReadersOut) {
    folder.Write("busy.txt", "b");
    FileHandle writing(u"title:/busy.txt", nullptr);
    FileHandle reading(u"title:/busy.txt", nullptr);
    ZKFileOutputStream output(&writing, false, false);
    ASSERT_TRUE(output.IsOpen());
    ZKFileInputStream input(&reading, false);
    EXPECT_FALSE(input.IsOpen());
    // A refused open has an error of its own, and it does not spoil the stream: the same stream
    // and handle open once the writer has closed.
    EXPECT_EQ(input.GetError(), -1);
    output.Close();
    EXPECT_TRUE(input.Open(&reading, false));
}

TEST_F(FileStreamTest, AsynchronousReadsCompleteAtOnceThroughReadExact) {
    folder.Write("a.bin", 1024);
    FileHandle handle(u"title:/a.bin", nullptr);
    ZKFileInputStream input(&handle, true);
    std::string buffer(512, '\0');
    // Both start at values the call has to change, so 0 pending and 512 read show that
    // GetLastResult filled them in.
    zk_uint32 pending = 1, count = 0;
    ASSERT_TRUE(input.ReadExact(buffer.data(), 512));
    ASSERT_TRUE(input.GetLastResult(&pending, &count));
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(count, 512u);
    ASSERT_TRUE(input.ReadExact(buffer.data(), 512));
    EXPECT_TRUE(input.IsAtEnd());
    // The second call carried on at offset 512, so the buffer now holds the second half. A third
    // finds nothing left and fails.
    EXPECT_EQ(buffer, folder.Read("a.bin").substr(512));
    EXPECT_FALSE(input.ReadExact(buffer.data(), 512));
}

}  // namespace ZKFileStreamTest
