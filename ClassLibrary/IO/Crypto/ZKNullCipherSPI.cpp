/*
 * Provides the null cipher's streams, one-shot objects and parameter record, and the serial key
 * generator. Stream creation first passes one shared check of the record and key, then allocates
 * from the given heap or the system heap. The one-shot objects are built on top of those same
 * streams, so they refuse exactly what the streams refuse. A refusal and a failed allocation both
 * come back as null, and the caller can't tell them apart.
 */
#include "ClassLibrary/IO/Crypto/ZKNullCipherSPI.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Crypto/NullCipherStreams.h"
#include "ClassLibrary/IO/Crypto/ZKCipherKey.h"
#include "ClassLibrary/IO/Crypto/ZKEncrypter.h"

namespace ZKCR {

bool ZKNullCipherSPI::Accepts(const ZKCipherParameter* parameter, const ZKCipherKey* key) {
    // The null tests must stay in front, as the later ones read through parameter. The key is only
    // tested for presence.
    return parameter != nullptr && key != nullptr && parameter->HasMagic() &&
           parameter->GetAlgorithm() == kCipherAlgorithmNull;
}

ZKEncryptionStream* ZKNullCipherSPI::CreateEncryptionStream(const ZKCipherParameter* parameter,
                                                            const ZKCipherKey* key, ZKKR::ZKAllocator* heap) {
    if (!Accepts(parameter, key)) return nullptr;
    // The check runs before the heap is chosen, so a refused request never asks for the system
    // heap.
    if (heap == nullptr) heap = GetSystemHeapAllocator();
    return new (heap) Null::NullEncryptionStream;
}

ZKDecryptionStream* ZKNullCipherSPI::CreateDecryptionStream(const ZKCipherParameter* parameter,
                                                            const ZKCipherKey* key, ZKKR::ZKAllocator* heap) {
    if (!Accepts(parameter, key)) return nullptr;
    if (heap == nullptr) heap = GetSystemHeapAllocator();
    return new (heap) Null::NullDecryptionStream;
}

ZKSeekableDecryptionStream* ZKNullCipherSPI::CreateSeekableDecryptionStream(
    const ZKCipherParameter* parameter, const ZKCipherKey* key, ZKKR::ZKAllocator* heap) {
    if (!Accepts(parameter, key)) return nullptr;
    if (heap == nullptr) heap = GetSystemHeapAllocator();
    // Seekable streams pass the same check as the plain ones, so a record accepted for one kind is
    // accepted for all.
    return new (heap) Null::NullSeekableDecryptionStream;
}

namespace ZKNullCipherSPIDetail {

// A one-shot object over a stream the provider made; the stream is destroyed when the wrapper
// cannot be allocated.
template <class Wrapper, class Stream>
Wrapper* Wrap(Stream* stream, ZKKR::ZKAllocator* heap) {
    // Passes on a refused record or a failed stream allocation before anything else is allocated.
    if (stream == nullptr) return nullptr;
    Wrapper* wrapper = new (heap) Wrapper(stream);
    // On success the wrapper owns the stream and destroys it in its own destructor. Without a
    // wrapper nobody else holds the stream, so it is destroyed here.
    if (wrapper == nullptr) DeleteObject(stream);
    return wrapper;
}

}  // namespace ZKNullCipherSPIDetail

ZKEncrypter* ZKNullCipherSPI::CreateEncrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                              ZKKR::ZKAllocator* heap) {
    // The heap must be settled here as well: CreateEncryptionStream replaces a null heap only in
    // its own copy of the pointer, and Wrap would still allocate from null.
    if (heap == nullptr) heap = GetSystemHeapAllocator();
    return ZKNullCipherSPIDetail::Wrap<ZKDefaultEncrypter>(CreateEncryptionStream(parameter, key, heap),
                                                           heap);
}

ZKDecrypter* ZKNullCipherSPI::CreateDecrypter(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                              ZKKR::ZKAllocator* heap) {
    // Settled before both allocations, so the stream and its wrapper come from the same heap.
    if (heap == nullptr) heap = GetSystemHeapAllocator();
    return ZKNullCipherSPIDetail::Wrap<ZKDefaultDecrypter>(CreateDecryptionStream(parameter, key, heap),
                                                           heap);
}

ZKCipherParameter* ZKNullCipherSPI::CreateParameter(const char* text, ZKKR::ZKAllocator* heap) {
    if (text == nullptr || heap == nullptr) return nullptr;
    // strcmp gives 0 for equal texts, so this refuses a text that differs from both names. The
    // comparison is case-sensitive: "null" is refused.
    if (std::strcmp(text, "Null") != 0 && std::strcmp(text, "NullCipher") != 0) return nullptr;
    ZKCipherParameter* record = new (heap) ZKCipherParameter;
    // The record is filled only after the allocation is known to have worked; otherwise null is
    // returned as it is.
    if (record != nullptr) record->Set(kCipherAlgorithmNull, 0, 0, 0);
    return record;
}

ZKCipherKey* ZKSerialKeyGeneratorSPI::GenerateKey(const ZKCipherKeyParameter* parameter, const void* data,
                                                  zk_uint32 size, ZKKR::ZKAllocator* heap) {
    // Only the generator code is judged here; the data, size and heap go on unchanged to
    // ZKSerialCipherKey::Create.
    if (parameter == nullptr || parameter->GetGenerator() != kKeyGeneratorSerial) return nullptr;
    return ZKSerialCipherKey::Create(data, size, heap);
}

ZKCipherKey* ZKSerialKeyGeneratorSPI::GenerateKeyByName(const char* name, const void* data, zk_uint32 size,
                                                        ZKKR::ZKAllocator* heap) {
    // The null test must come first, since strcmp can't take a null name.
    if (name == nullptr || std::strcmp(name, "Serial") != 0) return nullptr;
    return ZKSerialCipherKey::Create(data, size, heap);
}

}  // namespace ZKCR
