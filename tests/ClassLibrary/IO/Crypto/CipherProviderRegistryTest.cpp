/*
 * Exercises the registry that turns a cipher name or a parameter record into streams, encrypters
 * and decrypters by asking its providers in the order they were added, together with the null
 * cipher and the serial key generator that a fresh registry already holds. RecordingCipher makes
 * the routing visible: it logs the heap of each decrypter or parameter call and stamps its
 * decrypters with a tag, which TagOf reads back before freeing the object. A lookup by name takes
 * two steps, CreateParameter for a temporary record and then the create call for that record.
 * Registries built inside a test keep the tests apart, while the free functions share one
 * registry, so a provider added there has to be removed before it dies.
 */
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Crypto/NullCipherStreams.h"
#include "ClassLibrary/IO/Crypto/ZKCipherKey.h"
#include "ClassLibrary/IO/Crypto/ZKEncrypter.h"
#include "ClassLibrary/IO/Crypto/ZKNullCipherSPI.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/BufferHeap.h"

namespace CipherProviderRegistryTest {

using ZKCR::CipherProviderRegistry;
using ZKCR::ZKCipherKey;
using ZKCR::ZKCipherParameter;

// A decrypter that says which provider made it.
class TaggedDecrypter : public ZKCR::ZKDecrypter {
public:
    // Use a positive tag: TagOf keeps 0 for a null decrypter and -1 for one of another type.
    explicit TaggedDecrypter(int tag) : tag(tag) {}
    zk_int32 Decrypt(void*, zk_uint32, const void*, zk_uint32) override { return 0; }
    int tag;
};

// A provider that knows one name and records the heaps it is handed. Every record form answers
// only with decrypters, for any record of algorithm 7.
class RecordingCipher : public ZKCR::ZKCipherSPI {
public:
    // Keeps the pointer and not a copy, so the text must outlive the provider; the tests pass
    // string literals.
    RecordingCipher(const char* name, int tag) : name(name), tag(tag) {}

    ZKCR::ZKEncryptionStream* CreateEncryptionStream(const ZKCipherParameter*, const ZKCipherKey*,
                                                     ZKKR::ZKAllocator*) override {
        return nullptr;
    }
    ZKCR::ZKEncrypter* CreateEncrypter(const ZKCipherParameter*, const ZKCipherKey*,
                                       ZKKR::ZKAllocator*) override {
        return nullptr;
    }
    ZKCR::ZKDecryptionStream* CreateDecryptionStream(const ZKCipherParameter*, const ZKCipherKey*,
                                                     ZKKR::ZKAllocator*) override {
        return nullptr;
    }
    ZKCR::ZKSeekableDecryptionStream* CreateSeekableDecryptionStream(const ZKCipherParameter*,
                                                                     const ZKCipherKey*,
                                                                     ZKKR::ZKAllocator*) override {
        return nullptr;
    }
    ZKCR::ZKDecrypter* CreateDecrypter(const ZKCipherParameter* parameter, const ZKCipherKey*,
                                       ZKKR::ZKAllocator* heap) override {
        // Logged before the record is looked at, so a refused call leaves its letter too.
        heaps += heap == nullptr ? "-" : heap == GetSystemHeapAllocator() ? "S" : "H";
        // The null cipher answers algorithm 0, so records of algorithm 7 pass it by and reach
        // these providers even though it comes first in the registry.
        if (parameter == nullptr || parameter->GetAlgorithm() != 7) return nullptr;
        return new (heap) TaggedDecrypter(tag);
    }
    ZKCipherParameter* CreateParameter(const char* text, ZKKR::ZKAllocator* heap) override {
        // This form does not single out the system heap: a name looked up with
        // GetSystemHeapAllocator() logs "H" here and "S" in the create call that follows, giving
        // "HS".
        heaps += heap == nullptr ? "-" : "H";
        // Without a heap there is nowhere to put the record, so a known name is refused as well.
        // That is what makes a lookup by name with a null heap fail.
        if (text == nullptr || std::strcmp(text, name) != 0 || heap == nullptr) return nullptr;
        // Ownership passes to the caller, which has to give the record back to this heap once the
        // product is made.
        ZKCipherParameter* record = new (heap) ZKCipherParameter;
        record->Set(7, 0, 0, 0);
        return record;
    }

