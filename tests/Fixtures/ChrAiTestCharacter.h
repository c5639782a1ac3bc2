// A character for the AI query tests, fuzz target and benchmark: its own status, attribute,
// motion-state and target records, a plain action controller, a model control and a
// special-effect component, without the character manager's set-up.
#pragma once

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "tests/Fixtures/ChrSpEffectCtrlFake.h"

namespace ZKTest {

class ChrAiTestCharacter : public ChrRecordsTestCharacter {
public:
    explicit ChrAiTestCharacter(zk_int8 type = 14) : ChrRecordsTestCharacter(7, 1) {
        SetChrType(type);
        m_modelCtrl = &model;
        m_spEffectCtrl = &effects;
    }
    ~ChrAiTestCharacter() override {
        m_modelCtrl = nullptr;
        m_spEffectCtrl = nullptr;
    }
    void Place(zk_float32 x, zk_float32 y, zk_float32 z) {
        Matrix44 matrix = GetWorldMatrix();
        matrix.row[3] = {x, y, z, 1.0f};
        SetWorldMatrix(matrix);
    }
    void DropStatusRecord() { m_statusRecord = nullptr; }
    void DropModel() { m_modelCtrl = nullptr; }

    ZKTest::TestCharacterModelCtrl model;
    ChrSpEffectCtrlFake effects;
};

}  // namespace ZKTest
