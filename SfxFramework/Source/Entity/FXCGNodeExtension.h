// The framework's part of every node of a live effect, built in place behind the library's node
// header through the registration record. It owns the node's appearance draw entity (particle or
// cluster), the chain of custom draw-entity hosts built in the node's reserve and the per-frame
// parameter object; each frame it computes the node's world matrix, records the appearance's
// per-frame data into the update pass and, in the draw walk, tests the appearance's bounds and
// submits it. Main thread only; every operation is O(1) but the host chain's length.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

struct DrawEntityReleaseList;

namespace FX4CG {

class FXCGAppearanceDrawEntity;
class FXCGDrawEntityHost;
class FXCGDrawPass;
class FXCGEntityFactory;
class FXCGNodeExtension;

// The library's object that completes a node's per-frame record (bytes 120 to 127 are its own).
class FXCGNodeParameterObject {
public:
    virtual ~FXCGNodeParameterObject() = default;
    virtual void Complete(FXCGNodeExtension* extension, zk_uint8* record) = 0;
};

// What the framework places in the library's data when the Sfx system starts: the extension's
// size and the routine that builds it at a node.
struct FXCGNodeExtensionRegistration {
    zk_size_t size;
    FFX::FXEntityConstructFunc construct;
};

class FXCGNodeExtension : public FFX::FXInstanceEntity {
public:
    // Flag bits. 1, 3 and 4 are the library's (its object behind the extension, follow the
    // parent's, follow the top node's world matrix); 6 is the library's emitter bit. The cluster
    // bit is 7 because the library keeps its deadline switch in bit 5.
    static constexpr zk_uint32 kLibraryObject = kExtensionB;
    static constexpr zk_uint32 kVisible = kAlwaysSet;
    static constexpr zk_uint32 kFollowParent = kModeParent;
    static constexpr zk_uint32 kFollowTop = kModeFirstRoot;
    static constexpr zk_uint32 kParticleParamsSet = kFrameworkBit6;
    static constexpr zk_uint32 kClusterMade = 1u << 7;
    static constexpr zk_uint32 kEndPending = 1u << 31;
    // The library's marker of a time not set.
    static constexpr zk_float32 kNoTime = -1.0f;
    // The node kind whose points follow the world matrix it is given.
    static constexpr zk_int32 kPointNodeType = 2035;
    static constexpr zk_int32 kPointNodeMinParams = 9;
    static constexpr zk_uint32 kFrameRecordSize = 128;

    FXCGNodeExtension(bool extensionA, bool extensionB, zk_int32 attachmentMode)
        : FFX::FXInstanceEntity(extensionA, extensionB, attachmentMode) {}
    // The library's teardown; the appearance entity is let go by Release.
    ~FXCGNodeExtension() override;
    static FFX::FXInstanceEntity* Construct(void* address, bool extensionA, bool extensionB, zk_int32 attachmentMode);
    static FXCGNodeExtensionRegistration GetRegistration();
    // Places the registration in the library's data (the construction hook and entity size).
    static void Register();
    // The extension of a node, or null when its entity is not one.
    static FXCGNodeExtension* Of(FFX::FXEffectInstance* node);

