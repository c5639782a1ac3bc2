/*
 * Keeps slot effects in two linked lists, one for effects that follow the owner's model and one
 * for effects placed from a stored matrix. A create call takes a node from a free list or the
 * allocator, starts the effect into its handle and returns an id; end, delete and unbind calls
 * find nodes by slot or id and only mark them. Update moves the effects and unlinks a node once
 * its handle is empty. Each node's flags word packs slot, dummy id and state bits. A slot of 0 or
 * more holds one effect, a negative one is a group.
 */
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"

#include <new>
#include <type_traits>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "SfxFramework/Source/Handle/SfxParamTableList.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxSlotCtrlDetail {
// The status bit that follows the control's active bit.
constexpr zk_uint32 kStatusFlag = 0;
// Wind mode of every slot effect: none.
constexpr zk_uint8 kWindMode = 255;
// Room reserved for the members of a group before they are handled.
constexpr zk_size_t kGroupReserve = 16;

SfxSlotCtrl::SystemSource& Source() {
    static SfxSlotCtrl::SystemSource source = nullptr;
    return source;
}

// Builds the flags word for a new effect: just the pooled and alive bits come over from the old
// word. The pooled bit has to survive, since it decides later whether the memory goes back to a
// free list or to the allocator. Dummy id bits that do not fit above kDummyShift are shifted out.
zk_uint32 PackFlags(zk_uint32 kept, zk_int32 slot, zk_int32 dummyId, bool fixed) {
    zk_uint32 flags = kept & (SfxSlotCtrl::kPooledBit | SfxSlotCtrl::kAliveBit);
    flags |= static_cast<zk_uint32>(dummyId) << SfxSlotCtrl::kDummyShift;
    flags |= static_cast<zk_uint32>(slot) & SfxSlotCtrl::kSlotMask;
    if (fixed) flags |= SfxSlotCtrl::kFixedBit;
    return flags;
}

// Slot numbers are 16-bit signed, as callers give them.
zk_int32 Slot16(zk_int32 slot) { return static_cast<zk_int16>(slot); }

zk_uint32 WithSlot(zk_uint32 flags, zk_int32 slot) {
    return (flags & ~SfxSlotCtrl::kSlotMask) | (static_cast<zk_uint32>(slot) & SfxSlotCtrl::kSlotMask);
}

bool TakesTargetPoints(const SfxSystem* system, zk_int32 effectId) {
    const SfxParamRecord* record = system != nullptr ? system->FindSfxParam(effectId) : nullptr;
    return record != nullptr && record->GetTargetPointsByte() != 0;
}

// Compares exactly, with no tolerance: a matrix that moved by the smallest step, or that holds a
// NaN, counts as different and makes CreateWorldSlotSfx replace the running effect.
bool SameMatrix(const Matrix44& a, const Matrix44& b) {
    for (zk_int32 r = 0; r < 4; ++r) {
        if (a.row[r].x != b.row[r].x || a.row[r].y != b.row[r].y || a.row[r].z != b.row[r].z ||
            a.row[r].w != b.row[r].w)
            return false;
    }
    return true;
}

// Creates the effect into the node's handle: with a fade-in when one is asked for.
void CreateInto(SfxSystem* system, FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, const PosQuat& placement,
                zk_float32 fadeIn, zk_uint32 category) {
    if (fadeIn != 0.0f)
        system->CreateSfxWithFadeIn(handle, effectId, placement, fadeIn, category, kWindMode);
    else
        system->CreateSfx(handle, effectId, placement, category, kWindMode, false);
}

void SendTargets(FX4CG::FXCGSfxCtrl& handle, const SfxSlotTargetPoints& targets) {
    handle.SendTargetPoints(targets.points[0], targets.points[1], targets.points[2], targets.points[3],
                            targets.count);
}
}  // namespace SfxSlotCtrlDetail

// The source is shared by all controls. While it is null the create calls fail, and Update runs
// without a system.
void SfxSlotCtrl::SetSystemSource(SystemSource source) { SfxSlotCtrlDetail::Source() = source; }

