// The RPC settings: named game values that the game sets by name or id, and the curves that turn
// them into levels. Every operation holds the table's light mutex; look-ups are O(entries).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKLY {

struct LYRpcEntry {
    const zk_uint8* record;  // the 20-byte setting record of the file
    zk_int16 id;             // the record's position in its section
    zk_float32 value;
    zk_uint8 changed;
};

class LYRpcTable {
public:
    static constexpr zk_uint16 kAbsent = 0xFFFF;

    LYRpcTable();
    virtual ~LYRpcTable();

    // Takes the file block (freed here when refused). Answers the number of entries built; a
    // refused file answers 0 and leaves the table as it was.
    virtual zk_uint32 Load(void* block);
    virtual void SetValue(zk_uint16 id, zk_float32 value);
    virtual zk_uint16 FindId(const char* name);
    virtual void ClearChanged();
    LYRpcEntry* FindEntry(zk_uint16 id);
    zk_uint32 GetEntryCount();

    // The first curve of the group, or null; valid while the table lives.
    const zk_uint8* GetCurve(zk_uint32 group);
    zk_uint32 GetCurveGroupCount();
    // The curve's level at x: linear between points, the first segment extended below the first
    // point, the last y past the last one, 1.0 without points.
    static zk_float32 Evaluate(const zk_uint8* curve, zk_float32 x);

private:
    struct Generation {
        void* block;
        LYRpcEntry* entries;
        zk_uint32 count;
    };
    // Parameters of mixers and level sets point into a loaded file and its entries, so an older
    // file stays until the table goes.
    std::vector<Generation> generations;
    std::vector<const zk_uint8*> curves;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> mutex;
};

}  // namespace ZKLY
