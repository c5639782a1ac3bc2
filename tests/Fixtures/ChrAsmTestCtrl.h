// An assembly controller with its components and nothing else (no owner, no part heaps), for
// tests that give a character an assembly of their own; its set starts clean (a test marks it).
// DropModel takes its model away (as a copy whose source went has none). Its equipment is ready
// when the test says so (equipmentReady), whatever the components hold.
#pragma once

#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

class ChrAsmTestCtrl : public ChrAsmCtrl {
public:
    ChrAsmTestCtrl() : ChrAsmTestCtrl(ChrAsmInitParams()) {}
    explicit ChrAsmTestCtrl(const ChrAsmInitParams& params) {
        Initialize(params);
        if (HasComponents()) GetEquipSet().ClearDirty();
    }
    bool IsEquipmentReady() const override { return equipmentReady; }
    bool equipmentReady = false;
    void DropModel() {
        if (m_model != nullptr) m_model->Finalize();
        DeleteGameObject(m_allocator, m_model);
    }
};
