/*
 * Owns the library's single sound manager and the order in which the library comes up and goes
 * down. The manager is made on first request under a mutex, from the allocator recorded in the
 * library context, so that allocator must be set first. Initialize loads the settings, hands over
 * the event file, starts the manager and then loads the optional data files the settings name.
 * Finalize stops the thread, destroys the manager and the pools, and empties the context for a
 * later Initialize.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibrary.h"

#include <mutex>
#include <new>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKFastSmallObjectAllocator.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"

namespace ZKLY {

namespace LYLibraryState {

// A static inside the function is built at the first call, so the mutex is ready even for code
// that runs during static initialisation.
std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}
LYFmodSoundManager* g_manager = nullptr;

bool ReadWhole(FileHandle& handle, ZKKR::ZKAllocator* allocator, void** block, zk_uint32* size) {
    ZKIO::ZKFileInputStream stream(&handle, false);
    if (!stream.IsOpen()) return false;
    // The upper limit also keeps each read count within the signed 32-bit result of Read.
    zk_uint64 length = handle.GetSize();
    // A sound data file is never near 4 GiB; a larger size is not a file this library reads.
    if (length == 0 || length > 0x7FFFFFFFu) return false;
    if (allocator == nullptr) allocator = GetLibraryAllocator();
    if (allocator == nullptr) return false;
    void* data = allocator->Allocate(static_cast<zk_size_t>(length));
    if (data == nullptr) return false;
    zk_uint32 total = 0;
    // A read may deliver less than asked: a file of 10000 bytes may come as 4096, 4096 and 1808. A
    // result of 0 or below ends the loop, and the total then shows whether the file is whole.
    while (total < length) {
        zk_int32 got = stream.Read(static_cast<zk_uint8*>(data) + total, static_cast<zk_uint32>(length) - total);
        if (got <= 0) break;
        total += static_cast<zk_uint32>(got);
    }
    // A short file fails without touching block or size; on success the caller owns the block.
    if (total != length) {
        allocator->Free(data);
        return false;
    }
    *block = data;
    *size = total;
    return true;
}

void DestroyPool(LYSmallBlockPool* pool) {
    if (pool == nullptr) return;
    // Destructor and release are separate steps, since the memory goes back to the allocator it
    // came from and not to operator delete.
    pool->~LYSmallBlockPool();
    ZKKR::GetAllocatorOf(pool)->Free(pool);
}

// A narrow setting as the library's file paths use it.
bool ReadPath(const zk_wchar* key, ZKTX::ZKWString& path) {
    ZKSY::SettingsTable* settings = GetLibraryContext().settings;
    if (settings == nullptr) return false;
    path = settings->Get(key, u"");
    // An empty path counts as a missing setting.
    return path.size() != 0;
}

}  // namespace LYLibraryState

bool LoadWholeFile(const zk_wchar* path, ZKKR::ZKAllocator* allocator, void** block, zk_uint32* size) {
    if (path == nullptr || block == nullptr || size == nullptr) return false;
    FileHandle handle(path, ZKKR::GetDefaultHeap());
    return LYLibraryState::ReadWhole(handle, allocator, block, size);
}

bool LoadWholeFile(const char* path, ZKKR::ZKAllocator* allocator, void** block, zk_uint32* size) {
    if (path == nullptr || block == nullptr || size == nullptr) return false;
    FileHandle handle(path, ZKKR::GetDefaultHeap());
    return LYLibraryState::ReadWhole(handle, allocator, block, size);
}

LYFmodSoundManager* GetLibrarySoundManager() {
    std::lock_guard<std::mutex> guard(LYLibraryState::Mutex());
    if (LYLibraryState::g_manager != nullptr) return LYLibraryState::g_manager;
    ZKKR::ZKAllocator* allocator = GetLibraryAllocator();
    // Nothing is recorded on failure, so a later call tries again once an allocator is set.
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(LYFmodSoundManager), 16);
    if (block == nullptr) return nullptr;
    // Built while the mutex is held, so the constructor must not call this function: std::mutex
    // cannot be locked twice by one thread.
    LYLibraryState::g_manager = new (block) LYFmodSoundManager();
    return LYLibraryState::g_manager;
}

LYFmodSoundManager* SetEventFileData(void* data, zk_uint32 size) {
    LYFmodSoundManager* manager = GetLibrarySoundManager();
    if (manager != nullptr) manager->SetEventFileData(data, size);
    return manager;
}

bool Initialize(ZKIO::ZKInputStream* settingsStream) {
    LYLibraryContext& context = GetLibraryContext();
    if (settingsStream == nullptr || !context.settings->Load(settingsStream, 0, true)) return false;
    ZKTX::ZKWString path;
    LYFmodSoundManager* manager = nullptr;
    if (LYLibraryState::ReadPath(u"FmodEventFilePath", path)) {
        void* block = nullptr;
        zk_uint32 size = 0;
        if (!LoadWholeFile(path.c_str(), nullptr, &block, &size)) return false;
        manager = SetEventFileData(block, size);
        // Without a manager nobody has taken the block, so it is freed here.
        if (manager == nullptr) {
            ZKKR::GetAllocatorOf(block)->Free(block);
            return false;
        }
    } else {
        manager = GetLibrarySoundManager();
    }
    if (manager == nullptr) return false;
    bool result = manager->Start();
    // Without an RPC path the function ends here, and the mixer and multi-channel paths are not
    // read.
    if (!LYLibraryState::ReadPath(u"FmodRPCSettingPath", path)) return result;
    void* rpc = nullptr;
    zk_uint32 rpcSize = 0;
    if (!LoadWholeFile(path.c_str(), nullptr, &rpc, &rpcSize)) rpc = nullptr;
    // A refused block is freed here, an accepted one is left with the manager; the two loads below
    // follow the same rule, and none of the three changes the result.
    if (!manager->LoadRpcSettings(rpc) && rpc != nullptr) ZKKR::GetAllocatorOf(rpc)->Free(rpc);
    void* block = nullptr;
    zk_uint32 size = 0;
    if (LYLibraryState::ReadPath(u"FmodMixerDataPath", path) && LoadWholeFile(path.c_str(), nullptr, &block, &size)) {
        if (!manager->LoadMixerData(block)) ZKKR::GetAllocatorOf(block)->Free(block);
    }
    if (LYLibraryState::ReadPath(u"FmodMultiChannnelDataPath", path) &&
        LoadWholeFile(path.c_str(), nullptr, &block, &size)) {
        if (!manager->LoadMultiChannelData(block)) ZKKR::GetAllocatorOf(block)->Free(block);
    }
    return result;
}

void Finalize() {
    LYFmodSoundManager* manager = GetLibrarySoundManager();
    if (manager != nullptr) {
        // A manager that never ran (made by a call before Initialize) goes too: left behind it
        // would hold its ring and answer for the next library.
        if (manager->IsRunning()) manager->RequestStop();
        std::lock_guard<std::mutex> guard(LYLibraryState::Mutex());
        if (LYLibraryState::g_manager == manager) {
            LYLibraryState::g_manager = nullptr;
            manager->~LYFmodSoundManager();
            ZKKR::GetAllocatorOf(manager)->Free(manager);
        }
    }
    LYLibraryContext& context = GetLibraryContext();
    LYSmallBlockPool* first = context.fmodSmallBlocks;
    LYSmallBlockPool* second = context.persistentSmallBlocks;
    LYLibraryState::DestroyPool(first);
    // Both words may name the same pool, which must be destroyed once.
    if (second != first) LYLibraryState::DestroyPool(second);
    context.fmodSmallBlocks = nullptr;
    context.persistentSmallBlocks = nullptr;
    // The loop variable is a reference, so the array itself is cleared. From here on
    // GetLibrarySoundManager returns null until an allocator is set again.
    for (ZKKR::ZKAllocator*& word : context.allocators) word = nullptr;
    context.settings->Clear();
}

}  // namespace ZKLY
