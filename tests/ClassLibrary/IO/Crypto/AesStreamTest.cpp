/*
 * Drives the AES encryption, decryption and seekable decryption streams against in-memory sources
 * and targets and checks the bytes, sizes, positions and error codes they give. A fixture supplies
 * one key and builds the streams through the cipher provider. Encrypted output is checked by
 * deciphering it with OpenSSL, while decryption is fed ciphertext from the one-shot encrypter.
 * Both directions share one layout: a 16-byte IV, then CBC blocks, the last one filled up if the
 * data does not end on a block. Sources and targets are declared before the stream that uses them,
 * because a stream still open when destroyed closes its source or target.
 */
#include "ClassLibrary/IO/Crypto/AESDecryptionStream.h"

#include <gtest/gtest.h>

#include <string>

#include "AesTestSupport.h"
#include "ClassLibrary/IO/Crypto/AESEncryptionStream.h"
#include "ClassLibrary/IO/Crypto/ZKEncrypter.h"
#include "ClassLibrary/IO/ScriptedStream.h"

namespace AesStreamTest {

using namespace AesTestSupport;
using ZKTest::RecordingOutputStream;
using ZKTest::ScriptedInputStream;

// Members are initialized in the order they are declared, not in the order of the initializer
// list: keyData has to stay above key, since key is created from keyData's bytes.
class AesStreamTest : public ::testing::Test {
protected:
    AesStreamTest()
        : keyData(RandomBytes(16, 21)),
          key(ZKCR::ZKSerialCipherKey::Create(keyData.data(), 16, GetSystemHeapAllocator())) {}

    // The provider's factory methods share one signature, so a member pointer picks the factory
    // and T follows from its return type. The result is owned by the caller. The key goes in as a
    // raw pointer and stays owned by the fixture.
    template <class T>
    Owned<T> Make(T* (ZKCR::ZKAESCipherSPI::*slot)(const ZKCR::ZKCipherParameter*, const ZKCR::ZKCipherKey*,
                                                   ZKKR::ZKAllocator*),
                  const ZKCR::ZKCipherParameter& record = ZKCR::GetAESCipherParameter()) {
        return Owned<T>((provider.*slot)(&record, key.get(), GetSystemHeapAllocator()));
    }
    Owned<ZKCR::ZKEncryptionStream> Encryption() {
        return Make(&ZKCR::ZKAESCipherSPI::CreateEncryptionStream);
    }
    Owned<ZKCR::ZKDecryptionStream> Decryption() {
        return Make(&ZKCR::ZKAESCipherSPI::CreateDecryptionStream);
    }
    Owned<ZKCR::ZKSeekableDecryptionStream> Seekable() {
        return Make(&ZKCR::ZKAESCipherSPI::CreateSeekableDecryptionStream);
    }

    // The one-shot ciphertext of plain: IV, then the padded blocks.
    std::string Cipher(const std::string& plain) {
        Owned<ZKCR::ZKEncrypter> encrypter = Make(&ZKCR::ZKAESCipherSPI::CreateEncrypter);
        // Rounds up to whole blocks behind the IV: 17 bytes give 16 + 32 = 48, 16 bytes give 16 +
        // 16 = 32. The check below is an EXPECT because the ASSERT macros work only in functions
        // that return void.
        std::string out(16 + (plain.size() + 15) / 16 * 16, '\0');
        EXPECT_EQ(encrypter->Encrypt(out.data(), static_cast<zk_uint32>(out.size()), plain.data(),
                                     static_cast<zk_uint32>(plain.size())),
                  0);
        return out;
    }
    // OpenSSL's CBC reading of a ciphertext (IV first), padding kept.
    Bytes OracleDecipher(const std::string& cipher) {
        // The IV is passed separately as the first 16 bytes of cipher, so the blocks start at 16.
        // The fill bytes stay in the result, which lets the callers compare them too.
        const Bytes blocks(cipher.begin() + 16, cipher.end());
        return EvpCrypt(1, keyData, reinterpret_cast<const zk_uint8*>(cipher.data()), blocks, false);
    }

