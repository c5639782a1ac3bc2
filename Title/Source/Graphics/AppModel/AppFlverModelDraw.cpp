// Draw queueing and the per-request draw of AppFlverModelCtrl; these bodies stand until the draw
// path lands.
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"

void AppFlverModelCtrl::DrawModel(GXDrawCommandList* /*pass*/, const ModelDrawTemplate& /*request*/) {}

void AppFlverModelCtrl::Draw(GXDrawExecContext* /*context*/, const zk_uint32* /*passRecord*/) {}
