// Offers arbitrary whole files to the binder image providers, as MountFileDeviceImage does: each
// provider probes the head of the file and, when it accepts it, builds a device over the file (with
// a path index and the test key), whose operators then open, size, seek and read every entry the
// index lists. Whatever the bytes, nothing may read outside the header block or the file, and
// nothing may panic.
//
// Input: the file's bytes, written to the process's scratch file (a memory file, see
// FuzzScratchFile.h).
#include <cstdint>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Binder/BinderDeviceOptions.h"
#include "ClassLibrary/IO/Binder/ZKBinder3FileDeviceImageSPI.h"
#include "ClassLibrary/IO/Binder/ZKBinder4FileDeviceImageSPI.h"
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"
#include "ClassLibrary/IO/Crypto/ZKAESCipherSPI.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fuzz/FuzzScratchFile.h"

namespace BinderImageProviderFuzz {

// Entries are read up to this many bytes, and at most this many are visited.
constexpr zk_uint32 kReadCap = 1u << 16;
constexpr int kEntryCap = 64;

// Opens, sizes, seeks and reads one path of the device.
void Visit(ZKIO::ZKFileDevice& device, const ZKTX::ZKWString& path) {
    ZKIO::ZKFileOperator* op = device.CreateOperator(path, nullptr, nullptr, nullptr, false);
    if (op == nullptr) return;
    op->Probe();
    op->GetSize();
    if (op->Open(ZKIO::kFileOpenRead)) {
        std::vector<zk_uint8> buffer(4096);
        zk_uint32 total = 0;
        while (total < kReadCap) {
            const zk_int32 got = op->Read(buffer.data(), static_cast<zk_uint32>(buffer.size()));
            if (got <= 0) break;
            total += static_cast<zk_uint32>(got);
        }
        op->Seek(false, -3, 2);
        op->Read(buffer.data(), 16);
        op->Close();
    }
    if (op->Open(ZKIO::kFileOpenRead | ZKIO::kFileOpenFirstOption)) {
        std::vector<zk_uint8> buffer(512);
        op->Read(buffer.data(), static_cast<zk_uint32>(buffer.size()));
        op->Close();
    }
    ZKKR::DeleteObject(op, op->GetAllocator());
}

// Lists the folder and visits what it holds, descending into subfolders.
void Walk(ZKIO::ZKFileDevice& device, const std::u16string& folder, int& budget) {
    ZKIO::ZKFileEnumerator enumerator(device.GetEnumeratorSPI(), folder.c_str());
    ZKTX::ZKWString name(u"");
    std::vector<std::u16string> found;
    while (budget > 0 && enumerator.Next(name)) {
        --budget;
        found.emplace_back(name.data(), name.size());
    }
    for (const std::u16string& each : found) {
        if (!each.empty() && each.back() == u'\\')
            Walk(device, each, budget);
        else
            Visit(device, ZKTX::ZKWString(each.c_str()));
    }
}

void Offer(ZKIO::ZKFileDeviceImageSPI& provider, const std::u16string& path) {
    BinderDeviceOptions options;
    options.flags = BinderDeviceOptions::kBuildIndex;
    options.key = ZKTest::Binder4TestKey().data();
    options.keySize = static_cast<zk_uint32>(ZKTest::Binder4TestKey().size());
    const ZKTX::ZKWString imagePath(path.c_str());
    ZKIO::ZKFileDevice* device = provider.CreateDevice(imagePath, &options);
    if (device == nullptr) return;
    int budget = kEntryCap;
    Walk(*device, u"f:\\", budget);
    Visit(*device, ZKTX::ZKWString(u"f:/missing.bin"));
    ZKKR::DeleteObject(device, GetSystemHeapAllocator());
}

}  // namespace BinderImageProviderFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace BinderImageProviderFuzz;
    static const bool ready = [] {
        ZKCryptoTestSupport::EnsureCryptoReady();
        ZKCR::AddCipher(ZKCR::GetAESCipherSPI());
        ZKIOD::RegisterDiskModule();
        return true;
    }();
    (void)ready;
    static FuzzScratchFile::File image("zk-binder-image-fuzz");
    if (!image.Write(data, size)) return 0;
    const std::string& narrow = image.Path();
    const std::u16string path(narrow.begin(), narrow.end());
    // In the manager's order: BND3 first.
    ZKIO::ZKBinder3FileDeviceImageSPI binder3;
    Offer(binder3, path);
    ZKIO::ZKBinder4FileDeviceImageSPI binder4;
    Offer(binder4, path);
    return 0;
}
