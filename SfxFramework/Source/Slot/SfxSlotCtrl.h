// The effects a character, a piece of equipment or a map object keeps by slot number. Game code
// creates, ends and deletes effects by a number of its own choosing (non-negative: one slot;
// negative: a group every member of which is addressed; 10001 to 10010 and -16270 to -16251:
// world slots placed by a matrix), or by the handle id a creation answered. The control creates
// each effect through the game's Sfx system, moves it every frame to the owner's placement and
// frees its node once the effect is over. Derived controls supply only the owner's placements
// and the ids of its dummy polygons (slots 4 to 6 and 9); the application's form finds them in the
// owner's model.
//
// Contract: handle ids count up from 1 and are never reused while the control lives; -1 means
// none. By-number operations are O(nodes); Update is O(nodes) plus the placement look-ups. Nodes
// come from the pools Initialize makes, else from the node allocator. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"

namespace ZKKR {
class ZKAllocator;
}
class SfxSystem;

// Up to four points (x, y, z, w) a derived control may fill for an effect that takes them, and
// how many it filled.
struct SfxSlotTargetPoints {
    Vector4 points[4] = {};
    zk_uint8 count = 0;
};

class SfxSlotCtrl {
public:
    // ---- Numbers.
    static constexpr zk_int32 kNoSlot = -16384;
    static constexpr zk_int32 kUnboundSlot = 16001;
    static constexpr zk_int32 kFirstWorldSlot = 10001;
    static constexpr zk_int32 kLastWorldSlot = 10010;
    static constexpr zk_int32 kFirstWorldGroup = -16270;
    static constexpr zk_int32 kLastWorldGroup = -16251;
    // Dummy ids placed without a dummy-polygon look-up.
    static constexpr zk_int32 kOwnerDummyA = -1;
    static constexpr zk_int32 kOwnerDummyB = -2;

    // ---- Node flags.
    static constexpr zk_uint32 kSlotMask = 0x7FFFu;
    static constexpr zk_uint32 kPooledBit = 1u << 15;
    static constexpr zk_uint32 kAliveBit = 1u << 16;
    static constexpr zk_uint32 kEndedBit = 1u << 17;
    static constexpr zk_uint32 kFixedBit = 1u << 18;
    static constexpr zk_uint32 kReservedBit = 1u << 19;
    static constexpr zk_uint32 kDummyShift = 20;

    struct AttachedNode {
        zk_uint32 flags = 0;
        zk_int32 effectId = -1;
        FX4CG::FXCGSfxCtrl handle;
        zk_int32 handleId = -1;
        AttachedNode* next = nullptr;
    };
    struct alignas(16) WorldNode {
        zk_uint32 flags = 0;
        Matrix44 matrix = Matrix44::Identity();
        zk_int32 effectId = -1;
        FX4CG::FXCGSfxCtrl handle;
        zk_int32 handleId = -1;
        WorldNode* next = nullptr;
    };

    // Where the control finds the game's Sfx system: the system, or null when there is none (or,
    // with ready set, when it is not ready). Null source: no system.
    using SystemSource = SfxSystem* (*)(bool ready);
    static void SetSystemSource(SystemSource source);
    static SfxSystem* FindSystem(bool ready);

    // The node allocator defaults to the pool allocator.
    explicit SfxSlotCtrl(ZKKR::ZKAllocator* poolAllocator, ZKKR::ZKAllocator* nodeAllocator = nullptr);
    SfxSlotCtrl(const SfxSlotCtrl&) = delete;
    SfxSlotCtrl& operator=(const SfxSlotCtrl&) = delete;

    // ---- The virtual interface, in slot order.
    // Clears both lists (as Clear) and frees the pools.
    virtual ~SfxSlotCtrl();
    // Clear, then pools of n attached and n world nodes (none for n <= 0). True.
    virtual bool Initialize(zk_int32 n);
    // Force-deletes every running effect and frees every node; handle ids keep counting.
    virtual void Clear();
    // Moves the effects, then frees the nodes whose effect is over (attached, then world).
    virtual void Update(zk_float32 unused);
    virtual void GetSlotPlacement(PosQuat* out, zk_int32 dummyId, SfxSlotTargetPoints* targets) = 0;
    virtual void GetDefaultPlacement(PosQuat* out, zk_int32 dummyId, const Matrix44& matrix) = 0;
    virtual void GetModelPlacement(PosQuat* out, zk_int32 dummyId) = 0;
    // GetDefaultPlacement with the node's dummy id and matrix; the target points are not written.
    virtual void GetWorldSlotPlacement(PosQuat* out, const WorldNode& node, SfxSlotTargetPoints* targets);
    // GetSlotPlacement with the node's dummy id.
    virtual void GetAttachedSlotPlacement(PosQuat* out, const AttachedNode& node, SfxSlotTargetPoints* targets);
    // Appends the ids of the owner's dummy polygons of dummyId to ids, in the order its model gives
    // them (none: the owner has none of the id).
    virtual void CollectDummyPolyIds(zk_int32 dummyId, ZKUT::PODVector<zk_int32>& ids) = 0;

