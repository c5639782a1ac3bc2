// The item memory manager: keeps the values of the releasable members of a chunk tree within a
// memory budget. Members register with it; before a member is used it is made resident, and to make
// room the manager evicts other members, from the last registered index down: changed values go to
// a swap store of temporary files, unchanged ones are dropped and later read again from the stream
// the tree was read from. The budget is a target: a value asked for is always brought back.
// Nothing here acts unless a manager is attached to a tree. One thread at a time.
#pragma once

#include <cstdint>

#include "KWLibBin/Allocation.h"
#include "KWLibBin/CAddressMap.h"
#include "KWLibBin/CFString.h"

namespace KWLibBin {

class CChunk;
class CFileStream;
class CItem;
class CStream;
class CSubStream;
class CSubStreamManager;

// What the manager knows of one registered item.
class CItemManagementInfo : public HookAllocated {
public:
    CItemManagementInfo() = default;
    virtual ~CItemManagementInfo();
    void SetOwner(CChunk* chunk) {
        owner = chunk;
        dirty = false;
    }

    // The declaring chunk; its byte order applies when the value is read again from the source.
    CChunk* owner = nullptr;
    // The value in memory differs from every copy outside.
    bool dirty = false;
    // Bytes the value takes when resident, as last accounted.
    std::int32_t size = 0;
    // The payload's position in the source stream, -1 while none is recorded.
    std::int32_t sourcePosition = -1;
};

// Changed values evicted from memory: up to 1024 bytes in regions of one shared temporary file,
// larger ones in temporary files of their own. Files are made exclusively (mode 0600) in the given
// folder and removed when the store is destroyed.
class CItemSwapStore : public HookAllocated {
public:
    static constexpr std::int32_t kFirstRegionSize = 128;
    static constexpr std::int32_t kOwnFileThreshold = 1024;
    static constexpr std::int32_t kSharedBufferSize = 32768;
    static constexpr std::int32_t kOwnBufferSize = 8192;
    static constexpr int kCreateAttempts = 10;

    CItemSwapStore(const char* tempDirectory, const char* tempPrefix);
    CItemSwapStore(const CItemSwapStore&) = delete;
    CItemSwapStore& operator=(const CItemSwapStore&) = delete;
    ~CItemSwapStore();

    bool HasStream(const CItem* item) const;
    // Gives the item a region of the shared file (made on first use) unless it already has a
    // stream; false when no file could be made or opened.
    bool AssignStream(const CItem* item);
    // The item's stream positioned at its data, or null.
    CStream* GetStream(const CItem* item);
    // Ends a use: an own file is closed; a shared region grown past 1024 bytes moves to an own file.
    void ReleaseStream(const CItem* item);
    // Drops what the store holds for an item that is going away.
    void Forget(const CItem* item);

    bool HasOwnFile(const CItem* item) const { return ownFiles.Contains(item); }
    bool HasSharedRegion(const CItem* item) const { return sharedRegions.Contains(item); }
    CSubStreamManager* GetRegions() const { return regions; }
    std::int32_t GetOpenCount() const { return openCount; }

private:
    bool OpenSharedFile();
    // Makes a new empty file exclusively under a fresh name and opens the stream on it.
    bool CreateTemporary(CFileStream& stream);
    void CloseShared();

    CAddressMap<CFileStream*> ownFiles;
    CAddressMap<CSubStream*> sharedRegions;
    CSubStreamManager* regions = nullptr;
    CFileStream* sharedFile = nullptr;
    std::int32_t openCount = 0;
    CFString tempDirectory;
    CFString tempPrefix;
    // Every file the store made, removed on destruction.
    KWList<CFString*> createdFiles;
};

class CItemManager : public HookAllocated {
public:
    static constexpr std::int32_t kBucketCount = 64;

    // The swap store makes its files in tempDirectory, named from tempPrefix.
    CItemManager(std::int32_t byteBudget, const char* tempDirectory, const char* tempPrefix = "kwswap");
    CItemManager(const CItemManager&) = delete;
    CItemManager& operator=(const CItemManager&) = delete;
    ~CItemManager();

    // An existing entry takes the new record.
    void Register(CItem* item, CItemManagementInfo* info);
    void Unregister(CItem* item);
    void SetSourceStream(CStream* stream) { sourceStream = stream; }
    CStream* GetSourceStream() const { return sourceStream; }
    // Records the source stream's position as the item's payload position (releasable items only).
    void NoteSourcePosition(CItem* item, CItemManagementInfo* info);
    // Makes room for the item (sparing it) and brings its value back; false only when it could not
    // be brought back.
    bool MakeResident(CItem* item, CItemManagementInfo* info, std::int32_t extraBytes);
    // The item's value changed: its size is accounted anew and it is dirty.
    void NoteChanged(CItem* item, CItemManagementInfo* info);
    // Evicts registered items other than the spared one, last index first, until needed more bytes
    // fit in the budget; false when they do not fit after all.
    bool MakeRoom(std::int32_t neededBytes, const CItem* spare);
    // Drops the item's value from memory, first writing it to the swap store when it is dirty;
    // false (the item stays resident and dirty) when that write fails.
    bool Evict(CItem* item, CItemManagementInfo* info);
    bool Restore(CItem* item, CItemManagementInfo* info);

    void SetBudget(std::int32_t bytes) { budget = bytes; }
    std::int32_t GetBudget() const { return budget; }
    std::int32_t GetResidentBytes() const { return residentBytes; }
    void SetTrackingOff(bool off) { trackingOff = off; }
    std::int32_t GetRegisteredCount() const { return records.GetCount(); }
    // The registered item at a map index below GetRegisteredCount.
    CItem* GetRegisteredItem(std::int32_t index) const {
        return static_cast<CItem*>(const_cast<void*>(records.GetKeyAt(index)));
    }
    CItemManagementInfo* FindRecord(const CItem* item) const;
    CItemSwapStore* GetSwapStore() const { return swapStore; }

private:
    CAddressMap<CItemManagementInfo*> records;
    bool trackingOff = false;
    std::int32_t residentBytes = 0;
    std::int32_t budget;
    CItemSwapStore* swapStore;
    CStream* sourceStream = nullptr;
    bool busy = false;
};

}  // namespace KWLibBin
