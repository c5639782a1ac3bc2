// A character model controller whose dummy polygons are placed by the test: each placed id answers
// an identity orientation at its position (by id, by entry number and to a collector); other ids
// are not found.
#pragma once

#include <cstring>
#include <map>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace ZKTest {

class DummyPolyTestModel : public ZKTest::TestCharacterModelCtrl {
public:
    DummyPolyTestModel() {
        std::memset(&m_entry, 0, sizeof(m_entry));
        m_entry.position = {0.0f, 0.0f, 0.0f, 1.0f};
        m_entry.forward = {0.0f, 0.0f, 1.0f, 0.0f};
        m_entry.upward = {0.0f, 1.0f, 0.0f, 0.0f};
        m_entry.useUpward = 1;
    }
    bool FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44&) override {
        return Answer(query, id);
    }
    bool GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 entry, const Matrix44&) override {
        return Answer(query, entry);
    }
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector, const Matrix44&) override {
        DummyPolyMatrixQuery query;
        if (collector != nullptr && Answer(query, id)) collector->Add(query);
    }
    void Place(zk_int32 id, const Vector4& position) {
        Matrix44 m = Matrix44::Identity();
        m.row[3] = position;
        polys[id] = m;
    }
    std::map<zk_int32, Matrix44> polys;

private:
    bool Answer(DummyPolyMatrixQuery& query, zk_int32 id) {
        const auto it = polys.find(id);
        if (it == polys.end()) return false;
        query.Set(&m_entry, ModelMatrixMath::FromRowMatrix(it->second), static_cast<zk_uint16>(id));
        return true;
    }
    Flver::MdlDmyEntry m_entry;
};

}  // namespace ZKTest
