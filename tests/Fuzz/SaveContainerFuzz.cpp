// Opens arbitrary bytes as a save container, as a load session does, and reads every entry the
// container names: each open and each read must end in one of its result codes, an entry that
// reads must fit in the file, and nothing stays mounted after the close. A container that opens is
// then saved into as a save session would, on a copy in a temporary folder, and loaded again: the
// room checks and the size a new file needs, then an in-place rewrite of one entry, which must
// succeed whenever the entry fits and leave every byte outside its own room and record as it was
// (a refused rewrite leaves the whole file as it was); the copy must open again, the rewritten
// entry read back as written and every other entry read as it did before.
//
// Input: one option byte, then the file. Bit 0: the entries are enciphered and a 16-byte key
// follows the option byte; bit 1: the container is mounted, so its entries are read; bit 2: the
// title enciphers its saves (without bit 0 the key is missing, so nothing may be read or written);
// bits 3-4: the size of the data saved (8, 100, 3000 or 0 bytes more than the entry held); bits
// 5-7: which present entry is saved into (the first when there are fewer).
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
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
    // Every refused table and broken entry has its trace line: not one per input while fuzzing.
    ZKKR::TraceSetEnabled(false);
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

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a load reads of one entry: its result code and data.
struct EntryRead {
    zk_int32 entry;
    zk_int32 code;
    std::vector<std::uint8_t> data;
};

// Every present entry of the container at the path, read through a mounted reader; the codes and
// data checked as a load's are. False when the container does not open.
bool ReadAll(const std::u16string& path, const SaveLoad2::SLCipherContext& cipher, std::vector<EntryRead>& reads) {
    reads.clear();
    SaveLoad2::SLContainerReader reader;
    const zk_int32 opened = reader.OpenContainer(path.c_str(), AllEntries(), true);
    if (opened != 0 && opened != 4 && opened != 5 && opened != 6) std::abort();
    if ((opened == 0) != reader.IsOpen()) std::abort();
    if (opened != 0) return false;
    SaveLoad2::SLLoadContent content(AllEntries());
    ZKTX::ZKWString name;
    for (zk_int32 i = SaveLoad2::kFirstContainerEntry; i <= SaveLoad2::kMaxEntryIndex; ++i) {
        SaveLoad2::GetEntryName(i, name);
        if (reader.FindRecord(name) == nullptr || !content.RequestEntry(i)) continue;
        SaveLoad2::SLLoadSlot& slot = *content.GetEntry(i);
        const zk_int32 read = SaveLoad2::ReadEntry(slot, cipher);
        if (read != 0 && read != 4 && read != 5 && read != 6 && read != 7) std::abort();
        if (read == 0 ? slot.data == nullptr || slot.size > reader.GetFileSize() : slot.data != nullptr) std::abort();
        // Without the key of a title that enciphers, no entry is read at all.
        if (cipher.IsKeyMissing() && read != 6) std::abort();
        EntryRead entry{i, read, {}};
        if (read == 0) entry.data.assign(slot.data, slot.data + slot.size);
        reads.push_back(std::move(entry));
    }
    reader.CloseContainer();
    if (ZKIO::IndexOfMountedFileDevice(SaveLoad2::kContentRootMount) != -1) std::abort();
    return true;
}

