/*
 * Runs the life of one effect instance and keeps the trees that instances form. An instance is one
 * memory block: the record, then its entity, then optional extension B, then optional extension A,
 * with addresses computed from sizes instead of stored pointers. Construct prepares the block,
 * Initialize binds it to a definition, a root and its first state, Start and Step move it through
 * states, and ReleaseResources and Destroy take it down. The entity holds the attachment mode and
 * turns local placement into the world matrix. FXObjectRoot chains the parentless instances, from
 * which the tree walks continue through children and siblings.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"

#include <cmath>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXSfxCtrl.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"

namespace FFX {

namespace FXEffectInstanceDetail {

// Rounds up to a multiple of 16 so that each part of the block starts aligned: 17 becomes 32, 16
// stays 16 and 0 stays 0.
constexpr zk_size_t RoundUp16(zk_size_t size) { return (size + 15) & ~static_cast<zk_size_t>(15); }

// These settings are shared by all instances, and the extension addresses are recomputed from them
// on each access. They must not change while instances exist, or the extensions of those instances
// would be looked up at the wrong place.
FXEntityConstructFunc entityConstruct = &ConstructDefaultEntity;
zk_size_t entitySize = sizeof(FXInstanceEntity);
zk_size_t extensionASize = 0;
zk_size_t extensionBSize = kDefaultExtensionBSize;

// A static object, so that GetAttachmentReference can return it by reference.
const Matrix34& Identity34() {
    static const Matrix34 identity{{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}}};
    return identity;
}

PosQuat IdentityPlacement() {
    PosQuat p;
    p.position = {0.0f, 0.0f, 0.0f, 1.0f};
    p.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    return p;
}

Matrix44 ToMatrix44(const Matrix34& m) {
    Matrix44 out;
    Matrix44::FromMatrix34(&out, &m);
    return out;
}

Matrix44 ToMatrix44(const PosQuat& p) {
    Matrix44 out;
    Matrix44::FromPosQuat(&out, &p);
    return out;
}

PosQuat ToPlacement(const Matrix44& m) {
    PosQuat p;
    p.FromMatrix(&p, &m);
    return p;
}

Matrix34 RigidInverse(const Matrix34& m) {
    Matrix34 out;
    FXInvertRigidTransform(&out, &m);
    return out;
}

}  // namespace FXEffectInstanceDetail

// The three tick comparisons are exact, with no tolerance, and give false when an operand is NaN.
bool TickEqual(zk_float32 a, zk_float32 b) { return a == b; }
bool TickGreaterOrEqual(zk_float32 a, zk_float32 b) { return a >= b; }
bool TickLess(zk_float32 a, zk_float32 b) { return a < b; }

// Function and size belong together: entitySize must cover the object that construct builds. That
// object must start with its FXInstanceEntity part, since GetEntity casts the address directly.
void SetEntityConstruction(FXEntityConstructFunc construct, zk_size_t entitySize) {
    FXEffectInstanceDetail::entityConstruct = construct;
    FXEffectInstanceDetail::entitySize = entitySize;
}
void ResetEntityConstruction() { SetEntityConstruction(&ConstructDefaultEntity, sizeof(FXInstanceEntity)); }
FXInstanceEntity* ConstructDefaultEntity(void* address, bool extensionA, bool extensionB, zk_int32 attachmentMode) {
    // Builds in place inside the instance block, so there is no separate allocation to free;
    // Destroy only runs the destructor.
    return new (address) FXInstanceEntity(extensionA, extensionB, attachmentMode);
}
FXEntityConstructFunc GetEntityConstruction() { return FXEffectInstanceDetail::entityConstruct; }
zk_size_t GetEntitySize() { return FXEffectInstanceDetail::entitySize; }
void SetExtensionSizes(zk_size_t extensionA, zk_size_t extensionB) {
    // A is stored rounded while B is stored as given and rounded at each use. Sizes of 20 and 20
    // therefore read back as 32 and 20.
    FXEffectInstanceDetail::extensionASize = FXEffectInstanceDetail::RoundUp16(extensionA);
    FXEffectInstanceDetail::extensionBSize = extensionB;
}
zk_size_t GetExtensionASize() { return FXEffectInstanceDetail::extensionASize; }
zk_size_t GetExtensionBSize() { return FXEffectInstanceDetail::extensionBSize; }

zk_size_t GetInstanceBlockSize(bool extensionA, bool extensionB) {
    using namespace FXEffectInstanceDetail;
    // The parts are rounded one by one, matching the offsets in GetExtensionB and GetExtensionA.
    // An entity of 40 bytes, B of 24 and A of 20 add 48 + 32 + 32 = 112 bytes to the record.
    zk_size_t size = FXEffectInstance::GetRecordSize() + RoundUp16(entitySize);
    if (extensionB) size += RoundUp16(extensionBSize);
    if (extensionA) size += RoundUp16(extensionASize);
    return size;
}

// ---- FXEffectInstance

zk_size_t FXEffectInstance::GetRecordSize() { return FXEffectInstanceDetail::RoundUp16(sizeof(FXEffectInstance)); }

// The block must have been sized by GetInstanceBlockSize with the same two extension flags,
// because the entity and the follower are built behind the record.
void FXEffectInstance::Construct(bool withExtensionA, bool withExtensionB, zk_int32 attachmentMode) {
    local = FXEffectInstanceDetail::IdentityPlacement();
    world = FXEffectInstanceDetail::Identity34();
    totalTick = 0.0f;
    stateTick = 0.0f;
    // A zero slot count and a null root let the ReleaseResources call at the head of Initialize
    // find nothing to give back.
    slotCount = 0;
    root = nullptr;
    deleteLink.store(0, std::memory_order_relaxed);
    extensionA = withExtensionA ? 1 : 0;
    extensionB = withExtensionB ? 1 : 0;
    FXEffectInstanceDetail::entityConstruct(reinterpret_cast<unsigned char*>(this) + GetRecordSize(), withExtensionA,
                                            withExtensionB, attachmentMode);
}

bool FXEffectInstance::Initialize(FXEnvironmentAllocator* allocator, FXManager* manager, FXObjectType* definition_,
                                  const PosQuat& local_, const Matrix34& world_, FXParamList* params, zk_uint32 ignored,
                                  zk_int32 groupOffset, bool listed, FXEffectInstance* parent_, FXObjectRoot* root_,
                                  zk_uint32 status_) {
    (void)ignored;
    // Gives back the slots and the root reference of an earlier use before the fields that
    // describe them are overwritten.
    ReleaseResources(manager);
    definition = definition_;
    local = local_;
    world = world_;
    // Only the bits under the mask are kept; GetGroupIndex adds them to the definition's own
    // index.
    flags = static_cast<zk_uint32>(groupOffset) & kGroupOffsetMask;
    if (listed) flags |= kListedFlag;
    parent = parent_;
    nextSibling = nullptr;
    firstChild = nullptr;
    status = status_;
    parentChanged = 0;
    root = root_;
    // Pairs with ReleaseEffectRoot in ReleaseResources. The false returns below leave this
    // reference held until that call.
    if (root != nullptr) manager->AddRootReference(root);
    deleteLink.store(0, std::memory_order_relaxed);
    creationParams = params;
    stateTick = 0.0f;
    totalTick = 0.0f;
    FXState* first = definition->GetStates().GetState(0);
    if (first == nullptr) return false;
    // Set before SetupInstance and EnterState, so both already find a current state on the
    // instance.
    currentState = first;
    if (!definition->SetupInstance(allocator, this)) return false;
    definition->EnterState(manager, this, first);
    return true;
}

// Leaves the first state at once if NextState names another. The zero time step runs the entity's
// OnStep without advancing either tick; a null result keeps the first state.
void FXEffectInstance::Start(FXManager* manager) {
    FXState* next = definition->NextState(manager, this, currentState);
    Step(0.0f, manager, next, 0);
}

void FXEffectInstance::Step(zk_float32 timeStep, FXManager* manager, FXState* next, zk_uint32 value) {
    if (next != nullptr) {
        stateTick = 0.0f;
        // Runs while currentState still names the state being left, but with stateTick already at
        // zero.
        definition->EnterState(manager, this, next);
        currentState = next;
    }
    // The entity sees the ticks as they were before this step. After a state change with a step of
    // 0.5 it sees stateTick 0, and the tick ends at 0.5; totalTick runs on across states.
    GetEntity()->OnStep(manager, value);
    stateTick += timeStep;
    totalTick += timeStep;
}

bool FXEffectInstance::ReleaseResources(FXManager* manager) {
    // More than two slots live in a heap block; one or two sit in inlineSlots, inside the record,
    // and have no block to free.
    if (slotCount > 2 && heapSlots != nullptr) {
        for (zk_int32 i = 0; i < slotCount; ++i) heapSlots[i].~FXIntParamReal();
        // The byte count is derived from slotCount, so slotCount may be zeroed only after this
        // call.
        GetInstanceAllocator()->Free(heapSlots, GetHeapSlotBytes(slotCount), alignof(FXIntParamReal));
        heapSlots = nullptr;
    }
    slotCount = 0;
    parentChanged = 0;
    if (root != nullptr) {
        FXObjectRoot* held = root;
        // Cleared before the release, so that the instance no longer points at the root during the
        // call and a second ReleaseResources does not release it twice.
        root = nullptr;
        manager->ReleaseEffectRoot(held);
    }
    return true;
}

// Ends the entity only. Slots and root are given back by ReleaseResources, follower and handles by
// the entity's Release, and the block's memory is not freed here.
void FXEffectInstance::Destroy() { GetEntity()->~FXInstanceEntity(); }

// Source 1 reads the creation parameters, 2 the definition, 3 the instance's own slots. Any other
// source, or a missing list, gives null.
FXParam* FXEffectInstance::GetParam(zk_int32 source, zk_int32 index) const {
    switch (source) {
        case 1:
            return creationParams != nullptr ? creationParams->Get(index) : nullptr;
        case 2:
            return definition != nullptr ? definition->GetParam(index) : nullptr;
        case 3:
            // With two slots, indices 0 and 1 are valid, while 2 and -1 give null.
            return (index >= 0 && index < slotCount) ? &GetLocalSlots()[index] : nullptr;
        default:
            return nullptr;
    }
}

FXIntParamReal* FXEffectInstance::GetLocalSlots() const {
    if (slotCount > 2) return heapSlots;
    return reinterpret_cast<FXIntParamReal*>(const_cast<unsigned char*>(inlineSlots));
}

zk_size_t FXEffectInstance::GetHeapSlotBytes(zk_int32 count) {
    // One block holds all slot objects first and then one store of kSlotStoreBytes per slot.
    return (sizeof(FXIntParamReal) + kSlotStoreBytes) * static_cast<zk_size_t>(count);
}

zk_float32* FXEffectInstance::GetSlotStore(zk_int32 first, zk_int32 count) const {
    // Inline slots have no stores. The range test subtracts so that first + count cannot overflow:
    // with 5 slots, first 3 and count 2 pass because 3 > 3 is false, while count 3 fails because 3
    // > 2.
    if (slotCount <= 2 || heapSlots == nullptr || first < 0 || count < 0 || first > slotCount - count) return nullptr;
    // The stores begin directly behind the last slot object, as laid out by GetHeapSlotBytes.
    auto* store = reinterpret_cast<zk_float32*>(heapSlots + slotCount);
    return store + static_cast<zk_size_t>(first) * (kSlotStoreBytes / sizeof(zk_float32));
}

zk_int32 FXEffectInstance::GetGroupIndex() const {
    return definition->GetGroupIndex() + static_cast<zk_int32>(flags & kGroupOffsetMask);
}

zk_int32 FXEffectInstance::GetChildCount() const {
    zk_int32 count = 0;
    for (const FXEffectInstance* c = firstChild; c != nullptr; c = c->nextSibling) ++count;
    return count;
}

FXEffectInstance* FXEffectInstance::GetChild(zk_int32 i) const {
    // A negative index gives null, and so does one past the last child. Each call walks the chain
    // from the first child.
    if (i < 0) return nullptr;
    FXEffectInstance* c = firstChild;
    for (; c != nullptr && i > 0; --i) c = c->nextSibling;
    return c;
}

void FXEffectInstance::AppendChild(FXEffectInstance* child) {
    // Cuts any chain the child still carries, which would otherwise be appended with it. The
    // child's parent is not set here; SetParent does that.
    child->nextSibling = nullptr;
    if (firstChild == nullptr) {
        firstChild = child;
        return;
    }
    firstChild->LastSibling()->nextSibling = child;
}

bool FXEffectInstance::RemoveChild(FXEffectInstance* child) {
    // Walking the links instead of the nodes lets the first child be removed like any other. Only
    // direct children are searched, and the removed child keeps its own parent and nextSibling.
    FXEffectInstance** link = &firstChild;
    while (*link != nullptr && *link != child) link = &(*link)->nextSibling;
    if (*link == nullptr) return false;
    *link = child->nextSibling;
    return true;
}

void FXEffectInstance::SetParent(FXEffectInstance* newParent) {
    // The mark stays set even if the old parent is put back later; Initialize and ReleaseResources
    // clear it. Neither placement nor child chains are updated here.
    if (newParent != parent) parentChanged = 1;
    parent = newParent;
}

FXEffectInstance* FXEffectInstance::LastSibling() {
    FXEffectInstance* last = this;
    while (last->nextSibling != nullptr) last = last->nextSibling;
    return last;
}

void FXEffectInstance::SetStatusBit(bool set, zk_uint32 bit) {
    // Shifting a 32-bit value by 32 or more is undefined, so such bits are ignored.
    if (bit >= 32) return;
    if (set) {
        status |= 1u << bit;
    } else {
        status &= ~(1u << bit);
    }
}

bool FXEffectInstance::ClaimDeleteRequest() {
    std::uintptr_t expected = 0;
    // Swaps 0 for 1 atomically, so of several threads asking at once exactly one gets true. Later
    // callers get false until Construct or Initialize stores 0 again.
    return deleteLink.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
}

FXEffectInstance* FXEffectInstance::NextInTree() const {
    if (firstChild != nullptr) return firstChild;
    // Visits parents before children: for A with children B and C, and D under B, the order is A,
    // B, D, C. The climb includes the root instance, so the walk goes on to that one's next
    // sibling and does not stop at the tree it began in.
    for (const FXEffectInstance* at = this; at != nullptr; at = at->parent) {
        if (at->nextSibling != nullptr) return at->nextSibling;
    }
    return nullptr;
}

FXEffectInstance* FXEffectInstance::NextInManager() const {
    if (firstChild != nullptr) return firstChild;
    const FXEffectInstance* at = this;
    while (at->parent != nullptr) {
        if (at->nextSibling != nullptr) return at->nextSibling;
        at = at->parent;
    }
    // at is a root instance: its next root instance, else the next effect root's first one.
    if (at->nextSibling != nullptr) return at->nextSibling;
    // Effect roots without instances are skipped; null comes after the last effect root.
    for (FXObjectRoot* r = at->root != nullptr ? at->root->next : nullptr; r != nullptr; r = r->next) {
        if (r->firstInstance != nullptr) return r->firstInstance;
    }
    return nullptr;
}

bool FXEffectInstance::ComputeExtensionFlagA() const {
    // A dead instance answers with the flag stored at construction, without reading its definition
    // or creation parameters.
    if (IsDead()) return extensionA != 0;
    return definition->HasEntityActions() || (creationParams != nullptr && creationParams->hasEntityAction != 0);
}

bool FXEffectInstance::ComputeExtensionFlagB() const {
    if (IsDead()) return extensionB != 0;
    return definition->HasSpawnActions() || (creationParams != nullptr && creationParams->hasSpawnAction != 0);
}

FXInstanceEntity* FXEffectInstance::GetEntity() const {
    // The entity sits at a fixed distance behind the record; FXInstanceEntity::GetInstance
    // subtracts the same distance to get back.
    return reinterpret_cast<FXInstanceEntity*>(const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(this)) +
                                               GetRecordSize());
}

// ---- FXInstanceEntity

FXInstanceEntity::FXInstanceEntity(bool withExtensionA, bool withExtensionB, zk_int32 attachmentMode) {
    flags = kAlwaysSet;
    if (withExtensionA) flags |= kExtensionA;
    if (withExtensionB) flags |= kExtensionB;
    if (attachmentMode == 1) flags |= kModeParent;
    if (attachmentMode == 2) flags |= kModeFirstRoot;
    // The flags must be set first, because GetExtensionB answers null without kExtensionB and
    // there would be no address to build at.
    if (withExtensionB) new (GetExtensionB()) FXNullMatrixFollower();
}

FXInstanceEntity::~FXInstanceEntity() = default;

// The base entity has nothing to show: creating or attaching an appearance fails, PrepareDelete
// agrees at once and OnStep does nothing.
bool FXInstanceEntity::CreateParticleAppearance(void*, zk_float32, zk_uint32) { return false; }
void FXInstanceEntity::SetupParticleAppearance(void*, void*) {}
bool FXInstanceEntity::CreateClusterAppearance(void*, zk_int32, zk_float32, zk_uint32) { return false; }
bool FXInstanceEntity::AttachClusterEmitter(void*) { return false; }
void FXInstanceEntity::AttachClusterMovement(void*) {}
void FXInstanceEntity::SetupClusterAppearance(void*, void*) {}
void FXInstanceEntity::AddEmitCount(zk_int32) {}
bool FXInstanceEntity::PrepareDelete() { return true; }
bool FXInstanceEntity::HasDrawObject() { return false; }
void FXInstanceEntity::OnStep(FXManager*, zk_uint32) {}

void FXInstanceEntity::Release() {
    // The loop below runs until handles is null, so ReleaseFromInstance has to take its handle off
    // the list.
    if (FXMatrixFollower* follower = GetExtensionB()) follower->~FXMatrixFollower();
    // The follower's storage stays; a later release must not destroy it again.
    flags &= ~kExtensionB;
    while (handles != nullptr) handles->ReleaseFromInstance();
}

const Matrix34& FXInstanceEntity::GetAttachmentReference() const {
    const FXEffectInstance* instance = GetInstance();
    const FXEffectInstance* parent = instance->parent;
    // Without a parent the reference is the identity whatever the mode, so local and world
    // placement coincide.
    if (parent == nullptr) return FXEffectInstanceDetail::Identity34();
    if ((flags & kModeParent) != 0) return parent->world;
    if ((flags & kModeFirstRoot) != 0) {
        const FXEffectInstance* first = instance->root != nullptr ? instance->root->firstInstance : nullptr;
        return first != nullptr ? first->world : FXEffectInstanceDetail::Identity34();
    }
    return FXEffectInstanceDetail::Identity34();
}

FXEffectInstance* FXInstanceEntity::GetInstance() const {
    return reinterpret_cast<FXEffectInstance*>(const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(this)) -
                                               FXEffectInstance::GetRecordSize());
}

zk_int32 FXInstanceEntity::GetAttachmentMode() const {
    if ((flags & kModeParent) != 0) return 1;
    if ((flags & kModeFirstRoot) != 0) return 2;
    return 0;
}

// Gives world as placement times reference. With nothing rotated, a placement at x = 2 under a
// parent at x = 5 puts the instance at x = 7. The children's world matrices are not recomputed.
void FXInstanceEntity::SetPlacement(const PosQuat& placement) {
    FXEffectInstance* instance = GetInstance();
    instance->local = placement;
    Matrix34 m;
    Matrix34::FromPosQuat(&m, &placement);
    const Matrix34 reference = GetAttachmentReference();
    Matrix34::Multiply(&instance->world, &m, &reference);
}

// Re-expresses local for the new reference and leaves the world matrix alone. Repeating the
// current mode 1 or 2 changes nothing, since local is already relative to that reference.
void FXInstanceEntity::SetAttachmentMode(zk_int32 mode, const Matrix34* oldReference) {
    using namespace FXEffectInstanceDetail;
    FXEffectInstance* instance = GetInstance();
    const zk_int32 current = GetAttachmentMode();
    FXEffectInstance* parent = instance->parent;
    FXMatrixFollower* follower = GetExtensionB();
    if (mode == 1) {
        if (parent != nullptr && current != 1) {
            // Coming from mode 0, local holds world coordinates: x = 7 under a parent at x = 5
            // becomes x = 2, which SetPlacement would turn back into 7. The follower gets the same
            // inverse to rebase itself.
            const Matrix44 inverse = ToMatrix44(RigidInverse(parent->world));
            instance->local = ToPlacement(ToMatrix44(instance->local).Multiply(&inverse));
            if (follower != nullptr) follower->OnModeChanged(inverse);
        }
        flags = (flags & ~kModeFirstRoot) | kModeParent;
        return;
    }
    if (mode == 2) {
        const FXEffectInstance* first = instance->root != nullptr ? instance->root->firstInstance : nullptr;
        const Matrix34& r = first != nullptr ? first->world : Identity34();
        if (current != 2) {
            const Matrix44 inverse = ToMatrix44(RigidInverse(r));
            Matrix44 x = inverse;
            // Coming from mode 1, local goes out through the parent and into the first root
            // instance. Without rotation, local x = 2, parent at 5 and first instance at 1 give 2
            // + 5 - 1 = 6.
            if (parent != nullptr) x = ToMatrix44(parent->world).Multiply(&inverse);
            instance->local = ToPlacement(ToMatrix44(instance->local).Multiply(&x));
            if (follower != nullptr) follower->OnModeChanged(inverse);
        }
        flags = (flags & ~kModeParent) | kModeFirstRoot;
        return;
    }
    // Mode 0 (and any other value, without a reference): stay where the world matrix says.
    if (mode != 0) oldReference = nullptr;
    // In mode 0 the reference is the identity, so the world matrix itself becomes the local
    // placement.
    instance->local = ToPlacement(ToMatrix44(instance->world));
    if (follower != nullptr && current != 0) {
        const Matrix34* reference = oldReference;
        // The parent's world matrix stands in when the caller gives no old reference. For values
        // other than 0 no reference is left, and the follower is not told.
        if (reference == nullptr && mode == 0 && parent != nullptr) reference = &parent->world;
        if (reference != nullptr) follower->OnModeChanged(ToMatrix44(*reference));
    }
    flags &= ~(kModeParent | kModeFirstRoot);
}

FXMatrixFollower* FXInstanceEntity::GetExtensionB() const {
    // Also null after Release, which clears the flag once the follower is destroyed.
    if ((flags & kExtensionB) == 0) return nullptr;
    return reinterpret_cast<FXMatrixFollower*>(const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(this)) +
                                               FXEffectInstanceDetail::RoundUp16(FXEffectInstanceDetail::entitySize));
}

void* FXInstanceEntity::GetExtensionA() const {
    if ((flags & kExtensionA) == 0) return nullptr;
    using namespace FXEffectInstanceDetail;
    zk_size_t offset = RoundUp16(entitySize);
    // Reads the instance's own flag, not the entity's kExtensionB: Release clears the latter while
    // the storage stays, and A must still be found behind it.
    if (GetInstance()->extensionB != 0) offset += RoundUp16(extensionBSize);
    return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(this)) + offset;
}

void FXInstanceEntity::UpdateDeadline() {
    // Written as a negated >= so that a NaN delay is rejected along with negative ones.
    if ((flags & kDeadlineEnabled) == 0 || !(deadlineDelay >= 0.0f)) return;
    const zk_float32 candidate = GetInstance()->totalTick + deadlineDelay;
    // Zero means no deadline yet, and a set deadline only moves earlier. At tick 10 a delay of 5
    // sets 15; at tick 12 the same delay gives 17 and changes nothing, while a delay of 1 gives 13
    // and replaces it.
    if (deadline == 0.0f || TickLess(candidate, deadline)) deadline = candidate;
}

// ---- FXObjectRoot

FXObjectRoot::~FXObjectRoot() {
    // The free call is passed the size, so extraSize must match the allocation of extra. The
    // chained instances are not released here.
    if (extra != nullptr) GetInstanceAllocator()->Free(extra, extraSize);
    extra = nullptr;
    extraSize = 0;
}

void FXObjectRoot::AppendRootInstance(FXEffectInstance* instance) {
    instance->nextSibling = nullptr;
    // A null parent is what marks a root instance for NextInManager and GetAttachmentReference.
    instance->parent = nullptr;
    if (lastInstance == nullptr) {
        firstInstance = instance;
    } else {
        lastInstance->nextSibling = instance;
    }
    lastInstance = instance;
}

bool FXObjectRoot::RemoveRootInstance(FXEffectInstance* instance) {
    FXEffectInstance* before = nullptr;
    FXEffectInstance* at = firstInstance;
    while (at != nullptr && at != instance) {
        before = at;
        at = at->nextSibling;
    }
    if (at == nullptr) return false;
    if (before == nullptr) {
        firstInstance = at->nextSibling;
    } else {
        before->nextSibling = at->nextSibling;
    }
    // The tail falls back to the predecessor, or to null when the chain is now empty, which is the
    // state AppendRootInstance tests for.
    if (lastInstance == instance) lastInstance = before;
    return true;
}

}  // namespace FFX
