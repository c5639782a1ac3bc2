/*
 * Answers effect requests with handle numbers and a count of live effects, without touching the
 * character or its models. One host object serves all callers, so character and weapon effects
 * share the same number sequence and the same count.
 */
#include "Title/Source/Game/Character/Equip/WeaponEffectHostStandIn.h"

namespace WeaponEffectHostStandIn {

class GameHost final : public WeaponEffectHost {
public:
    zk_int32 CreateCharacterEffect(CharacterCtrl* character, zk_int32 effectId, zk_int32 dummyPoly) override {
        (void)character;
        (void)dummyPoly;
        return effectId != 0 ? Next() : -1;
    }
    void EndCharacterEffect(CharacterCtrl* character, zk_int32 handle, EndMode mode, zk_float32 fadeTime) override {
        (void)character;
        (void)mode;
        (void)fadeTime;
        // Ending -1, the result of a failed creation, changes nothing, and the count stops at 0.
        if (handle != -1 && live > 0) --live;
    }
    zk_int32 CreateWeaponEffect(CharacterCtrl* character, zk_int32 hand, zk_int32 effectId,
                                zk_int32 dummyPoly) override {
        (void)character;
        (void)dummyPoly;
        // Effect id 0 or a hand other than 0 and 1 yields -1 and leaves the count alone.
        return effectId != 0 && (hand == 0 || hand == 1) ? Next() : -1;
    }
    void EndWeaponEffect(CharacterCtrl* character, zk_int32 hand, zk_int32 handle, bool fade,
                         zk_float32 fadeTime) override {
        (void)character;
        (void)hand;
        (void)fade;
        (void)fadeTime;
        if (handle != -1 && live > 0) --live;
    }
    void ShowWeaponEffect(CharacterCtrl* character, zk_int32 hand, zk_int32 handle, bool shown) override {
        (void)character;
        (void)hand;
        (void)handle;
        (void)shown;
    }

    zk_int32 Next() {
        ++live;
        // Incrementing comes first, so the first handle is 1.
        if (++lastHandle < 0) lastHandle = 0;
        return lastHandle;
    }
    zk_int32 lastHandle = 0;
    zk_int32 live = 0;
};

GameHost& Host() {
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid.
    static GameHost host;
    return host;
}

}  // namespace WeaponEffectHostStandIn

WeaponEffectHost* GetGameWeaponEffectHost() {
    return &WeaponEffectHostStandIn::Host();
}

zk_int32 GetGameWeaponEffectCount() {
    return WeaponEffectHostStandIn::Host().live;
}
