/*
 * Checks the readers that sit between a binder's stored bytes and an entry's plain bytes:
 * positions, digest checks, deciphering, inflating and queued reads. Several tests build a binder
 * in memory and let Chain link the readers that one entry's flags call for; calls then go to the
 * base reader, which stands for the whole chain. The order is to link, attach the entry, open its
 * byte range, read, and close. Asynchronous reads are served by running the task manager's loop on
 * the test's own thread under a manual clock, so these tests need neither a second thread nor real
 * waiting.
 */
#include "ClassLibrary/IO/Binder/ZKBinder4DataReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/Binder/ZKBinder4DataReadTaskManager.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Entry.h"
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"
#include "ClassLibrary/IO/Crypto/ZKAESCipherSPI.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/ScriptedStream.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/PanicText.h"

namespace ZKBinder4DataReaderTest {

using ZKIO::ZKBinder4CipherDataReader;
using ZKIO::ZKBinder4DataReaderBase;
using ZKIO::ZKBinder4DecompressionDataReader;
using ZKIO::ZKBinder4DiskDataReader;
using ZKIO::ZKBinder4Entry;
using ZKIO::ZKBinder4MD5DataReader;
using ZKIO::ZKBinder4MemoryDataReader;
using ZKTest::Bytes;

ZKKR::ZKAllocator* Heap() { return GetSystemHeapAllocator(); }

Bytes Plain(size_t size, zk_uint32 seed = 7) { return ZKTest::SeededBytes(size, seed, ZKTest::DataKind::kText); }

// A one-block binder of the given entries (plain bytes and flags), ids ascending so record i is
// entry i.
ZKTest::Binder4File MakeBinder(const std::vector<std::pair<Bytes, zk_uint8>>& entries) {
    ZKTest::Binder4Writer writer;
    zk_uint32 id = 0;
    for (const auto& entry : entries) {
        // The name comes from the same counter as the id (e0.bin, e1.bin and so on), so no two
        // entries share either one.
        writer.AddEntry("e" + std::to_string(id) + ".bin", entry.first, entry.second, id);
        ++id;
    }
    return writer.Build();
}

// The readers an operator builds for an entry, linked base -> MD5 -> cipher -> decompression
// (absent ones skipped), over a binder block in memory.
struct Chain {
    // SetNext gets raw pointers to the readers below and Attach the address of entry, so a Chain
    // has to stay where it was built for as long as it is read.
    ZKBinder4MemoryDataReader base;
    std::unique_ptr<ZKBinder4MD5DataReader> md5;
    std::unique_ptr<ZKBinder4CipherDataReader> cipher;
    std::unique_ptr<ZKBinder4DecompressionDataReader> inflate;
    ZKBinder4Entry entry;

    // The base reader and the entry both get a pointer into file.bytes, so the file must outlive
    // the Chain. A test that changes a stored byte builds a new Chain afterwards.
    Chain(const ZKTest::Binder4File& file, zk_uint32 index)
        : base(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size()), Heap()),
          entry(file.bytes.data(), index) {
        // Trails the tail of the chain, so each reader hangs on the nearest one present: a digest
        // alone gives base -> MD5, compression alone base -> decompression.
        ZKBinder4DataReaderBase* last = &base;
        // The order of these three steps is the order in which stored bytes are unwrapped: the
        // digest is cut off first, the rest is deciphered, and the result is inflated last.
        if (entry.HasDigest()) {
            md5 = std::make_unique<ZKBinder4MD5DataReader>(Heap());
            last->SetNext(md5.get());
            last = md5.get();
        }
        if (entry.IsEnciphered()) {
            const Bytes& key = ZKTest::Binder4TestKey();
            cipher = std::make_unique<ZKBinder4CipherDataReader>(key.data(), static_cast<zk_uint32>(key.size()), Heap());
            last->SetNext(cipher.get());
            last = cipher.get();
        }
        if (entry.IsCompressed()) {
            inflate = std::make_unique<ZKBinder4DecompressionDataReader>(Heap());
            // The tail is not moved on here, since nothing ever follows the decompression reader.
            last->SetNext(inflate.get());
        }
        base.Attach(&entry);
    }
    // The range is given in offsets of the whole block and spans the stored size, which counts the
    // digest and cipher overhead, not the plain size. With terminal set the base reader serves
    // those stored bytes itself; without it, reads pass through the linked readers.
    bool Open(bool terminal) {
        const zk_uint64 start = entry.GetDataOffset();
        return base.Open(start, start + entry.GetStoredSize(), 0, terminal);
    }
    // Reads to the end in chunks of the given size.
    Bytes ReadAll(zk_uint32 chunk) {
        Bytes all, buffer(chunk);
        for (;;) {
            const zk_int32 got = base.Read(buffer.data(), chunk);
            // Both the end (0) and a failure (negative) stop the loop, so a failed read shows only
            // as a result that is too short. Callers therefore compare the whole content.
            if (got <= 0) break;
            // Only the bytes just read are taken, because the buffer keeps its full size and still
            // holds older data behind a short read.
            all.insert(all.end(), buffer.begin(), buffer.begin() + got);
        }
        return all;
    }
};