SfxSystem* SfxSlotCtrl::FindSystem(bool ready) {
    SystemSource source = SfxSlotCtrlDetail::Source();
    return source != nullptr ? source(ready) : nullptr;
}

bool SfxSlotCtrl::IsWorldSlotNumber(zk_int32 slot) {
    return (slot >= kFirstWorldSlot && slot <= kLastWorldSlot) || (slot >= kFirstWorldGroup && slot <= kLastWorldGroup);
}

// Bit 14 is the sign of the stored slot, so the field holds -16384 to 16383: 0x0005 reads as 5,
// and 0x7FFF as 0x7FFF - 0x8000 = -1.
zk_int32 SfxSlotCtrl::SlotOf(zk_uint32 flags) {
    const zk_int32 value = static_cast<zk_int32>(flags & kSlotMask);
    return (value & 0x4000) != 0 ? value - 0x8000 : value;
}

// The cast to signed comes before the shift, so a negative dummy id keeps its sign on the way
// back.
zk_int32 SfxSlotCtrl::DummyOf(zk_uint32 flags) {
    return static_cast<zk_int32>(flags) >> kDummyShift;
}

SfxSlotCtrl::SfxSlotCtrl(ZKKR::ZKAllocator* poolAllocator, ZKKR::ZKAllocator* nodeAllocator)
    : m_poolAllocator(poolAllocator), m_nodeAllocator(nodeAllocator != nullptr ? nodeAllocator : poolAllocator) {}

SfxSlotCtrl::~SfxSlotCtrl() {
    ClearLists();
    FreePools();
}

// Makes one pool of n nodes for each list. n is a reserve and not a limit: when a pool is used up
// or could not be allocated, the Take methods ask the node allocator for single nodes, so the
// result is true either way. A repeated call first deletes the running effects through Clear.
bool SfxSlotCtrl::Initialize(zk_int32 n) {
    Clear();
    if (n <= 0 || m_poolAllocator == nullptr) return true;
    const zk_size_t count = static_cast<zk_size_t>(n);
    if (void* block = m_poolAllocator->AllocateAligned(sizeof(AttachedNode) * count, alignof(AttachedNode))) {
        m_attachedPoolArray = static_cast<AttachedNode*>(block);
        m_attachedPoolCount = n;
        // Pushed from the back, so the array's first node is taken first.
        for (zk_int32 i = n - 1; i >= 0; --i) {
            AttachedNode* node = new (&m_attachedPoolArray[i]) AttachedNode();
            // Marks the node as part of the array. Without this bit, Update and ClearLists would
            // hand an address inside the block to Free.
            node->flags = kPooledBit;
            node->next = m_attachedFree;
            m_attachedFree = node;
        }
    }
    if (void* block = m_poolAllocator->AllocateAligned(sizeof(WorldNode) * count, alignof(WorldNode))) {
        m_worldPoolArray = static_cast<WorldNode*>(block);
        m_worldPoolCount = n;
        for (zk_int32 i = n - 1; i >= 0; --i) {
            WorldNode* node = new (&m_worldPoolArray[i]) WorldNode();
            node->flags = kPooledBit;
            node->next = m_worldFree;
            m_worldFree = node;
        }
    }
    return true;
}

void SfxSlotCtrl::Clear() {
    // The lists go first, because their pooled nodes lie inside the arrays that FreePools gives
    // back.
    ClearLists();
    FreePools();
}

// Pooled nodes are destroyed here but not put back on a free list, so FreePools has to follow, as
// it does in both callers. It destroys just the nodes that are still free, and so none is
// destroyed twice.
void SfxSlotCtrl::ClearLists() {
    auto clearList = [this](auto*& list) {
        while (list != nullptr) {
            auto* node = list;
            list = node->next;
            // Apply has already told an ended node's effect to end or delete, so it is not told
            // again.
            if (!node->handle.IsEmpty() && (node->flags & kEndedBit) == 0) {
                node->handle.SetStatusFlag(true, SfxSlotCtrlDetail::kStatusFlag);
                node->handle.DeleteAll();
            }
            // Read now, because the flags are gone once the destructor has run.
            const bool pooled = (node->flags & kPooledBit) != 0;
            using Node = std::remove_reference_t<decltype(*node)>;
            node->~Node();
            if (!pooled && m_nodeAllocator != nullptr) m_nodeAllocator->Free(node);
        }
    };
    clearList(m_attached);
    clearList(m_world);
}

