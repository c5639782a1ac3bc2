// One node of a running effect tree (FXEffectInstance), the entity behind it (FXInstanceEntity,
// completed by the framework), and the effect root shared by one tree (FXObjectRoot). Instances
// are created, linked, mode-switched and deleted on the main thread; a worker stepping an
// instance removes it only through the manager's delete requests. Every operation is O(1) except
// the child-list walks, which are O(children).
#pragma once

#include <atomic>
#include <cstdint>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FFX {

class FXEnvironmentAllocator;
class FXInstanceEntity;
class FXManager;
class FXMatrixFollower;
class FXObjectRoot;
class FXObjectType;
class FXSfxCtrl;
class FXState;
class FXParam;
struct FXParamList;

// Tick comparisons of actions and deadlines: false when either tick is not a number.
bool TickEqual(zk_float32 a, zk_float32 b);
bool TickGreaterOrEqual(zk_float32 a, zk_float32 b);
bool TickLess(zk_float32 a, zk_float32 b);

class FXEffectInstance {
public:
    static constexpr zk_uint32 kEnabledBit = 31;
    static constexpr zk_uint32 kAliveBit = 30;
    static constexpr zk_uint32 kSettledBit = 29;
    static constexpr zk_uint32 kAllOnes = 0xFFFFFFFFu;
    // Active: every bit set but the settled bit.
    static constexpr zk_uint32 kActiveMask = 0xDFFFFFFFu;
    static constexpr zk_uint32 kListedFlag = 0x80000000u;
    static constexpr zk_uint32 kGroupOffsetMask = 0x3FFFFFFFu;

    // The record's share of an instance block (the entity starts there).
    static zk_size_t GetRecordSize();

    // Identity placement, no slots, no root, link 0; then the entity through the construction hook.
    void Construct(bool extensionA, bool extensionB, zk_int32 attachmentMode);
    // False for a definition without states or a failed local-slot setup; otherwise runs the first
    // state's actions and answers true.
    bool Initialize(FXEnvironmentAllocator* allocator, FXManager* manager, FXObjectType* definition,
                    const PosQuat& local, const Matrix34& world, FXParamList* params, zk_uint32 ignored,
                    zk_int32 groupOffset, bool listed, FXEffectInstance* parent, FXObjectRoot* root,
                    zk_uint32 status);
    // Enters the transition of the current state named now (if any) with a step of 0.
    void Start(FXManager* manager);
    // One step: a named next state is entered (state tick 0, its actions run), the entity hears the
    // step, then both ticks advance by timeStep.
    void Step(zk_float32 timeStep, FXManager* manager, FXState* next, zk_uint32 value);
    // Frees a heap array of local slots, clears the count and the parent-changed byte, and drops the
    // effect-root reference. Always true.
    bool ReleaseResources(FXManager* manager);
    // Runs the entity's destructor in place; frees nothing.
    void Destroy();

    // Source 1: creation list, 2: definition table, 3: local slot; null for any other source and
    // any index outside its table.
    FXParam* GetParam(zk_int32 source, zk_int32 index) const;
    zk_int32 GetGroupIndex() const;
    zk_int32 GetChildCount() const;
    // Null for i outside 0 ... count - 1.
    FXEffectInstance* GetChild(zk_int32 i) const;
    void AppendChild(FXEffectInstance* child);
    bool RemoveChild(FXEffectInstance* child);
    void SetParent(FXEffectInstance* newParent);
    FXEffectInstance* LastSibling();
    void SetTotalTick(zk_float32 tick) { totalTick = tick; }
    // Bits of 32 or more change nothing.
    void SetStatusBit(bool set, zk_uint32 bit);
    bool IsActive() const { return (status & kActiveMask) == kActiveMask; }
    bool IsDead() const { return (status & (1u << kAliveBit)) == 0; }
    bool IsListed() const { return (flags & kListedFlag) != 0; }
    void MarkSettled() { status |= 1u << kSettledBit; }
    // Compare-and-exchange of the delete-request link from 0 to 1 (any thread).
    bool ClaimDeleteRequest();
    std::uintptr_t GetDeleteLink() const { return deleteLink.load(std::memory_order_acquire); }
    void SetDeleteLink(std::uintptr_t link) { deleteLink.store(link, std::memory_order_release); }
    // Pre-order: first child, else next sibling, else the nearest ancestor's next sibling.
    FXEffectInstance* NextInTree() const;
    // NextInTree, continuing past a tree's top with the next effect root's first root instance.
    FXEffectInstance* NextInManager() const;
    bool ComputeExtensionFlagA() const;
    bool ComputeExtensionFlagB() const;
    FXInstanceEntity* GetEntity() const;
    FXIntParamReal* GetLocalSlots() const;
    // Actions that keep floats per local value slot (a travelled path, a world position) write
    // them here, two floats per slot, never over the slot objects. The store of slots first ...
    // first + count - 1; null when the instance has fewer slots or keeps them inline (two or
    // fewer). Starts at 0.
    static constexpr zk_size_t kSlotStoreBytes = 2 * sizeof(zk_float32);
    zk_float32* GetSlotStore(zk_int32 first, zk_int32 count) const;
    // The heap block of count slots with their store.
    static zk_size_t GetHeapSlotBytes(zk_int32 count);