TEST(ZKBinder4DataReader, TerminalDiskReaderKeepsAPositionBoundedByTheStoredSize) {
    ZKTest::DiskTestFolder folder;
    const Bytes plain = Plain(100);
    // The 30-byte entry in front moves the tested one away from the start of the data, so
    // positions must count from the entry and not from the file.
    const ZKTest::Binder4File file = MakeBinder({{Plain(30, 3), ZKTest::kBinder4EntryPresent},
                                                 {plain, ZKTest::kBinder4EntryPresent}});
    ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("a.bnd"), file.bytes));
    const ZKBinder4Entry entry(file.bytes.data(), 1);
    ZKBinder4DiskDataReader reader(u"title:/a.bnd", Heap());
    ASSERT_TRUE(reader.Attach(&entry));
    const zk_uint64 start = entry.GetDataOffset();
    ASSERT_TRUE(reader.Open(start, start + 100, 0, true));

    Bytes buffer(64);
    EXPECT_EQ(reader.Read(buffer.data(), 64), 64);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), Bytes(plain.begin(), plain.begin() + 64));
    EXPECT_EQ(reader.GetPosition(), 64);
    EXPECT_FALSE(reader.IsAtEnd());
    // 64 of the 100 bytes are gone, so the second request for 64 is cut to the 36 that remain.
    EXPECT_EQ(reader.Read(buffer.data(), 64), 36);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 36), Bytes(plain.begin() + 64, plain.end()));
    EXPECT_TRUE(reader.IsAtEnd());

    // The second argument picks the origin: 2 is the end (100 - 10 = 90), 1 the current position,
    // 0 the start. Results are clamped to the entry, so 90 - 200 gives 0 and 1000 gives 100. An
    // unknown origin such as 7 is refused and leaves the position alone.
    EXPECT_TRUE(reader.SetPosition(-10, 2));
    EXPECT_EQ(reader.GetPosition(), 90);
    EXPECT_FALSE(reader.IsAtEnd());
    EXPECT_FALSE(reader.SetPosition(5, 7));
    EXPECT_EQ(reader.GetPosition(), 90);
    EXPECT_TRUE(reader.SetPosition(-200, 1));
    EXPECT_EQ(reader.GetPosition(), 0);
    EXPECT_TRUE(reader.SetPosition(1000, 0));
    EXPECT_EQ(reader.GetPosition(), 100);
    EXPECT_TRUE(reader.IsAtEnd());
    reader.Close();

    // Without an entry nothing can be positioned.
    reader.Detach();
    EXPECT_FALSE(reader.SetPosition(0, 0));

    // A reader made from an open handle reads through its own clone of the handle.
    FileHandle handle(u"title:/a.bnd", Heap());
    // This stream opens the handle and stays until the end of the test, since the reader below has
    // to be made from a handle that is open.
    ZKIO::ZKFileInputStream opener(&handle, false);
    ZKBinder4DiskDataReader cloned(&handle, Heap());
    ASSERT_TRUE(cloned.Attach(&entry));
    ASSERT_TRUE(cloned.Open(start, start + 100, 0, true));
    Bytes all(100);
    EXPECT_EQ(cloned.Read(all.data(), 100), 100);
    EXPECT_EQ(all, plain);
    cloned.Close();
    opener.Close();
}

