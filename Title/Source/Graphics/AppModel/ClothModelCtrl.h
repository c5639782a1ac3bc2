#pragma once
// Ties one cloth simulation to one model control: creates, registers and steps the cloth and,
// for cloth that moves vertices (not bone-driven), writes the simulated vertices of every cloth
// mesh into the next of three vertex buffers each frame and hands that buffer to the renderer in
// place of the mesh's own stream. Main thread only. FinishStep is O(cloth vertices); PatchStream
// (the renderer's Apply) is O(1).
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKVertexBuffer;
}
class HavokClothData;
class PXCloth;
class PXClothCollidableSet;
class PXClothModelMappingData;
class hclAction;
struct PXClothMeshRecord;
struct PXClothServices;
struct PXClothSimulatedCloth;
struct FlverLayoutMember;
namespace Flver {
struct MdlVtxBufEntry;
}

class ClothModelCtrl : public Flver::FlverModelVertexStreamPatch {
public:
    static constexpr zk_uint32 kBufferCount = 3;

    enum Flag : zk_uint8 {
        kSimulationDisabled = 1u << 0,
        kRegistered = 1u << 1,
        kRenewRegistration = 1u << 2,
        kListBit3 = 1u << 3,
        kListBit4 = 1u << 4,
        kHidden = 1u << 5,
    };

    // Vertex member formats the writer knows; any other counts as absent.
    enum MemberFormat : zk_uint32 {
        kFormatFloat3 = 2,
        kFormatFloat4 = 3,
        kFormatByte4 = 17,
        kFormatAbsent = 49,
    };

    explicit ClothModelCtrl(ZKKR::ZKAllocator* allocator);
    ~ClothModelCtrl() override;
    ClothModelCtrl(const ClothModelCtrl&) = delete;
    ClothModelCtrl& operator=(const ClothModelCtrl&) = delete;

    // False, with the control released, when an argument is missing, the model has no main FLVER,
    // no cloth services are installed, or the cloth cannot be made or created. A control that is
    // set up already is shut down first.
    bool Setup(AppFlverModelCtrl* model, HavokClothData* data, PXClothModelMappingData* mapping, zk_uint32 maskLow,
               zk_uint32 maskHigh);
    void Shutdown();

    void SetEnabled(bool enable);
    void SetHidden(bool hidden);
    // Leaves the cloth world list it is in, then joins the one of bits 3 and 4 (none: stays out).
    void UpdateRegistration();
    // The owner's request (bits 3 and 4); it takes effect at the next PrepareStep.
    void RequestRegistration(bool bit3, bool bit4);
    // Takes the previous set's collidables out of the cloth, then puts this set's in (null: none).
    void SetCollidableSet(PXClothCollidableSet* set);
    // Collision with the physics world for the simulated cloths that ask for it: on with a set,
    // off with null; nothing without a cloth world.
    void SetSecondaryCollidableSet(PXClothCollidableSet* set);
    void AddAction(hclAction* action);
    void RemoveAction(hclAction* action);

    // Before the cloth world's step: the model's transform, bone input and states, renewed
    // registration.
    void PrepareStep(zk_float32 timeStep);
    // After it: simulated bones back into the pose, then this frame's vertices.
    void FinishStep(zk_float32 timeStep);

    // The renderer's stream hook: binds stream 0 of a cloth mesh to its current buffer.
    bool Apply(FlverModelDC* parameters, zk_int32 stream, zk_uint32 byteOffset, const void* buffer, const void* mesh,
               MdlMaterial* material) override;

    // Union of the simulated cloths' boxes; (0, 0, 0, 1) twice without any.
    AppModelBox GetBounds() const;

    // The list kind of flags: 39 with bits 3 and 4, 37 with bit 4 alone, 38 with bit 3 alone,
    // -1 with neither.
    static zk_int32 GetClothWorldKind(zk_uint8 flags);

    zk_uint8 GetFlags() const { return m_flags; }
    bool IsBoneDriven() const { return m_boneDriven; }
    PXCloth* GetCloth() const { return m_cloth; }
    AppFlverModelCtrl* GetModelCtrl() const { return m_model; }
    // Per-mesh buffers (none for bone-driven cloth or before Setup).
    zk_uint32 GetMeshCount() const { return m_meshCount; }
    ZKGR::ZKVertexBuffer* GetMeshBuffer(zk_uint32 mesh, zk_uint32 slot) const;
    // The slot written last (0 before any write).
    zk_uint32 GetLastWritten(zk_uint32 mesh) const;
    // The buffer PatchStream binds: the slot written last, null before the first write.
    ZKGR::ZKVertexBuffer* GetCurrentBuffer(zk_uint32 mesh) const;

private:
    struct MeshBuffers {
        ZKGR::ZKVertexBuffer* buffers[kBufferCount];
        zk_uint32 byteSize;
        zk_uint32 stride;
        zk_uint8 last;
        zk_uint8 written;
    };
    // Where one member of a vertex lies and how it is stored.
    struct Member {
        zk_uint32 offset = 0;
        zk_uint32 format = kFormatAbsent;
    };
    struct VertexLayout {
        Member position, normal;
    };
    class BufferRelease;

    void CreateBuffers();
    void ReleaseBuffers();
    void WriteVertices();
    void WriteBuffer(MeshBuffers& target, const Flver::MdlVtxBufEntry& source, const VertexLayout& layout,
                     const PXClothMeshRecord& record, const PXClothSimulatedCloth& cloth, const Matrix44& inverse);
    // The layout's members of semantic index 0 with formats the writer knows, each inside stride.
    static VertexLayout FindMembers(const FlverLayoutMember* members, zk_uint32 count, zk_uint32 stride);
    // False when the record names no cloth or one the cloth lacks.
    bool GetDrivingCloth(const PXClothMeshRecord& record, PXClothSimulatedCloth& out) const;

    ZKKR::ZKAllocator* m_allocator;
    AppFlverModelCtrl* m_model = nullptr;
    PXCloth* m_cloth = nullptr;
    PXClothServices* m_services = nullptr;
    PXClothCollidableSet* m_collidables = nullptr;
    HavokClothData* m_data = nullptr;
    PXClothModelMappingData* m_mapping = nullptr;
    MeshBuffers* m_meshes = nullptr;
    zk_uint32 m_meshCount = 0;
    zk_uint8 m_flags = 0;
    bool m_boneDriven = false;
};
