// The rope member of the motion sub-components: while the action control has a rope control, the
// rope's move and flag, and "Rope" every frame of the rope action. Runs on the task worker of the
// character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"
#include "Title/Source/Graphics/Morpheme/MorphemeControlParamTable.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrRopeMotionCtrl : public ChrMotionSubComponent {
public:
    enum Param : zk_uint32 { kRopeMove, kIsRope, kParamCount };
    enum Request : zk_uint32 { kRope, kRequestCount };
    static const char* const kParamNames[kParamCount];
    static const char* const kRequestNames[kRequestCount];

    explicit ChrRopeMotionCtrl(ZKKR::ZKAllocator* allocator);
    ~ChrRopeMotionCtrl() override;

    // Both required; false unless both tables bind.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears both tables and forgets the character.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;

    const MorphemeRequestTable& GetRequestTable() const { return m_requests; }
    const MorphemeControlParamTable& GetParamTable() const { return m_params; }

private:
    MorphemeControlParamTable m_params;
    MorphemeRequestTable m_requests;
    CharacterCtrl* m_character = nullptr;
};
