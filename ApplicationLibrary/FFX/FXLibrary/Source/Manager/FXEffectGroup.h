// One effect group of a manager: admits unlisted root creations against a ratio curve of the
// load value over a 300-frame window, and keeps at most (listed roots × ratio) listed roots
// enabled (status bit 31), disabling the longest-enabled first and re-enabling the
// longest-disabled first. Main thread only. Admission is O(1); the budget step is O(changes);
// the status operations are O(tree size).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

class FXEffectInstance;
class FXFloatSequenceParamReal;
class FXManager;

class FXEffectGroup {
public:
    static constexpr zk_uint32 kSlots = 10;
    static constexpr zk_uint32 kFramesPerSlot = 30;

    // A list entry: a listed root instance, or the divider (null instance).
    struct Node {
        Node* prev;
        Node* next;
        FXEffectInstance* instance;
    };

    FXEffectGroup() = default;
    FXEffectGroup(const FXEffectGroup&) = delete;
    FXEffectGroup& operator=(const FXEffectGroup&) = delete;
    ~FXEffectGroup();

    // Empties the list, inserts the divider and builds the ratio curve (one key: 1.0); false when
    // the allocator gives nothing.
    bool Initialize(FXManager* manager, ZKKR::ZKAllocator* allocator);
    void Finalize();
    bool Admit(zk_float32 loadValue, bool listed);
    // Inserts the instance just before the divider; null when no entry can be allocated.
    void* AddListed(FXEffectInstance* instance);
    // The position unlisted roots store.
    static void* GetNotListedPosition() { return nullptr; }
    void Remove(void* position);
    void Step(zk_float32 loadValue);
    // Recursive status operations (children first); they answer 1.
    zk_int32 ClearStatusBit(FXEffectInstance* instance, zk_uint32 bit);
    zk_int32 SetStatusBit(FXEffectInstance* instance, zk_uint32 bit);
    zk_float32 GetRatio(zk_float32 loadValue) const;

    zk_uint32 GetEnabledCount() const { return m_enabledCount; }
    // Listed entries (the divider not counted).
    zk_uint32 GetListedCount() const;
    // The instance of the k-th entry from the front (the divider answers null).
    FXEffectInstance* GetEntry(zk_uint32 k) const;
    FXFloatSequenceParamReal* GetRatioCurve() const { return m_curve; }
    zk_uint32 GetRequestTotal() const { return m_requestsElsewhere + m_requests[m_currentSlot]; }
    zk_uint32 GetAcceptedTotal() const { return m_acceptedElsewhere + m_accepted[m_currentSlot]; }

private:
    Node* NewNode(FXEffectInstance* instance);
    void FreeNode(Node* node);
    void InsertBefore(Node* at, Node* node);
    void Unlink(Node* node);
    void MoveTo(FXEffectInstance* instance, bool enabled);

    FXFloatSequenceParamReal* m_curve = nullptr;
    Node m_head{&m_head, &m_head, nullptr};
    Node* m_divider = nullptr;
    zk_uint32 m_enabledCount = 0;
    zk_uint32 m_margin = 0;
    zk_uint32 m_requests[kSlots] = {};
    zk_uint32 m_accepted[kSlots] = {};
    zk_uint32 m_requestsElsewhere = 0;
    zk_uint32 m_acceptedElsewhere = 0;
    zk_uint32 m_currentSlot = 0;
    zk_uint32 m_framesInSlot = 0;
    FXManager* m_manager = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
};

}  // namespace FFX