    PosQuat local;
    Matrix34 world;
    FXParamList* creationParams = nullptr;
    zk_uint32 status = 0;
    zk_uint32 flags = 0;
    FXState* currentState = nullptr;
    zk_float32 stateTick = 0.0f;
    zk_float32 totalTick = 0.0f;
    zk_uint8 parentChanged = 0;
    FXEffectInstance* parent = nullptr;
    FXEffectInstance* nextSibling = nullptr;
    FXEffectInstance* firstChild = nullptr;
    FXObjectType* definition = nullptr;
    union {
        alignas(alignof(FXIntParamReal)) unsigned char inlineSlots[2 * sizeof(FXIntParamReal)];
        FXIntParamReal* heapSlots;
    };
    zk_int32 slotCount = 0;
    FXObjectRoot* root = nullptr;
    // 0: no request; else the next request (1 ends the stack). Pointers fit: 64-bit word.
    std::atomic<std::uintptr_t> deleteLink{0};
    // Kept for the block's release, valid once dead.
    zk_uint8 extensionA = 0;
    zk_uint8 extensionB = 0;
    // The release queue's countdown and link while dead.
    zk_uint32 releaseCountdown = 0;
    FXEffectInstance* releaseNext = nullptr;
};

// The framework-implemented part behind every instance. The base holds the flags, the deadline and
// the handle list, and places extension B (192 bytes by default) right behind the entity.
class FXInstanceEntity {
public:
    static constexpr zk_uint32 kExtensionA = 1u << 0;
    static constexpr zk_uint32 kExtensionB = 1u << 1;
    static constexpr zk_uint32 kAlwaysSet = 1u << 2;
    static constexpr zk_uint32 kModeParent = 1u << 3;
    static constexpr zk_uint32 kModeFirstRoot = 1u << 4;
    static constexpr zk_uint32 kDeadlineEnabled = 1u << 5;
    static constexpr zk_uint32 kFrameworkBit6 = 1u << 6;

    // Flags from the arguments plus bit 2; an FXNullMatrixFollower in extension B when present.
    FXInstanceEntity(bool extensionA, bool extensionB, zk_int32 attachmentMode);
    FXInstanceEntity(const FXInstanceEntity&) = delete;
    FXInstanceEntity& operator=(const FXInstanceEntity&) = delete;
    virtual ~FXInstanceEntity();
    // Destroys the extension-B object in place and releases every handle in the list.
    virtual void Release();
    virtual void OnActiveChanged(bool nowActive) { (void)nowActive; }
    // The particle system behind the instance, which the framework's entity draws. Create...
    // answer true when the entity has the appearance (made now or already there);
    // AttachClusterEmitter sets framework bit 6 (the emitter flag) and answers false when there is
    // no cluster to attach to. The library's own entity draws nothing: it makes no appearance,
    // lets every instance go at once and ignores the steps.
    virtual bool CreateParticleAppearance(void* partBlock, zk_float32 tick, zk_uint32 extraWord);
    virtual void SetupParticleAppearance(void* partBlock, void* drawContext);
    virtual bool CreateClusterAppearance(void* partBlock, zk_int32 countLimit, zk_float32 tick, zk_uint32 extraWord);
    virtual bool AttachClusterEmitter(void* partBlock);
    virtual void AttachClusterMovement(void* partBlock);
    virtual void SetupClusterAppearance(void* partBlock, void* drawContext);
    virtual void AddEmitCount(zk_int32 count);
    // True when the instance may go now.
    virtual bool PrepareDelete();
    virtual bool HasDrawObject();
    virtual void OnStep(FXManager* manager, zk_uint32 value);
    // Mode 1 with a parent: its world matrix; mode 2 with a parent: the effect's first root
    // instance's world matrix (identity without one); otherwise the identity.
    virtual const Matrix34& GetAttachmentReference() const;

