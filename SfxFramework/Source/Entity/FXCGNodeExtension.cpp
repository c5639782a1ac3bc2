#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"

#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearances.h"
#include "SfxFramework/Source/Entity/DrawEntityReleaseList.h"
#include "SfxFramework/Source/Entity/FXCGAppearanceDrawEntities.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntityHost.h"
#include "SfxFramework/Source/Pass/FXCGDrawPass.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"

namespace FX4CG {

namespace FXCGNodeExtensionDetail {

// The parameter record's floats the lifetimes are read from: a particle's lifetime is the float
// at 28; a cluster's particles live life × (scale + up to spread), the library's own record.
constexpr zk_size_t kClusterLifeOffset = 24;
constexpr zk_size_t kLifeScaleOffset = 28;
constexpr zk_size_t kLifeSpreadOffset = 32;
// words[0]: the end time was reached and the library was asked to let the node go.
constexpr zk_uint32 kEndedWord = 1;

zk_float32 ReadFloat(const void* block, zk_size_t offset) {
    zk_float32 value = 0.0f;
    std::memcpy(&value, static_cast<const zk_uint8*>(block) + offset, sizeof(value));
    return value;
}

Matrix34 Identity() {
    return Matrix34{{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}}};
}

Vector4 TransformPoint(const Matrix34& m, const Vector4& p) {
    Vector4 out;
    out.x = m.row[0].x * p.x + m.row[0].y * p.y + m.row[0].z * p.z + m.row[0].w;
    out.y = m.row[1].x * p.x + m.row[1].y * p.y + m.row[1].z * p.z + m.row[1].w;
    out.z = m.row[2].x * p.x + m.row[2].y * p.y + m.row[2].z * p.z + m.row[2].w;
    out.w = p.w;
    return out;
}

// The framework's adapter of the node's manager, or none (a library without the framework).
SfxFxAdapterBase* AdapterOf(const FFX::FXEffectInstance* node) {
    FFX::FXManager* manager = node->root != nullptr ? node->root->manager : nullptr;
    return manager != nullptr ? dynamic_cast<SfxFxAdapterBase*>(manager->GetAdapter()) : nullptr;
}

// The draw group an appearance is submitted to before the pass's rules move it: the system's
// group 0 (word 2 of the manager's set-up record), or 0 without the Sfx system's adapter.
zk_int32 BaseDrawGroupOf(const FFX::FXEffectInstance* node) {
    const auto* link = dynamic_cast<const SfxFxAdapterLink*>(AdapterOf(node));
    return link != nullptr ? link->GetSetupRecord().drawGroups[1] : 0;
}

FXCGEntityFactory* FactoryOf(const FFX::FXEffectInstance* node) {
    SfxFxAdapterBase* adapter = AdapterOf(node);
    return adapter != nullptr ? adapter->GetEntityFactory() : nullptr;
}

// A kind's resource set-up: measures its resource block when given no record, fills it otherwise.
using SetupAppearanceDraw = zk_int32 (*)(void* block, void* manager, void* record, void* outA, void* outB);

// The drawer's appearance from its block, with the kind's resources resolved through the node's
// graphics resource manager into a block on the temporary heap. The appearance takes references of
// its own, so the block's go back whatever the outcome. False when the scratch block cannot be had
// or the appearance is refused.
template <class Drawer>
bool MakeAppearance(Drawer* drawer, void* block, const FFX::FXEffectInstance* node, SetupAppearanceDraw setup) {
    SfxFxAdapterBase* adapter = AdapterOf(node);
    FFX::FXGraphicsResourceManager* manager = adapter != nullptr ? adapter->GetGraphicsResourceManager() : nullptr;
    const zk_int32 size = setup(block, manager, nullptr, nullptr, nullptr);
    // A kind without resources is made from its block alone.
    if (size <= 0) return drawer->SetAppearance(block, nullptr);
    ZKKR::ZKTemporaryHeap scope;
    void* resources = ZKKR::TemporaryHeapAllocateAligned(static_cast<zk_size_t>(size), 16);
    if (resources == nullptr) return false;
    std::memset(resources, 0, static_cast<zk_size_t>(size));
    zk_int32 pass = 0;
    zk_int32 value = 0;
    setup(block, manager, resources, &pass, &value);
    const bool made = drawer->SetAppearance(block, resources);
    zk_int32 kind = 0;
    std::memcpy(&kind, block, sizeof(kind));
    SfxFxReleaseAppearanceResources(kind, resources);
    return made;
}


}  // namespace FXCGNodeExtensionDetail