    const char* name;
    int tag;
    std::string heaps;  // "S" system heap, "H" another heap, "-" null, one letter per call
};

// A key generator that records the heaps it is handed and makes nothing.
class RecordingKeyGenerator : public ZKCR::ZKKeyGeneratorSPI {
public:
    ZKCipherKey* GenerateKey(const ZKCR::ZKCipherKeyParameter*, const void*, zk_uint32,
                             ZKKR::ZKAllocator* heap) override {
        // Recorded before declining, so a test sees the heap that arrived even though the call as
        // a whole yields no key.
        heaps.push_back(heap);
        return nullptr;
    }
    ZKCipherKey* GenerateKeyByName(const char*, const void*, zk_uint32, ZKKR::ZKAllocator* heap) override {
        heaps.push_back(heap);
        return nullptr;
    }
    std::vector<ZKKR::ZKAllocator*> heaps;
};

// Takes ownership and frees the decrypter, so each result may be passed straight in and must not
// be used afterwards. The tag is read first because DeleteObject ends the object's life. Returns 0
// for null and -1 for a decrypter that no RecordingCipher made, so a wrong provider shows as a
// wrong number and not as a crash.
int TagOf(ZKCR::ZKDecrypter* decrypter) {
    if (decrypter == nullptr) return 0;
    TaggedDecrypter* tagged = dynamic_cast<TaggedDecrypter*>(decrypter);
    const int tag = tagged != nullptr ? tagged->tag : -1;
    ZKCR::DeleteObject(decrypter);
    return tag;
}

const zk_uint8 kKeyBytes[16] = {0x2B, 0x7E, 0x15, 0x16, 0x28, 0xAE, 0xD2, 0xA6,
                                0xAB, 0xF7, 0x15, 0x88, 0x09, 0xCF, 0x4F, 0x3C};

// unique_ptr calls this for non-null pointers only, so a KeyPtr may hold the null of a failed
// generation.
struct KeyDeleter {
    void operator()(ZKCipherKey* key) const { ZKCR::DeleteObject(key); }
};
typedef std::unique_ptr<ZKCipherKey, KeyDeleter> KeyPtr;

// Goes through the free function and so through the shared registry, even in tests that build a
// registry of their own.
KeyPtr SerialKey() {
    return KeyPtr(ZKCR::GenerateKeyByName("Serial", kKeyBytes, 16));
}

TEST(CipherProviderRegistry, FreshRegistryAnswersSerialAndNullOnly) {
    CipherProviderRegistry registry;
    EXPECT_EQ(registry.GetKeyGeneratorCount(), 1u);
    EXPECT_EQ(registry.GetCipherCount(), 1u);

    // The null heap is allowed here because key generation falls back to the system heap.
    KeyPtr key(registry.GenerateKeyByName("Serial", kKeyBytes, 16, nullptr));
    ASSERT_NE(key, nullptr);
    EXPECT_NE(dynamic_cast<ZKCR::ZKSerialCipherKey*>(key.get()), nullptr);

    // The concrete type shows which provider answered; a non-null check alone would not.
    ZKCR::ZKDecrypter* decrypter = registry.CreateDecrypter("Null", key.get(), GetSystemHeapAllocator());
    EXPECT_NE(dynamic_cast<ZKCR::ZKDefaultDecrypter*>(decrypter), nullptr);
    ZKCR::DeleteObject(decrypter);
    // The wide forms go through the narrow ones.
    ZKCR::ZKDecryptionStream* stream =
        registry.CreateDecryptionStream(u"NullCipher", key.get(), GetSystemHeapAllocator());
    EXPECT_NE(dynamic_cast<ZKCR::Null::NullDecryptionStream*>(stream), nullptr);
    ZKCR::DeleteObject(stream);

    // The null provider declines the name and there is no one after it, so the answer is null and
    // nothing needs freeing.
    EXPECT_EQ(registry.CreateDecrypter("AES", key.get(), GetSystemHeapAllocator()), nullptr);
    EXPECT_EQ(registry.GenerateKeyByName("Unknown", kKeyBytes, 16, nullptr), nullptr);
    EXPECT_EQ(registry.GenerateKeyByName(u"Unknown", kKeyBytes, 16, nullptr), nullptr);
}

TEST(CipherProviderRegistry, AddingTwiceKeepsOneEntryAndRemovalKeepsOrder) {
    CipherProviderRegistry registry;
    RecordingCipher first("Shared", 1), second("Shared", 2), third("Other", 3);
    EXPECT_TRUE(registry.AddCipher(&first));
    EXPECT_FALSE(registry.AddCipher(&first));
    EXPECT_FALSE(registry.AddCipher(nullptr));
    // The built-in null cipher plus one entry for first: neither the duplicate nor the null
    // pointer was counted.
    EXPECT_EQ(registry.GetCipherCount(), 2u);
    EXPECT_TRUE(registry.AddCipher(&second));
    EXPECT_TRUE(registry.AddCipher(&third));

    KeyPtr key = SerialKey();
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    // Of two providers that know a name, the first added wins, whichever form is used.
    const ZKCipherParameter shared = ZKCipherParameter::Make(7, 0, 0, 0);
    EXPECT_EQ(TagOf(registry.CreateDecrypter("Shared", key.get(), heap)), 1);
    // By record the choice rests on order alone, since all three recording providers accept
    // algorithm 7.
    EXPECT_EQ(TagOf(registry.CreateDecrypter(&shared, key.get(), heap)), 1);
    // The null cipher, first and second decline this text in turn, so the search goes on to the
    // fourth entry.
    EXPECT_EQ(TagOf(registry.CreateDecrypter("Other", key.get(), heap)), 3);

    registry.RemoveCipher(&first);
    registry.RemoveCipher(&first);  // absent: nothing happens
    // Four entries less one. The second removal found nothing and must not take a neighbour with
    // it.
    EXPECT_EQ(registry.GetCipherCount(), 3u);
    // With first gone, second is now the earliest provider that knows the name.
    EXPECT_EQ(TagOf(registry.CreateDecrypter("Shared", key.get(), heap)), 2);
    // Re-added, it now comes after the second.
    EXPECT_TRUE(registry.AddCipher(&first));
    EXPECT_EQ(TagOf(registry.CreateDecrypter("Shared", key.get(), heap)), 2);

    // The key generator list follows the same rules: one entry for a pointer, and removal by
    // identity that leaves the built-in serial generator in place.
    RecordingKeyGenerator generator;
    EXPECT_TRUE(registry.AddKeyGenerator(&generator));
    EXPECT_FALSE(registry.AddKeyGenerator(&generator));
    registry.RemoveKeyGenerator(&generator);
    EXPECT_EQ(registry.GetKeyGeneratorCount(), 1u);
}

// The heap rule depends on the form. Key generation and creation by record replace a null heap
// with the system heap, whereas creation by cipher name passes null on, and the lookup then fails
// for want of a record.
TEST(CipherProviderRegistry, NullHeapMeansTheSystemHeapExceptByName) {
    CipherProviderRegistry registry;
    RecordingCipher recording("Recording", 1);
    RecordingKeyGenerator generator;
    registry.AddCipher(&recording);
    registry.AddKeyGenerator(&generator);
    // A heap of its own, 65536 bytes, so that its pointer differs from the system heap and its
    // block count is touched by this test alone.
    ZKTest::BufferHeap heap(1 << 16);
    // Code 5 is not the serial generator's, so that one declines and the call reaches the
    // recording generator added after it.
    const ZKCR::ZKCipherKeyParameter keyRecord = ZKCR::ZKCipherKeyParameter::Make(5);

    registry.GenerateKey(&keyRecord, kKeyBytes, 16, nullptr);
    // Like code 5, this name is unknown to the serial generator; "Serial" would be answered there
    // and leave no entry in heaps.
    registry.GenerateKeyByName("None", kKeyBytes, 16, nullptr);
    registry.GenerateKeyByName("None", kKeyBytes, 16, heap.get());
    ASSERT_EQ(generator.heaps.size(), 3u);
    EXPECT_EQ(generator.heaps[0], GetSystemHeapAllocator());
    EXPECT_EQ(generator.heaps[1], GetSystemHeapAllocator());
    EXPECT_EQ(generator.heaps[2], heap.get());

    KeyPtr key = SerialKey();
    const ZKCipherParameter record = ZKCipherParameter::Make(7, 0, 0, 0);
    EXPECT_EQ(TagOf(registry.CreateDecrypter(&record, key.get(), nullptr)), 1);
    // One letter for one call: no record had to be made, and the null heap had already been
    // replaced on arrival.
    EXPECT_EQ(recording.heaps, "S");
    // The log only grows, so it is emptied between steps to let each expectation show its own
    // calls.
    recording.heaps.clear();
    // By name the heap goes to the providers unchanged; neither makes a record without one.
    EXPECT_EQ(registry.CreateDecrypter("Recording", key.get(), nullptr), nullptr);
    EXPECT_EQ(registry.CreateDecrypter("Null", key.get(), nullptr), nullptr);
    // Two parameter calls, one for each lookup. The second name also gets this far, since the null
    // provider made no record for it without a heap. No create call followed either, or there
    // would be more letters.
    EXPECT_EQ(recording.heaps, "--");
    recording.heaps.clear();
    // With a heap the record and the object both come from it, and the record is given back.
    const zk_uint32 blocksBefore = heap->GetAllocatedBlockCount();
    // TagOf frees the decrypter, so if the block count below is back to its old value, the
    // registry must have freed the temporary record itself.
    EXPECT_EQ(TagOf(registry.CreateDecrypter("Recording", key.get(), heap.get())), 1);
    // First letter from CreateParameter, second from CreateDecrypter, both on the caller's heap.
    EXPECT_EQ(recording.heaps, "HH");
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocksBefore);
}

