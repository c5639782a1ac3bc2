// A loaded layout holding one collision part of a given collision kind, for map entities whose
// answers come from their collision part record. The record stays valid while the value lives.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace ZKTest {

class MapHitRecord {
public:
    explicit MapHitRecord(zk_int8 kind) : m_layout(ZKKR::GetDefaultHeap()) {
        MsbLayoutSpec plan;
        MsbPartSpec part = MsbPart(u"h0000B0", 3, 0, 0);
        MsbCollisionSpec hit;
        hit.kind = kind;
        part.typeData = MsbCollisionData(hit);
        plan.parts.push_back(part);
        plan.models.push_back(MsbModel(u"h0000B0", 3, 0));
        const MsbImage image = WriteMsb(plan);
        m_layout.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size()));
    }
    MapHitRecord(const MapHitRecord&) = delete;
    MapHitRecord& operator=(const MapHitRecord&) = delete;
    MsbPartEntry Part() const { return m_layout.GetPart(0); }

private:
    MsbData m_layout;
};

}  // namespace ZKTest