void SfxSlotCtrl::FreePools() {
    // The free nodes' handles are destroyed with their arrays; the arrays go back to the pool
    // allocator. Nodes of the lists were handled by ClearLists.
    for (AttachedNode* node = m_attachedFree; node != nullptr;) {
        AttachedNode* next = node->next;
        node->~AttachedNode();
        node = next;
    }
    for (WorldNode* node = m_worldFree; node != nullptr;) {
        WorldNode* next = node->next;
        node->~WorldNode();
        node = next;
    }
    m_attachedFree = nullptr;
    m_worldFree = nullptr;
    if (m_attachedPoolArray != nullptr && m_poolAllocator != nullptr) m_poolAllocator->Free(m_attachedPoolArray);
    if (m_worldPoolArray != nullptr && m_poolAllocator != nullptr) m_poolAllocator->Free(m_worldPoolArray);
    m_attachedPoolArray = nullptr;
    m_worldPoolArray = nullptr;
    m_attachedPoolCount = 0;
    m_worldPoolCount = 0;
}

// The returned node is in no list yet: the caller fills it and links it in. Null means that there
// was neither a free node nor memory for a new one.
SfxSlotCtrl::AttachedNode* SfxSlotCtrl::TakeAttachedNode() {
    AttachedNode* node = m_attachedFree;
    if (node != nullptr) {
        m_attachedFree = node->next;
    } else {
        void* block = m_nodeAllocator != nullptr
                          ? m_nodeAllocator->AllocateAligned(sizeof(AttachedNode), alignof(AttachedNode))
                          : nullptr;
        if (block == nullptr) return nullptr;
        node = new (block) AttachedNode();
    }
    // A pooled node still carries the bits of its last use. Ended and reserved are cleared here,
    // and PackFlags then replaces the old slot, dummy id and fixed bit.
    node->flags = (node->flags | kAliveBit) & ~(kEndedBit | kReservedBit);
    node->handleId = ++m_handleCounter;
    node->next = nullptr;
    return node;
}

SfxSlotCtrl::WorldNode* SfxSlotCtrl::TakeWorldNode() {
    WorldNode* node = m_worldFree;
    if (node != nullptr) {
        m_worldFree = node->next;
    } else {
        void* block =
            m_nodeAllocator != nullptr ? m_nodeAllocator->AllocateAligned(sizeof(WorldNode), alignof(WorldNode)) : nullptr;
        if (block == nullptr) return nullptr;
        node = new (block) WorldNode();
    }
    node->flags = (node->flags | kAliveBit) & ~(kEndedBit | kReservedBit);
    // Both lists draw on the same counter, so an id names one node across the two, which the
    // searches by id rely on.
    node->handleId = ++m_handleCounter;
    node->next = nullptr;
    return node;
}

// With a slot of 0 or more, asking again for the same effect and dummy id returns the running
// effect's id and ignores fixed, fadeIn and category, while a different request deletes the old
// effect first. Negative slots skip that search, so their effects gather as a group. The result is
// -1 when there is no effect to name.
zk_int32 SfxSlotCtrl::CreateAttachedSlotSfx(zk_int32 slot, zk_int32 effectId, zk_int32 dummyId, bool fixed,
                                            zk_float32 fadeIn, zk_uint32 category) {
    slot = SfxSlotCtrlDetail::Slot16(slot);
    if (IsWorldSlotNumber(slot)) return -1;
    SfxSystem* system = FindSystem(true);
    if (system == nullptr) return -1;
    if (slot >= 0) {
        for (AttachedNode* node = m_attached; node != nullptr; node = node->next) {
            if (SlotOf(node->flags) != slot) continue;
            // The requested dummy id goes through the same shift as the stored one, so an id too
            // wide for its field still matches its own stored form.
            if (node->effectId == effectId && DummyOf(node->flags) == DummyOf(static_cast<zk_uint32>(dummyId) << kDummyShift))
                return node->handleId;
            Apply(node, Form::Delete, 0.0f);
            break;
        }
    }
    // Comes after the search, so a negative effect id with a slot of 0 or more clears that slot
    // and creates nothing.
    if (effectId < 0) return -1;
    AttachedNode* node = TakeAttachedNode();
    if (node == nullptr) return -1;
    node->effectId = effectId;
    node->flags = SfxSlotCtrlDetail::PackFlags(node->flags, slot, dummyId, fixed);
    PosQuat placement;
    GetModelPlacement(&placement, dummyId);
    SfxSlotCtrlDetail::CreateInto(system, &node->handle, effectId, placement, fadeIn, category);
    node->handle.SetStatusFlag(IsActive(), SfxSlotCtrlDetail::kStatusFlag);
    node->next = m_attached;
    m_attached = node;
    return node->handleId;
}