TEST(CipherProviderRegistry, FreeFunctionsUseTheOneRegistry) {
    EXPECT_EQ(CipherProviderRegistry::GetInstance(), CipherProviderRegistry::GetInstance());
    RecordingCipher recording("FreeFunctionName", 9);
    ASSERT_TRUE(ZKCR::AddCipher(&recording));
    EXPECT_FALSE(ZKCR::AddCipher(&recording));
    KeyPtr key = SerialKey();
    EXPECT_EQ(TagOf(ZKCR::CreateDecrypter("FreeFunctionName", key.get(), GetSystemHeapAllocator())), 9);
    // Needed for more than the next check: recording is a local, and the shared registry would
    // keep a pointer to a dead object for later tests.
    ZKCR::RemoveCipher(&recording);
    EXPECT_EQ(ZKCR::CreateDecrypter("FreeFunctionName", key.get(), GetSystemHeapAllocator()), nullptr);
}

TEST(SerialKeyGenerator, KeyIsExactlyTheBytes) {
    const ZKCR::ZKCipherKeyParameter serial = ZKCR::ZKCipherKeyParameter::Make(ZKCR::kKeyGeneratorSerial);
    // Compared byte for byte, so a change in field order, width or byte order shows here even if
    // Make and its readers still agree with each other.
    const zk_uint8 expectedRecord[16] = {'C', 'K', 'P', 0, 0, 0, 0, 16, 0, 1, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(serial.bytes, expectedRecord, 16));

    KeyPtr byRecord(ZKCR::GenerateKey(&serial, kKeyBytes, 16));
    KeyPtr byName(ZKCR::GenerateKeyByName(u"Serial", kKeyBytes, 16));
    for (ZKCipherKey* key : {byRecord.get(), byName.get()}) {
        ASSERT_NE(key, nullptr);
        ASSERT_EQ(key->GetSize(), 16u);
        EXPECT_NE(key->GetData(), kKeyBytes);  // its own copy
        EXPECT_EQ(0, std::memcmp(key->GetData(), kKeyBytes, 16));
    }
    // The generator code decides, not the magic; size 0, null bytes and other names give nothing.
    ZKCR::ZKCipherKeyParameter noMagic = serial;
    noMagic.bytes[0] = 'X';
    // A size of 3 fits no AES key, yet it is accepted: the generator copies what it is given, and
    // judging the length is left to the cipher.
    KeyPtr fromNoMagic(ZKCR::GenerateKey(&noMagic, kKeyBytes, 3));
    ASSERT_NE(fromNoMagic, nullptr);
    EXPECT_EQ(fromNoMagic->GetSize(), 3u);
    // A well-formed record with another generator code, so the refusal comes from the code and not
    // from damage to the record.
    const ZKCR::ZKCipherKeyParameter other = ZKCR::ZKCipherKeyParameter::Make(1);
    EXPECT_EQ(ZKCR::GenerateKey(&other, kKeyBytes, 16), nullptr);
    EXPECT_EQ(ZKCR::GenerateKey(&serial, kKeyBytes, 0), nullptr);
    EXPECT_EQ(ZKCR::GenerateKey(&serial, nullptr, 16), nullptr);
    EXPECT_EQ(ZKCR::GenerateKey(nullptr, kKeyBytes, 16), nullptr);
    // Names match whole and by case: "Serial " fails for its blank and "SerialKey" although it
    // begins with a known name.
    for (const char* name : {"serial", "Serial ", "SerialKey", ""})
        EXPECT_EQ(ZKCR::GenerateKeyByName(name, kKeyBytes, 16), nullptr) << name;
}

