// What the input tests share: an allocator that counts its live blocks and can refuse, and a
// character that carries its records without the character manager's set-up.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"

namespace ChrInputTestSupport {

// Forwards to the fallback heap; counts what is live and refuses every allocation once
// `allowed` reaches 0 (negative: never refuses).
class CountingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingAllocator() : ZKForwardingAllocatorTo(ZKKR::GetFallbackHeap()) {}
    void* Allocate(zk_size_t size) override { return Counted(ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Counted(ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void Free(void* block) override {
        if (block) --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    zk_int32 live = 0;
    zk_int32 allowed = -1;

private:
    void* Counted(void* block) {
        if (allowed == 0) {
            ZKForwardingAllocatorTo::Free(block);
            return nullptr;
        }
        if (allowed > 0) --allowed;
        if (block) ++live;
        return block;
    }
};

// A character whose records live in it: status, motion state, target and attribute records.
class InputCharacter : public CharacterCtrl {
public:
    explicit InputCharacter(zk_int8 type = 0) : CharacterCtrl(ZKKR::GetDefaultHeap(), 7, 1) {
        SetChrType(type);
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_attributeRecord = &attribute;
    }
    ~InputCharacter() override {
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_attributeRecord = nullptr;
    }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    ChrAttributeRecord attribute;
};

}  // namespace ChrInputTestSupport
