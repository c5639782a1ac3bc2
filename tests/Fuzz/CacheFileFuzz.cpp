// Copies arbitrary bytes into both disk caches behind "temp:" and reads them back. The first
// bytes script the copies: how many, how long, in what chunks, which are committed; the rest is
// their content. Each committed copy must read back through the cache device's operators exactly,
// with seeks clamped to the copy, and an uncommitted one must not be found. The whole input is
// then written as a system cache copy and read back through a file handle.
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/Resource/CacheManager.h"
#include "ClassLibrary/Resource/CacheSystem.h"

namespace CacheFileFuzz {

// One planned copy, decoded from the input before the cache is touched; bytes may be empty, and
// committed decides whether the read-back must succeed or find nothing.
struct Copy {
    std::u16string path;
    std::vector<std::uint8_t> bytes;
    bool committed;
};

// A writable array because mkdtemp replaces the X characters in place; RemoveFolder later reads
// the finished name from here.
char g_folder[] = "/tmp/zkcachefuzz-XXXXXX";

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }
// FTW_DEPTH visits a folder's contents before the folder itself, so remove() meets it already
// empty; FTW_PHYS keeps the walk from following symbolic links out of the tree.
void RemoveFolder() { nftw(g_folder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

// Does its work on the first input only, and must come before either check so that their files
// land in the temporary folder. The cast relies on the disk module just registered having supplied
// the default device.
void UseTemporaryFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    char* pattern = g_folder;
    if (mkdtemp(pattern) == nullptr) std::abort();
    std::atexit(RemoveFolder);
    std::string folder = std::string(pattern) + "/";
    const std::u16string wide(folder.begin(), folder.end());
    ZKIOD::RegisterDiskModule();
    static_cast<ZKIOD::msvc90_windows::MicrosoftDiskFileDevice*>(ZKIO::GetDefaultDiskDevice())
        ->SetTempFolder(wide.c_str());
}

// Byte 0 gives one to six copies and byte 1 the chunk length, never zero so the write loop
// advances: bytes 8 and 2 mean 3 copies written 7 bytes at a time. Each copy then has a flag byte,
// a length byte and its content.
void CheckDevice(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return;
    const std::size_t count = 1 + data[0] % 6;
    const std::size_t chunk = 1 + data[1] * 3;
    std::size_t at = 2;
    std::vector<Copy> copies;
    for (std::size_t i = 0; i < count && at + 2 <= size; ++i) {
        Copy copy;
        copy.path = u"title:/f" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        copy.committed = (data[at] & 1) == 0;
        // A length byte of 4 asks for 20 bytes, cut to what is left of the input. The loop
        // condition guarantees both header bytes exist, so the subtraction cannot wrap.
        const std::size_t length = std::min<std::size_t>(data[at + 1] * 5, size - at - 2);
        copy.bytes.assign(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        copies.push_back(copy);
    }

    ZKRSD::CacheSystem* cache = new (ZKKR::GetDefaultHeap()) ZKRSD::CacheSystem();
    if (!cache->OpenCacheFile(ZKKR::GetDefaultHeap())) std::abort();
    for (Copy& copy : copies) {
        ZKRSD::CacheWriteRecord record;
        if (cache->BeginWrite(copy.path.data(), copy.path.size(), static_cast<zk_uint32>(copy.bytes.size()), record) != 0)
            std::abort();
        // An empty copy skips this loop but is still begun and, if flagged, committed.
        for (std::size_t done = 0; done < copy.bytes.size(); done += chunk) {
            const std::size_t n = std::min(chunk, copy.bytes.size() - done);
            if (cache->Write(record, copy.bytes.data() + done, static_cast<zk_uint32>(n)) != 0) std::abort();
        }
        if (copy.committed) cache->Commit(record);
    }
    // A later copy of a path hides nothing here: every path is distinct.
    std::size_t step = at < size ? data[at] : 7;
    for (const Copy& copy : copies) {
        ZKIO::ZKFileOperator* op =
            cache->CreateOperator(ZKTX::ZKWString(copy.path.c_str()), copy.path.c_str(), nullptr, nullptr, false);
        if (!copy.committed) {
            if (op != nullptr) std::abort();
            continue;
        }
        if (op == nullptr || op->GetSize() != copy.bytes.size()) std::abort();
        // The 16 spare bytes keep the request above zero once the content is used up, so the end
        // is really probed and any surplus bytes show in the total.
        std::vector<std::uint8_t> back(copy.bytes.size() + 16);
        std::size_t done = 0;
        while (true) {
            // Stays within 1 to 97, giving uneven read lengths: 7 leads to 36, then 84, then 33.
            step = step * 5 % 97 + 1;
            const zk_int32 got = op->Read(back.data() + done, static_cast<zk_uint32>(std::min(step, back.size() - done)));
            // A negative result just ends the loop; if it came too early, the total compared below
            // exposes it.
            if (got < 0) break;
            if (got == 0 && done < copy.bytes.size()) std::abort();
            done += static_cast<std::size_t>(got);
            if (got == 0) break;
        }
        if (done != copy.bytes.size() || !std::equal(copy.bytes.begin(), copy.bytes.end(), back.begin())) std::abort();
        // Offsets run from -49 to 47 over three origin values, so seeks before the start and past
        // the end are both tried.
        const zk_int64 offset = static_cast<zk_int64>(step) - 50;
        op->Seek(true, offset, static_cast<zk_int32>(step % 3));
        if (op->GetPosition() > copy.bytes.size()) std::abort();
        ZKKR::DeleteObject(op, op->GetAllocator());
    }
    cache->ReleaseCacheFile();
}

void CheckSystemCache(const std::uint8_t* data, std::size_t size) {
    ZKRSD::CacheManager manager;
    manager.Initialise(true, 1 + (size != 0 ? data[0] % 4 : 0));
    // The inner block destroys the writing handle before the same path is opened for reading.
    const std::u16string path = u"title:/fuzz.bin";
    {
        FileHandle handle(ZKKR::GetDefaultHeap());
        ZKIO::ZKFileOutputStream out;
        if (!manager.OpenCacheFileForWriting(path.data(), path.size(), false, handle, out)) std::abort();
        if (size != 0 && out.Write(data, static_cast<zk_uint32>(size)) != size) std::abort();
        out.Close();
    }
    FileHandle handle(ZKKR::GetDefaultHeap());
    if (!manager.OpenCacheFile(path.data(), path.size(), false, handle)) std::abort();
    ZKIO::ZKFileInputStream in;
    if (!in.Open(&handle, false)) std::abort();
    std::vector<std::uint8_t> back(size + 8);
    const zk_int32 got = in.Read(back.data(), static_cast<zk_uint32>(back.size()));
    // With empty input, zero or a negative result passes; otherwise the count must match exactly,
    // and the 8 spare bytes let an overlong read show.
    if (size == 0 ? got > 0 : got != static_cast<zk_int32>(size)) std::abort();
    if (size != 0 && std::memcmp(back.data(), data, size) != 0) std::abort();
    in.Close();
    handle.Delete();
}

}  // namespace CacheFileFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 16)) return 0;
    CacheFileFuzz::UseTemporaryFolder();
    CacheFileFuzz::CheckDevice(data, size);
    CacheFileFuzz::CheckSystemCache(data, size);
    return 0;
}