TEST(NullCipher, ParameterTextsAreExact) {
    ZKCR::ZKNullCipherSPI provider;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    // Both spellings give the same 32 bytes, so a product cannot tell which name it was made from.
    for (const char* text : {"Null", "NullCipher"}) {
        ZKCipherParameter* record = provider.CreateParameter(text, heap);
        ASSERT_NE(record, nullptr) << text;
        EXPECT_EQ(0, std::memcmp(record->bytes, ZKCR::GetNullCipherParameter().bytes, 32));
        ZKCR::DeleteObject(record);
    }
    // Unlike the AES provider, this one does not split at slashes: "Null/CBC" is compared whole
    // and refused.
    for (const char* text : {"null", "NULL", "Null ", "NullCipher ", "NullCiphers", "Null/CBC", "", " Null"})
        EXPECT_EQ(provider.CreateParameter(text, heap), nullptr) << '"' << text << '"';
    EXPECT_EQ(provider.CreateParameter(nullptr, heap), nullptr);
    EXPECT_EQ(provider.CreateParameter("Null", nullptr), nullptr);

    // Sixteen values are written out; the language sets the other sixteen bytes of the array to
    // zero, and the comparison covers them too.
    const zk_uint8 expected[32] = {'C', 'I', 'P', 0, 0, 0, 0, 32, 0, 1, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(ZKCR::GetNullCipherParameter().bytes, expected, 32));
}

