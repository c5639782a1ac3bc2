/*
 * Checks that the entry reader gives back an entry's plain bytes whether they are stored plain, as
 * a zlib stream or as a DCX file. Each test builds the same small archive in memory and an Opened
 * over one entry, which attaches the reader; the reading tests then open it and set a position
 * before a read, direct or asynchronous. The window over the stored bytes is passed in with each
 * call that needs data. The last test covers the work buffer size, which comes from process-wide
 * properties and so has to be put back afterwards.
 */
#include "ClassLibrary/IO/Binder/ZKBinder3EntryReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Entry.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKStreamDomainDecorator.h"
#include "Fixtures/DcxWriter.h"

namespace ZKBinder3EntryReaderTest {

using ZKIO::ZKBinder3Entry;
using ZKIO::ZKBinder3EntryReader;
using ZKTest::Bytes;

// A BND3 archive in memory with uncompressed sizes (16-byte records): record 0 plain, 1 a zlib
// stream, 2 a DCX file, all of the same plain bytes; the data follows the records.
struct Archive {
    Bytes plain = ZKTest::SeededBytes(50000, 11, ZKTest::DataKind::kText);
    Bytes bytes;

    Archive() {
        // Entries 1 and 2 carry the same flag byte, 0xC0, so the flags cannot tell a zlib stream
        // from a DCX file; the reader has to find that out from the stored bytes.
        const std::vector<std::pair<Bytes, zk_uint8>> stored = {
            {plain, 0x40},
            {ZKTest::DeflateZlib(plain, 1), 0xC0},
            {ZKTest::WriteDcx(plain).bytes, 0xC0},
        };
        // 32 bytes of header and three records of 16 make 80, so entry 0's data start at 80 and
        // entry 1's at 50080.
        bytes.assign(32 + 16 * stored.size(), 0);
        bytes[0x0C] = 0x04;
        for (size_t i = 0; i < stored.size(); ++i) {
            // Taken anew on each pass, because the insert that ends the loop body may move the
            // vector's memory.
            zk_uint8* record = bytes.data() + 32 + 16 * i;
            record[0] = stored[i].second;
            ZKUT::StoreLittleEndian32(record + 4, static_cast<zk_uint32>(stored[i].first.size()));
            // The present size is the offset where the insert below puts this entry, so it has to
            // be stored before that insert.
            ZKUT::StoreLittleEndian32(record + 8, static_cast<zk_uint32>(bytes.size()));
            ZKUT::StoreLittleEndian32(record + 12, static_cast<zk_uint32>(plain.size()));
            bytes.insert(bytes.end(), stored[i].first.begin(), stored[i].first.end());
        }
    }
};

// The operator's side: the archive stream and the window over one entry's stored bytes.
struct Opened {
    ZKBinder3Entry entry;
    ZKIO::ZKMemoryInputStream archive;
    ZKIO::ZKStreamDomainDecorator window;
    // Declared last and so destroyed first, while the entry and the window it works with still
    // exist.
    ZKBinder3EntryReader reader;

