// The world (an ordered list of layers) and the explorers that walk it once per draw pass.
#pragma once

#include <vector>

#include "Framework/Source/Draw/GX/GXTestVolume.h"
#include "Framework/Source/Draw/SG/SGLayer.h"

// Base visitor whose callbacks do nothing and whose EnterNode accepts the box, so a subclass
// overrides just what its pass needs.
class SGWorldExplorer {
public:
    SGWorldExplorer(zk_uint32 passFlags, zk_uint32 drawMask) : m_passFlags(passFlags), m_drawMask(drawMask) {}
    virtual ~SGWorldExplorer() = default;
    virtual void BeginLayer(SGLayer* layer) { (void)layer; }
    virtual void EndLayer(SGLayer* layer) { (void)layer; }
    virtual void VisitObject(SGRenderObj* object) { (void)object; }
    virtual void VisitItem(SGRenderItem* item) { (void)item; }
    virtual bool EnterNode(const SGBox& box) { (void)box; return true; }
    virtual void LeaveNode() {}

    zk_uint32 GetPassFlags() const { return m_passFlags; }
    zk_uint32 GetDrawMask() const { return m_drawMask; }
    bool UsesVisibility() const { return m_useVisibility; }
    void SetUseVisibility(bool use) { m_useVisibility = use; }
    // 2 outside a tested region; during a tree walk 0, 1 or 2 from the node's test node.
    zk_int32 GetVisibilityClass() const { return m_visibilityClass; }
    void SetVisibilityClass(zk_int32 value) { m_visibilityClass = value; }

protected:
    zk_uint32 m_passFlags;
    zk_uint32 m_drawMask;
    // Off by default. When on, SGWorldRenderer skips an item whose visibility entry says it is not
    // visible; an item without an entry is still drawn.
    bool m_useVisibility = false;
    zk_int32 m_visibilityClass = 2;
};

class SGViewportExplorer : public SGWorldExplorer {
public:
    SGViewportExplorer(zk_uint32 passFlags, zk_uint32 drawMask, const GXTestVolume* volume)
        : SGWorldExplorer(passFlags, drawMask), m_volume(volume) {}
    bool EnterNode(const SGBox& box) override;
    void LeaveNode() override;
    zk_int32 GetInsideDepth() const { return m_insideDepth; }

protected:
    // Not owned, so it must outlive the walk. Null accepts boxes as wholly inside.
    const GXTestVolume* m_volume;
    // Open nodes counted from the outermost wholly inside one; it is back at 0 once enters and
    // leaves balance.
    zk_int32 m_insideDepth = 0;
};

class SGWorldRenderer : public SGViewportExplorer {
public:
    // The test volume is the pass's (the list's test volume, else its view volume).
    SGWorldRenderer(ZKKR::ZKAllocator* allocator, zk_uint32 passFlags, zk_uint32 drawMask, GXDrawCommandList* list);
    void VisitObject(SGRenderObj* object) override;
    void VisitItem(SGRenderItem* item) override;

private:
    // Not owned. May be null: no hints are set then and Render receives the null.
    GXDrawCommandList* m_list;
};

class SGWorld : public SGObject {
public:
    explicit SGWorld(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~SGWorld() override { ClearLayers(); }
    // Takes a reference and appends; null answers false. A layer added twice is walked twice and
    // released twice.
    bool AddLayer(SGLayer* layer);
    void ClearLayers();
    void Explore(SGWorldExplorer* explorer);
    zk_size_t GetLayerCount() const { return m_layers.size(); }
    // index must be below GetLayerCount. The caller gets no reference of its own.
    SGLayer* GetLayer(zk_size_t index) const { return m_layers[index]; }

private:
    ZKKR::ZKAllocator* m_allocator;
    // Each entry holds one reference, which ClearLayers gives back.
    std::vector<SGLayer*> m_layers;
};
