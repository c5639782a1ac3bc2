// Opens arbitrary bytes as a save container, as a load session does, and reads every entry the
// container names: each open and each read must end in one of its result codes, an entry that
// reads must fit in the file, and nothing stays mounted after the close.
//
// Input: one option byte (bit 0: the entries are enciphered and a 16-byte key follows; bit 1: the
// container is mounted, so its entries are read), then the file.
#include <cstdint>
#include <cstdlib>

#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"
#include "ClassLibrary/IO/Crypto/ZKAESCipherSPI.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Fuzz/FuzzScratchFile.h"

namespace SaveContainerFuzz {

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    ZKIOD::RegisterDiskModule();
    ZKIOD::RegisterBinderModule();
    ZKCR::AddCipher(ZKCR::GetAESCipherSPI());
    ZKSY::GetSystemProperties()->Set(u"Windows.Title.ID", u"TitleA");
}

// Every entry number the format can name: a description of all of them, nothing declared.
const SaveLoad2::SLContentFormat& AllEntries() {
    static SaveLoad2::SLContentFormat* format = [] {
        static SaveLoad2::SLContentFormat all;
        for (zk_int32 i = SaveLoad2::kFirstContainerEntry; i <= SaveLoad2::kMaxEntryIndex; ++i) all.RegisterEntry(i, 0);
        return &all;
    }();
    return *format;
}

}  // namespace SaveContainerFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SaveContainerFuzz;
    if (size < 1 || size > (1u << 20)) return 0;
    const bool keyed = (data[0] & 1) != 0;
    const bool mount = (data[0] & 2) != 0;
    std::size_t at = 1;
    if (keyed && size < at + 16) return 0;
    SetUpOnce();
    SaveLoad2::SLCipherContext cipher;
    if (!cipher.SetUp(keyed ? data + at : nullptr, ZKKR::GetDefaultHeap())) std::abort();
    if (keyed) at += 16;
    static FuzzScratchFile::File file("savecontainer");
    if (!file.Write(data + at, size - at)) std::abort();
    const std::u16string path(file.Path().begin(), file.Path().end());

    SaveLoad2::SLContainerReader reader;
    const zk_int32 opened = reader.OpenContainer(path.c_str(), AllEntries(), mount);
    if (opened != 0 && opened != 4 && opened != 5 && opened != 6) std::abort();
    if ((opened == 0) != reader.IsOpen()) std::abort();
    if (opened == 0 && mount) {
        SaveLoad2::SLLoadContent content(AllEntries());
        ZKTX::ZKWString name;
        for (zk_int32 i = SaveLoad2::kFirstContainerEntry; i <= SaveLoad2::kMaxEntryIndex; ++i) {
            SaveLoad2::GetEntryName(i, name);
            if (reader.FindRecord(name) == nullptr || !content.RequestEntry(i)) continue;
            SaveLoad2::SLLoadSlot& slot = *content.GetEntry(i);
            const zk_int32 read = SaveLoad2::ReadEntry(slot, cipher);
            if (read != 0 && read != 4 && read != 5 && read != 7) std::abort();
            if (read == 0 ? slot.data == nullptr || slot.size > reader.GetFileSize() : slot.data != nullptr) std::abort();
        }
    }
    reader.CloseContainer();
    if (ZKIO::IndexOfMountedFileDevice(SaveLoad2::kContentRootMount) != -1) std::abort();
    return 0;
}
