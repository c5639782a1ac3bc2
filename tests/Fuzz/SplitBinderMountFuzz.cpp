// Mounts arbitrary bytes as the header of a split binder (".bhd" beside its ".bdt"), as the mount
// resources do when a header file arrives: the device copies the header, keeps the data file
// (written behind "temp:" for each input) open and serves its entries. A device that refuses the
// header serves nothing; a mounted one opens the probed names or not, and reads them within the
// sizes it reports, inflating compressed entries as it goes. Unmounting lets the device go.
//
// Input: a little-endian u32 header length, the header block, and the rest as the data file.
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Fixtures/DcxWriter.h"
#include "Framework/Source/Resource/RaveloBinder4FileDevice.h"
#include "Fuzz/FuzzTempFolder.h"

namespace SplitBinderMountFuzz {

std::string g_root;

void UseTemporaryFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    g_root = FuzzTempFolder::Use("zksplitfuzz");
}

// Names the seed binders hold, and one they do not.
const char16_t* const kProbes[] = {u"fzsplit:/a.tpf", u"fzsplit:/chr/b.bin", u"fzsplit:/packed.dcx",
                                   u"fzsplit:/none"};

void ReadEntries() {
    std::vector<std::uint8_t> buffer(1u << 16);
    for (const char16_t* path : kProbes) {
        FileHandle handle(path, nullptr);
        ZKIO::ZKFileInputStream stream(&handle, false);
        if (!stream.IsOpen()) continue;
        const zk_uint64 size = handle.GetSize();
        zk_uint64 total = 0;
        for (int reads = 0; reads < 4; ++reads) {
            const zk_int32 got = stream.Read(buffer.data(), static_cast<zk_uint32>(buffer.size()));
            if (got <= 0) break;
            total += static_cast<zk_uint32>(got);
        }
        if (total > size) std::abort();
        stream.Close();
    }
}

}  // namespace SplitBinderMountFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace SplitBinderMountFuzz;
    if (size < 4 || size > (1u << 20)) return 0;
    UseTemporaryFolder();
    const std::size_t headerLength =
        bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::size_t>(bytes[3]) << 24);
    if (headerLength > size - 4) return 0;
    const std::uint8_t* header = bytes + 4;
    if (!ZKTest::WriteFileBytes(g_root + "s.bdt", ZKTest::Bytes(header + headerLength, bytes + size))) std::abort();

    RaveloBinder4FileDevice* device =
        RaveloBinder4FileDevice::Create(header, headerLength, u"temp:/s.bdt", nullptr, nullptr, GetSystemHeapAllocator());
    if (device == nullptr) return 0;
    if (!device->IsServable()) {
        // As a mount resource lets a refused device go: its one reference released.
        device->EnableReferenceCount();
        device->Release();
        return 0;
    }
    ZKIO::MountFileDevice(u"fzsplit", device, true);
    ReadEntries();
    if (ZKIO::UnmountFileDevice(u"fzsplit") != nullptr) std::abort();
    return 0;
}
