#include "ClassLibrary/IO/Compression/ZlibWholeInflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Fixtures/DcxWriter.h"

namespace ZlibWholeInflateTest {

using ZKCM::Zlib::ZlibWholeInflate;
using ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream;
using ZKTest::Bytes;
using ZKTest::DataKind;

// Turns the whole-buffer path on or off for a scope.
class FastPath {
public:
    explicit FastPath(bool on) : m_was(ZlibWholeInflate::IsEnabled()) { ZlibWholeInflate::SetEnabled(on); }
    ~FastPath() { ZlibWholeInflate::SetEnabled(m_was); }

private:
    bool m_was;
};

// The ways a caller hands a whole file and one destination to the DCX stream.
enum class Way {
    kBeginWithBuffer,    // Begin(source, size, destination, size)
    kBufferAfterHeader,  // Begin(source, size), then SetOutputBuffer
    kCallerMemoryInput,  // Begin(the caller's memory stream, destination, size)
};

// What a whole-buffer read answered and left behind.
struct Answer {
    bool begun = false;
    zk_int32 result = 0;
    zk_int32 error = 0;
    zk_uint32 produced = 0;
    zk_uint32 consumed = 0;
    zk_uint64 inputPosition = 0;  // of the caller's memory stream
    Bytes destination;            // the whole destination, filled with 0xA5 before the read
    bool decodedInOneGo = false;
};

constexpr zk_uint8 kFill = 0xA5;

// Reads file into a destination of size bytes (0: the size its header states), calling
// Decompress(false) until it stops answering 0, at most a few times.
Answer ReadWhole(const Bytes& file, zk_uint32 size, bool fast, Way way) {
    FastPath mode(fast);
    const zk_uint64 decodesBefore = ZlibWholeInflate::GetThreadDecodeCount();
    Answer answer;
    AutoProfileDecStream dcx;
    dcx.Initialize(nullptr);
    if (size == 0) {
        if (!dcx.Begin(file.data(), zk_uint32(file.size()), nullptr)) return answer;
        size = std::max<zk_uint32>(1, std::min<zk_uint32>(dcx.GetUncompressedSize(), 1u << 22));
        dcx.End();
    }
    answer.destination.assign(size, kFill);
    zk_uint8* out = answer.destination.data();
    ZKIO::ZKMemoryInputStream input(file.data(), zk_uint32(file.size()));
    switch (way) {
        case Way::kBeginWithBuffer:
            answer.begun = dcx.Begin(file.data(), zk_uint32(file.size()), out, size, nullptr);
            break;
        case Way::kBufferAfterHeader:
            answer.begun = dcx.Begin(file.data(), zk_uint32(file.size()), nullptr) && dcx.SetOutputBuffer(out, size);
            break;
        case Way::kCallerMemoryInput:
            answer.begun = dcx.Begin(&input, out, size, nullptr);
            break;
    }
    if (answer.begun) {
        for (int calls = 0; calls < 8 && (answer.result = dcx.Decompress(false)) == 0; ++calls) {
        }
    }
    answer.error = dcx.GetError();
    answer.produced = dcx.GetProducedSize();
    answer.consumed = dcx.GetConsumedSize();
    answer.inputPosition = input.GetPosition();
    answer.decodedInOneGo = ZlibWholeInflate::GetThreadDecodeCount() != decodesBefore;
    return answer;
}

// Both paths must answer alike: the same result, error, counts and input position, and the same
// bytes produced. A successful read writes nothing past them either way; after a failure the rest
// of the destination is not compared (libdeflate may have left its partial work there).
void ExpectAlike(const Answer& fast, const Answer& zlib) {
    EXPECT_EQ(fast.begun, zlib.begun);
    EXPECT_EQ(fast.result, zlib.result);
    EXPECT_EQ(fast.error, zlib.error);
    EXPECT_EQ(fast.produced, zlib.produced);
    EXPECT_EQ(fast.consumed, zlib.consumed);
    EXPECT_EQ(fast.inputPosition, zlib.inputPosition);
    EXPECT_FALSE(zlib.decodedInOneGo);
    ASSERT_EQ(fast.destination.size(), zlib.destination.size());
    if (zlib.result == 1) {
        EXPECT_TRUE(fast.destination == zlib.destination);
    } else {
        const zk_size_t produced = std::min<zk_size_t>(zlib.produced, zlib.destination.size());
        EXPECT_TRUE(std::equal(fast.destination.begin(), fast.destination.begin() + produced,
                               zlib.destination.begin()));
    }
}

// The file with its compressed data replaced by stream.
Bytes WithData(const ZKTest::DcxFile& file, const Bytes& stream) {
    Bytes bytes(file.bytes.begin(), file.bytes.begin() + file.dataOffset);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    ZKTest::PutBigEndian32(bytes, file.dcsOffset + ZKTest::kDcsCompressedOffset, zk_uint32(stream.size()));
    return bytes;
}

// A zlib stream header with the check bits that make it valid.
Bytes WithZlibHeader(Bytes stream, zk_uint8 cmf, zk_uint8 flags) {
    flags &= 0xE0;
    flags |= zk_uint8(31 - (cmf * 256u + flags) % 31) % 31;
    stream.at(0) = cmf;
    stream.at(1) = flags;
    return stream;
}

// A zlib stream whose matches reach into a preset dictionary that the stream does not announce:
// the decoder meets distances back past the start of the output.
Bytes StreamReachingBeforeItsStart(const Bytes& data) {
    const Bytes dictionary = ZKTest::SeededBytes(4096, 77, DataKind::kText);
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    deflateSetDictionary(&z, dictionary.data(), uInt(dictionary.size()));
    Bytes raw(deflateBound(&z, uLong(data.size())) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = raw.data();
    z.avail_out = uInt(raw.size());
    deflate(&z, Z_FINISH);
    raw.resize(raw.size() - z.avail_out);
    deflateEnd(&z);
    Bytes stream = {0x78, 0x9C};
    stream.insert(stream.end(), raw.begin(), raw.end());
    const uLong check = adler32(adler32(0, nullptr, 0), data.data(), uInt(data.size()));
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(zk_uint8(check >> shift));
    return stream;
}

struct Case {
    std::string name;
    Bytes file;
    zk_uint32 size = 0;       // destination size; 0: the stated size
    bool decodes = false;     // the fast path takes it (a whole sound stream within the stated size)
};

std::vector<Case> HostileCases() {
    std::vector<Case> cases;
    Bytes mixed = ZKTest::SeededBytes(150000, 3, DataKind::kText);
    const Bytes noise = ZKTest::SeededBytes(60000, 4, DataKind::kRandom);
    mixed.insert(mixed.begin() + 70000, noise.begin(), noise.end());
    const ZKTest::DcxFile file = ZKTest::WriteDcx(mixed);
    const zk_uint32 stated = zk_uint32(mixed.size());
    const Bytes& sound = file.bytes;
    const zk_size_t data = file.dataOffset;
    const zk_size_t statedAt = file.dcsOffset + ZKTest::kDcsUncompressedOffset;
    const Bytes stream(sound.begin() + data, sound.end());

    cases.push_back({"sound", sound, 0, true});
    cases.push_back({"sound, destination 100 bytes larger", sound, stated + 100, true});
    cases.push_back({"destination one byte short", sound, stated - 1, false});
    cases.push_back({"destination of one byte", sound, 1, false});
    {
        Bytes trailing = sound;
        const Bytes garbage = ZKTest::SeededBytes(300, 5, DataKind::kRandom);
        trailing.insert(trailing.end(), garbage.begin(), garbage.end());
        cases.push_back({"bytes after the stream", trailing, 0, true});
        cases.push_back({"bytes after the stream, destination 1000 bytes larger", trailing, stated + 1000, true});
    }
    {
        Bytes above = sound;
        ZKTest::PutBigEndian32(above, statedAt, stated + 1);
        cases.push_back({"stated size above the data", above, stated + 1, true});
        Bytes below = sound;
        ZKTest::PutBigEndian32(below, statedAt, stated - 1);
        cases.push_back({"stated size below the data", below, stated - 1, false});
        cases.push_back({"stated size below the data, destination large enough", below, stated, false});
    }
    for (zk_size_t cut : {1, 2, 3, 4, 5, 40}) {
        cases.push_back({"cut " + std::to_string(cut) + " bytes before the end", ZKTest::Truncated(sound, sound.size() - cut),
                         0, false});
    }
    cases.push_back({"cut after the header", ZKTest::Truncated(sound, data), 0, false});
    cases.push_back({"cut after the zlib header", ZKTest::Truncated(sound, data + 2), 0, false});
    {
        Bytes checksum = sound;
        checksum.back() ^= 0x01;
        cases.push_back({"wrong checksum", checksum, 0, false});
        Bytes corrupt = sound;
        for (zk_size_t i = data + 5000; i < data + 5040; ++i) corrupt[i] ^= 0x5A;
        cases.push_back({"corrupt data", corrupt, 0, false});
        Bytes late = sound;
        for (zk_size_t i = sound.size() - 60; i < sound.size() - 50; ++i) late[i] ^= 0xFF;
        cases.push_back({"corrupt near the end", late, 0, false});
    }
    {
        Bytes check = sound;
        check[data + 1] ^= 0x01;
        cases.push_back({"zlib header check wrong", check, 0, false});
        cases.push_back({"method 7", WithData(file, WithZlibHeader(stream, 0x77, 0x80)), 0, false});
        cases.push_back({"window of 64 KiB", WithData(file, WithZlibHeader(stream, 0x88, 0x80)), 0, false});
        cases.push_back({"preset dictionary asked for", WithData(file, WithZlibHeader(stream, 0x78, 0xA0)), 0, false});
        cases.push_back({"window of 512 bytes", WithData(file, WithZlibHeader(stream, 0x18, 0x80)), 0, true});
    }
    cases.push_back({"distances back past the start",
                     WithData(file, StreamReachingBeforeItsStart(ZKTest::SeededBytes(9000, 8, DataKind::kText))),
                     9000, false});
    cases.push_back({"no data at all", WithData(file, {}), 0, false});

    // Stored blocks: the input is read in 16384-byte pieces, and the checksum of this stream lies
    // across the end of the first.
    const Bytes storedData = ZKTest::SeededBytes(16377, 9, DataKind::kRandom);
    ZKTest::DcxFile storedFile = ZKTest::WriteDcx(storedData);
    const Bytes stored = WithData(storedFile, ZKTest::DeflateZlib(storedData, 0));
    cases.push_back({"stored blocks, checksum across two input pieces", stored, 0, true});
    cases.push_back({"stored blocks, one byte short", stored, 16376, false});

    const Bytes empty = ZKTest::WriteDcx({}).bytes;
    cases.push_back({"empty data", empty, 0, true});
    cases.push_back({"empty data, destination of 10 bytes", empty, 10, true});
    const Bytes one = ZKTest::WriteDcx(Bytes{42}).bytes;
    cases.push_back({"one byte", one, 0, true});
    ZKTest::DcxOptions first;
    first.layout = ZKTest::DcxLayout::kDcpFirst;
    first.alignment = 16;
    cases.push_back({"DCP-first layout", ZKTest::WriteDcx(mixed, first).bytes, 0, true});
    return cases;
}

TEST(ZlibWholeInflate, HostileFilesAnswerAsOnTheZlibPath) {
    for (const Case& c : HostileCases()) {
        for (Way way : {Way::kBeginWithBuffer, Way::kBufferAfterHeader, Way::kCallerMemoryInput}) {
            SCOPED_TRACE(c.name + ", way " + std::to_string(int(way)));
            const Answer fast = ReadWhole(c.file, c.size, true, way);
            const Answer zlib = ReadWhole(c.file, c.size, false, way);
            ExpectAlike(fast, zlib);
            EXPECT_EQ(fast.decodedInOneGo, c.decodes);
        }
    }
}

// Every file of the DCX fuzz corpus, at its stated size and with room to spare.
TEST(ZlibWholeInflate, TheDcxCorpusAnswersAsOnTheZlibPath) {
    namespace fs = std::filesystem;
    // CTest names the checkout; run by hand, set ZK_SOURCE_DIR to it.
    const char* sourceDir = std::getenv("ZK_SOURCE_DIR");
    if (sourceDir == nullptr || *sourceDir == 0) GTEST_SKIP() << "ZK_SOURCE_DIR is not set";
    const fs::path corpus = fs::path(sourceDir) / "tests/Fuzz/corpus/DcxFuzz";
    int files = 0;
    int decoded = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".dcx") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++files;
        for (zk_uint32 extra : {0u, 64u}) {
            SCOPED_TRACE(entry.path().filename().string() + " + " + std::to_string(extra));
            zk_uint32 size = 0;
            if (extra != 0) {
                AutoProfileDecStream dcx;
                dcx.Initialize(nullptr);
                if (!dcx.Begin(file.data(), zk_uint32(file.size()), nullptr)) continue;
                size = std::min<zk_uint32>(dcx.GetUncompressedSize(), 1u << 22) + extra;
            }
            const Answer fast = ReadWhole(file, size, true, Way::kBeginWithBuffer);
            const Answer zlib = ReadWhole(file, size, false, Way::kBeginWithBuffer);
            ExpectAlike(fast, zlib);
            decoded += fast.decodedInOneGo;
        }
    }
    EXPECT_GE(files, 20);
    EXPECT_GE(decoded, 6);  // the sound DFLT files, both sizes
}

// Each thread decodes with its own decompressor.
TEST(ZlibWholeInflate, ThreadsDecodeAtOnce) {
    const Bytes data = ZKTest::SeededBytes(300000, 12, DataKind::kText);
    const Bytes file = ZKTest::WriteDcx(data).bytes;
    std::vector<int> good(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                const Answer answer = ReadWhole(file, 0, true, Way::kBeginWithBuffer);
                good[t] += answer.result == 1 && answer.decodedInOneGo && answer.destination == data;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(good, std::vector<int>(4, 10));
}

}  // namespace ZlibWholeInflateTest
