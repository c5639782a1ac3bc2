// The interface the chunks and manager clients use of the item memory manager, which keeps the
// values of large item trees within a memory budget. Nothing here acts unless a manager is attached.
#pragma once

#include <cstdint>

#include "KWLibBin/Allocation.h"

namespace KWLibBin {

class CChunk;
class CItem;
class CStream;

// What the manager knows of one registered item.
class CItemManagementInfo : public HookAllocated {
public:
    CItemManagementInfo() = default;
    virtual ~CItemManagementInfo();
    void SetOwner(CChunk* chunk) {
        owner = chunk;
        dirty = false;
    }

    CChunk* owner = nullptr;
    bool dirty = false;
    std::int32_t size = 0;
    std::int32_t sourcePosition = -1;
};

class CItemManager : public HookAllocated {
public:
    void Register(CItem* item, CItemManagementInfo* info);
    void Unregister(CItem* item);
    void SetSourceStream(CStream* stream);
    CStream* GetSourceStream() const;
    void NoteSourcePosition(CItem* item, CItemManagementInfo* info);
    bool MakeResident(CItem* item, CItemManagementInfo* info, std::int32_t extraBytes);
    void NoteChanged(CItem* item, CItemManagementInfo* info);
};

}  // namespace KWLibBin