TEST(NullCipher, RefusesOtherAlgorithmsAndMissingArguments) {
    ZKCR::ZKNullCipherSPI provider;
    KeyPtr key = SerialKey();
    const ZKCipherParameter& aes = ZKCR::GetAESCipherParameter();
    ZKCipherParameter noMagic = ZKCR::GetNullCipherParameter();
    // Byte 3, which is 0 in a proper record, is part of the magic. The cipher provider checks it,
    // whereas the serial key generator ignores the magic.
    noMagic.bytes[3] = '!';
    // The loop can deduce a list type only if the elements share one type, hence the casts for a
    // non-const pointer and a bare nullptr.
    for (const ZKCipherParameter* record : {&aes, static_cast<const ZKCipherParameter*>(&noMagic),
                                            static_cast<const ZKCipherParameter*>(nullptr)}) {
        // The null heap is not what causes these refusals: the good record further down gets its
        // decrypter with a null heap as well.
        EXPECT_EQ(provider.CreateEncryptionStream(record, key.get(), nullptr), nullptr);
        EXPECT_EQ(provider.CreateEncrypter(record, key.get(), nullptr), nullptr);
        EXPECT_EQ(provider.CreateDecryptionStream(record, key.get(), nullptr), nullptr);
        EXPECT_EQ(provider.CreateSeekableDecryptionStream(record, key.get(), nullptr), nullptr);
        EXPECT_EQ(provider.CreateDecrypter(record, key.get(), nullptr), nullptr);
    }
    EXPECT_EQ(provider.CreateDecrypter(&ZKCR::GetNullCipherParameter(), nullptr, nullptr), nullptr);
    // The AES codes do not matter to the null cipher; with only it registered, AES gets nothing.
    const ZKCipherParameter nullWithCodes = ZKCipherParameter::Make(0, 5, 1, 1);
    ZKCR::ZKDecrypter* decrypter = provider.CreateDecrypter(&nullWithCodes, key.get(), nullptr);
    EXPECT_NE(decrypter, nullptr);
    ZKCR::DeleteObject(decrypter);
    CipherProviderRegistry registry;
    EXPECT_EQ(registry.CreateSeekableDecryptionStream(&aes, key.get(), nullptr), nullptr);
    EXPECT_EQ(registry.CreateEncrypter(&aes, key.get(), nullptr), nullptr);
}

