// The grab member of the motion sub-components: being caught by a throw. Every frame it splits
// the catch damage id into category (id / 10000) and model id (id mod 10000); a catch-damage bit
// sends "CatchDamage" with its hit category and is cleared. Runs on the task worker of the
// character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrGrabMotionCtrl : public ChrMotionTableMember {
public:
    enum State : zk_uint32 { kStateCatchDamage, kStateCount };
    enum Request : zk_uint32 { kCatchDamage, kRequestCount };
    enum Param : zk_uint32 { kCatchDmgCategory, kCatchDmgModelId, kCatchDmgHitCategory, kParamCount };
    static const char* const kStatePaths[kStateCount];
    static const char* const kRequestNames[kRequestCount];
    static const char* const kParamNames[kParamCount];

    explicit ChrGrabMotionCtrl(ZKKR::ZKAllocator* allocator);
    ~ChrGrabMotionCtrl() override;

    // False only without character or network.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears the state table and forgets character and network.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;


private:
    MorphemeControlParamTable m_states;
};
