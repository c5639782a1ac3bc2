// Render textures shared between filters. Filters acquire their targets inside a batch: within one
// batch every request gets its own texture, while a later batch reuses textures of an equal key in
// request order, each reuse adding a reference.
//
// Contract: main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class Texture2D;

class RenderTargetPool {
public:
    struct Key {
        zk_int32 width = 0;
        zk_int32 height = 0;
        zk_int32 format = 0;
        zk_int32 levels = 0;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        bool marked = false;
        Texture2D* texture = nullptr;
        zk_uint32 references = 0;
    };

    explicit RenderTargetPool(ZKKR::ZKAllocator* allocator);
    ~RenderTargetPool();
    RenderTargetPool(const RenderTargetPool&) = delete;
    RenderTargetPool& operator=(const RenderTargetPool&) = delete;

    void BeginBatch();
    // An unmarked entry of an equal key (marked, one more reference), else a new render texture
    // of that key; null when the texture cannot be made (the pool unchanged).
    Texture2D* Acquire(zk_int32 width, zk_int32 height, zk_int32 format, zk_int32 levels);
    // Clears every mark.
    void EndBatch();
    // One reference less on the entry holding texture; at zero the entry and its texture go. A
    // null texture, or one no entry holds, changes nothing.
    void Release(Texture2D* texture);
    // Releases every entry's texture.
    void Clear();

    bool InBatch() const { return m_inBatch; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    ZKKR::ZKAllocator* m_allocator;
    std::vector<Entry> m_entries;
    bool m_inBatch = false;
};
