#include "Title/Source/Game/Character/Model/ChrAsmComponentStandIns.h"

#include "Title/Source/Game/Character/Model/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Model/ChrAsmModel.h"

bool ChrAsmPreviewTarget::Start(zk_uint8 isEnabled, zk_int32 w, zk_int32 h, zk_uint8 doubled) {
    Stop();
    enabled = isEnabled;
    if (enabled != 0) {
        width = w;
        height = h;
        doubleResolution = doubled;
        created = true;
    }
    return true;
}

void ChrAsmPreviewTarget::Stop() {
    created = false;
    picturePulses[0] = picturePulses[1] = 0;
    ReleaseTargets();
}

void ChrAsmPreviewTarget::Update(zk_float32) {
    if (created) ++updates;
}

void ChrAsmPreviewTarget::Draw(IDrawContext* context) {
    if (!created || m_controller == nullptr) return;
    ChrAsmModel* model = m_controller->GetModel();
    if (model == nullptr || !model->IsComplete()) return;
    ++draws;
    model->DrawPasses(context);
}
