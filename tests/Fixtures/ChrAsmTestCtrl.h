// An assembly controller with its components and nothing else (no owner, no part heaps), for
// tests that give a character an assembly of their own; its set starts clean (a test marks it).
// DropModel takes its model away (as a copy whose source went has none). Its equipment is ready
// when the test says so (equipmentReady), whatever the components hold. Its generated face is a
// test face that keeps its block as given (record); without it (hasRecord false) the model's own
// block is the save record's.
#pragma once

#include "Fixtures/ChrAsmTestFace.h"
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
    ChrAsmModelFace* GetModeEightRecord() const override { return hasRecord ? &record : nullptr; }
    mutable ChrAsmTestFace record;
    bool hasRecord = true;
    void DropModel() {
        if (m_model != nullptr) m_model->Finalize();
        DeleteGameObject(m_allocator, m_model);
    }
};
