// The passive-action member of the motion sub-components: falling and landing with the landing's
// category, hits taken while moving, death with its category, direction and hit category, fake
// death, start-up, sub-actions, stagger, the menu idle, the weapon-hand weight and the return to
// the default state. It resolves its names directly against the network (node ids and request
// ids, no tables). The sub-action and default bits are cleared in the frame they are seen. Runs
// on the task worker of the character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"

class ChrPassiveActionMotionCtrl : public ChrMotionSubComponent {
public:
    enum Param : zk_uint32 {
        kIsFall,
        kIsLanding,
        kLandingCategory,
        kLandingRate,
        kMoveHitWeight,
        kDieCategory,
        kDieDirection,
        kDieHitCategory,
        kFakeDead,
        kStartupType,
        kInitCategory,
        kIsSubAction,
        kIsStagger,
        kIsMenuIdle,
        kWepHandWeight,
        kParamCount
    };
    static const char* const kParamNames[kParamCount];
    static const char* const kDieRequest;
    static const char* const kDefaultRequest;

    ChrPassiveActionMotionCtrl() = default;
    ~ChrPassiveActionMotionCtrl() override;

    // Both required; looks up the ids and sets the start-up parameters; true.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Forgets character and network.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;

    zk_uint16 GetNodeId(zk_uint32 entry) const { return entry < kParamCount ? m_nodes[entry] : 0xFFFF; }
    bool IsInitialising() const { return m_initFlag != 0; }

private:
    void SetInt(zk_uint32 entry, zk_int32 value);
    void SetFloat(zk_uint32 entry, zk_float32 value);
    void UpdateLanding();
    void UpdateDeath();

    CharacterCtrl* m_character = nullptr;
    MorphemeMotionCtrl* m_network = nullptr;
    zk_int32 m_lastStartUpType = 0;
    zk_int32 m_initFlag = 0;
    zk_int32 m_dieRequest = -1;
    zk_int32 m_defaultRequest = -1;
    zk_uint16 m_nodes[kParamCount] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                      0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};
