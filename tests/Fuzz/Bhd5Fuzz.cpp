// Feeds arbitrary deciphered encrypted-archive headers ("BHD5") to the device, skipping the RSA
// step, then looks a path up and drives the companion object over the entry as the loader does:
// digest ranges, cipher ranges (deciphered in place with AES) and the digest check. Whatever the
// bytes, nothing may read outside the header or the chunk buffer, and nothing may panic.
//
// Input: byte 0 picks the chunk size (bit 7 set: 1 to 128 bytes; clear: 16 to 256 in whole
// blocks), byte 1 is the length of the entry name that follows (ASCII, looked up as "f:" + name),
// and the rest is the deciphered header.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileDevice.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightObject.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "Fixtures/CryptoTestSupport.h"

namespace Bhd5Fuzz {

// Entries are read up to this many bytes, so a stated size of gigabytes costs no more than this.
constexpr zk_uint32 kReadCap = 1u << 16;

// Touches every record the sound header lists through the view's accessors.
zk_uint64 WalkRecords(const ZKEBL::Bhd5HeaderView& view) {
    zk_uint64 sum = 0;
    const zk_uint8* base = view.GetBase();
    const zk_uint32 table = ZKUT::LoadLittleEndian32(base + 20);
    for (zk_uint32 b = 0; b < view.GetBucketCount(); ++b) {
        const zk_uint8* bucket = base + table + 8ull * b;
        const zk_uint32 count = ZKUT::LoadLittleEndian32(bucket);
        const zk_uint32 first = ZKUT::LoadLittleEndian32(bucket + 4);
        for (zk_uint32 e = 0; e < count; ++e) {
            const zk_uint8* entry = base + first + 32ull * e;
            sum += ZKEBL::Bhd5HeaderView::GetEntrySize(entry);
            if (const zk_uint8* digest = view.GetDigestRecord(entry))
                for (zk_uint32 r = 0; r < ZKEBL::Bhd5HeaderView::GetDigestRangeCount(digest); ++r)
                    sum += ZKEBL::Bhd5HeaderView::GetDigestRange(digest, r).end;
            if (const zk_uint8* cipher = view.GetCipherRecord(entry))
                for (zk_uint32 r = 0; r < ZKEBL::Bhd5HeaderView::GetCipherRangeCount(cipher); ++r)
                    sum += ZKEBL::Bhd5HeaderView::GetCipherRange(cipher, r).start;
        }
    }
    return sum;
}

}  // namespace Bhd5Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    ZKCryptoTestSupport::EnsureCryptoReady();
    const zk_uint32 chunk = (data[0] & 0x80) != 0 ? (data[0] & 0x7F) + 1u : 16u * (1u + (data[0] & 15));
    const std::size_t nameLength = std::min<std::size_t>(data[1], size - 2);
    std::u16string path = u"f:";
    for (std::size_t i = 0; i < nameLength; ++i) path += static_cast<char16_t>(data[2 + i]);
    const std::uint8_t* header = data + 2 + nameLength;
    const zk_uint32 headerSize = static_cast<zk_uint32>(size - 2 - nameLength);

    ZKEBL::ZKEncryptedBinderLightFileDevice device(nullptr);
    if (!device.LoadDecipheredHeader(header, headerSize)) return 0;
    volatile zk_uint64 sink = Bhd5Fuzz::WalkRecords(device.GetHeader());
    (void)sink;

    // The operator of the path: without a data file every read fails, but never past its bounds.
    ZKIO::ZKFileOperator* op = device.CreateOperator(ZKTX::ZKWString(path.c_str()), nullptr, nullptr, nullptr, false);
    if (op != nullptr) {
        std::uint8_t byte = 0;
        if (op->Open(1)) {
            op->Seek(false, -1, 2);
            op->Read(&byte, 1);
        }
        ZKKR::DeleteObject(op, ZKKR::GetAllocatorOf(dynamic_cast<void*>(op)));
    }

    ZKEBL::ZKEncryptedBinderLightObject object;
    if (!object.Open(path.c_str(), &device)) return 0;
    const zk_uint32 entrySize = ZKEBL::Bhd5HeaderView::GetEntrySize(object.GetEntry());
    const zk_uint32 readSize = std::min(entrySize, Bhd5Fuzz::kReadCap);
    std::vector<std::uint8_t> bytes(readSize, 0x5A);
    for (zk_uint32 at = 0; at < readSize; at += chunk) {
        const zk_uint32 n = std::min(chunk, readSize - at);
        const bool needs = object.NeedsDecryption(n);
        object.UpdateDigest(bytes.data() + at, n);
        if (needs) object.Decrypt(bytes.data() + at, n);
        object.Advance(n);
    }
    if (object.HasDigest()) {
        object.UpdateDigestWithSalt();
        if (object.VerifyDigest() != object.VerifyDigest()) __builtin_trap();
    }
    return 0;
}
