// The jump member of the motion sub-components: sends the jump or standing jump the action side
// asks for with the calculator's jump speed and load weight, follows the jump through its phases
// (0 on the ground, 1 take-off, 2 the first update in the loop, 3 in the loop, 4 after it; back
// to 0 as soon as neither jump state is active), passes a jump attack on, and feeds node-state
// slots 12 to 15 before the network steps. A network without both a jump state and a jump-loop
// state, or without "Jump", leaves it inert for the life of the binding. Runs on the task worker
// of the character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"
#include "Title/Source/Graphics/Morpheme/MorphemeControlParamTable.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrJumpMotionCtrl : public ChrMotionSubComponent {
public:
    enum Param : zk_uint32 { kIsJump, kJumpSpeed, kJumpLoadWeight, kParamCount };
    enum Request : zk_uint32 { kJump, kStandJump, kJumpAttack, kRequestCount };
    enum State : zk_uint32 {
        kStateJump,
        kStateStandJump,
        kStateJumpTakeoff,
        kStateStandJumpTakeoff,
        kStateJumpLoop,
        kStateStandJumpLoop,
        kStateCount
    };
    static const char* const kParamNames[kParamCount];
    static const char* const kRequestNames[kRequestCount];
    static const char* const kStatePaths[kStateCount];

    explicit ChrJumpMotionCtrl(ZKKR::ZKAllocator* allocator);
    ~ChrJumpMotionCtrl() override;

    // Both required; false when any table fails to bind. Decides whether the member is usable.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears the three tables, forgets the character and is no longer usable.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;
    // Binds the state table with the jump's state paths.
    virtual bool BindStatePaths(MorphemeMotionCtrl* network);

    bool IsUsable() const { return m_usable; }
    zk_int32 GetPhase() const { return m_phase; }
    const MorphemeRequestTable& GetRequestTable() const { return m_requests; }
    const MorphemeControlParamTable& GetParamTable() const { return m_params; }
    const MorphemeControlParamTable& GetStateTable() const { return m_states; }

protected:
    // Binds the state table with the kind's six paths, in the state order.
    bool BindStateTable(MorphemeMotionCtrl* network, const char* const* paths) {
        return m_states.BindStatePaths(network, paths, kStateCount);
    }

private:
    // The node-state byte of a jump state: 2, plus 4 for its node flag and 8 in a transition.
    zk_uint8 GetSlotByte(zk_uint32 state) const;

    MorphemeControlParamTable m_params;
    MorphemeRequestTable m_requests;
    MorphemeControlParamTable m_states;
    CharacterCtrl* m_character = nullptr;
    bool m_usable = false;
    zk_int32 m_phase = 0;
    zk_int32 m_previousPhase = 0;
};