    // ---- Creation. The handle id, or -1: without a ready system, for a negative effect id, a
    // refused slot number, no node or no dummy polygon of the id.
    zk_int32 CreateSlotSfx(zk_int32 slot, zk_int32 effectId, zk_int32 dummyId, bool fixed, zk_float32 fadeIn,
                           zk_uint32 category);
    // A group number makes one effect at every dummy polygon of the id, all or none; the ids made
    // are appended to ids (when given and the creation succeeded).
    bool CreateSlotSfxAtDummyPolys(zk_int32 slot, zk_int32 effectId, zk_int32 dummyId, bool fixed,
                                   zk_float32 fadeIn, zk_uint32 category, std::vector<zk_int32>* ids = nullptr);
    zk_int32 CreateWorldSlotSfx(zk_int32 slot, zk_int32 effectId, zk_int32 dummyId, const Matrix44& matrix,
                                zk_float32 endTime, bool fixed, zk_float32 fadeIn);

    // ---- By slot number (-16384 is ignored; a group number reaches every member).
    void EndSlotSfx(zk_int32 slot, zk_float32 endMode);
    void DeleteSlotSfx(zk_int32 slot);
    void ForceDeleteSlotSfx(zk_int32 slot);
    // The found nodes are renumbered 16001, so no slot operation reaches them; their effects run on.
    void UnbindSlot(zk_int32 slot);
    // The handle id of the first node with the number (a group's newest member), or -1.
    zk_int32 GetHandleId(zk_int32 slot) const;

    // ---- By handle id (-1 does nothing).
    void EndSfxByHandleId(zk_int32 id, zk_float32 endMode);
    void DeleteSfxByHandleId(zk_int32 id);
    void ForceDeleteSfxByHandleId(zk_int32 id);
    void UnbindSfxByHandleId(zk_int32 id);
    // Shows or hides the effect (its colour multiplier's alpha 1 or 0); the effect runs on.
    void ShowSfxByHandleId(zk_int32 id, bool shown);

    // While inactive, ends and deletes are immediate; every effect's status flag 0 follows.
    void SetActive(bool active);
    bool IsActive() const { return (m_controlFlags & 1u) != 0; }
    // Every effect (attached, then world) gets the start offset, when the system exists.
    void SetStartOffsetAll(zk_float32 seconds);

    static bool IsWorldSlotNumber(zk_int32 slot);
    // The number in a node's flags (15-bit signed), and its dummy id (12-bit signed).
    static zk_int32 SlotOf(zk_uint32 flags);
    static zk_int32 DummyOf(zk_uint32 flags);

    // ---- State, for owners and reports.
    const AttachedNode* GetAttachedList() const { return m_attached; }
    const WorldNode* GetWorldList() const { return m_world; }
    zk_int32 GetLastHandleId() const { return m_handleCounter; }
    bool HasAttachedPool() const { return m_attachedPoolArray != nullptr; }
    bool HasWorldPool() const { return m_worldPoolArray != nullptr; }

protected:
    // The core of CreateSlotSfx: the dummy id is used as given.
    zk_int32 CreateAttachedSlotSfx(zk_int32 slot, zk_int32 effectId, zk_int32 dummyId, bool fixed,
                                   zk_float32 fadeIn, zk_uint32 category);

private:
    enum class Form { End, Delete, ForceDelete, Unbind };
    template <class Node>
    void Apply(Node* node, Form form, zk_float32 endMode);
    template <class Node>
    void ApplyToList(Node* list, zk_int32 slot, bool group, Form form, zk_float32 endMode);
    void ApplyBySlot(zk_int32 slot, Form form, zk_float32 endMode);
    void ApplyById(zk_int32 id, Form form, zk_float32 endMode);
    // Moves the list's live, unfixed nodes with place (a null target record: no target points
    // are taken) and returns the nodes whose handle went empty to their pool or allocator.
    template <class Node, class Place>
    void UpdateList(Node** head, Node** freeList, SfxSystem* system, Place place);
    AttachedNode* TakeAttachedNode();
    WorldNode* TakeWorldNode();
    void ClearLists();
    void FreePools();

    ZKKR::ZKAllocator* m_poolAllocator;
    ZKKR::ZKAllocator* m_nodeAllocator;
    zk_int32 m_handleCounter = 0;
    AttachedNode* m_attached = nullptr;
    AttachedNode* m_attachedFree = nullptr;
    WorldNode* m_world = nullptr;
    WorldNode* m_worldFree = nullptr;
    AttachedNode* m_attachedPoolArray = nullptr;
    WorldNode* m_worldPoolArray = nullptr;
    zk_int32 m_attachedPoolCount = 0;
    zk_int32 m_worldPoolCount = 0;
    zk_uint32 m_controlFlags = 1u;
};
