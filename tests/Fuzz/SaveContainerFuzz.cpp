// Opens arbitrary bytes as a save container, as a load session does, and reads every entry the
// container names: each open and each read must end in one of its result codes, an entry that
// reads must fit in the file, and nothing stays mounted after the close. A container that opens is
// then saved into as a save session would, on a copy in a temporary folder: the room checks, the
// size a new file needs, and an in-place rewrite of one small entry, which must succeed whenever
// the entry fits and never make the file grow.
//
// Input: one option byte (bit 0: the entries are enciphered and a 16-byte key follows; bit 1: the
// container is mounted, so its entries are read), then the file.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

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
#include "Fuzz/FuzzTempFolder.h"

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

// The file's size; -1 when it cannot be told.
long long SizeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// An in-place save of one small entry into a copy of the container: the first present entry
// (entry 7 when none is), as EntriesFit, NeededSize and UpdateEntry see it.
void SaveIntoCopy(const std::uint8_t* file, std::size_t size, const SaveLoad2::SLCipherContext& cipher) {
    const std::string copy = FuzzTempFolder::Use("zksavefuzz") + "copy.sl2";
    {
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    const std::u16string path(copy.begin(), copy.end());
    SaveLoad2::SLContainerReader reader;
    if (reader.OpenContainer(path.c_str(), AllEntries(), false) != 0) std::abort();  // the same bytes opened before
    zk_int32 entry = 7;
    ZKTX::ZKWString name;
    for (zk_int32 i = SaveLoad2::kFirstContainerEntry; i <= SaveLoad2::kMaxEntryIndex; ++i) {
        SaveLoad2::GetEntryName(i, name);
        if (reader.FindRecord(name) == nullptr) continue;
        entry = i;
        break;
    }
    SaveLoad2::SLSaveContent content(AllEntries());
    const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    if (!content.SetEntryData(entry, data, sizeof data)) std::abort();
    const SaveLoad2::SLSaveSlot& slot = *content.GetEntry(entry);
    const bool fits = SaveLoad2::EntriesFit(content, path.c_str(), cipher);
    // At least the header, the entry's record and its stored bytes.
    if (SaveLoad2::NeededSize(reader, content, cipher) < 0x40 + 32 + cipher.StoredSizeOf(sizeof data)) std::abort();
    const zk_int32 updated = SaveLoad2::UpdateEntry(path.c_str(), slot, reader, cipher);
    if (updated != 0 && updated != 6 && updated != 7) std::abort();
    if (fits && updated != 0) std::abort();
    reader.CloseContainer();
    // A rewrite stays inside the entry's room, which lies inside the file.
    if (SizeOf(copy) != static_cast<long long>(size)) std::abort();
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
    if (opened == 0) SaveIntoCopy(data + at, size - at, cipher);
    return 0;
}