    FXEffectInstance* GetInstance() const;
    zk_int32 GetAttachmentMode() const;
    // local = P; world = matrix(P) × attachment reference.
    void SetPlacement(const PosQuat& placement);
    // Keeps the world matrix; rewrites the local placement for the new mode (see the class notes).
    void SetAttachmentMode(zk_int32 mode, const Matrix34* oldReference);
    FXMatrixFollower* GetExtensionB() const;
    void* GetExtensionA() const;
    void UpdateDeadline();
    bool HasAlwaysBit() const { return (flags & kAlwaysSet) != 0; }
    bool HasFrameworkBit6() const { return (flags & kFrameworkBit6) != 0; }

    zk_uint32 flags = 0;
    zk_float32 deadline = 0.0f;
    zk_float32 deadlineDelay = 0.0f;
    FXSfxCtrl* handles = nullptr;
};

// The entity construction hook: builds the entity at address (the framework's constructor).
using FXEntityConstructFunc = FXInstanceEntity* (*)(void* address, bool extensionA, bool extensionB,
                                                     zk_int32 attachmentMode);
// Sets the hook and the entity size it builds; set before any manager creates instances and
// changed only while none lives. Until the framework registers its own, the hook builds the
// library's plain FXInstanceEntity.
void SetEntityConstruction(FXEntityConstructFunc construct, zk_size_t entitySize);
// Back to the library's own entity.
void ResetEntityConstruction();
FXInstanceEntity* ConstructDefaultEntity(void* address, bool extensionA, bool extensionB, zk_int32 attachmentMode);
FXEntityConstructFunc GetEntityConstruction();
zk_size_t GetEntitySize();
// The extension B size unless set: every movement the library builds there fits it (the parent
// follow, the largest, with 64-bit pointers and its owned force-point list).
constexpr zk_size_t kDefaultExtensionBSize = 192;
// Extension A is rounded up to a multiple of 16; extension B is 192 unless set.
void SetExtensionSizes(zk_size_t extensionA, zk_size_t extensionB);
zk_size_t GetExtensionASize();
zk_size_t GetExtensionBSize();
// Record + entity + the wanted extensions, each rounded to 16.
zk_size_t GetInstanceBlockSize(bool extensionA, bool extensionB);

struct FXKeyValuePair {
    zk_int32 key;
    zk_int32 value;
};
struct FXKeyValueList {
    const FXKeyValuePair* pairs;
    zk_int32 count;
};
struct FXValueList {
    const zk_int32* values;
    zk_int32 count;
};

// The root shared by the instances of one effect tree; the framework's class derives from it.
class FXObjectRoot {
public:
    FXObjectRoot() = default;
    FXObjectRoot(const FXObjectRoot&) = delete;
    FXObjectRoot& operator=(const FXObjectRoot&) = delete;
    // Frees the extra array with its size through the instance allocator.
    virtual ~FXObjectRoot();

    // Appends to the root-instance list, ends the chain there and clears its parent.
    void AppendRootInstance(FXEffectInstance* instance);
    bool RemoveRootInstance(FXEffectInstance* instance);

    void* derivedWords[3] = {nullptr, nullptr, nullptr};
    FXObjectRoot* next = nullptr;
    // The root before it in the manager's list, so that unlinking is O(1).
    FXObjectRoot* previous = nullptr;
    FXEffectInstance* firstInstance = nullptr;
    FXEffectInstance* lastInstance = nullptr;
    FXParamList* rootParams = nullptr;
    // The data block.
    zk_int32 useCount = 0;
    zk_int32 definitionKey = 0;
    zk_int32 appearanceValue = 0;
    // Packed A, R, G, B; the fades set its alpha.
    zk_uint32 colourMultiplier = 0xFFFFFFFFu;
    zk_float32 factor = 1.0f;
    // Seconds the host steps the effect ahead before its first frame (from the effect data); the
    // host clears it once done.
    zk_float32 preRollTime = 0.0f;
    zk_uint8 chainEnabled = 1;
    FXManager* manager = nullptr;
    FXKeyValuePair* keyValues = nullptr;
    zk_int32 keyValueCount = 0;
    // The root instance's node in its group list; null when not listed.
    void* groupPosition = nullptr;
    zk_int32 identifiers[2] = {-1, -1};
    // The framework's wind slot the effect is blown by (0: none).
    zk_int32 windSlot = 0;
    Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
    void* extra = nullptr;
    zk_uint32 extraSize = 0;
    zk_int32 rootValue = 0;
};

}  // namespace FFX