// An in-place save of one entry into a copy of the container, as EntriesFit, NeededSize and
// UpdateEntry see it, then the copy loaded again.
void SaveIntoCopy(const std::uint8_t* file, std::size_t size, std::uint8_t options,
                  const SaveLoad2::SLCipherContext& cipher) {
    const std::string copy = FuzzTempFolder::Use("zksavefuzz") + "copy.sl2";
    {
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    const std::u16string path(copy.begin(), copy.end());
    std::vector<EntryRead> before;
    if (!ReadAll(path, cipher, before)) std::abort();  // the same bytes opened before

    SaveLoad2::SLContainerReader reader;
    if (reader.OpenContainer(path.c_str(), AllEntries(), false) != 0) std::abort();
    // The entry: the chosen present one (entry 7 when none is), its record and room.
    std::vector<zk_int32> present;
    ZKTX::ZKWString name;
    for (zk_int32 i = SaveLoad2::kFirstContainerEntry; i <= SaveLoad2::kMaxEntryIndex; ++i) {
        SaveLoad2::GetEntryName(i, name);
        if (reader.FindRecord(name) != nullptr) present.push_back(i);
    }
    const std::size_t choice = options >> 5;
    const zk_int32 entry = present.empty() ? 7 : present[choice < present.size() ? choice : 0];
    SaveLoad2::GetEntryName(entry, name);
    const zk_uint8* record = reader.FindRecord(name);
    const std::size_t recordAt = record != nullptr ? reader.GetRecordOffset(record) : 0;
    const std::uint64_t dataAt = record != nullptr ? ZKUT::LoadLittleEndian32(record + 0x10) : 0;
    const std::uint64_t room =
        record != nullptr ? ZKUT::LoadLittleEndian64(record + 8) + ZKUT::LoadLittleEndian32(record + 0x18) : 0;

    static const std::uint32_t kSizes[4] = {8, 100, 3000, 0};
    std::uint32_t length = kSizes[(options >> 3) & 3];
    if (length == 0) {
        length = 1;
        for (const EntryRead& read : before)
            if (read.entry == entry && read.code == 0 && !read.data.empty()) length = static_cast<std::uint32_t>(read.data.size());
    }
    std::vector<std::uint8_t> data(length);
    for (std::uint32_t i = 0; i < length; ++i) data[i] = static_cast<std::uint8_t>(i * 31 + entry);
    SaveLoad2::SLSaveContent content(AllEntries());
    if (!content.SetEntryData(entry, data.data(), length)) std::abort();
    const SaveLoad2::SLSaveSlot& slot = *content.GetEntry(entry);
    const bool fits = SaveLoad2::EntriesFit(content, path.c_str(), cipher);
    if (fits != SaveLoad2::RoomsFit(reader, content, cipher)) std::abort();
    // At least the header, the entry's record and its stored bytes.
    if (SaveLoad2::NeededSize(reader, content, cipher) < 0x40 + 32 + cipher.StoredSizeOf(length)) std::abort();

    const std::vector<std::uint8_t> original = ReadFile(copy);
    const zk_int32 updated = SaveLoad2::UpdateEntry(path.c_str(), slot, reader, cipher);
    reader.CloseContainer();
    if (updated != 0 && updated != 6 && updated != 7) std::abort();
    if (fits && !cipher.IsKeyMissing() && updated != 0) std::abort();
    const std::vector<std::uint8_t> saved = ReadFile(copy);
    if (saved.size() != original.size()) std::abort();
    if (updated != 0) {
        // A refused rewrite writes nothing.
        if (saved != original) std::abort();
        return;
    }
    // Only the entry's room and its record's stored size and padding may have changed.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const bool own = (i >= dataAt && i < dataAt + room) || (i >= recordAt + 8 && i < recordAt + 16) ||
                         (i >= recordAt + 0x18 && i < recordAt + 0x1C);
        if (!own && saved[i] != original[i]) std::abort();
    }
    // Loaded again: the rewritten entry reads as written, every other one as before.
    std::vector<EntryRead> after;
    if (!ReadAll(path, cipher, after) || after.size() != before.size()) std::abort();
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i].entry != before[i].entry) std::abort();
        if (after[i].entry == entry) {
            if (after[i].code != 0 || after[i].data != data) std::abort();
        } else if (after[i].code != before[i].code || after[i].data != before[i].data) {
            std::abort();
        }
    }
}

}  // namespace SaveContainerFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SaveContainerFuzz;
    if (size < 1 || size > (1u << 20)) return 0;
    const std::uint8_t options = data[0];
    const bool keyed = (options & 1) != 0;
    const bool mount = (options & 2) != 0;
    const bool required = (options & 4) != 0;
    std::size_t at = 1;
    if (keyed && size < at + 16) return 0;
    SetUpOnce();
    SaveLoad2::SLCipherContext cipher;
    if (!cipher.SetUp(keyed ? data + at : nullptr, ZKKR::GetDefaultHeap(), required)) std::abort();
    if (keyed) at += 16;
    static FuzzScratchFile::File file("savecontainer");
    if (!file.Write(data + at, size - at)) std::abort();
    const std::u16string path(file.Path().begin(), file.Path().end());

    bool opened = false;
    if (mount) {
        std::vector<EntryRead> reads;
        opened = ReadAll(path, cipher, reads);
    } else {
        SaveLoad2::SLContainerReader reader;
        const zk_int32 code = reader.OpenContainer(path.c_str(), AllEntries(), false);
        if (code != 0 && code != 4 && code != 5 && code != 6) std::abort();
        if ((code == 0) != reader.IsOpen()) std::abort();
        opened = code == 0;
    }
    if (opened) SaveIntoCopy(data + at, size - at, options, cipher);
    return 0;
}