// Resolves dummyId to the first dummy poly collected for it; the two owner ids pass through
// unchanged. When none is found the slot is not touched, and an effect already there keeps
// running.
zk_int32 SfxSlotCtrl::CreateSlotSfx(zk_int32 slot, zk_int32 effectId, zk_int32 dummyId, bool fixed, zk_float32 fadeIn,
                                    zk_uint32 category) {
    slot = SfxSlotCtrlDetail::Slot16(slot);
    if (IsWorldSlotNumber(slot) || slot == kNoSlot) return -1;
    if (dummyId != kOwnerDummyA && dummyId != kOwnerDummyB) {
        ZKUT::PODVector<zk_int32> ids(ZKKR::GetTemporaryAllocator());
        CollectDummyPolyIds(dummyId, ids);
        if (ids.empty()) return -1;
        dummyId = ids[0];
    }
    return CreateAttachedSlotSfx(slot, effectId, dummyId, fixed, fadeIn, category);
}

// Makes one effect per dummy poly for a group slot, either all of them or none. A slot of 0 or
// more, an effect that takes target points, or an owner id gets a single effect through
// CreateSlotSfx. New ids are appended to ids, which is not cleared first and stays as it was on
// failure.
bool SfxSlotCtrl::CreateSlotSfxAtDummyPolys(zk_int32 slot, zk_int32 effectId, zk_int32 dummyId, bool fixed,
                                            zk_float32 fadeIn, zk_uint32 category, std::vector<zk_int32>* ids) {
    slot = SfxSlotCtrlDetail::Slot16(slot);
    SfxSystem* system = FindSystem(false);
    if (system == nullptr) return false;
    const bool takesTargets = SfxSlotCtrlDetail::TakesTargetPoints(system, effectId);
    if (slot == kNoSlot) return false;
    auto single = [&](zk_float32 fade) {
        const zk_int32 id = CreateSlotSfx(slot, effectId, dummyId, fixed, fade, category);
        if (ids != nullptr && id != -1) ids->push_back(id);
        return id != -1;
    };
    // fadeIn is not used on this path: the effect starts with a fade of 0.
    if (slot >= 0 || takesTargets) return single(0.0f);
    if (IsWorldSlotNumber(slot)) return false;
    if (dummyId == kOwnerDummyA || dummyId == kOwnerDummyB) return single(fadeIn);
    ZKUT::PODVector<zk_int32> dummies(ZKKR::GetTemporaryAllocator());
    CollectDummyPolyIds(dummyId, dummies);
    if (dummies.empty()) return false;
    std::vector<zk_int32> made;
    made.reserve(dummies.size());
    for (zk_size_t i = 0; i < dummies.size(); ++i) {
        const zk_int32 id = CreateAttachedSlotSfx(slot, effectId, dummies[i], fixed, fadeIn, category);
        if (id == -1) {
            // If the third of three dummy polys fails, the two effects already made are deleted
            // again, and the group's earlier members stay.
            for (zk_int32 done : made) DeleteSfxByHandleId(done);
            return false;
        }
        made.push_back(id);
    }
    if (ids != nullptr) ids->insert(ids->end(), made.begin(), made.end());
    return true;
}

