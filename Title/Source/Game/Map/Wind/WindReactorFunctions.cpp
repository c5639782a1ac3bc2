/*
 * Fills and clears small vector records for the wind reactors and answers two questions about an
 * object: whether a model has a material that takes wind, and which floor attribute lies below a
 * box. The floor query builds a short downward ray, sends it through a FloorRayWorld, and follows
 * the hit body to its map part record.
 */
#include "Title/Source/Game/Map/Wind/WindReactorFunctions.h"

#include <cstring>

#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"

// Without a world the output is still reset, so the caller reads it as no hit and not as leftover
// data.
void PXWorldFloorRays::CastRay(const PXRayCastInput& input, PXRayCastOutput& output) {
    if (m_world != nullptr) m_world->CastRay(input, output);
    else output.Reset();
}

Vector4* ClearVector4(Vector4* out) {
    *out = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return out;
}

Vector4* ClearVector4x2(Vector4* out) {
    for (int i = 0; i < 2; ++i) ClearVector4(&out[i]);
    return out;
}

WindVectorRecord* ClearVector4x2(WindVectorRecord* out) {
    std::memset(static_cast<void*>(out), 0, sizeof *out);
    return out;
}

Vector4* ClearVector4x4(Vector4* out) {
    for (int i = 0; i < 4; ++i) ClearVector4(&out[i]);
    return out;
}

// The new value is complete before it is assigned, so out may be the same object as vector.
Vector4* MakeVector4(Vector4* out, const Vector4& vector, zk_float32 w) {
    *out = Vector4{vector.x, vector.y, vector.z, w};
    return out;
}

WindVectorRecord* MakeVector4Record(WindVectorRecord* out, const Vector4& vector, zk_float32 w, zk_float32 a,
                                    zk_float32 b, zk_uint32 value) {
    MakeVector4(&out->vector, vector, w);
    out->a = a;
    out->b = b;
    out->value = value;
    out->zero = 0;
    return out;
}

// A null model, missing model data and a model without materials all answer false.
bool HasWindReactiveEntry(const AppFlverModelData* model) {
    const Flver::FlverModelData* data = model != nullptr ? model->GetFlver(0) : nullptr;
    if (data == nullptr) return false;
    for (zk_uint32 i = 0; i < data->GetMaterialCount(); ++i) {
        const MdlMaterial* material = data->GetMaterial(i);
        if (material != nullptr && material->GetFlag(kWindReactiveMaterialFlag) == 1) return true;
    }
    return false;
}

zk_int16 QueryFloorAttribute(const WindReactorBox& box, FloorRayWorld* world) {
    if (world == nullptr) return -1;
    const Vector4 start{(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                        (box.minimum.z + box.maximum.z) * 0.5f, 1.0f};
    const zk_float32 height = static_cast<zk_float32>(static_cast<double>(box.maximum.y) - box.minimum.y);
    // Half the height reaches the bottom face and 1 more goes below it. A box from y = 2 to y = 4
    // starts the ray at 3 with a length of -2, so it ends at y = 1.
    const zk_float32 down = static_cast<zk_float32>(-(static_cast<double>(height) * 0.5 + 1.0));
    PXRayCastInput input;
    input.Init(start, Vector4{0.0f, down, 0.0f, 0.0f}, kFloorRayFilterInfo);
    PXRayCastOutput output;
    output.Reset();
    world->CastRay(input, output);
    if (!output.hit) return -1;
    const PXUserDataMapEntity* userData = GetMapEntityUserData(output.entity);
    const MapEntity* entity = userData != nullptr ? userData->GetMapEntity() : nullptr;
    const MsbPartEntry* record = entity != nullptr ? entity->GetLayoutPartRecord() : nullptr;
    // Every broken link between the hit body and its part record ends in the same -1 as a miss, so
    // callers cannot tell these cases apart.
    zk_int16 attribute = -1;
    if (record == nullptr || !record->GetFloorAttribute(&attribute)) return -1;
    return attribute;
}
