/*
 * Limits running effects in two ways: Admit decides on unlisted roots as they are created, and
 * Step enforces a budget on listed roots that already exist, both scaled by GetRatio. The list is
 * a ring through m_head, split by the divider: enabled roots stand in front of it, disabled ones
 * behind it, and order within each part gives age. Step changes roots through ClearStatusBit and
 * SetStatusBit, which call MoveTo to carry a root across the divider and adjust m_enabledCount.
 * Initialize has to run first, as AddListed gives null without a divider. Step also advances the
 * window that Admit counts in.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectGroup.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace FFX {

FXEffectGroup::~FXEffectGroup() { Finalize(); }

bool FXEffectGroup::Initialize(FXManager* manager, ZKKR::ZKAllocator* allocator) {
    // Must come before m_allocator is replaced, because FreeNode returns old nodes through the
    // allocator that made them.
    Finalize();
    m_manager = manager;
    m_allocator = allocator;
    m_margin = 0;
    // The ratio curve starts as one key of 1.0: every request is admitted.
    m_curve = new FXFloatSequenceParamReal();
    if (m_curve != nullptr && m_curve->SetKeyCount(1, nullptr)) {
        m_curve->SetKey(0, 0.0f, 1.0f);
    } else {
        // Without a curve GetRatio answers 1.0. The divider is still inserted below, but the
        // result is false.
        delete m_curve;
        m_curve = nullptr;
    }
    m_divider = NewNode(nullptr);
    if (m_divider == nullptr) return false;
    InsertBefore(&m_head, m_divider);
    return m_curve != nullptr;
}

void FXEffectGroup::Finalize() {
    // Frees the divider along with the other nodes; the instances they point to are not touched.
    while (m_head.next != &m_head) {
        Node* node = m_head.next;
        Unlink(node);
        FreeNode(node);
    }
    m_divider = nullptr;
    m_enabledCount = 0;
    if (m_curve != nullptr) {
        delete m_curve;
        m_curve = nullptr;
    }
}

FXEffectGroup::Node* FXEffectGroup::NewNode(FXEffectInstance* instance) {
    if (m_allocator == nullptr) return nullptr;
    void* memory = m_allocator->AllocateAligned(sizeof(Node), alignof(Node));
    if (memory == nullptr) return nullptr;
    // Node has a trivial destructor, so FreeNode only has to give the memory back.
    return new (memory) Node{nullptr, nullptr, instance};
}

void FXEffectGroup::FreeNode(Node* node) { m_allocator->Free(node); }

void FXEffectGroup::InsertBefore(Node* at, Node* node) {
    node->next = at;
    node->prev = at->prev;
    at->prev->next = node;
    at->prev = node;
}

void FXEffectGroup::Unlink(Node* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

zk_float32 FXEffectGroup::GetRatio(zk_float32 loadValue) const {
    zk_float32 r = m_curve != nullptr ? m_curve->GetValue(nullptr, loadValue) : 1.0f;
    // Snaps values near the ends, so curve rounding cannot block full or zero admission: 0.99995
    // becomes 1 and 0.00005 becomes 0. Values outside 0 to 1 are clamped by the same tests.
    if (r + 0.0001f >= 1.0f) r = 1.0f;
    if (r - 0.0001f <= 0.0f) r = 0.0f;
    return r;
}

bool FXEffectGroup::Admit(zk_float32 loadValue, bool listed) {
    // Listed roots bypass the ratio and are not counted in the window; Step limits them instead.
    if (listed) return true;
    const zk_uint32 requests = GetRequestTotal();
    const zk_uint32 accepted = GetAcceptedTotal();
    const zk_float32 r = GetRatio(loadValue);
    bool admit;
    if (requests != 0 && r > 0.0f) {
        // Compares the share accepted so far, before this request is counted. With r = 0.5 and 5
        // of 10 accepted, 0.5 >= 0.5 admits; the next request sees 6 of 11, about 0.545, and is
        // refused; the one after sees 6 of 12 and is admitted.
        admit = static_cast<double>(r) >= static_cast<double>(accepted) / static_cast<double>(requests);
    } else {
        // An empty window has no share to compare, so any ratio above zero admits; a zero ratio
        // refuses.
        admit = r > 0.0f;
    }
    ++m_requests[m_currentSlot];
    if (admit) ++m_accepted[m_currentSlot];
    return admit;
}

void* FXEffectGroup::AddListed(FXEffectInstance* instance) {
    if (m_divider == nullptr) return nullptr;
    Node* node = NewNode(instance);
    if (node == nullptr) return nullptr;
    InsertBefore(m_divider, node);
    ++m_enabledCount;
    return node;
}

void FXEffectGroup::Remove(void* position) {
    Node* node = static_cast<Node*>(position);
    // A null position is what unlisted roots store, so they can be passed here without a check by
    // the caller.
    if (node == nullptr || node == m_divider || node->next == nullptr) return;
    // A root disabled through MoveTo has already left the count, so only an active one is
    // subtracted.
    if (node->instance != nullptr && node->instance->IsActive() && m_enabledCount > 0) --m_enabledCount;
    Unlink(node);
    FreeNode(node);
}

zk_uint32 FXEffectGroup::GetListedCount() const {
    zk_uint32 n = 0;
    for (const Node* node = m_head.next; node != &m_head; node = node->next) {
        if (node != m_divider) ++n;
    }
    return n;
}

FXEffectInstance* FXEffectGroup::GetEntry(zk_uint32 k) const {
    const Node* node = m_head.next;
    // The divider takes up an index. With two enabled roots and one disabled, 0 and 1 give the
    // enabled ones, 2 gives null and 3 the disabled one; 4 runs off the end and also gives null.
    for (; node != &m_head && k > 0; --k) node = node->next;
    return node != &m_head ? node->instance : nullptr;
}

void FXEffectGroup::Step(zk_float32 loadValue) {
    const zk_float32 r = GetRatio(loadValue);
    const zk_uint32 n = GetListedCount();
    // The cast rounds down: 10 listed roots at a ratio of 0.55 give a cap of 5.
    const zk_uint32 cap = static_cast<zk_uint32>(static_cast<zk_float32>(n) * r);
    if (m_enabledCount > cap + m_margin) {
        while (m_enabledCount > cap) {
            Node* first = m_head.next;
            if (first == &m_head || first == m_divider) break;
            const zk_uint32 before = m_enabledCount;
            // Takes the front entry, the longest enabled. MoveTo puts it behind the divider, which
            // brings the next candidate to the front.
            ClearStatusBit(first->instance, FXEffectInstance::kEnabledBit);
            // If the root did not change sides, for example because MoveTo got no node, the same
            // entry would be picked forever.
            if (m_enabledCount == before) break;
        }
    }
    if (m_enabledCount < cap) {
        while (m_enabledCount < n && m_enabledCount < cap) {
            // Newly disabled roots go directly behind the divider, so the tail holds the one
            // disabled longest.
            Node* last = m_head.prev;
            if (last == &m_head || last == m_divider || last == m_head.next) break;
            const zk_uint32 before = m_enabledCount;
            SetStatusBit(last->instance, FXEffectInstance::kEnabledBit);
            // A root kept inactive by another clear bit would come back every iteration: end the
            // enabling for this frame.
            if (m_enabledCount == before) break;
        }
    }
    if (++m_framesInSlot >= kFramesPerSlot) {
        m_framesInSlot = 0;
        // Wraps onto the oldest slot and clears it, so the window drops 30 frames at a time.
        m_currentSlot = (m_currentSlot + 1) % kSlots;
        m_requests[m_currentSlot] = 0;
        m_accepted[m_currentSlot] = 0;
    }
    // Summing the other slots once per step lets Admit get its totals by adding just the current
    // slot.
    m_requestsElsewhere = 0;
    m_acceptedElsewhere = 0;
    for (zk_uint32 i = 0; i < kSlots; ++i) {
        if (i == m_currentSlot) continue;
        m_requestsElsewhere += m_requests[i];
        m_acceptedElsewhere += m_accepted[i];
    }
}

void FXEffectGroup::MoveTo(FXEffectInstance* instance, bool enabled) {
    FXObjectRoot* root = instance->root;
    Node* old = root != nullptr ? static_cast<Node*>(root->groupPosition) : nullptr;
    if (old == nullptr || m_divider == nullptr) return;
    // The new node is allocated before the old one is touched, so a failed allocation leaves list,
    // position and count as they were.
    Node* node = NewNode(instance);
    if (node == nullptr) return;
    InsertBefore(enabled ? m_divider : m_divider->next, node);
    // The stored position has to follow the node, because the old one is freed below and Remove
    // later works from this pointer.
    root->groupPosition = node;
    Unlink(old);
    FreeNode(old);
    if (enabled) {
        ++m_enabledCount;
    } else if (m_enabledCount > 0) {
        --m_enabledCount;
    }
}

zk_int32 FXEffectGroup::ClearStatusBit(FXEffectInstance* instance, zk_uint32 bit) {
    for (zk_int32 i = 0; i < instance->GetChildCount(); ++i) ClearStatusBit(instance->GetChild(i), bit);
    const bool wasActive = instance->IsActive();
    instance->SetStatusBit(false, bit);
    // Reacts only to a real change: clearing a second bit on an instance that is already inactive
    // calls nothing and moves nothing. Only listed instances without a parent have a list entry to
    // move.
    if (wasActive && !instance->IsActive()) {
        instance->GetEntity()->OnActiveChanged(false);
        if (instance->IsListed() && instance->parent == nullptr) MoveTo(instance, false);
    }
    return 1;
}

zk_int32 FXEffectGroup::SetStatusBit(FXEffectInstance* instance, zk_uint32 bit) {
    for (zk_int32 i = 0; i < instance->GetChildCount(); ++i) SetStatusBit(instance->GetChild(i), bit);
    const bool wasActive = instance->IsActive();
    instance->SetStatusBit(true, bit);
    // Setting one bit need not activate the instance, as another clear bit can still hold it
    // inactive; then neither callback nor move happens.
    if (!wasActive && instance->IsActive()) {
        instance->GetEntity()->OnActiveChanged(true);
        if (instance->IsListed() && instance->parent == nullptr) MoveTo(instance, true);
    }
    return 1;
}

}  // namespace FFX
