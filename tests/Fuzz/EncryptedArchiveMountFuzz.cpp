// Mounts arbitrary files as an encrypted archive, as the file loading service does: the PEM key
// file, the header file (deciphered block by block with the key's RSA public operation, then
// checked) and the data file, written to a folder behind "temp:" for each input. A refused mount
// names a step and leaves nothing mounted. A mounted archive serves its entries: each entry of the
// probed names reads no more than its size, and what it reads is the data file's bytes at the
// entry's own offset, never another place's.
//
// Input: a little-endian u16 key-file length and the key file, a little-endian u32 data-file
// length and the data file, and the rest as the header file.
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileDevice.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/DcxWriter.h"
#include "Fuzz/FuzzTempFolder.h"

namespace EncryptedArchiveMountFuzz {

std::string g_root;

void UseTemporaryFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    g_root = FuzzTempFolder::Use("zkeblfuzz");
    ZKCryptoTestSupport::EnsureCryptoReady();
}

// Names the seed archives hold, and one they do not.
const char16_t* const kProbes[] = {u"fzebl:/plain/hundred.bin", u"fzebl:/sealed/data.bin", u"fzebl:/aa",
                                   u"fzebl:/b<", u"fzebl:/none"};

// Reads every probed entry whole (up to 64 KiB) and compares it with the data file.
void ReadEntries(const std::vector<std::uint8_t>& data) {
    auto* device = dynamic_cast<ZKEBL::ZKEncryptedBinderLightFileDevice*>(
        ZKIO::FindFileDevice(ZKTX::ZKWString(u"fzebl:/")));
    if (device == nullptr) std::abort();
    std::vector<std::uint8_t> buffer(1u << 16);
    for (const char16_t* path : kProbes) {
        const zk_uint8* entry = device->FindEntry(path);
        FileHandle handle(path, nullptr);
        ZKIO::ZKFileInputStream stream(&handle, false);
        if (!stream.IsOpen()) {
            if (entry != nullptr) std::abort();
            continue;
        }
        if (entry == nullptr) std::abort();
        const zk_uint64 offset = ZKEBL::Bhd5HeaderView::GetEntryDataOffset(entry);
        const zk_uint32 size = ZKEBL::Bhd5HeaderView::GetEntrySize(entry);
        // A mounted archive's entries lie inside the data file.
        if (offset > data.size() || size > data.size() - offset) std::abort();
        const zk_int32 got = stream.Read(buffer.data(), static_cast<zk_uint32>(buffer.size()));
        if (got < 0) continue;
        if (static_cast<zk_uint32>(got) > size) std::abort();
        if (got > 0 && std::memcmp(buffer.data(), data.data() + offset, static_cast<std::size_t>(got)) != 0) std::abort();
        stream.Close();
    }
}

}  // namespace EncryptedArchiveMountFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace EncryptedArchiveMountFuzz;
    if (size < 6 || size > (1u << 20)) return 0;
    UseTemporaryFolder();
    const std::size_t pemLength = bytes[0] | (bytes[1] << 8);
    if (2 + pemLength + 4 > size) return 0;
    const std::uint8_t* pem = bytes + 2;
    const std::uint8_t* at = pem + pemLength;
    const std::size_t dataLength = at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::size_t>(at[3]) << 24);
    at += 4;
    if (dataLength > static_cast<std::size_t>(bytes + size - at)) return 0;
    const std::vector<std::uint8_t> data(at, at + dataLength);
    at += dataLength;
    if (!ZKTest::WriteFileBytes(g_root + "m.pem", ZKTest::Bytes(pem, pem + pemLength)) ||
        !ZKTest::WriteFileBytes(g_root + "m.bdt", data) ||
        !ZKTest::WriteFileBytes(g_root + "m.bhd", ZKTest::Bytes(at, bytes + size)))
        std::abort();

    ZKEBL::MountResult result = ZKEBL::MountResult::Mounted;
    const bool mounted =
        ZKEBL::MountEncryptedBinderLight(u"fzebl", u"temp:/m.bhd", u"temp:/m.bdt", nullptr, "temp:/m.pem", &result);
    if (mounted != (result == ZKEBL::MountResult::Mounted)) std::abort();
    if (ZKEBL::MountResultText(result) == nullptr) std::abort();
    if (!mounted) {
        if (ZKIO::IndexOfMountedFileDevice(u"fzebl") != -1) std::abort();
        return 0;
    }
    ReadEntries(data);
    ZKEBL::UnmountEncryptedBinderLight(u"fzebl");
    return 0;
}
