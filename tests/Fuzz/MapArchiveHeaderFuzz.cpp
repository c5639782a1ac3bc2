// Hands arbitrary bytes to the header capabilities of a map's split archives (map models,
// textures, GI data, low and high collision) as their header file's read delivers them: each
// finds or makes the shared multi-mount of its kind, mounts a bound device over a header it
// accepts and joins it to the multi-mount, and fails the load for one it refuses. Names are then
// opened through the multi-mount, read within the sizes they report, and the header and the
// multi-mount go again. Whatever the bytes (cut short above all), nothing reads outside them.
//
// Input: byte 0 picks the kind (modulo 5), a little-endian u32 header length, the header block,
// and the rest as the data file beside it (written behind "temp:").
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "Fixtures/DcxWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Fuzz/FuzzTempFolder.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/MapResourceObjects.h"

namespace MapArchiveHeaderFuzz {

struct Kind {
    const char16_t* mount;
    const char16_t* header;  // behind "temp:"
    const char* dataFile;
};
const Kind kKinds[] = {
    {u"mapbnd", u"temp:/m10_02_00_00.mapbhd", "m10_02_00_00.mapbdt"},
    {u"tpfbnd", u"temp:/t10_02_00_00.tpfbhd", "t10_02_00_00.tpfbdt"},
    {u"gibnd", u"temp:/g10_02_00_00.gibhd", "g10_02_00_00.gibdt"},
    {u"lohkxbnd", u"temp:/l10_02_00_00.hkxbhd", "l10_02_00_00.hkxbdt"},
    {u"hihkxbnd", u"temp:/h10_02_00_00.hkxbhd", "h10_02_00_00.hkxbdt"},
};

LiveResourceManager& Manager() {
    static LiveResourceManager* manager = [] {
        ZKRF::RegisterReflectionModule();
        ZKRS::RegisterResourceModule();
        ZKIOD::RegisterBinderModule();
        RegisterFrameworkResourceModule();
        RegisterTitleAppModelModule();
        return new LiveResourceManager(ZKKR::GetFallbackHeap(), 1000, 500, 0, 109);
    }();
    return *manager;
}

BhdMultiMountFileCap* Make(zk_int32 kind, ZKKR::ZKAllocator* heap) {
    const Kind& k = kKinds[kind];
    switch (kind) {
        case 0: return new (heap) MapbhdMultiMountFileCap(k.mount, nullptr, k.header, heap);
        case 1: return new (heap) TpfbhdMultiMountFileCap(k.mount, nullptr, k.header, heap);
        case 2: return new (heap) GibhdMultiMountFileCap(k.mount, nullptr, k.header, heap);
        default: return new (heap) HkxbhdMultiMountFileCap(k.mount, nullptr, k.header, heap);
    }
}

// Names the seed archives hold, and one they do not, under the kind's mount.
void ReadEntries(const char16_t* mount) {
    const char16_t* const names[] = {u":/m10_02_00_00/light.btl.dcx", u":/m10_02_00_00/a.tpf", u":/m10_02_00_00/packed.dcx",
                                     u":/none"};
    std::vector<std::uint8_t> buffer(1u << 16);
    for (const char16_t* name : names) {
        const std::u16string path = std::u16string(mount) + name;
        FileHandle handle(path.c_str(), nullptr);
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

}  // namespace MapArchiveHeaderFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace MapArchiveHeaderFuzz;
    if (size < 5 || size > (1u << 20)) return 0;
    // The modules first: the temporary folder is set on the disk device they leave in place.
    LiveResourceManager& manager = Manager();
    const std::string root = FuzzTempFolder::Use("zkmaparchivefuzz");
    const zk_int32 kind = bytes[0] % 5;
    const std::size_t headerLength =
        bytes[1] | (bytes[2] << 8) | (bytes[3] << 16) | (static_cast<std::size_t>(bytes[4]) << 24);
    if (headerLength > size - 5) return 0;
    if (!ZKTest::WriteFileBytes(root + kKinds[kind].dataFile, ZKTest::Bytes(bytes + 5 + headerLength, bytes + size)))
        std::abort();
    // The header alone on the heap, so a read past its end is caught.
    std::vector<std::uint8_t> header(bytes + 5, bytes + 5 + headerLength);

    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    BhdMultiMountFileCap* capability = Make(kind, heap);
    if (capability == nullptr) std::abort();
    manager.Register(capability);
    {
        ResourceObjectRef holder;
        holder.Assign(capability);
        if (capability->GetMultiMount() == nullptr) std::abort();
        const bool accepted = capability->OnFileRead(header.empty() ? nullptr : header.data(),
                                                     static_cast<zk_uint32>(header.size()));
        if (accepted != (capability->GetMount() != nullptr)) std::abort();
        // The header's bytes belong to the reader only during the call.
        std::fill(header.begin(), header.end(), 0xCD);
        if (accepted) ReadEntries(kKinds[kind].mount);
        manager.Unregister(capability);
    }
    // Nobody uses the multi-mount any more: it leaves and unmounts.
    manager.PurgeUnused();
    return 0;
}
