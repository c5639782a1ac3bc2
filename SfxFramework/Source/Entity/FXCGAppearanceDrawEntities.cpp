/*
 * Connects the effect library's particle and cluster drawers to the draw passes. Create makes a
 * drawer and wraps it in an entity, which then owns it. From there Draw is the single entry: in
 * the entity's update group it decodes the recorded command and passes it to the drawer, and in
 * another group it renders. GetBounds reads back the box and world matrix that the drawer's data
 * holds.
 */
#include "SfxFramework/Source/Entity/FXCGAppearanceDrawEntities.h"

#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBounds.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/System/FXCGManager.h"

namespace FX4CG {

namespace FXCGAppearanceDrawEntitiesDetail {

// The largest finite float. Used as the minimum, with its negative as the maximum, it makes a box
// that leaves any other box unchanged when the two are merged by min and max.
constexpr zk_float32 kLargest = 3.4028235e38f;
// Where the cluster's life record starts in its parameter block.
constexpr zk_size_t kClusterLifeOffset = 24;

// The library's update record from the node's 128-byte per-frame record.
FFX::FXDrawUpdateRecord ToUpdateRecord(const zk_uint8* record) {
    // Copied field by field at fixed byte offsets, so the layout must match what the node writes:
    // two 48-byte matrices end at 96, and the last field ends at 120 of the 128 bytes. Copying
    // also avoids any demand on the record's alignment.
    FFX::FXDrawUpdateRecord out;
    std::memcpy(&out.world, record, sizeof(Matrix34));
    std::memcpy(&out.reference, record + 48, sizeof(Matrix34));
    std::memcpy(&out.time, record + 96, 4);
    std::memcpy(&out.colour, record + 100, 4);
    std::memcpy(out.scale, record + 104, 12);
    std::memcpy(&out.requested, record + 116, 4);
    return out;
}

// Takes over the drawer in every case: the new entity owns it, or it is released here when there
// is no memory. Callers must not release it after a null result.
template <class Entity, class Drawer>
Entity* Place(FXCGEntityFactory* factory, FFX::FXEffectInstance* node, Drawer* drawer) {
    ZKKR::ZKAllocator* allocator = factory->GetAllocator();
    void* memory = allocator->AllocateAligned(sizeof(Entity), 16);
    if (memory == nullptr) {
        drawer->Release();
        return nullptr;
    }
    return new (memory) Entity(node, allocator, drawer);
}

}  // namespace FXCGAppearanceDrawEntitiesDetail

FXCGAppearanceDrawEntity::FXCGAppearanceDrawEntity(FFX::FXEffectInstance* node, ZKKR::ZKAllocator* owner)
    : FXCGDrawEntity(node, owner) {}

void FXCGAppearanceDrawEntity::Draw(FXCGDrawContext* context, void* data, SfxDrawPair* pair) {
    // The drawer test here is what lets the Render and Apply overrides use the drawer without
    // checking it.
    if (!HasDrawer() || context == nullptr) return;
    // Nothing routes a new entity's update group: the first update walk (one without a render
    // context) that replays a command for it names it, so its commands are applied, not drawn.
    if (updateGroup == kNoGroup && pair != nullptr && pair->renderContext == nullptr)
        updateGroup = context->drawGroupId;
    // If the first update walk runs in group 7, updateGroup becomes 7 and that replay already
    // applies its command. A later replay in group 9 renders and ignores data.
    if (context->drawGroupId != updateGroup) {
        Render(context);
        return;
    }
    if (data == nullptr) return;
    const auto* header = static_cast<const zk_uint8*>(data);
    zk_uint32 type = 0;
    std::memcpy(&type, header, sizeof(type));
    const zk_uint8* payload = header + FXCGAppearanceCommand::kHeaderSize;
    switch (type) {
        case FXCGAppearanceCommand::kFrameRecord:
            ApplyFrameRecord(payload);
            break;
        case FXCGAppearanceCommand::kEnd: {
            zk_float32 endTime = 0.0f;
            std::memcpy(&endTime, payload, sizeof(endTime));
            ApplyEnd(endTime);
            break;
        }
        case FXCGAppearanceCommand::kWorldMatrix: {
            Matrix34 m;
            std::memcpy(&m, payload, sizeof(m));
            ApplyMatrix(m);
            break;
        }
        // Types without a case go to the subclass: the particle entity forwards them to its
        // drawer, the cluster entity drops them.
        default:
            ApplyCommand(type, payload);
            break;
    }
}

void FXCGAppearanceDrawEntity::GetBounds(Vector4* box, Vector4* origin) const {
    using namespace FXCGAppearanceDrawEntitiesDetail;
    const FFX::FXBounds* bounds = HasDrawer() ? GetDrawerBounds() : nullptr;
    if (bounds == nullptr) {
        box[0] = Vector4{kLargest, kLargest, kLargest, 1.0f};
        box[1] = Vector4{-kLargest, -kLargest, -kLargest, 1.0f};
        *origin = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    box[0] = bounds->minimum;
    box[1] = bounds->maximum;
    // The drawer's box is in world space around the world matrix of its last update; a node moved
    // since then moves the box with it.
    const Matrix34& world = *GetDrawerWorld();
    *origin = Vector4{world.row[0].w, world.row[1].w, world.row[2].w, 1.0f};
}

zk_float32 FXCGAppearanceDrawEntity::GetSortValue() const { return 0.0f; }

// ---- Both

template <class Drawer, zk_int32 Kind>
FXCGDrawerEntity<Drawer, Kind>::~FXCGDrawerEntity() {
    // The entity holds the drawer for its whole life, so destroying the entity early would take
    // the drawer from a frame still to be replayed.
    if (drawer != nullptr) drawer->Release();
    drawer = nullptr;
}
template <class Drawer, zk_int32 Kind>
void FXCGDrawerEntity<Drawer, Kind>::Render(FXCGDrawContext* context) {
    drawer->Draw(context);
}
template <class Drawer, zk_int32 Kind>
void FXCGDrawerEntity<Drawer, Kind>::ApplyFrameRecord(const zk_uint8* record) {
    drawer->Update(FXCGAppearanceDrawEntitiesDetail::ToUpdateRecord(record));
}
template <class Drawer, zk_int32 Kind>
void FXCGDrawerEntity<Drawer, Kind>::ApplyMatrix(const Matrix34& m) {
    drawer->Relocate(m);
}
template <class Drawer, zk_int32 Kind>
const FFX::FXBounds* FXCGDrawerEntity<Drawer, Kind>::GetDrawerBounds() const {
    // Points into the drawer's own data, so the values change with its updates; GetBounds copies
    // them out at once.
    return &drawer->GetData()->bounds;
}
template <class Drawer, zk_int32 Kind>
const Matrix34* FXCGDrawerEntity<Drawer, Kind>::GetDrawerWorld() const {
    return &drawer->GetData()->world;
}

// The template's members are defined in this source file, so these two lines give other files
// something to link against. A further drawer type needs its own line here.
template class FXCGDrawerEntity<FFX::FXParticleDrawObject, FXCGAppearanceDrawEntity::kParticleKind>;
template class FXCGDrawerEntity<FFX::FXClusterDrawObject, FXCGAppearanceDrawEntity::kClusterKind>;

// ---- Particle

FXCGParticleDrawEntity* FXCGParticleDrawEntity::Create(FXCGEntityFactory* factory, FFX::FXEffectInstance* node,
                                                       void* parameters, zk_float32 scale, zk_uint32 extra) {
    (void)extra;
    if (factory == nullptr || factory->GetAllocator() == nullptr) return nullptr;
    FFX::FXParticleDrawObject* drawer =
        FFX::CreateParticleDrawObject(node, parameters, scale, factory->GetAllocator());
    if (drawer == nullptr) return nullptr;
    // No cleanup is needed after this call, since Place releases the drawer when it fails.
    return FXCGAppearanceDrawEntitiesDetail::Place<FXCGParticleDrawEntity>(factory, node, drawer);
}

void FXCGParticleDrawEntity::ApplyEnd(zk_float32 endTime) { drawer->SetEndTime(endTime); }
void FXCGParticleDrawEntity::ApplyCommand(zk_uint32 type, const void* payload) {
    drawer->Command(static_cast<zk_int32>(type), payload);
}

// ---- Cluster

FXCGClusterDrawEntity* FXCGClusterDrawEntity::Create(FXCGEntityFactory* factory, FFX::FXEffectInstance* node,
                                                     void* parameters, zk_int32 capacity, zk_float32 scale,
                                                     zk_uint32 extra) {
    (void)extra;
    // The parameter block is checked too, because an offset is added to it below and a null would
    // turn into a bad non-null pointer.
    if (factory == nullptr || factory->GetAllocator() == nullptr || parameters == nullptr) return nullptr;
    // No limit from the run record: the drawer's pool is fixed when it is made, so such a cluster
    // holds no particles.
    if (capacity < 0) capacity = 0;
    const auto* life = reinterpret_cast<const FFX::FXClusterParamRecord*>(
        static_cast<const zk_uint8*>(parameters) + FXCGAppearanceDrawEntitiesDetail::kClusterLifeOffset);
    FFX::FXClusterDrawObject* drawer =
        FFX::CreateClusterDrawObject(node, life, capacity, scale, factory->GetAllocator());
    if (drawer == nullptr) return nullptr;
    return FXCGAppearanceDrawEntitiesDetail::Place<FXCGClusterDrawEntity>(factory, node, drawer);
}

// Checks the drawer itself, as callers can ask for the count without going through Draw.
zk_int32 FXCGClusterDrawEntity::GetCount() const { return drawer != nullptr ? drawer->GetData()->count : 0; }

}  // namespace FX4CG