    Opened(const Archive& a, zk_uint32 index)
        : entry(a.bytes.data(), index), archive(a.bytes.data(), static_cast<zk_uint32>(a.bytes.size())) {
        // Init takes a start and an end, not a length: for entry 0 the window runs from 80 to
        // 50080.
        window.Init(&archive, entry.GetDataOffset(), entry.GetDataOffset() + entry.GetStoredSize());
        reader.Attach(&entry);
    }
    // Sets the position before every read, so a call does not depend on where the last one
    // stopped. A failed read gives an empty result and a short one is trimmed, so comparing with
    // the expected slice catches both.
    Bytes ReadAt(zk_uint64 position, zk_uint32 size) {
        Bytes out(size);
        reader.SetPosition(position);
        const zk_int32 got = reader.Read(out.data(), size, &window);
        out.resize(got > 0 ? got : 0);
        return out;
    }
};

// There is no range check: at + size must not pass the end of bytes.
Bytes Slice(const Bytes& bytes, size_t at, size_t size) { return Bytes(bytes.begin() + at, bytes.begin() + at + size); }

TEST(ZKBinder3EntryReader, PlainEntryIsReadFromTheWindowAtThePosition) {
    Archive archive;
    Opened opened(archive, 0);
    // Only compressed entries need a work buffer; the last test finds one right after the attach,
    // before any Open.
    EXPECT_EQ(opened.reader.GetWorkBuffer(), nullptr);
    ASSERT_TRUE(opened.reader.Open(&opened.window));
    EXPECT_EQ(opened.ReadAt(3, 4), Slice(archive.plain, 3, 4));
    // Only 10 of the 100 bytes are left in the entry. Entry 1's stored bytes follow directly in
    // the archive, so a read that ignored the window's end would return more.
    EXPECT_EQ(opened.ReadAt(49990, 100), Slice(archive.plain, 49990, 10));

    Bytes buffer(5);
    opened.reader.SetPosition(10);
    ASSERT_TRUE(opened.reader.ReadAsync(buffer.data(), 5, &opened.window));
    // Starts at 1, so that the 0 expected below must have been written by the call.
    zk_uint32 pending = 1, done = 0;
    zk_uint64 reached = 0;
    ASSERT_TRUE(opened.reader.GetAsyncResult(&pending, &done, &reached, &opened.window));
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(done, 5u);
    // The entry's bytes lie past the records (data offset above 0); the position counts in the entry.
    ASSERT_GT(opened.entry.GetDataOffset(), 0u);
    // Position 10 plus 5 bytes read; counted from the archive's start it would be 95.
    EXPECT_EQ(reached, 15u);
    EXPECT_EQ(buffer, Slice(archive.plain, 10, 5));
    // Close returns false for the plain entry and true for the compressed ones in the tests below.
    EXPECT_FALSE(opened.reader.Close());
}

TEST(ZKBinder3EntryReader, CompressedEntriesDeliverInflatedBytesFromAnyPosition) {
    Archive archive;
    struct Case {
        zk_uint32 index;
        zk_uint32 mode;
    };
    for (const Case& c : {Case{1, ZKBinder3EntryReader::kModeDeflate}, Case{2, ZKBinder3EntryReader::kModeDcx}}) {
        SCOPED_TRACE(c.index);
        Opened opened(archive, c.index);
        ASSERT_TRUE(opened.reader.Open(&opened.window));
        EXPECT_EQ(opened.reader.GetMode(), c.mode);
        EXPECT_EQ(opened.ReadAt(0, 50000), archive.plain);
        // Further on, then back: the second read restarts the inflation from the entry's start.
        EXPECT_EQ(opened.ReadAt(30000, 50), Slice(archive.plain, 30000, 50));
        EXPECT_EQ(opened.ReadAt(10, 20), Slice(archive.plain, 10, 20));
        // The read before ended at 10 + 20 = 30, so this one goes on exactly where the inflation
        // stopped.
        EXPECT_EQ(opened.ReadAt(30, 7), Slice(archive.plain, 30, 7));
        EXPECT_TRUE(opened.reader.Close());
    }
}

TEST(ZKBinder3EntryReader, AsynchronousInflationDeliversTheBytesAtThePosition) {
    Archive archive;
    for (zk_uint32 index : {1u, 2u}) {
        SCOPED_TRACE(index);
        Opened opened(archive, index);
        ASSERT_TRUE(opened.reader.Open(&opened.window));
        // The first read ends at 3000, the second has to skip ahead to 20000, and the third lies
        // behind the reader and needs a restart.
        for (zk_uint64 position : {zk_uint64(0), zk_uint64(20000), zk_uint64(100)}) {
            Bytes buffer(3000);
            opened.reader.SetPosition(position);
            ASSERT_TRUE(opened.reader.ReadAsync(buffer.data(), 3000, &opened.window));
            zk_uint32 pending = 0, done = 0;
            for (;;) {
                // Null is accepted for the reached position when the caller does not want it.
                ASSERT_TRUE(opened.reader.GetAsyncResult(&pending, &done, nullptr, &opened.window));
                if (pending == 0) break;
                ZKKR::ZKThread::Yield();
            }
            EXPECT_EQ(done, 3000u);
            // Once nothing is pending the thread is gone too, so the same reader can start the
            // next asynchronous read.
            EXPECT_FALSE(opened.reader.HasThread());
            EXPECT_EQ(buffer, Slice(archive.plain, position, 3000));
        }
        EXPECT_TRUE(opened.reader.Close());
    }
}

TEST(ZKBinder3EntryReader, ReadAfterAnUnpolledAsynchronousInflationStartsAtItsPosition) {
    Archive archive;
    Opened opened(archive, 1);
    ASSERT_TRUE(opened.reader.Open(&opened.window));
    Bytes first(3000);
    opened.reader.SetPosition(0);
    ASSERT_TRUE(opened.reader.ReadAsync(first.data(), 3000, &opened.window));
    // The caller goes on reading without asking for the asynchronous result first.
    EXPECT_EQ(opened.ReadAt(3000, 100), Slice(archive.plain, 3000, 100));
    // The direct read has to finish the pending inflation first: the thread is gone and the first
    // buffer is full, though nobody polled for it.
    EXPECT_FALSE(opened.reader.HasThread());
    EXPECT_EQ(first, Slice(archive.plain, 0, 3000));
    EXPECT_EQ(opened.ReadAt(5000, 10), Slice(archive.plain, 5000, 10));
    EXPECT_TRUE(opened.reader.Close());
}

// Removes one key from the system properties for a test and puts every entry back afterwards, so
// the test sees the key unset however often and in whatever order the tests run.
class PropertyUnsetScope {
public:
    // The copy is made before the table is cleared, and m_table must stay declared ahead of
    // m_saved, whose initializer uses it. Everything but the key is then set again from the copy.
    explicit PropertyUnsetScope(const zk_wchar* key)
        : m_table(ZKSY::GetSystemProperties()), m_saved(*m_table, m_table->GetAllocator()) {
        m_table->Clear();
        m_saved.ForEach([&](const ZKTX::ZKWString& name, const ZKTX::ZKWString& value) {
            if (name != key) m_table->Set(name, value);
        });
    }
    ~PropertyUnsetScope() {
        // Clearing first also drops what the test set itself, such as the 2048 below.
        m_table->Clear();
        m_saved.ForEach([&](const ZKTX::ZKWString& name, const ZKTX::ZKWString& value) { m_table->Set(name, value); });
    }

private:
    ZKSY::SettingsTable* m_table;
    ZKSY::SettingsTable m_saved;
};

TEST(ZKBinder3EntryReader, WorkBufferSizeComesFromTheSystemProperty) {
    Archive archive;
    const zk_wchar* key = u"Core.IO.BinderFS.DecompWorkBufferSize";
    // Declared before the readers, so the properties are put back after the last reader is gone.
    PropertyUnsetScope unset(key);
    ZKSY::SettingsTable* properties = ZKSY::GetSystemProperties();
    ASSERT_FALSE(properties->Contains(key));
    {
        Opened opened(archive, 1);
        // 512 is the size used when the key is missing.
        EXPECT_EQ(opened.reader.GetWorkBufferSize(), 512u);
        EXPECT_NE(opened.reader.GetWorkBuffer(), nullptr);
    }
    // Set before the second reader is made; the value is text and comes back as a number.
    properties->Set(key, u"2048");
    Opened opened(archive, 1);
    EXPECT_EQ(opened.reader.GetWorkBufferSize(), 2048u);
}

}  // namespace ZKBinder3EntryReaderTest