TEST(NullCipher, EncryptionStreamPassesBytesThroughAndCounts) {
    KeyPtr key = SerialKey();
    ZKCR::ZKEncryptionStream* stream =
        ZKCR::CreateEncryptionStream(&ZKCR::GetNullCipherParameter(), key.get());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetError(), -1);
    // Before Open there is no target, so the write reports zero bytes taken.
    EXPECT_EQ(stream->Write("abc", 3), 0u);  // detached

    zk_uint8 block[32] = {};
    ZKIO::ZKMemoryOutputStream target(block, sizeof(block));
    zk_uint8 other[8];
    ZKIO::ZKMemoryOutputStream second(other, sizeof(other));
    ASSERT_TRUE(stream->Open(&target));
    // A second Open neither switches nor closes anything; the size check on second below shows
    // that nothing leaked into it.
    EXPECT_FALSE(stream->Open(&second));  // keeps the first
    EXPECT_EQ(stream->Write("hello", 5), 5u);
    EXPECT_EQ(stream->Write("", 0), 0u);
    EXPECT_EQ(stream->Write(nullptr, 4), 0u);
    // Six visible characters plus the terminating zero make 7, so the count ends at 5 + 7 = 12.
    // The empty write and the null write before it add nothing.
    EXPECT_EQ(stream->Write(" world", 7), 7u);
    EXPECT_EQ(stream->GetProcessedSize(), 12u);
    EXPECT_EQ(0, std::memcmp(block, "hello world", 12));
    EXPECT_EQ(second.GetSize(), 0u);
    stream->Close();
    // Closing detaches the stream and leaves the target to its owner. The AES encryption stream
    // differs here: it closes its target.
    EXPECT_TRUE(target.IsOpen());
    EXPECT_FALSE(stream->IsOpen());
    ZKCR::DeleteObject(stream);
}

