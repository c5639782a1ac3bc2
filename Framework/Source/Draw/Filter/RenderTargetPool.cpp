/*
 * Hands out render textures by finding a pooled entry with an equal key and a clear mark, or by
 * making a new one. The mark keeps requests of one batch apart; EndBatch clears the marks, so the
 * next batch walks the same entries from the front. References count acquisitions, and Release
 * drops the texture when the count reaches zero.
 */
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"

#include "Framework/Source/Resource/Texture.h"

RenderTargetPool::RenderTargetPool(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

RenderTargetPool::~RenderTargetPool() { Clear(); }

void RenderTargetPool::BeginBatch() { m_inBatch = true; }

Texture2D* RenderTargetPool::Acquire(zk_int32 width, zk_int32 height, zk_int32 format, zk_int32 levels) {
    const Key key{width, height, format, levels};
    for (Entry& entry : m_entries) {
        if (!entry.marked && entry.key == key) {
            entry.marked = true;
            ++entry.references;
            return entry.texture;
        }
    }
    // Negative sizes or levels would become huge in the unsigned casts below; zero levels goes
    // through to CreateRenderTarget.
    if (width <= 0 || height <= 0 || levels < 0) return nullptr;
    Texture2D* texture = new Texture2D(nullptr);
    if (!texture->CreateRenderTarget(static_cast<zk_uint32>(width), static_cast<zk_uint32>(height), format,
                                     static_cast<zk_uint32>(levels))) {
        texture->Release();
        return nullptr;
    }
    m_entries.push_back(Entry{key, true, texture, 1});
    return texture;
}

void RenderTargetPool::EndBatch() {
    for (Entry& entry : m_entries) entry.marked = false;
    m_inBatch = false;
}

void RenderTargetPool::Release(Texture2D* texture) {
    if (texture == nullptr) return;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->texture != texture) continue;
        if (--it->references == 0) {
            Texture2D* held = it->texture;
            // The erase destroys the entry, so its texture pointer is copied out first.
            m_entries.erase(it);
            held->Release();
        }
        return;
    }
}

void RenderTargetPool::Clear() {
    std::vector<Entry> entries;
    entries.swap(m_entries);
    for (Entry& entry : entries) entry.texture->Release();
}
