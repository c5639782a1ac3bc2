// The start-up member of the player's motion sub-components: sends "StartUp" (with the start-up
// kind and the hold flag) in the update that sees status flag 3, releases the hold when status
// flag 97 clears, and sends "NPCAction" with the NPC-action category while status flag 4 is set.
// Names the network lacks are skipped. Runs on the task worker of the character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"
#include "Title/Source/Graphics/Morpheme/MorphemeControlParamTable.h"

namespace ZKKR {
class ZKAllocator;
}

class PlayerStartUpMotionCtrl : public ChrMotionSubComponent {
public:
    enum Param : zk_uint32 { kIsStartUp, kStartUpCategory, kNpcActionCategory, kParamCount };
    enum Request : zk_uint32 { kStartUp, kNpcAction, kRequestCount };
    static const char* const kParamNames[kParamCount];
    static const char* const kRequestNames[kRequestCount];

    explicit PlayerStartUpMotionCtrl(ZKKR::ZKAllocator* allocator);
    ~PlayerStartUpMotionCtrl() override;

    // Stores the character and binds both tables; false when either fails.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears both tables and forgets the character.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;

    bool IsHolding() const { return m_hold != 0; }
    const MorphemeRequestTable& GetRequestTable() const { return m_requests; }
    const MorphemeControlParamTable& GetParamTable() const { return m_params; }

private:
    CharacterCtrl* m_character = nullptr;
    MorphemeControlParamTable m_params;
    MorphemeRequestTable m_requests;
    zk_uint8 m_hold = 0;
};