TEST(ZKBinder4DataReader, DigestWindowHidesTheDigestAndAChangedByteIsAMismatch) {
    const Bytes plain = Plain(3000);
    ZKTest::Binder4File file = MakeBinder({{plain, ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryDigest}});
    {
        Chain chain(file, 0);
        // The check reads the entry before Open is called, and must leave the chain in a state
        // that can still be opened and read from the start.
        EXPECT_FALSE(chain.base.HasDigestMismatch());
        ASSERT_TRUE(chain.Open(false));
        // The entry is stored as 16 digest bytes and 3000 data bytes; the stream behind the MD5
        // reader shows just the 3000.
        EXPECT_EQ(chain.md5->GetStream()->GetRemainingSize(), 3000u);
        EXPECT_EQ(chain.ReadAll(1000), plain);
        chain.base.Close();
    }
    // One changed byte past the first 1024-byte chunk.
    file.bytes[file.dataOffsets[0] + 16 + 2000] ^= 1;
    Chain changed(file, 0);
    EXPECT_TRUE(changed.base.HasDigestMismatch());
}

TEST(ZKBinder4DataReader, UnreadableDigestCountsAsAMismatch) {
    const ZKTest::Binder4File file =
        MakeBinder({{Plain(40), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryDigest}});
    const ZKBinder4Entry entry(file.bytes.data(), 0);
    // With 0 the digest itself cannot be read, with 1 the digest arrives but the bytes it covers
    // do not. Neither may pass for a match.
    for (int failFrom : {0, 1}) {
        SCOPED_TRACE(failFrom);
        // Read 0 is the digest, read 1 the bytes behind it.
        ZKTest::ScriptedInputStream source(std::string(file.bytes.begin(), file.bytes.end()));
        source.failFromRead = failFrom;
        // Linked by hand, because Chain reads from a memory block and this case needs a stream
        // whose reads can fail.
        ZKBinder4MemoryDataReader base(&source, Heap());
        ZKBinder4MD5DataReader md5(Heap());
        base.SetNext(&md5);
        ASSERT_TRUE(base.Attach(&entry));
        EXPECT_TRUE(base.HasDigestMismatch());
    }
}

TEST(ZKBinder4DataReader, SealedChainYieldsPlainBytesOrStoredBytesWhenTerminal) {
    // Declared first and so destroyed last, which keeps the AES provider registered for as long as
    // the chain exists.
    ZKCryptoTestSupport::AesProviderScope aes;
    const Bytes plain = Plain(70000);
    const ZKTest::Binder4File file = MakeBinder({{Plain(10, 2), ZKTest::kBinder4EntryPresent},
                                                 {plain, ZKTest::kBinder4EntrySealed}});
    Chain chain(file, 1);
    ASSERT_TRUE(chain.inflate);
    EXPECT_FALSE(chain.base.HasDigestMismatch());

    ASSERT_TRUE(chain.Open(false));
    // 70000 bytes take fourteen reads of 5000, so the cipher and the inflater must carry their
    // state from one read to the next.
    EXPECT_EQ(chain.ReadAll(5000), plain);
    // The base reader reports the inflater's position, which the uncompressed size bounds.
    EXPECT_EQ(chain.base.GetPosition(), 70000);
    EXPECT_EQ(chain.inflate->GetPosition(), 70000);
    EXPECT_TRUE(chain.inflate->IsAtEnd());
    EXPECT_EQ(chain.base.GetPosition(), chain.inflate->GetPosition());
    chain.base.Close();

    // Rewinds before the second Open, so that the terminal pass begins at the first stored byte.
    ASSERT_TRUE(chain.base.SetPosition(0, 0));
    ASSERT_TRUE(chain.Open(true));
    EXPECT_EQ(chain.ReadAll(4096), file.stored[1]);
    chain.base.Close();
}