    // ---- The node's life events.
    // Queues the appearance entity on the release list, destroys the parameter object, releases
    // the host chain, clears chain, counter and data, then the library's own release.
    void Release() override;
    void Release(DrawEntityReleaseList* releaseList);
    void SetVisible(bool on);
    // Once: the particle entity for the node; false when it cannot be made. Lifetime = the
    // parameter record's float at byte 28.
    bool CreateParticleEntity(FXCGEntityFactory* factory, void* parameters, zk_float32 scale, zk_uint32 extra);
    // The particle's appearance from its block, its kind's resources resolved as for a cluster
    // (the source is not read). False without a drawer, when the scratch block cannot be had or
    // the appearance is refused; the resolved references are released in every case.
    bool SetParticleData(void* libraryNode, void* source);
    // Once: the cluster entity; lifetime = (f32 + f28) × f24 of the parameter record, end time
    // unset.
    bool CreateClusterEntity(FXCGEntityFactory* factory, void* parameters, zk_int32 capacity, zk_float32 scale,
                             zk_uint32 extra);
    // With an entity whose drawer exists: the drawer takes the emitter data; sets bit 6.
    bool SetParticleParams(void* data);
    // True without a drawer or when the drawer takes the movement data.
    bool SetClusterParams(void* data);
    // The cluster's appearance from its block: the kind's resources resolved through the adapter's
    // graphics resource manager on the temporary heap, then handed to the drawer (the source is
    // not read). False without a drawer, when the scratch block cannot be had or the appearance
    // is refused; the resolved references are released in every case.
    bool SetClusterData(void* libraryNode, void* source);
    void AddFrames(zk_int32 n) { frameCounter += n; }
    // With an entity and a lifetime: end time = age + lifetime, the end is pending, false (the
    // node stays until then, and the update that reaches the end time asks the library to delete
    // it); otherwise true (it may go now). A second request keeps the first end time.
    bool RequestEnd();
    void EntityCommandA(zk_int32 a, zk_int32 b);
    void EntityCommandB(zk_int32 a, zk_int32 b);
    bool HasEntity() const { return entity != nullptr; }
    // The node's frame: parent matrix, world matrix, host chain, per-frame record, or at the end
    // time the end command and the node's delete request.
    void Update(void* libraryContext, FXCGDrawPass* pass);
    void SetWorldMatrix(const Matrix34& matrix, FXCGDrawPass* pass);
    void GetParentMatrix(Matrix34* out) const;
    // The node's share of the draw walk: the host chain, then the appearance when visible.
    void Draw(FXCGDrawPass* pass);

    // ---- The host chain built in the node's reserve.
    // Before a host is built: a chain whose leaf was built in the reserve is released whole.
    void BeforeHostConstruction();
    // After: the new host is offered to the chain's leaf; refused, it becomes the head (a chain it
    // cannot hold is released first).
    void AfterHostConstruction(FXCGDrawEntityHost* host);
    // Draw entities go to the adapter's release list (none: destroyed at once), the hosts below
    // the head first.
    void ReleaseHostChain();
    void ReleaseHostChain(DrawEntityReleaseList* releaseList);
    // Where a host of size bytes is built in place (the node's reserve, after the library object
    // when there is one); none when the node has no reserve or it is smaller.
    void* GetHostReserve(zk_size_t size) const;

    // ---- The library's entity hooks.
    bool CreateParticleAppearance(void* partBlock, zk_float32 tick, zk_uint32 extraWord) override;
    void SetupParticleAppearance(void* partBlock, void* drawContext) override;
    bool CreateClusterAppearance(void* partBlock, zk_int32 countLimit, zk_float32 tick, zk_uint32 extraWord) override;
    bool AttachClusterEmitter(void* partBlock) override;
    void AttachClusterMovement(void* partBlock) override;
    void SetupClusterAppearance(void* partBlock, void* drawContext) override;
    void AddEmitCount(zk_int32 count) override { AddFrames(count); }
    bool PrepareDelete() override { return RequestEnd(); }
    bool HasDrawObject() override { return HasEntity(); }
    void OnStep(FFX::FXManager* manager, zk_uint32 value) override;

    zk_float32 endTime = kNoTime;
    zk_float32 lifetime = kNoTime;
    zk_uint32 words[2] = {0, 0};
    FXCGDrawEntityHost* hostChain = nullptr;
    FXCGNodeParameterObject* parameterObject = nullptr;
    FXCGAppearanceDrawEntity* entity = nullptr;
    zk_int32 frameCounter = 0;
    void* appearanceData = nullptr;

private:
    FFX::FXEffectInstance* Node() const { return GetInstance(); }
    // The last host of the chain through the child links, or none.
    FXCGDrawEntityHost* GetHostLeaf() const;
    // The top node's world matrix (identity when the root names none).
    Matrix34 GetTopMatrix() const;
    void TransformPoints(const Matrix34& matrix);
};

}  // namespace FX4CG