FXCGNodeExtension::~FXCGNodeExtension() = default;

FFX::FXInstanceEntity* FXCGNodeExtension::Construct(void* address, bool extensionA, bool extensionB,
                                                    zk_int32 attachmentMode) {
    return new (address) FXCGNodeExtension(extensionA, extensionB, attachmentMode);
}

FXCGNodeExtensionRegistration FXCGNodeExtension::GetRegistration() {
    return FXCGNodeExtensionRegistration{sizeof(FXCGNodeExtension), &FXCGNodeExtension::Construct};
}

void FXCGNodeExtension::Register() {
    const FXCGNodeExtensionRegistration registration = GetRegistration();
    FFX::SetEntityConstruction(registration.construct, registration.size);
}

FXCGNodeExtension* FXCGNodeExtension::Of(FFX::FXEffectInstance* node) {
    return node != nullptr ? dynamic_cast<FXCGNodeExtension*>(node->GetEntity()) : nullptr;
}

// ---- Life events

void FXCGNodeExtension::Release() {
    SfxFxAdapterBase* adapter = FXCGNodeExtensionDetail::AdapterOf(Node());
    Release(adapter != nullptr ? &adapter->GetReleaseList() : nullptr);
}

void FXCGNodeExtension::Release(DrawEntityReleaseList* releaseList) {
    if (entity != nullptr) {
        // The frame being drawn may still refer to it: it goes one frame later.
        if (releaseList != nullptr) {
            releaseList->Append(entity);
        } else {
            ZKKR::ZKAllocator* allocator = entity->allocator;
            entity->~FXCGAppearanceDrawEntity();
            allocator->Free(entity);
        }
        entity = nullptr;
    }
    if (parameterObject != nullptr) {
        FXCGEntityFactory* factory = FXCGNodeExtensionDetail::FactoryOf(Node());
        parameterObject->~FXCGNodeParameterObject();
        if (factory != nullptr && factory->GetAllocator() != nullptr) factory->GetAllocator()->Free(parameterObject);
        parameterObject = nullptr;
    }
    ReleaseHostChain(releaseList);
    frameCounter = 0;
    appearanceData = nullptr;
    FFX::FXInstanceEntity::Release();
}

void FXCGNodeExtension::SetVisible(bool on) {
    // The head passes the switch down its chain.
    if (hostChain != nullptr) hostChain->SetVisible(on);
    flags = on ? (flags | kVisible) : (flags & ~kVisible);
}

bool FXCGNodeExtension::CreateParticleEntity(FXCGEntityFactory* factory, void* parameters, zk_float32 scale,
                                             zk_uint32 extra) {
    if (entity != nullptr) return true;
    if (parameters == nullptr) return false;
    entity = FXCGParticleDrawEntity::Create(factory, Node(), parameters, scale, extra);
    if (entity == nullptr) return false;
    lifetime = FXCGNodeExtensionDetail::ReadFloat(parameters, FXCGNodeExtensionDetail::kLifeScaleOffset);
    return true;
}

bool FXCGNodeExtension::CreateClusterEntity(FXCGEntityFactory* factory, void* parameters, zk_int32 capacity,
                                            zk_float32 scale, zk_uint32 extra) {
    using namespace FXCGNodeExtensionDetail;
    if (entity != nullptr) return true;
    if (parameters == nullptr) return false;
    entity = FXCGClusterDrawEntity::Create(factory, Node(), parameters, capacity, scale, extra);
    if (entity == nullptr) return false;
    lifetime = (ReadFloat(parameters, kLifeSpreadOffset) + ReadFloat(parameters, kLifeScaleOffset)) *
               ReadFloat(parameters, kClusterLifeOffset);
    endTime = kNoTime;
    flags |= kClusterMade;
    return true;
}

