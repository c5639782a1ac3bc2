/*
 * Answers the effect library's requests for program indices, draw groups, blend codes and shared
 * geometry from two small tables and a few held references. Initialize fills the tables from a
 * constant array and the set-up record; until it runs they hold zeros. The shared object and the
 * geometry sets come separately through the setters and stay until replaced, released or
 * destroyed. A blend request runs through GetBlendCode and then GetDrawGroup, both virtual, so a
 * derived class overriding either one changes its result.
 */
#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"

#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"

namespace FX4CG {

namespace FXCGGraphicsResourceManagerDetail {

// Program index by shader kind: 0 and 1 the default sprite and its bump form (also kinds 2 and
// 3), 4 and 5 the soft-edge forms, 6-9 the multi-texture sprites, 10 the line, 11 the point
// sprite, 12-17 the distortion programs, 18 the radial blur.
constexpr zk_int32 kProgramIndices[FXCGGraphicsResourceManager::kShaderKindCount] = {
    0, 1, 0, 1, 2, 3, 13, 14, 15, 16, 4, 12, 5, 6, 7, 8, 9, 10, 11};

}  // namespace FXCGGraphicsResourceManagerDetail

FXCGGraphicsResourceManager::FXCGGraphicsResourceManager() = default;

// Members go in reverse order: set 2, 1, 0 (index buffer before vertex buffer), then the shared
// object.
FXCGGraphicsResourceManager::~FXCGGraphicsResourceManager() = default;

// The allocator is not used and the result is true in every case. A repeated call refills the
// tables and drops the shared object, but leaves the geometry sets as they are.
bool FXCGGraphicsResourceManager::Initialize(const ManagerSetupRecord& record, ZKKR::ZKAllocator* allocator) {
    (void)allocator;
    for (zk_int32 kind = 0; kind < kShaderKindCount; ++kind)
        m_programIndices[kind] = FXCGGraphicsResourceManagerDetail::kProgramIndices[kind];
    // Words 1 to 5 of the record are drawGroups[0] to [4].
    m_values[0] = 0;
    // The record's order is rotated so that GetDrawGroup, which reads from slot 2 on, finds
    // drawGroups[1] to [3] as kinds 0 to 2 and drawGroups[0] as kind 3. With drawGroups 10, 11,
    // 12, 13, 14 the table becomes 0, 14, 11, 12, 13, 10.
    m_values[1] = record.drawGroups[4];
    m_values[2] = record.drawGroups[1];
    m_values[3] = record.drawGroups[2];
    m_values[4] = record.drawGroups[3];
    m_values[5] = record.drawGroups[0];
    m_sharedObject.Reset(nullptr);
    return true;
}

// Afterwards the buffer getters hand out empty references while the count getters still give the
// old numbers, so a count above 0 does not prove that a buffer is there.
void FXCGGraphicsResourceManager::ReleaseResources() {
    m_sharedObject.Reset(nullptr);
    for (GeometrySet& set : m_sets) {
        set.vertices.Reset(nullptr);
        set.indices.Reset(nullptr);
    }
}

void FXCGGraphicsResourceManager::FindTexture(TextureRef* out, zk_int32 id) {
    (void)id;
    // Whatever the caller's reference held before is let go, so an old texture cannot pass for the
    // answer.
    out->Reset(nullptr);
}

zk_int32 FXCGGraphicsResourceManager::GetProgramIndex(zk_int32 kind) {
    return kind >= 0 && kind < kShaderKindCount ? m_programIndices[kind] : 0;
}

zk_int32 FXCGGraphicsResourceManager::GetValue(zk_int32 index) {
    return index >= 0 && index < kValueCount ? m_values[index] : 0;
}

// The bound on the kind also keeps kind + 2 inside the six values: kind 3 reads slot 5, the last
// one. Slots 0 and 1 can be read through GetValue only.
zk_int32 FXCGGraphicsResourceManager::GetDrawGroup(zk_int32 kind) {
    return kind >= 0 && kind < kDrawGroupKindCount ? m_values[kind + 2] : 0;
}

// Setting 3 gives code 4 and so group 1, whatever the value; setting 0 with value 0 gives code 0
// and so group 0.
zk_int32 FXCGGraphicsResourceManager::GetDrawGroupForBlend(zk_int32 setting, zk_int32 value) {
    return GetDrawGroup(GetBlendCode(setting, value) != 0 ? 1 : 0);
}

zk_int32 FXCGGraphicsResourceManager::GetBlendCode(zk_int32 setting, zk_int32 value) {
    switch (setting) {
        case 0: return value;
        case 1: return 0;
        case 2: return 1;
        case 3: return 4;
        case 4: return 2;
        case 5: return 3;
        default: return 0;
    }
}

FFX::FXGraphicsResourceManager::ObjectRef FXCGGraphicsResourceManager::GetSharedObject() {
    return m_sharedObject;
}

FFX::FXGraphicsResourceManager::VertexBufferRef FXCGGraphicsResourceManager::GetVertexBuffer0() {
    return m_sets[0].vertices;
}

FFX::FXGraphicsResourceManager::IndexBufferRef FXCGGraphicsResourceManager::GetIndexBuffer0() {
    return m_sets[0].indices;
}

FFX::FXGraphicsResourceManager::VertexBufferRef FXCGGraphicsResourceManager::GetVertexBuffer1() {
    return m_sets[1].vertices;
}

FFX::FXGraphicsResourceManager::IndexBufferRef FXCGGraphicsResourceManager::GetIndexBuffer1() {
    return m_sets[1].indices;
}

FFX::FXGraphicsResourceManager::VertexBufferRef FXCGGraphicsResourceManager::GetVertexBuffer2() {
    return m_sets[2].vertices;
}

FFX::FXGraphicsResourceManager::IndexBufferRef FXCGGraphicsResourceManager::GetIndexBuffer2() {
    return m_sets[2].indices;
}

void FXCGGraphicsResourceManager::SetSharedObject(ZKGR::ZKGfxReferenceCountObject* object) {
    m_sharedObject.Reset(object);
}

// The index is not checked; the three public setters pass 0, 1 and 2. Null buffers empty the set,
// and the counts are stored as given, without being compared with the buffers.
void FXCGGraphicsResourceManager::SetGeometrySet(zk_int32 index, ZKGR::ZKVertexBuffer* vertices,
                                                 ZKGR::ZKIndexBuffer* indices, zk_uint32 vertexCount,
                                                 zk_uint32 indexCount) {
    GeometrySet& set = m_sets[index];
    set.vertices.Reset(vertices);
    set.indices.Reset(indices);
    set.vertexCount = vertexCount;
    set.indexCount = indexCount;
}

void FXCGGraphicsResourceManager::SetGeometrySet0(ZKGR::ZKVertexBuffer* vertices, ZKGR::ZKIndexBuffer* indices,
                                                  zk_uint32 vertexCount, zk_uint32 indexCount) {
    SetGeometrySet(0, vertices, indices, vertexCount, indexCount);
}

void FXCGGraphicsResourceManager::SetGeometrySet1(ZKGR::ZKVertexBuffer* vertices, ZKGR::ZKIndexBuffer* indices,
                                                  zk_uint32 vertexCount, zk_uint32 indexCount) {
    SetGeometrySet(1, vertices, indices, vertexCount, indexCount);
}

void FXCGGraphicsResourceManager::SetGeometrySet2(ZKGR::ZKVertexBuffer* vertices, ZKGR::ZKIndexBuffer* indices,
                                                  zk_uint32 vertexCount, zk_uint32 indexCount) {
    SetGeometrySet(2, vertices, indices, vertexCount, indexCount);
}

}  // namespace FX4CG