TEST(ZKBinder4DataReader, CipherReaderWithoutAnAesProviderCannotOpen) {
    const ZKTest::Binder4File file =
        MakeBinder({{Plain(100), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryEnciphered}});
    Chain chain(file, 0);
    ASSERT_TRUE(chain.cipher);
    // The reader can be built without a provider; it merely has no stream, and the failure appears
    // when the chain is opened.
    EXPECT_EQ(chain.cipher->GetStream(), nullptr);
    EXPECT_FALSE(chain.Open(false));
}

TEST(ZKBinder4DataReader, CipherRecordsAreTheSerialKeyAndAesCbcPkcs5Mwc) {
    // The cipher reader holds the two parameter records as constants of its own. They are compared
    // byte by byte with those of the crypto code, so a change on one side alone fails here.
    const ZKCR::ZKCipherKeyParameter key = ZKCR::ZKCipherKeyParameter::Make(ZKCR::kKeyGeneratorSerial);
    EXPECT_EQ(Bytes(std::begin(ZKBinder4CipherDataReader::kKeyParameter.bytes),
                    std::end(ZKBinder4CipherDataReader::kKeyParameter.bytes)),
              Bytes(std::begin(key.bytes), std::end(key.bytes)));
    const ZKCR::ZKCipherParameter& aes = ZKCR::GetAESCipherParameter();
    EXPECT_EQ(Bytes(std::begin(ZKBinder4CipherDataReader::kCipherParameter.bytes),
                    std::end(ZKBinder4CipherDataReader::kCipherParameter.bytes)),
              Bytes(std::begin(aes.bytes), std::end(aes.bytes)));
}

// Installs a manual clock for one test, so the worker's pauses are counted instead of slept, and
// takes it away again however the test ends.
struct ManualClockScope {
    ZKKR::ZKManualClock clock;
    ManualClockScope() { ZKKR::SetClock(&clock); }
    // Runs before the clock member is destroyed, so no pointer to a dead clock stays installed.
    ~ManualClockScope() { ZKKR::SetClock(nullptr); }
};

// Runs the task manager on the calling thread until a sentinel read queued behind the test's reads
// stops it, so every earlier read has been served.
void ServeQueuedReads(ZKIO::ZKBinder4DataReadTaskManager& manager) {
    struct Sentinel : ZKTest::ScriptedInputStream {
        ZKIO::ZKBinder4DataReadTaskManager* manager;
        explicit Sentinel(ZKIO::ZKBinder4DataReadTaskManager* m) : ZKTest::ScriptedInputStream("s"), manager(m) {}
        zk_int32 Read(void* buffer, zk_uint32 size) override {
            // Called from inside the read being served, on the thread that runs the loop, so Run
            // returns to the helper after this task.
            manager->Stop();
            return ZKTest::ScriptedInputStream::Read(buffer, size);
        }
    } sentinel(&manager);
    char byte;
    // Without a queued sentinel nothing would stop Run, so a refused Submit leaves the helper
    // before the loop starts.
    ASSERT_TRUE(manager.Submit({&sentinel, &byte, 1}, nullptr));
    ZKKR::ZKThreadMessagePort port(nullptr);
    manager.Run(port);
}

