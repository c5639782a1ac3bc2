// The world's layers: the flat layer visits every entry whose flags and mask meet the pass's;
// the dynamic tree layer keeps its items in a loose quad tree so a view can skip regions.
#pragma once

#include <vector>

#include "Framework/Source/Draw/SG/SGQuadTree.h"

class SGWorldExplorer;

// The defaults do nothing, and the add and remove calls answer false, so a kind of layer overrides
// just what it supports and the caller learns of a refusal from the result. SGRenderItem calls
// UpdateItem after its box is set, and ItemFlagsChanged after its flags or mask really changed.
class SGLayer : public SGObject {
public:
    explicit SGLayer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual void Explore(SGWorldExplorer* explorer) { (void)explorer; }
    virtual void UpdateItem(SGRenderItem* item) { (void)item; }
    virtual void Reserved() {}
    virtual void ItemFlagsChanged(SGRenderItem* item) { (void)item; }
    virtual bool AddItem(SGRenderItem* item) { (void)item; return false; }
    virtual bool RemoveItem(SGRenderItem* item) { (void)item; return false; }
    virtual bool AddObject(SGRenderObj* object) { (void)object; return false; }
    virtual bool RemoveObject(SGRenderObj* object) { (void)object; return false; }

protected:
    ZKKR::ZKAllocator* m_allocator;
};

// Overrides neither UpdateItem nor ItemFlagsChanged: a plain list holds nothing derived from an
// item's box or flags.
class SGLayerFlat : public SGLayer {
public:
    explicit SGLayerFlat(ZKKR::ZKAllocator* allocator) : SGLayer(allocator) {}
    ~SGLayerFlat() override;
    void Explore(SGWorldExplorer* explorer) override;
    bool AddItem(SGRenderItem* item) override;
    bool RemoveItem(SGRenderItem* item) override;
    bool AddObject(SGRenderObj* object) override;
    bool RemoveObject(SGRenderObj* object) override;
    zk_size_t GetItemCount() const { return m_items.size(); }
    zk_size_t GetObjectCount() const { return m_objects.size(); }

private:
    std::vector<SGRenderItem*> m_items;
    std::vector<SGRenderObj*> m_objects;
};

// AddObject and RemoveObject keep the base's false, so this layer takes render items but no bare
// render objects: sorting into the tree needs a box, which SGRenderObj lacks.
class SGLayerDynamicTree : public SGLayer {
public:
    static constexpr zk_uint32 kBucketCount = 13;

    SGLayerDynamicTree(ZKKR::ZKAllocator* allocator, const SGBox& cell);
    ~SGLayerDynamicTree() override;
    void Explore(SGWorldExplorer* explorer) override;
    void UpdateItem(SGRenderItem* item) override;
    void ItemFlagsChanged(SGRenderItem* item) override;
    bool AddItem(SGRenderItem* item) override;
    bool RemoveItem(SGRenderItem* item) override;
    SGQuadTree& GetQuadTree() { return m_tree; }

private:
    // Answers by reference, so the caller changes the bucket itself and not a copy.
    std::vector<SGRenderItem*>& BucketOf(const SGRenderItem* item);
    bool Holds(const SGRenderItem* item);

    SGQuadTree m_tree;
    std::vector<SGRenderItem*> m_buckets[kBucketCount];
};
