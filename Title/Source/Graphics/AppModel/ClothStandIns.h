#pragma once
// Stand-ins for the physics layer's cloth, which lands later: the simulated cloth object, the
// cloth world it registers with, what the game manager offers the cloth control (physics system,
// physics world, cloth world) and an owner that drives a cloth control through a frame as the
// character, map cloth and map object code will. Everything here is one interface each; tests
// put recording fakes behind them. When the real cloth arrives, this file and its .cpp go and
// ClothModelCtrl includes the real headers instead.
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFlverModelCtrl;
class ClothModelCtrl;
class HavokClothData;
class MdlSkeleton;
class ModelBonePose;
class PXClothAction;
class PXClothCollidableSet;
class PXClothModelMappingData;
class PXSystem;

namespace PXClothStandIn {

// One simulated cloth of a cloth object: its axis-aligned box and its vertex arrays, four floats
// per vertex (positions, normals, then tangents and binormals when the set-up has them).
struct SimulatedCloth {
    Vector4 boxMin{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 boxMax{0.0f, 0.0f, 0.0f, 1.0f};
    zk_uint32 vertexCount = 0;
    const Vector4* positions = nullptr;
    const Vector4* normals = nullptr;
    const Vector4* third = nullptr;
    const Vector4* fourth = nullptr;
};

// The cloth simulation of one model.
class PXCloth {
public:
    virtual ~PXCloth();
    // Instantiates the cloths of data whose own 64-bit mask shares a bit with the selection mask.
    virtual bool Initialize(PXSystem* system, HavokClothData* data, PXClothModelMappingData* mapping,
                            const MdlSkeleton* skeleton, const Matrix44& world, zk_uint32 maskLow,
                            zk_uint32 maskHigh) = 0;
    virtual void SetSimulationEnabled(bool enabled) = 0;
    virtual void AddAction(PXClothAction* action) = 0;
    virtual void RemoveAction(PXClothAction* action) = 0;
    virtual void SetCollidableSet(PXClothCollidableSet* set) = 0;
    virtual void SetSecondaryCollidableSet(PXClothCollidableSet* set) = 0;
    virtual void SetTransform(const Matrix44& world, zk_int32 mode) = 0;
    virtual void PreStep(zk_float32 timeStep, ModelBonePose& pose) = 0;
    virtual void PostStep(zk_float32 timeStep, ModelBonePose& pose) = 0;
    virtual bool IsValid() const = 0;
    virtual void Shutdown() = 0;
    virtual zk_uint32 GetSimulatedClothCount() const = 0;
    // Null past the count.
    virtual const SimulatedCloth* GetSimulatedCloth(zk_uint32 index) const = 0;
    virtual const Matrix44& GetTransform() const = 0;
};

// The game's cloth world: cloth is stepped in the list (kind 37, 38 or 39) it was added to.
class PXClothWorld {
public:
    virtual ~PXClothWorld();
    virtual void Add(PXCloth* cloth, zk_int32 kind) = 0;
    virtual void Remove(PXCloth* cloth) = 0;
};

// What the game manager gives the cloth control.
class ClothServices {
public:
    virtual ~ClothServices();
    virtual PXSystem* GetPhysicsSystem() = 0;
    virtual bool HasPhysicsWorld() = 0;
    // The physics world's AddEntity for a cloth.
    virtual void AddToPhysicsWorld(PXCloth* cloth) = 0;
    virtual PXClothWorld* GetClothWorld() = 0;
    // A new cloth on allocator (16-byte aligned), or null; DestroyCloth gives it back.
    virtual PXCloth* CreateCloth(ZKKR::ZKAllocator* allocator) = 0;
    virtual void DestroyCloth(PXCloth* cloth, ZKKR::ZKAllocator* allocator) = 0;
};

// The installed services; null while there is no game manager (cloth set-up then fails).
ClothServices* GetClothServices();
void SetClothServices(ClothServices* services);

// An owner of a cloth control (a character's cloth control, a map cloth component, a map
// object): makes it, chooses the selection mask (all 64 bits for owners without a choice) and
// the cloth world list, and steps it around the cloth world's update each frame.
class ClothOwner {
public:
    explicit ClothOwner(ZKKR::ZKAllocator* allocator);
    ~ClothOwner();
    ClothOwner(const ClothOwner&) = delete;
    ClothOwner& operator=(const ClothOwner&) = delete;

    bool Attach(AppFlverModelCtrl* model, HavokClothData* data, PXClothModelMappingData* mapping,
                zk_uint32 maskLow = 0xFFFFFFFFu, zk_uint32 maskHigh = 0xFFFFFFFFu);
    void Detach();
    // Asks for the list of the flags' bits 3 and 4 from the next step on.
    void RequestList(bool bit3, bool bit4);
    void PrepareFrame(zk_float32 timeStep);
    void FinishFrame(zk_float32 timeStep);
    ClothModelCtrl* GetCloth() const { return m_cloth; }

private:
    ZKKR::ZKAllocator* m_allocator;
    ClothModelCtrl* m_cloth = nullptr;
};

}  // namespace PXClothStandIn