bool FXCGNodeExtension::SetParticleData(void* libraryNode, void* source) {
    // The library hands its draw context (the tracer action the graphics resource manager): the
    // appearance's resources come from the adapter's manager either way, never from the source.
    (void)source;
    auto* particle = dynamic_cast<FXCGParticleDrawEntity*>(entity);
    if (particle == nullptr || particle->drawer == nullptr || libraryNode == nullptr) return false;
    if (!FXCGNodeExtensionDetail::MakeAppearance(particle->drawer, libraryNode, Node(),
                                                 &FFX::FXSetupParticleAppearanceDraw))
        return false;
    appearanceData = libraryNode;
    return true;
}

bool FXCGNodeExtension::SetClusterData(void* libraryNode, void* source) {
    // The library hands its draw context; the appearance's resources come from the graphics
    // resource manager, which this adapter keeps apart from that context.
    (void)source;
    auto* cluster = dynamic_cast<FXCGClusterDrawEntity*>(entity);
    if (cluster == nullptr || cluster->drawer == nullptr || libraryNode == nullptr) return false;
    if (!FXCGNodeExtensionDetail::MakeAppearance(cluster->drawer, libraryNode, Node(),
                                                 &FFX::FXSetupClusterAppearanceDraw))
        return false;
    appearanceData = libraryNode;
    return true;
}

bool FXCGNodeExtension::SetParticleParams(void* data) {
    auto* cluster = dynamic_cast<FXCGClusterDrawEntity*>(entity);
    if (cluster == nullptr || cluster->drawer == nullptr || !cluster->drawer->SetEmitter(data)) return false;
    flags |= kParticleParamsSet;
    return true;
}

bool FXCGNodeExtension::SetClusterParams(void* data) {
    if (entity == nullptr) return false;
    auto* cluster = dynamic_cast<FXCGClusterDrawEntity*>(entity);
    if (cluster == nullptr || cluster->drawer == nullptr) return true;
    return cluster->drawer->SetMovement(data);
}

bool FXCGNodeExtension::RequestEnd() {
    using namespace FXCGNodeExtensionDetail;
    if (words[0] == kEndedWord) return true;
    if (entity == nullptr || !(lifetime > kNoTime)) return true;
    // Asked again while the end is pending: the end stays where the first request put it.
    if (endTime != kNoTime) return false;
    endTime = Node()->totalTick + lifetime;
    flags |= kEndPending;
    return false;
}

void FXCGNodeExtension::EntityCommandA(zk_int32 a, zk_int32 b) {
    if (entity != nullptr) entity->CommandA(a, b);
}

void FXCGNodeExtension::EntityCommandB(zk_int32 a, zk_int32 b) {
    if (entity != nullptr) entity->CommandB(a, b);
}

// ---- The frame

Matrix34 FXCGNodeExtension::GetTopMatrix() const {
    const FFX::FXEffectInstance* node = Node();
    const FFX::FXEffectInstance* top = node->root != nullptr ? node->root->firstInstance : nullptr;
    return top != nullptr ? top->world : FXCGNodeExtensionDetail::Identity();
}

void FXCGNodeExtension::GetParentMatrix(Matrix34* out) const {
    const FFX::FXEffectInstance* node = Node();
    if (node->parent != nullptr) {
        const FFX::FXEffectInstance* top = node->root != nullptr ? node->root->firstInstance : nullptr;
        if ((flags & kFollowParent) != 0) {
            *out = node->parent->world;
        } else if ((flags & kFollowTop) != 0 && top != nullptr) {
            *out = top->world;
        } else {
            *out = FXCGNodeExtensionDetail::Identity();
        }
        return;
    }
    const auto* root = dynamic_cast<const FXCGObjectRoot*>(node->root);
    if (root != nullptr && root->parentPlacement != nullptr) {
        Matrix34::FromPosQuat(out, root->parentPlacement);
        return;
    }
    *out = FXCGNodeExtensionDetail::Identity();
}