TEST(ZKBinder4DataReader, AsynchronousReadFromTheStartEndsAtItsSize) {
    ZKCryptoTestSupport::AesProviderScope aes;
    ManualClockScope clock;
    const Bytes plain = Plain(10000);
    const ZKTest::Binder4File file =
        MakeBinder({{plain, ZKTest::kBinder4EntryPresent}, {plain, ZKTest::kBinder4EntrySealed}});
    // Entry 0 uses the base reader alone, entry 1 the full sealed chain. Both must report the same
    // counts and position.
    for (zk_uint32 index : {0u, 1u}) {
        SCOPED_TRACE(index);
        Chain chain(file, index);
        ASSERT_TRUE(chain.Open(false));
        ZKIO::ZKBinder4DataReadTaskManager manager;
        ASSERT_TRUE(manager.Initialise(Heap()));
        Bytes buffer(4096);
        ASSERT_TRUE(chain.base.ReadAsync(&manager, buffer.data(), 4096));
        ServeQueuedReads(manager);
        // Both start at values the right answer cannot have, so a call that leaves them unwritten
        // fails the checks below.
        zk_uint32 pending = 1, done = 0;
        ASSERT_TRUE(chain.base.GetAsyncResult(&pending, &done));
        EXPECT_EQ(pending, 0u);
        EXPECT_EQ(done, 4096u);
        EXPECT_EQ(chain.base.GetPosition(), 4096);
        EXPECT_EQ(buffer, Bytes(plain.begin(), plain.begin() + 4096));
        chain.base.Close();
    }
}

TEST(ZKBinder4DataReader, EmptyEntriesReadAsEmpty) {
    ManualClockScope clock;
    // A plain entry of no bytes, and a digest entry of the digest alone.
    const ZKTest::Binder4File file = MakeBinder({{Bytes(), ZKTest::kBinder4EntryPresent},
                                                 {Bytes(), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryDigest}});
    for (zk_uint32 index : {0u, 1u}) {
        SCOPED_TRACE(index);
        Chain chain(file, index);
        EXPECT_FALSE(chain.base.HasDigestMismatch());
        ASSERT_TRUE(chain.Open(false));
        char buffer[8];
        EXPECT_EQ(chain.base.Read(buffer, 8), 0);
        ZKIO::ZKBinder4DataReadTaskManager manager;
        ASSERT_TRUE(manager.Initialise(Heap()));
        // The manager's loop is never run here: a read of an empty entry has to be complete, with
        // nothing pending, as soon as it is asked for.
        ASSERT_TRUE(chain.base.ReadAsync(&manager, buffer, 8));
        zk_uint32 pending = 1, done = 1;
        ASSERT_TRUE(chain.base.GetAsyncResult(&pending, &done));
        EXPECT_EQ(pending, 0u);
        EXPECT_EQ(done, 0u);
        EXPECT_EQ(chain.base.GetPosition(), 0);
        chain.base.Close();
    }
}

TEST(ZKBinder4DataReader, NullAllocatorOrMissingParentStreamPanics) {
    const char* kNoAllocator = "Given Allocator is NULL...";
    // The memory and cipher readers get null for their data or key as well, yet the message must
    // still be the one about the allocator.
    EXPECT_EQ(ZKTest::PanicText([] { ZKBinder4MD5DataReader reader(nullptr); }), kNoAllocator);
    EXPECT_EQ(ZKTest::PanicText([] { ZKBinder4DecompressionDataReader reader(nullptr); }), kNoAllocator);
    EXPECT_EQ(ZKTest::PanicText([] { ZKBinder4MemoryDataReader reader(nullptr, 0, nullptr); }), kNoAllocator);
    EXPECT_EQ(ZKTest::PanicText([] { ZKBinder4CipherDataReader reader(nullptr, 0, nullptr); }), kNoAllocator);
    EXPECT_EQ(ZKTest::PanicText([] { ZKBinder4DiskDataReader reader(u"title:/x", nullptr); }), kNoAllocator);

    const ZKTest::Binder4File file =
        MakeBinder({{Plain(40), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryDigest}});
    const ZKBinder4Entry entry(file.bytes.data(), 0);
    // Attaching works without a reader in front. The panic comes when the check needs the parent's
    // stream to read the digest.
    ZKBinder4MD5DataReader alone(Heap());
    ASSERT_TRUE(alone.Attach(&entry));
    EXPECT_EQ(ZKTest::PanicText([&] { alone.HasDigestMismatch(); }), "Parent InputStream is NULL...");
}

}  // namespace ZKBinder4DataReaderTest