// Works like CreateAttachedSlotSfx with the matrix as part of the match, so the same effect and
// dummy id at a new matrix replaces the running one. When a match is returned, endTime is not
// applied to it.
zk_int32 SfxSlotCtrl::CreateWorldSlotSfx(zk_int32 slot, zk_int32 effectId, zk_int32 dummyId, const Matrix44& matrix,
                                         zk_float32 endTime, bool fixed, zk_float32 fadeIn) {
    slot = SfxSlotCtrlDetail::Slot16(slot);
    if (!IsWorldSlotNumber(slot)) return -1;
    SfxSystem* system = FindSystem(true);
    if (system == nullptr) return -1;
    if (slot >= 0) {
        for (WorldNode* node = m_world; node != nullptr; node = node->next) {
            if (SlotOf(node->flags) != slot) continue;
            if (node->effectId == effectId &&
                DummyOf(node->flags) == DummyOf(static_cast<zk_uint32>(dummyId) << kDummyShift) &&
                SfxSlotCtrlDetail::SameMatrix(node->matrix, matrix))
                return node->handleId;
            Apply(node, Form::Delete, 0.0f);
            break;
        }
    }
    if (effectId < 0) return -1;
    WorldNode* node = TakeWorldNode();
    if (node == nullptr) return -1;
    node->effectId = effectId;
    node->flags = SfxSlotCtrlDetail::PackFlags(node->flags, slot, dummyId, fixed);
    node->matrix = matrix;
    PosQuat placement;
    GetDefaultPlacement(&placement, dummyId, matrix);
    SfxSlotCtrlDetail::CreateInto(system, &node->handle, effectId, placement, fadeIn, 0);
    node->handle.SetStatusFlag(IsActive(), SfxSlotCtrlDetail::kStatusFlag);
    // An endTime of 0 already schedules an end; a negative one schedules none.
    if (endTime >= 0.0f) node->handle.ScheduleEnd(endTime, 0);
    node->next = m_world;
    m_world = node;
    return node->handleId;
}

// Carries out one request without unlinking the node; Update removes it once its handle is empty.
// Unbind only moves the node to another slot number: the effect goes on, keeps its id and is still
// placed. The other three forms give up the id as well and set the ended bit.
template <class Node>
void SfxSlotCtrl::Apply(Node* node, Form form, zk_float32 endMode) {
    if (form == Form::Unbind) {
        node->flags = SfxSlotCtrlDetail::WithSlot(node->flags, kUnboundSlot);
        return;
    }
    FX4CG::FXCGSfxCtrl& handle = node->handle;
    const bool active = IsActive();
    // While the control is inactive, End and Delete are carried out as ForceDelete.
    const bool force = form == Form::ForceDelete || !active;
    if (!handle.IsEmpty()) {
        if (force) {
            // SetActive(false) may have turned the flag off, so it is turned on before the delete.
            handle.SetStatusFlag(true, SfxSlotCtrlDetail::kStatusFlag);
            handle.DeleteAll();
        } else if (form == Form::Delete) {
            handle.SetParentMatrix(nullptr);
            handle.SetStatusFlag(true, SfxSlotCtrlDetail::kStatusFlag);
            handle.DeleteRoot();
        } else {
            handle.ScheduleEnd(0.0f, endMode);
        }
    }
    // From here on, searches by slot and id pass the node by, so its old slot can take a new
    // effect while this one is still running out.
    node->flags = SfxSlotCtrlDetail::WithSlot(node->flags, kNoSlot) | kEndedBit;
    node->handleId = -1;
}

// Collects the matches before handling them, because Apply rewrites the slot field that the search
// reads. Without group, the walk stops at the first match.
template <class Node>
void SfxSlotCtrl::ApplyToList(Node* list, zk_int32 slot, bool group, Form form, zk_float32 endMode) {
    std::vector<Node*> found;
    found.reserve(SfxSlotCtrlDetail::kGroupReserve);
    for (Node* node = list; node != nullptr; node = node->next) {
        if (SlotOf(node->flags) != slot) continue;
        found.push_back(node);
        if (!group) break;
    }
    for (Node* node : found) Apply(node, form, endMode);
}