void FXCGNodeExtension::Update(void* libraryContext, FXCGDrawPass* pass) {
    using namespace FXCGNodeExtensionDetail;
    (void)libraryContext;
    FFX::FXEffectInstance* node = Node();
    Matrix34 parent;
    GetParentMatrix(&parent);
    if ((flags & kLibraryObject) != 0) {
        if (FFX::FXMatrixFollower* follower = GetExtensionB()) follower->Update(&node->local, parent, node);
    }
    if (pass == nullptr) return;
    Matrix34 local;
    Matrix34::FromPosQuat(&local, &node->local);
    Matrix34::Multiply(&node->world, &local, &parent);
    const Matrix34 top = GetTopMatrix();
    if (hostChain != nullptr) hostChain->Update(pass);
    if (entity != nullptr) {
        alignas(16) zk_uint8 record[kFrameRecordSize] = {};
        std::memcpy(record, &node->world, sizeof(Matrix34));
        std::memcpy(record + 48, &top, sizeof(Matrix34));
        const zk_float32 age = node->totalTick;
        std::memcpy(record + 96, &age, 4);
        if (const FFX::FXObjectRoot* root = node->root) {
            std::memcpy(record + 100, &root->colourMultiplier, 4);
            std::memcpy(record + 104, &root->scale.x, 4);
            std::memcpy(record + 108, &root->scale.y, 4);
            std::memcpy(record + 112, &root->scale.z, 4);
            const zk_int32 frames = root->chainEnabled != 0 ? frameCounter : 0;
            std::memcpy(record + 116, &frames, 4);
        }
        if (parameterObject != nullptr) parameterObject->Complete(this, record);
        if (endTime != kNoTime && age >= endTime) {
            // The appearance has played out: the node goes now. Nothing asks the library to end
            // it again, so the extension itself hands it the delete request it held back.
            if (words[0] != kEndedWord) {
                words[0] = kEndedWord;
                if (FFX::FXManager* manager = node->root != nullptr ? node->root->manager : nullptr)
                    manager->RequestDelete(node);
            }
            if ((flags & kEndPending) != 0) {
                void* block = pass->PushEntity(entity, FXCGAppearanceCommand::kEnd, FXCGAppearanceCommand::kEndSize);
                if (block != nullptr) std::memcpy(block, &endTime, sizeof(endTime));
                flags &= ~kEndPending;
            }
        } else {
            void* block = pass->PushEntity(entity, FXCGAppearanceCommand::kFrameRecord, kFrameRecordSize);
            if (block != nullptr) std::memcpy(block, record, kFrameRecordSize);
        }
    }
    frameCounter = 0;
}

void FXCGNodeExtension::TransformPoints(const Matrix34& matrix) {
    FFX::FXEffectInstance* node = Node();
    FFX::FXParamList* params = node->creationParams;
    if (node->definition == nullptr || node->definition->GetKey() != kPointNodeType || params == nullptr ||
        params->count < kPointNodeMinParams)
        return;
    for (zk_int32 index : {3, 5, 7}) {
        auto* point = FFX::CastParam<FFX::FXPosParam>(params->Get(index));
        if (point == nullptr) continue;
        Vector4 p = point->GetValue(node);
        p.w = 1.0f;
        const Vector4 moved = FXCGNodeExtensionDetail::TransformPoint(matrix, p);
        point->SetValue(node, &moved);
    }
}

void FXCGNodeExtension::SetWorldMatrix(const Matrix34& matrix, FXCGDrawPass* pass) {
    FFX::FXEffectInstance* node = Node();
    // A node that has not run a state yet has nothing placed to follow the matrix but its object.
    if ((node->currentState == nullptr || node->definition == nullptr) && (flags & kLibraryObject) != 0) {
        if (FFX::FXMatrixFollower* follower = GetExtensionB()) follower->ApplyLocal(matrix);
    }
    TransformPoints(matrix);
    if (entity != nullptr && pass != nullptr) {
        void* block =
            pass->PushEntity(entity, FXCGAppearanceCommand::kWorldMatrix, FXCGAppearanceCommand::kWorldMatrixSize);
        if (block != nullptr) std::memcpy(block, &matrix, sizeof(matrix));
    }
}

