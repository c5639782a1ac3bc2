// A part of an assembled model whose dummy polygons are a scripted model controller's, placed by
// that controller's world matrix: tests give an assembly's slot a part with points they choose.
#pragma once

#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelParts.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace ZKTest {

class ChrAsmScriptedPart : public ChrAsmModelBase {
public:
    explicit ChrAsmScriptedPart(CharacterModelCtrl& model) : m_model(model) {}
    bool QueryDummyPoly(zk_int32 id, DummyPolyMatrixQuery& out) const override {
        out.Clear();
        m_model.FindDummyPoly(out, id, m_model.GetWorldMatrix());
        return true;
    }
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) const override {
        m_model.CollectDummyPolys(id, collector, m_model.GetWorldMatrix());
    }

private:
    CharacterModelCtrl& m_model;
};

}  // namespace ZKTest
