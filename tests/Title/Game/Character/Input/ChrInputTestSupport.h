// What the input tests share: an allocator that counts its live blocks and can refuse, and a
// character that carries its records without the character manager's set-up.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/Manager/PadKeyAssignTable.h"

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

// A pad state built input by input: a press also holds, analog values by index, mouse counts.
struct PadBuilder {
    PadBuilder() {
        state.buttons = state.pressed = state.released = 0;
        for (zk_float32& value : state.floats) value = 0.0f;
        state.mouseDx = state.mouseDy = 0;
    }
    PadBuilder& Hold(zk_int32 input) {
        state.buttons |= zk_uint64{1} << input;
        return *this;
    }
    PadBuilder& Press(zk_int32 input) {
        state.pressed |= zk_uint64{1} << input;
        return Hold(input);
    }
    PadBuilder& Release(zk_int32 input) {
        state.released |= zk_uint64{1} << input;
        return *this;
    }
    PadBuilder& Analog(zk_int32 index, zk_float32 value) {
        state.floats[index] = value;
        return *this;
    }
    PadBuilder& Mouse(zk_int32 dx, zk_int32 dy) {
        state.mouseDx = dx;
        state.mouseDy = dy;
        return *this;
    }
    AppPadState state;
};

// Logical action n on input n, analog channel c on analog value c.
inline PadKeyAssignSet IdentityKeyMap() {
    PadKeyAssignSet keys;
    for (zk_int32 i = 0; i < PadKeyAssignSet::kButtonCount; ++i) keys.buttons[i] = i;
    for (zk_int32 i = 0; i < PadKeyAssignSet::kAxisCount; ++i) keys.axes[i] = i;
    return keys;
}

}  // namespace ChrInputTestSupport
