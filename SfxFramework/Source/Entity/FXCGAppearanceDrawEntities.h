// The draw entities that wrap a node's particle or cluster appearance drawer from the effect
// library. The node records its per-frame commands for them into the update pass; replayed in the
// update's draw group they are applied to the drawer (4: the per-frame record, 5: the end time,
// 7: a world matrix, others to the drawer's generic entry); replayed in any other group the drawer
// renders. Both live on the framework allocator and are destroyed through the release list one
// frame after their node lets them go. Every operation is O(1) but the drawer's own work.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"

namespace FFX {
class FXClusterDrawObject;
class FXEffectInstance;
class FXParticleDrawObject;
struct FXBounds;
}  // namespace FFX

namespace FX4CG {

class FXCGEntityFactory;

// The command types a node records for its appearance entity.
struct FXCGAppearanceCommand {
    static constexpr zk_uint32 kFrameRecord = 4;
    static constexpr zk_uint32 kEnd = 5;
    static constexpr zk_uint32 kWorldMatrix = 7;
    // Bytes before a command's payload (the pass's block header).
    static constexpr zk_uint32 kHeaderSize = 16;
    static constexpr zk_uint32 kFrameRecordSize = 128;
    static constexpr zk_uint32 kEndSize = 4;
    static constexpr zk_uint32 kWorldMatrixSize = 48;
};

// What both appearance entities share: the update group, the bounds without a drawer and the
// command dispatch.
class FXCGAppearanceDrawEntity : public FXCGDrawEntity {
public:
    static constexpr zk_int32 kParticleKind = 3;
    static constexpr zk_int32 kClusterKind = 5;

    FXCGAppearanceDrawEntity(FFX::FXEffectInstance* node, ZKKR::ZKAllocator* owner);

    // data: the 16-byte header (the command type first) and the payload behind it.
    void Draw(FXCGDrawContext* context, void* data, SfxDrawPair* pair) override;
    // The box (min, max, w = 1) and the origin it was computed around; an inverted box and a zero
    // origin without a drawer.
    virtual void GetBounds(Vector4* box, Vector4* origin) const;
    virtual zk_float32 GetSortValue() const;
    virtual bool HasDrawer() const = 0;
    // The entity's forwards (EntityCommandA and EntityCommandB of the node); nothing by default.
    virtual void CommandA(zk_int32 a, zk_int32 b) {
        (void)a;
        (void)b;
    }
    virtual void CommandB(zk_int32 a, zk_int32 b) {
        (void)a;
        (void)b;
    }
    virtual zk_int32 GetCount() const { return 0; }

    FFX::FXEffectInstance* GetNode() const { return static_cast<FFX::FXEffectInstance*>(instance); }

    static constexpr zk_int32 kNoGroup = -1;
    // The group the update pass replays in; none until the first update walk replays for it.
    zk_int32 updateGroup = kNoGroup;

protected:
    virtual void Render(FXCGDrawContext* context) = 0;
    virtual void ApplyFrameRecord(const zk_uint8* record) = 0;
    virtual void ApplyEnd(zk_float32 endTime) = 0;
    virtual void ApplyMatrix(const Matrix34& m) = 0;
    virtual void ApplyCommand(zk_uint32 type, const void* payload) = 0;
    virtual const FFX::FXBounds* GetDrawerBounds() const = 0;
    // The world matrix of the drawer's last update, which its bounds were computed for.
    virtual const Matrix34* GetDrawerWorld() const = 0;
};

// An appearance entity over one library drawer (particle or cluster): it owns the drawer and
// hands it the draw, the frame records and the world matrix; the drawer's data holds the bounds
// and the world matrix they were computed for.
template <class Drawer, zk_int32 Kind>
class FXCGDrawerEntity : public FXCGAppearanceDrawEntity {
public:
    FXCGDrawerEntity(FFX::FXEffectInstance* node, ZKKR::ZKAllocator* owner, Drawer* drawer)
        : FXCGAppearanceDrawEntity(node, owner), drawer(drawer) {}
    // Destroys and frees the drawer.
    ~FXCGDrawerEntity() override;
    zk_int32 GetKind() const override { return Kind; }
    bool HasDrawer() const override { return drawer != nullptr; }

    Drawer* drawer;

protected:
    void Render(FXCGDrawContext* context) override;
    void ApplyFrameRecord(const zk_uint8* record) override;
    void ApplyMatrix(const Matrix34& m) override;
    const FFX::FXBounds* GetDrawerBounds() const override;
    const Matrix34* GetDrawerWorld() const override;
};

class FXCGParticleDrawEntity : public FXCGDrawerEntity<FFX::FXParticleDrawObject, FXCGAppearanceDrawEntity::kParticleKind> {
public:
    // The entity and its drawer, made for the node with (parameters, scale) on the factory's
    // allocator; null when either cannot be made.
    static FXCGParticleDrawEntity* Create(FXCGEntityFactory* factory, FFX::FXEffectInstance* node, void* parameters,
                                          zk_float32 scale, zk_uint32 extra);
    using FXCGDrawerEntity::FXCGDrawerEntity;

protected:
    void ApplyEnd(zk_float32 endTime) override;
    void ApplyCommand(zk_uint32 type, const void* payload) override;
};

class FXCGClusterDrawEntity : public FXCGDrawerEntity<FFX::FXClusterDrawObject, FXCGAppearanceDrawEntity::kClusterKind> {
public:
    // capacity: the cluster's particle limit (negative: the drawer's own).
    static FXCGClusterDrawEntity* Create(FXCGEntityFactory* factory, FFX::FXEffectInstance* node, void* parameters,
                                         zk_int32 capacity, zk_float32 scale, zk_uint32 extra);
    using FXCGDrawerEntity::FXCGDrawerEntity;
    // The drawer's live particles.
    zk_int32 GetCount() const override;

protected:
    // A cluster's particles age out by themselves: the end only stops the node's own bookkeeping.
    void ApplyEnd(zk_float32 endTime) override { (void)endTime; }
    void ApplyCommand(zk_uint32 type, const void* payload) override {
        (void)type;
        (void)payload;
    }
};

}  // namespace FX4CG
