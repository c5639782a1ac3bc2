// Draw queueing and the per-request draw of AppFlverModelCtrl.
#include "Title/Source/Graphics/AppModel/AppFlverModelDraw.h"

#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"

void AppFlverModelCtrl::DrawModel(GXDrawCommandList* /*pass*/, const ModelDrawTemplate& /*request*/) {}

void AppFlverModelCtrl::Draw(GXDrawExecContext* /*context*/, const zk_uint32* /*passRecord*/) {}

bool AppFlverModelCtrl::Queue(RaveloDrawPassContext*, const ModelDrawTemplate&, zk_uint32, const Vector4&, zk_float32,
                              zk_uint8, bool, zk_uint8, zk_uint8, zk_float32, bool) {
    return false;
}
zk_uint32 AppFlverModelCtrl::SelectLod(zk_uint32, zk_float32, const ModelDrawSettings&) const { return 0; }
void AppFlverModelCtrl::DrawWithTemplate(RaveloDrawPassContext*, const ModelDrawTemplate&, zk_uint8) {}
void AppFlverModelCtrl::DrawImmediate(IDrawContext*, zk_uint8) {}
void AppFlverModelCtrl::DrawRequest(IDrawContext*, RaveloDrawRunnerContext*, const ModelDrawRequest&) {}
void AppFlverModelCtrl::DrawInstanceBatch(GXDrawExecContext*, const void*, const ModelInstanceKey&,
                                          const ModelInstanceRecord*, zk_uint32) {}
