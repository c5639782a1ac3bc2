/*
 * Walks a world's layers in the order they were added and hands each to an explorer between
 * BeginLayer and EndLayer. The viewport explorer tests the boxes it enters until one lies wholly
 * inside and from there on just counts depth, so an accepted EnterNode must be paired with a
 * LeaveNode. The renderer draws what it visits and passes that inside state to the command list as
 * a hint.
 */
#include "Framework/Source/Draw/SG/SGWorld.h"

#include <algorithm>

#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"

bool SGWorld::AddLayer(SGLayer* layer) {
    if (!layer) return false;
    layer->AddRef();
    m_layers.push_back(layer);
    return true;
}

void SGWorld::ClearLayers() {
    // The list is emptied before the first Release, so a release that reaches back into this world
    // finds no layers instead of half-released ones.
    std::vector<SGLayer*> layers;
    layers.swap(m_layers);
    for (SGLayer* layer : layers) layer->Release();
}

void SGWorld::Explore(SGWorldExplorer* explorer) {
    for (SGLayer* layer : m_layers) {
        explorer->BeginLayer(layer);
        layer->Explore(explorer);
        explorer->EndLayer(layer);
    }
}

bool SGViewportExplorer::EnterNode(const SGBox& box) {
    if (m_insideDepth > 0) {
        ++m_insideDepth;
        return true;
    }
    // 0 rejects the box, 2 means wholly inside, and any other result leaves the depth at 0 so the
    // children are tested in turn. Without a volume the first box counts as inside: three nested
    // nodes give depths 1, 2 and 3 with no test.
    const zk_int32 result = m_volume ? m_volume->TestBox(box.minimum, box.maximum) : 2;
    if (result == 0) return false;
    if (result == 2) ++m_insideDepth;
    return true;
}

void SGViewportExplorer::LeaveNode() {
    if (m_insideDepth > 0) --m_insideDepth;
}

namespace SGWorldRendererDetail {
const GXTestVolume* PassVolume(GXDrawCommandList* list) {
    if (!list) return nullptr;
    if (list->GetTestVolume()) return list->GetTestVolume();
    return &list->GetViewVolume();
}
}  // namespace SGWorldRendererDetail

SGWorldRenderer::SGWorldRenderer(ZKKR::ZKAllocator* allocator, zk_uint32 passFlags, zk_uint32 drawMask,
                                 GXDrawCommandList* list)
    : SGViewportExplorer(passFlags, drawMask, SGWorldRendererDetail::PassVolume(list)), m_list(list) {
    (void)allocator;
}

void SGWorldRenderer::VisitObject(SGRenderObj* object) { object->Render(m_list); }

void SGWorldRenderer::VisitItem(SGRenderItem* item) {
    if (m_useVisibility && item->GetVisibilityEntry() && !item->GetVisibilityEntry()->IsVisible()) return;
    if (m_list) m_list->SetItemHints(m_insideDepth > 0 ? 1u : 0u, 3.4028235e38f, m_visibilityClass == 1 ? 1 : 0);
    item->Render(m_list);
    if (m_list) m_list->SetItemHints(0u, 3.4028235e38f, 0);
}