TEST(NullCipher, DecryptionStreamsForwardAndLeaveTheSourceOpen) {
    KeyPtr key = SerialKey();
    const char text[] = "0123456789";
    // The length 10 leaves out the terminating zero, which would otherwise turn up as an eleventh
    // byte.
    ZKIO::ZKMemoryInputStream source(text, 10);
    ZKCR::ZKDecryptionStream* stream =
        ZKCR::CreateDecryptionStream(&ZKCR::GetNullCipherParameter(), key.get());
    ASSERT_NE(stream, nullptr);
    char out[16] = {};
    // Detached, a read answers -1, which differs from the 0 of the size query next to it.
    EXPECT_EQ(stream->Read(out, 4), -1);
    EXPECT_EQ(stream->GetRemainingSize(), 0u);
    ASSERT_TRUE(stream->Open(&source));
    EXPECT_EQ(stream->Read(out, 4), 4);
    EXPECT_EQ(stream->Skip(2), 2u);
    EXPECT_EQ(stream->GetRemainingSize(), 4u);
    // Traced: the read took 0123, the skip passed 45, and 4 bytes remain. Asking for 10 returns
    // those 4, 6789, placed after the first four.
    EXPECT_EQ(stream->Read(out + 4, 10), 4);
    EXPECT_EQ(std::string(out, 8), "01236789");
    // Deleted while still attached, to show that destruction leaves the source open just as Close
    // does.
    ZKCR::DeleteObject(stream);
    EXPECT_TRUE(source.IsOpen());

    ZKCR::ZKSeekableDecryptionStream* seekable =
        ZKCR::CreateSeekableDecryptionStream(&ZKCR::GetNullCipherParameter(), key.get());
    ASSERT_NE(seekable, nullptr);
    // A detached seekable stream counts as at its end and refuses to seek, so a loop that reads
    // until the end stops at once.
    EXPECT_TRUE(seekable->IsAtEnd());
    EXPECT_FALSE(seekable->Seek(0, 0));
    EXPECT_EQ(seekable->GetAsyncAlignment(), 1u);
    ASSERT_TRUE(seekable->Open(&source));
    // The source was left at its end by the first stream, so this seek is needed before reading.
    // It counts from the start: position 3, then two bytes, gives "34" and position 5.
    EXPECT_TRUE(seekable->Seek(3, 0));
    EXPECT_EQ(seekable->Read(out, 2), 2);
    EXPECT_EQ(std::string(out, 2), "34");
    EXPECT_EQ(seekable->GetPosition(), 5u);
    seekable->Close();
    EXPECT_TRUE(source.IsOpen());
    ZKCR::DeleteObject(seekable);
}

TEST(NullCipher, DefaultEncrypterAndDecrypter) {
    KeyPtr key = SerialKey();
    ZKCR::ZKEncrypter* encrypter = ZKCR::CreateEncrypter("Null", key.get(), GetSystemHeapAllocator());
    ZKCR::ZKDecrypter* decrypter = ZKCR::CreateDecrypter("NullCipher", key.get(), GetSystemHeapAllocator());
    ASSERT_NE(encrypter, nullptr);
    ASSERT_NE(decrypter, nullptr);

    EXPECT_EQ(encrypter->GetEncryptedSize(), 0u);
    char out[10];
    // The dots mark bytes that must stay untouched, which lets a write past the copied length
    // show.
    std::memset(out, '.', sizeof(out));
    EXPECT_EQ(encrypter->Encrypt(out, 10, "abcdef", 6), 0);
    EXPECT_EQ(encrypter->GetEncryptedSize(), 6u);
    EXPECT_EQ(std::string(out, 10), "abcdef....");
    // A cut output takes what fits, and says so.
    EXPECT_EQ(encrypter->Encrypt(out, 3, "uvwxyz", 6), ZKCR::kCipherResultBufferTooSmall);
    // Three bytes were replaced; the fourth is still the d of the earlier call. The AES encrypter,
    // by contrast, writes nothing when the output is too small.
    EXPECT_EQ(std::string(out, 4), "uvwd");
    EXPECT_EQ(encrypter->Encrypt(nullptr, 3, "x", 1), ZKCR::kCipherResultInvalidArgument);
    EXPECT_EQ(encrypter->Encrypt(out, 3, nullptr, 1), ZKCR::kCipherResultInvalidArgument);

    // 10 bytes out over 4 bytes in: 4 copied, the rest untouched.
    std::memset(out, '.', sizeof(out));
    // Success here does not mean a full output: the result is 0 though 4 of 10 bytes were written,
    // so callers must know the input length.
    EXPECT_EQ(decrypter->Decrypt(out, 10, "WXYZ", 4), 0);
    EXPECT_EQ(std::string(out, 10), "WXYZ......");
    EXPECT_EQ(decrypter->Decrypt(out, 10, nullptr, 4), ZKCR::kCipherResultInvalidArgument);

    ZKCR::DeleteObject(encrypter);
    ZKCR::DeleteObject(decrypter);
}

}  // namespace CipherProviderRegistryTest