void FXCGNodeExtension::Draw(FXCGDrawPass* pass) {
    if (pass == nullptr) return;
    if (hostChain != nullptr) hostChain->Draw(pass);
    const FFX::FXEffectInstance* node = Node();
    if (entity == nullptr || (flags & kVisible) == 0 || node->IsDead()) return;
    Vector4 box[2];
    Vector4 origin;
    entity->GetBounds(box, &origin);
    const Vector4 position{node->world.row[0].w, node->world.row[1].w, node->world.row[2].w, 1.0f};
    const Vector4 offset{position.x - origin.x, position.y - origin.y, position.z - origin.z, 0.0f};
    for (Vector4& corner : box) corner = Vector4{corner.x + offset.x, corner.y + offset.y, corner.z + offset.z, 1.0f};
    if (!pass->IsVisible(box)) return;
    const zk_float32 sortValue = entity->GetSortValue();
    // Not the group the pass last routed the entity to: a rule that moved it once (a near effect's
    // group) would hold it there for good.
    pass->DrawEntity(entity, FXCGNodeExtensionDetail::BaseDrawGroupOf(node), &position, sortValue);
}

// ---- Host chain

FXCGDrawEntityHost* FXCGNodeExtension::GetHostLeaf() const {
    return hostChain != nullptr ? hostChain->GetLeaf() : nullptr;
}

void FXCGNodeExtension::BeforeHostConstruction() {
    // A placed host at the leaf occupies the reserve the next host is built in.
    FXCGDrawEntityHost* leaf = GetHostLeaf();
    if (leaf != nullptr && !leaf->IsHeapAllocated()) ReleaseHostChain();
}

void FXCGNodeExtension::AfterHostConstruction(FXCGDrawEntityHost* host) {
    if (host == nullptr) return;
    // Every host of the chain ends in the same leaf: it is the one offer to make.
    FXCGDrawEntityHost* leaf = GetHostLeaf();
    if (leaf != nullptr && leaf->AttachChild(host)) return;
    // Refused: a chain the new host cannot hold is let go rather than lost.
    if (hostChain != nullptr) ReleaseHostChain();
    hostChain = host;
}

void FXCGNodeExtension::ReleaseHostChain() {
    SfxFxAdapterBase* adapter = FXCGNodeExtensionDetail::AdapterOf(Node());
    ReleaseHostChain(adapter != nullptr ? &adapter->GetReleaseList() : nullptr);
}

void* FXCGNodeExtension::GetHostReserve(zk_size_t size) const {
    return size <= FFX::GetExtensionASize() ? GetExtensionA() : nullptr;
}

void FXCGNodeExtension::ReleaseHostChain(DrawEntityReleaseList* releaseList) {
    FXCGDrawEntityHost* head = hostChain;
    hostChain = nullptr;
    if (head == nullptr) return;
    // The hosts below first, then the head.
    head->ReleaseChildren(releaseList);
    FXCGDrawEntityHost::Destroy(head);
}

// ---- The library's hooks

bool FXCGNodeExtension::CreateParticleAppearance(void* partBlock, zk_float32 tick, zk_uint32 extraWord) {
    return CreateParticleEntity(FXCGNodeExtensionDetail::FactoryOf(Node()), partBlock, tick, extraWord);
}

void FXCGNodeExtension::SetupParticleAppearance(void* partBlock, void* drawContext) {
    SetParticleData(partBlock, drawContext);
}

bool FXCGNodeExtension::CreateClusterAppearance(void* partBlock, zk_int32 countLimit, zk_float32 tick,
                                                zk_uint32 extraWord) {
    return CreateClusterEntity(FXCGNodeExtensionDetail::FactoryOf(Node()), partBlock, countLimit, tick, extraWord);
}

bool FXCGNodeExtension::AttachClusterEmitter(void* partBlock) { return SetParticleParams(partBlock); }

void FXCGNodeExtension::AttachClusterMovement(void* partBlock) { SetClusterParams(partBlock); }

void FXCGNodeExtension::SetupClusterAppearance(void* partBlock, void* drawContext) {
    SetClusterData(partBlock, drawContext);
}

void FXCGNodeExtension::OnStep(FFX::FXManager* manager, zk_uint32 value) {
    (void)value;
    SfxFxAdapterBase* adapter = FXCGNodeExtensionDetail::AdapterOf(Node());
    Update(manager, adapter != nullptr ? adapter->GetCurrentPass() : nullptr);
}

}  // namespace FX4CG