// The slot number picks the list, and a negative one reaches all members of its group. kNoSlot is
// refused for the attached list because ended nodes carry it.
void SfxSlotCtrl::ApplyBySlot(zk_int32 slot, Form form, zk_float32 endMode) {
    slot = SfxSlotCtrlDetail::Slot16(slot);
    if (IsWorldSlotNumber(slot))
        ApplyToList(m_world, slot, slot < 0, form, endMode);
    else if (slot != kNoSlot)
        ApplyToList(m_attached, slot, slot < 0, form, endMode);
}

void SfxSlotCtrl::ApplyById(zk_int32 id, Form form, zk_float32 endMode) {
    // Ended nodes have -1 as their id, so a search for it would hit one of them.
    if (id == -1) return;
    for (AttachedNode* node = m_attached; node != nullptr; node = node->next) {
        if (node->handleId == id) {
            Apply(node, form, endMode);
            break;
        }
    }
    for (WorldNode* node = m_world; node != nullptr; node = node->next) {
        if (node->handleId == id) {
            Apply(node, form, endMode);
            break;
        }
    }
}

// The slot calls reach a whole group when slot is negative; the ByHandleId calls reach a single
// effect even inside a group. Only the End calls take an endMode.
void SfxSlotCtrl::EndSlotSfx(zk_int32 slot, zk_float32 endMode) { ApplyBySlot(slot, Form::End, endMode); }
void SfxSlotCtrl::DeleteSlotSfx(zk_int32 slot) { ApplyBySlot(slot, Form::Delete, 0.0f); }
void SfxSlotCtrl::ForceDeleteSlotSfx(zk_int32 slot) { ApplyBySlot(slot, Form::ForceDelete, 0.0f); }
void SfxSlotCtrl::UnbindSlot(zk_int32 slot) { ApplyBySlot(slot, Form::Unbind, 0.0f); }
void SfxSlotCtrl::EndSfxByHandleId(zk_int32 id, zk_float32 endMode) { ApplyById(id, Form::End, endMode); }
void SfxSlotCtrl::DeleteSfxByHandleId(zk_int32 id) { ApplyById(id, Form::Delete, 0.0f); }
void SfxSlotCtrl::ForceDeleteSfxByHandleId(zk_int32 id) { ApplyById(id, Form::ForceDelete, 0.0f); }
void SfxSlotCtrl::UnbindSfxByHandleId(zk_int32 id) { ApplyById(id, Form::Unbind, 0.0f); }

// Hiding does not stop the effect: the two multipliers differ only in the top byte, 0xFF against
// 0x00, and Update goes on placing the node.
void SfxSlotCtrl::ShowSfxByHandleId(zk_int32 id, bool shown) {
    if (id == -1) return;
    const zk_uint32 colour = shown ? 0xFFFFFFFFu : 0x00FFFFFFu;
    for (AttachedNode* node = m_attached; node != nullptr; node = node->next) {
        if (node->handleId != id) continue;
        if (!node->handle.IsEmpty()) node->handle.SetColourMultiplier(colour);
        return;
    }
    for (WorldNode* node = m_world; node != nullptr; node = node->next) {
        if (node->handleId != id) continue;
        if (!node->handle.IsEmpty()) node->handle.SetColourMultiplier(colour);
        return;
    }
}

// New nodes are linked in at the head, so for a group this gives the id of the newest member that
// has not ended.
zk_int32 SfxSlotCtrl::GetHandleId(zk_int32 slot) const {
    slot = SfxSlotCtrlDetail::Slot16(slot);
    if (slot == kNoSlot) return -1;
    if (IsWorldSlotNumber(slot)) {
        for (const WorldNode* node = m_world; node != nullptr; node = node->next)
            if (SlotOf(node->flags) == slot) return node->handleId;
        return -1;
    }
    for (const AttachedNode* node = m_attached; node != nullptr; node = node->next)
        if (SlotOf(node->flags) == slot) return node->handleId;
    return -1;
}

