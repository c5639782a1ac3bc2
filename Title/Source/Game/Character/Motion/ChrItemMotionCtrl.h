// The item-use member of the motion sub-components: asks the network for the item-use animation
// (and its loop) every frame while the item controller's request stands and the use has not
// reached its last phase, and hands it the use's category, speed, drink-up and loop flags. A few
// table writes per update; runs on the task worker of the character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrItemMotionCtrl : public ChrMotionTableMember {
public:
    enum Param : zk_uint32 { kItemUseCategory, kItemUseSpeed, kIsDrinkUp, kIsItemUseLoop, kParamCount };
    enum Request : zk_uint32 { kItemUse, kItemUseLoop, kRequestCount };
    static const char* const kParamNames[kParamCount];
    static const char* const kRequestNames[kRequestCount];
    // The last use phase in which the request is still sent.
    static constexpr zk_int32 kLastRequestPhase = 3;

    explicit ChrItemMotionCtrl(ZKKR::ZKAllocator* allocator);
    // False without character or network, or when a table cannot be bound (no memory). Names the
    // network lacks stay unresolved.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears both tables, then Reset.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;
    // Forgets character and network.
    void Reset();

    CharacterCtrl* GetCharacter() const { return m_character; }
};