    ZKCR::ZKAESCipherSPI provider;
    Bytes keyData;
    Owned<ZKCR::ZKSerialCipherKey> key;
};

// What a stream's plaintext looks like once filled up to whole blocks. 17 bytes with fill 15
// become 32. Data that already ends on a block, and empty data, come back unchanged with fill
// ignored, so no extra padding block is expected as PKCS#7 would have it.
Bytes Padded(const std::string& plain, zk_uint8 fill) {
    Bytes bytes(plain.begin(), plain.end());
    if (bytes.size() % 16 != 0) bytes.resize((bytes.size() + 15) / 16 * 16, fill);
    return bytes;
}

TEST_F(AesStreamTest, EncryptionWritesIVAndPaddedBlocks) {
    {
        // Opening and closing without a write leaves the target empty: not even an IV goes out.
        RecordingOutputStream target;
        auto stream = Encryption();
        ASSERT_TRUE(stream->Open(&target));
        stream->Close();
        EXPECT_TRUE(target.bytes.empty());
        EXPECT_TRUE(target.writes.empty());
        EXPECT_EQ(stream->GetProcessedSize(), 0u);
    }
    // 9000 bytes go through the cipher in runs of whole blocks (more than one run).
    for (auto [length, written] : {std::pair{1u, 32u}, {16u, 32u}, {17u, 48u}, {40u, 64u}, {9000u, 9024u}}) {
        SCOPED_TRACE(length);
        const std::string plain = ZKTest::CountingBytes(length);
        RecordingOutputStream target;
        auto stream = Encryption();
        ASSERT_TRUE(stream->Open(&target));
        EXPECT_EQ(stream->Write(plain.data(), length), length);
        stream->Close();
        EXPECT_FALSE(target.IsOpen());  // Close closes the target
        // The written size counts the IV and the fill: 9000 bytes need 563 blocks, 9008 bytes, and
        // 16 more for the IV make 9024. GetProcessedSize reports the same total and still does so
        // after Close.
        ASSERT_EQ(target.bytes.size(), written);
        EXPECT_EQ(stream->GetProcessedSize(), written);
        EXPECT_EQ(OracleDecipher(target.bytes), Padded(plain, static_cast<zk_uint8>(16 - length % 16)));
    }
    // Byte-by-byte writes give the same blocks as one write.
    RecordingOutputStream target;
    auto stream = Encryption();
    ASSERT_TRUE(stream->Open(&target));
    const std::string plain = ZKTest::CountingBytes(33);
    for (char c : plain) ASSERT_EQ(stream->Write(&c, 1), 1u);
    // 33 bytes are two full blocks and one byte of a third, so 15 bytes still fit before that
    // block is complete.
    EXPECT_EQ(stream->GetWritableSize(), 15u);
    stream.reset();  // destruction flushes and closes too
    EXPECT_FALSE(target.IsOpen());
    EXPECT_EQ(OracleDecipher(target.bytes), Padded(plain, 15));
    // Writes that start and end inside blocks, around runs of whole ones, give the same blocks.
    RecordingOutputStream pieces;
    auto split = Encryption();
    ASSERT_TRUE(split->Open(&pieces));
    const std::string long_ = ZKTest::CountingBytes(6000);
    size_t at = 0;
    // The pieces add up to 4252 bytes. The first two complete one block, 4200 leaves 8 bytes over,
    // 31 more leave 7, and 5 more make 12. The last write of 1748 bytes then starts inside a block
    // and ends exactly on a boundary.
    for (size_t piece : {1u, 15u, 4200u, 31u, 5u}) {
        ASSERT_EQ(split->Write(long_.data() + at, static_cast<zk_uint32>(piece)), piece);
        at += piece;
    }
    ASSERT_EQ(split->Write(long_.data() + at, static_cast<zk_uint32>(long_.size() - at)), long_.size() - at);
    split->Close();
    // 6000 is 375 whole blocks, so the fill argument, 16 here, goes unused and nothing is added to
    // the data.
    EXPECT_EQ(OracleDecipher(pieces.bytes), Padded(long_, 16 - 6000 % 16));
}

TEST_F(AesStreamTest, MidStreamFlushEndsTheBlock) {
    RecordingOutputStream target, again;
    auto stream = Encryption();
    ASSERT_TRUE(stream->Open(&target));
    stream->Write("0123456789", 10);
    // Flush fills the 10 pending bytes up to 16 with the value 6 and passes the flush on to the
    // target. The fill becomes part of the plaintext, so flushing in the middle of the data
    // changes what a reader gets back.
    stream->Flush();
    EXPECT_EQ(target.flushes, 1);
    stream->Write("abcdefghij", 10);
    stream->Close();
    // One IV and two blocks: the flush does not start a new IV, and the second block continues the
    // same CBC chain, which is why a single deciphering pass covers both.
    ASSERT_EQ(target.bytes.size(), 48u);
    EXPECT_EQ(stream->GetProcessedSize(), 48u);
    Bytes expected = Padded("0123456789", 6);
    const Bytes second = Padded("abcdefghij", 6);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(OracleDecipher(target.bytes), expected);

    // A reopened stream starts again with a new IV.
    ASSERT_TRUE(stream->Open(&again));
    stream->Write("x", 1);
    stream->Close();
    ASSERT_EQ(again.bytes.size(), 32u);
    EXPECT_NE(again.bytes.substr(0, 16), target.bytes.substr(0, 16));
}

TEST_F(AesStreamTest, EncryptionRefusalsAndAShortIVWrite) {
    // The cramped target takes 10 bytes, fewer than the 16 of the IV.
    RecordingOutputStream closed, cramped(10), other;
    auto stream = Encryption();
    EXPECT_EQ(stream->Write("abc", 3), 0u);
    EXPECT_EQ(stream->GetError(), -1);
    EXPECT_EQ(stream->GetWritableSize(), 0u);
    EXPECT_FALSE(stream->Open(nullptr));
    closed.Close();
    EXPECT_FALSE(stream->Open(&closed));

    ASSERT_TRUE(stream->Open(&cramped));
    // An open stream refuses a second target and keeps its first: the error set on cramped below
    // still shows through the stream, and other receives nothing.
    EXPECT_FALSE(stream->Open(&other));
    cramped.SetError(-12);
    EXPECT_EQ(stream->GetError(), -12);
    EXPECT_EQ(stream->Write("abc", 3), 0u);  // the IV did not fit
    EXPECT_EQ(stream->GetProcessedSize(), 0u);
    EXPECT_TRUE(other.bytes.empty());
}

TEST_F(AesStreamTest, DecryptionReadsWholeBlocksWithPadding) {
    const std::string plain = ZKTest::CountingBytes(17);
    const std::string cipher = Cipher(plain);
    ASSERT_EQ(cipher.size(), 48u);
    ScriptedInputStream source(cipher), again(cipher);
    auto stream = Decryption();
    char out[64];
    EXPECT_EQ(stream->Read(out, 4), -1);
    // Without a source a read answers -1, whereas the remaining size, being unsigned, answers 0.
    EXPECT_EQ(stream->GetRemainingSize(), 0u);
    ASSERT_TRUE(stream->Open(&source));
    // Known before the first read and without the IV: 48 source bytes less 16.
    EXPECT_EQ(stream->GetRemainingSize(), 32u);
    // A read past the end is cut to what is left, and the next one answers -1. The 15 fill bytes
    // are handed out like data, so a caller has to know the plaintext's real length from
    // elsewhere.
    EXPECT_EQ(stream->Read(out, 64), 32);
    EXPECT_EQ(Bytes(out, out + 32), Padded(plain, 15));
    EXPECT_FALSE(stream->HasMoreData());
    EXPECT_EQ(stream->Read(out, 64), -1);
    stream->Close();
    EXPECT_TRUE(source.closed);

    // One byte at a time, and skips, give the same bytes; the remaining size follows.
    ASSERT_TRUE(stream->Open(&again));
    std::string oneByOne;
    for (int i = 0; i < 5; ++i) {
        char c;
        ASSERT_EQ(stream->Read(&c, 1), 1);
        oneByOne += c;
    }
    EXPECT_EQ(stream->GetRemainingSize(), 27u);
    EXPECT_TRUE(stream->HasMoreData());
    // 5 bytes read and 11 skipped end exactly on the first block, leaving the 16 bytes of the
    // second: one byte of plaintext and 15 of fill.
    EXPECT_EQ(stream->Skip(11), 11u);
    EXPECT_EQ(stream->GetRemainingSize(), 16u);
    char rest[20];
    EXPECT_EQ(stream->Read(rest, 20), 16);
    EXPECT_EQ(oneByOne, plain.substr(0, 5));
    EXPECT_EQ(rest[0], plain[16]);
    EXPECT_EQ(std::string(rest + 1, 15), std::string(15, '\x0F'));
    // At the end Skip answers 0, unlike Read, which answers -1.
    EXPECT_EQ(stream->Skip(5), 0u);
    stream.reset();
    EXPECT_TRUE(again.closed);  // destruction closes the source
}

// Long reads take whole blocks in runs straight from the source; reads that start or end inside a
// block, skips and (seekable) seeks between them give the same bytes.
TEST_F(AesStreamTest, LongReadsInUnevenPiecesGiveThePlainBytes) {
    const std::string plain = ZKTest::CountingBytes(9000);
    const std::string cipher = Cipher(plain);
    const Bytes blocks = Padded(plain, 16 - 9000 % 16);
    const std::string padded(blocks.begin(), blocks.end());
    for (bool seekable : {false, true}) {
        SCOPED_TRACE(seekable);
        ScriptedInputStream source(cipher);
        Owned<ZKCR::ZKDecryptionStream> plainStream;
        Owned<ZKCR::ZKSeekableDecryptionStream> seekStream;
        // The steps common to both kinds run through the base class pointer; Seek needs the
        // seekable stream itself.
        ZKIO::ZKInputStream* reader;
        if (seekable) {
            seekStream = Seekable();
            ASSERT_TRUE(seekStream->Open(&source));
            reader = seekStream.get();
        } else {
            plainStream = Decryption();
            ASSERT_TRUE(plainStream->Open(&source));
            reader = plainStream.get();
        }
        std::string read;
        std::string piece(9100, '\0');
        // These sizes end at offsets 1, 4101, 4116 and 4149, all inside a block, so the following
        // read first has to use up the rest of a block already deciphered.
        for (zk_uint32 size : {1u, 4100u, 15u, 33u}) {
            ASSERT_EQ(reader->Read(piece.data(), size), static_cast<zk_int32>(size));
            read.append(piece.data(), size);
        }
        EXPECT_EQ(reader->Skip(100), 100u);
        // The skipped bytes are taken from the expected text, so that the later pieces still line
        // up in the final comparison.
        read.append(padded, read.size(), 100);
        const zk_int32 rest = reader->Read(piece.data(), 9100);
        ASSERT_EQ(rest, static_cast<zk_int32>(padded.size() - read.size()));
        read.append(piece.data(), static_cast<size_t>(rest));
        EXPECT_EQ(read, padded);
        if (!seekable) continue;
        // Goes back after everything was read. 4111 is the last byte of block 256, and 4500 bytes
        // from there end at 8611, 3 bytes into block 538: both ends are partial blocks around a
        // long run.
        ASSERT_TRUE(seekStream->Seek(4111, 0));
        ASSERT_EQ(seekStream->Read(piece.data(), 4500), 4500);
        EXPECT_EQ(piece.substr(0, 4500), padded.substr(4111, 4500));
    }
}

TEST_F(AesStreamTest, DecryptionOfACutOrUndecipherableSource) {
    const std::string plain = ZKTest::CountingBytes(40);
    const std::string cipher = Cipher(plain);
    // Cut 8 bytes into the second block: the first block comes out, the partial one waits.
    ScriptedInputStream cut(cipher.substr(0, 40));
    auto stream = Decryption();
    ASSERT_TRUE(stream->Open(&cut));
    char out[64];
    EXPECT_EQ(stream->Read(out, 64), 16);
    EXPECT_EQ(std::string(out, 16), plain.substr(0, 16));
    // The 8 bytes of the incomplete block are not handed out; the answer is the same -1 as at a
    // regular end.
    EXPECT_EQ(stream->Read(out, 64), -1);
    stream->Close();

    // A key no variant takes: the read closes the stream (and its source) and answers 0.
    const Bytes badKeyData(20, 3);
    // AES takes keys of 16, 24 or 32 bytes. Creating this 20-byte key, creating the stream and
    // opening it all succeed, so a caller learns of the bad length from the first read.
    Owned<ZKCR::ZKSerialCipherKey> badKey(
        ZKCR::ZKSerialCipherKey::Create(badKeyData.data(), 20, GetSystemHeapAllocator()));
    for (bool seekable : {false, true}) {
        SCOPED_TRACE(seekable);
        ScriptedInputStream source(cipher);
        Owned<ZKCR::ZKDecryptionStream> plainStream;
        Owned<ZKCR::ZKSeekableDecryptionStream> seekStream;
        ZKIO::ZKInputStream* reader;
        if (seekable) {
            seekStream.reset(provider.CreateSeekableDecryptionStream(&ZKCR::GetAESCipherParameter(),
                                                                     badKey.get(), GetSystemHeapAllocator()));
            ASSERT_TRUE(seekStream->Open(&source));
            reader = seekStream.get();
        } else {
            plainStream.reset(provider.CreateDecryptionStream(&ZKCR::GetAESCipherParameter(), badKey.get(),
                                                              GetSystemHeapAllocator()));
            ASSERT_TRUE(plainStream->Open(&source));
            reader = plainStream.get();
        }
        // 0 marks the read that failed to decipher; since it closed the stream, later reads answer
        // -1.
        EXPECT_EQ(reader->Read(out, 16), 0);
        EXPECT_TRUE(source.closed);
        EXPECT_FALSE(reader->IsOpen());
        EXPECT_EQ(reader->Read(out, 16), -1);
    }
}

TEST_F(AesStreamTest, SeeksToAnyOffsetReadTheRightByte) {
    const std::string plain = ZKTest::CountingBytes(48);
    const std::string cipher = Cipher(plain);  // 64 bytes: IV and three blocks
    ScriptedInputStream source(cipher);
    auto stream = Seekable();
    EXPECT_FALSE(stream->Seek(0, 0));
    EXPECT_TRUE(stream->IsAtEnd());
    ASSERT_TRUE(stream->Open(&source));
    EXPECT_EQ(stream->GetRemainingSize(), 48u);

    // Each offset after whatever came before: forwards, backwards, after partial reads.
    const zk_int64 offsets[] = {0, 15, 16, 17, 31, 32, 17, 0, 47, 16, 31, 15, 32, 0};
    char c;
    for (zk_int64 offset : offsets) {
        SCOPED_TRACE(offset);
        // CBC deciphers a block with the ciphertext block before it, so reaching block n also
        // takes the 16 source bytes at 16n. For offset 17, in block 1, these are source bytes 16
        // to 31; for offset 0 they are the IV.
        ASSERT_TRUE(stream->Seek(offset, 0));
        EXPECT_EQ(stream->GetPosition(), static_cast<zk_uint64>(offset));
        ASSERT_EQ(stream->Read(&c, 1), 1);
        EXPECT_EQ(c, plain[static_cast<size_t>(offset)]);
        EXPECT_EQ(stream->GetPosition(), static_cast<zk_uint64>(offset) + 1);
        char more[7];
        // Reads 0 to 6 further bytes so that the next seek starts from a varying place in a block.
        // The result goes unchecked because after offset 47 nothing is left to read.
        stream->Read(more, static_cast<zk_uint32>(offset % 7));
    }
    // Seeking before any read.
    ScriptedInputStream second(cipher);
    auto fresh = Seekable();
    ASSERT_TRUE(fresh->Open(&second));
    ASSERT_TRUE(fresh->Seek(20, 0));
    char rest[40];
    EXPECT_EQ(fresh->Read(rest, 40), 28);
    EXPECT_EQ(std::string(rest, 28), plain.substr(20));
    EXPECT_EQ(fresh->GetPosition(), 48u);
}

TEST_F(AesStreamTest, SeekInsideTheCurrentBlockReadsNothing) {
    const std::string plain = ZKTest::CountingBytes(48);
    ScriptedInputStream source(Cipher(plain));
    auto stream = Seekable();
    ASSERT_TRUE(stream->Open(&source));
    char out[20];
    ASSERT_EQ(stream->Read(out, 20), 20);
    // The number of requests and the source's position are noted here to prove that the seeks
    // below leave the source alone. After 20 bytes the current block covers offsets 16 to 31.
    const size_t reads = source.requests.size();
    const zk_uint64 sourcePosition = source.GetPosition();

    ASSERT_TRUE(stream->Seek(18, 0));
    ASSERT_TRUE(stream->Seek(5, 1));   // 23
    ASSERT_TRUE(stream->Seek(-2, 1));  // 21
    EXPECT_EQ(stream->GetPosition(), 21u);
    EXPECT_EQ(source.requests.size(), reads);
    EXPECT_EQ(source.GetPosition(), sourcePosition);
    char c;
    ASSERT_EQ(stream->Read(&c, 1), 1);
    EXPECT_EQ(c, plain[21]);
    // To the block's end: the next read starts with the next block.
    ASSERT_TRUE(stream->Seek(32, 0));
    EXPECT_EQ(source.requests.size(), reads);
    ASSERT_EQ(stream->Read(&c, 1), 1);
    EXPECT_EQ(c, plain[32]);
}

TEST_F(AesStreamTest, RelativeAndEndSeeksCountInPlaintext) {
    const std::string plain = ZKTest::CountingBytes(48);
    ScriptedInputStream source(Cipher(plain));
    auto stream = Seekable();
    ASSERT_TRUE(stream->Open(&source));
    char c;
    ASSERT_EQ(stream->Read(&c, 1), 1);
    // From 1, 20 on is 21, outside the current block; the source runs 16 + 15 bytes ahead.
    ASSERT_TRUE(stream->Seek(20, 1));
    // The offset has to be applied to the plaintext position. Applied to the source, which stands
    // at 32, it would lead to 52, which is plaintext offset 36 instead of 21.
    EXPECT_EQ(stream->GetPosition(), 21u);
    ASSERT_EQ(stream->Read(&c, 1), 1);
    EXPECT_EQ(c, plain[21]);
    // The plaintext ends 16 bytes before the source.
    ASSERT_TRUE(stream->Seek(-3, 2));
    EXPECT_EQ(stream->GetPosition(), 45u);
    ASSERT_EQ(stream->Read(&c, 1), 1);
    EXPECT_EQ(c, plain[45]);
    // The end itself is a valid position. The failed read there does not move it, so the relative
    // seek below counts from 48 and lands on 18.
    ASSERT_TRUE(stream->Seek(0, 2));
    EXPECT_EQ(stream->GetPosition(), 48u);
    EXPECT_EQ(stream->Read(&c, 1), -1);
    ASSERT_TRUE(stream->Seek(-30, 1));
    ASSERT_EQ(stream->Read(&c, 1), 1);
    EXPECT_EQ(c, plain[18]);
    EXPECT_FALSE(stream->Seek(0, 9));  // an origin the source does not know
}

TEST_F(AesStreamTest, SeekableEndFlagErrorsAndExactReads) {
    const std::string plain = ZKTest::CountingBytes(32);
    ScriptedInputStream source(Cipher(plain));
    auto stream = Seekable();
    ASSERT_TRUE(stream->Open(&source));
    EXPECT_FALSE(stream->IsAtEnd());
    // The stream reports its source's error code as its own, yet the reads below still deliver
    // data.
    source.SetError(-4);
    EXPECT_EQ(stream->GetError(), -4);
    EXPECT_EQ(stream->GetAsyncAlignment(), 1u);

    char out[32];
    // pending starts at 9 so that the 0 checked below must have been written by GetLastResult,
    // which answers false until there has been an exact read.
    zk_uint32 pending = 9, count = 0;
    EXPECT_FALSE(stream->GetLastResult(&pending, &count));
    EXPECT_TRUE(stream->ReadExact(out, 10));
    ASSERT_TRUE(stream->GetLastResult(&pending, &count));
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(count, 10u);
    // ReadExact fails when it cannot fill the whole request, but the 22 bytes it did get are
    // reported by GetLastResult.
    EXPECT_FALSE(stream->ReadExact(out, 30));  // 22 left
    ASSERT_TRUE(stream->GetLastResult(&pending, &count));
    EXPECT_EQ(count, 22u);
    // The end of the source shows through its failed read; a seek refreshes it.
    EXPECT_TRUE(stream->IsAtEnd());
    EXPECT_EQ(stream->Read(out, 1), -1);
    ASSERT_TRUE(stream->Seek(3, 0));
    EXPECT_FALSE(stream->IsAtEnd());

    // A source that fails outright.
    ScriptedInputStream failing(Cipher(plain));
    failing.failFromRead = 0;
    auto other = Seekable();
    // Opening succeeds even though the source fails from its first read on; the failure shows in
    // the stream's first read.
    ASSERT_TRUE(other->Open(&failing));
    EXPECT_EQ(other->Read(out, 4), -1);
    EXPECT_TRUE(other->IsAtEnd());
    stream->Close();
    EXPECT_TRUE(source.closed);
    // Once closed, the stream no longer reflects its source: the position falls back to 0 and the
    // error is -1 rather than the -4 set above.
    EXPECT_EQ(stream->GetPosition(), 0u);
    EXPECT_EQ(stream->GetError(), -1);
}

}  // namespace AesStreamTest