// Reaches the nodes of both lists, ended ones included; an effect created later takes its flag
// from IsActive.
void SfxSlotCtrl::SetActive(bool active) {
    if (active)
        m_controlFlags |= 1u;
    else
        m_controlFlags &= ~1u;
    for (AttachedNode* node = m_attached; node != nullptr; node = node->next)
        node->handle.SetStatusFlag(active, SfxSlotCtrlDetail::kStatusFlag);
    for (WorldNode* node = m_world; node != nullptr; node = node->next)
        node->handle.SetStatusFlag(active, SfxSlotCtrlDetail::kStatusFlag);
}

void SfxSlotCtrl::SetStartOffsetAll(zk_float32 seconds) {
    SfxSystem* system = FindSystem(false);
    if (system == nullptr) return;
    for (AttachedNode* node = m_attached; node != nullptr; node = node->next) system->SetStartOffset(node->handle, seconds);
    for (WorldNode* node = m_world; node != nullptr; node = node->next) system->SetStartOffset(node->handle, seconds);
}

void SfxSlotCtrl::GetWorldSlotPlacement(PosQuat* out, const WorldNode& node, SfxSlotTargetPoints* targets) {
    (void)targets;
    GetDefaultPlacement(out, DummyOf(node.flags), node.matrix);
}

void SfxSlotCtrl::GetAttachedSlotPlacement(PosQuat* out, const AttachedNode& node, SfxSlotTargetPoints* targets) {
    GetSlotPlacement(out, DummyOf(node.flags), targets);
}

// Walks by the pointer that leads to each node, so the head and a node in the middle are unlinked
// in the same way. place fills in the placement and, when its last argument is not null, may fill
// in target points.
template <class Node, class Place>
void SfxSlotCtrl::UpdateList(Node** head, Node** freeList, SfxSystem* system, Place place) {
    for (Node** link = head; *link != nullptr;) {
        Node* node = *link;
        if ((node->flags & kAliveBit) != 0) {
            // Ended and fixed nodes get no new placement, but they still go through the empty test
            // below and are removed like the rest.
            if ((node->flags & (kEndedBit | kFixedBit)) == 0) {
                PosQuat placement;
                SfxSlotTargetPoints targets;
                const bool targeted = SfxSlotCtrlDetail::TakesTargetPoints(system, node->effectId);
                place(*node, &placement, targeted ? &targets : nullptr);
                node->handle.SetPosQuat(placement);
                if (targeted) SfxSlotCtrlDetail::SendTargets(node->handle, targets);
            }
            if (node->handle.IsEmpty()) node->flags &= ~kAliveBit;
        }
        if ((node->flags & kAliveBit) != 0) {
            // Only a kept node moves link on; after a removal, link already leads to the next
            // node.
            link = &node->next;
            continue;
        }
        *link = node->next;
        // A pooled node goes back with its handle still constructed, ready for the next Take call.
        // A node from the allocator is destroyed and freed.
        if ((node->flags & kPooledBit) != 0) {
            node->next = *freeList;
            *freeList = node;
        } else {
            node->~Node();
            if (m_nodeAllocator != nullptr) m_nodeAllocator->Free(node);
        }
    }
}

void SfxSlotCtrl::Update(zk_float32 unused) {
    (void)unused;
    // May be null: effects are still placed and finished nodes still removed, but no target points
    // are sent, because TakesTargetPoints is then false.
    SfxSystem* system = FindSystem(false);
    UpdateList(&m_attached, &m_attachedFree, system,
               [this](const AttachedNode& node, PosQuat* placement, SfxSlotTargetPoints* targets) {
                   if (targets != nullptr) {
                       GetAttachedSlotPlacement(placement, node, targets);
                   } else {
                       GetModelPlacement(placement, DummyOf(node.flags));
                   }
               });
    UpdateList(&m_world, &m_worldFree, system,
               [this](const WorldNode& node, PosQuat* placement, SfxSlotTargetPoints* targets) {
                   if (targets != nullptr) {
                       GetWorldSlotPlacement(placement, node, targets);
                   } else {
                       GetDefaultPlacement(placement, DummyOf(node.flags), node.matrix);
                   }
               });
}
