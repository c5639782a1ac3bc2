// The base of the equipment-broken action controllers (the player's and the enemies' variants
// replace its defaults): the character and a request word that is non-zero while something broke
// and has not been cleared. The guard reads the word to hold back a repel while it is set. It is
// the equipment record a hit's equipment damage goes to: busy while the word is set, the damage
// taken as the variant's damage of the hit's guard result (the base takes none). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Damage/ChrEquipDamageRecord.h"

class CharacterCtrl;

class ChrEquipBrokenActionCtrl : public ChrEquipDamageRecord {
public:
    ChrEquipBrokenActionCtrl() = default;
    ChrEquipBrokenActionCtrl(const ChrEquipBrokenActionCtrl&) = delete;
    ChrEquipBrokenActionCtrl& operator=(const ChrEquipBrokenActionCtrl&) = delete;
    virtual ~ChrEquipBrokenActionCtrl();
    // Stores a non-null character; false for none.
    virtual bool Initialise(CharacterCtrl* character);
    // Clears the character.
    virtual void Finalise();
    virtual void Update(zk_float32 dt);
    virtual void ClearRequest();
    // The variants' hooks; the base does nothing and answers false or -1.
    virtual void OnHookA(zk_int32 a, zk_int32 b, zk_int32 c);
    virtual void OnHookB(zk_int32 a, zk_int32 b, zk_int32 c);
    virtual void OnHookC(zk_int32 a, zk_int32 b);
    virtual void OnHookD();
    virtual void OnBroken();
    virtual bool QueryA() const;
    virtual zk_int32 QueryB() const;
    virtual bool IsWeaponBroken() const;

    // ---- As the hits' equipment record. The amounts are durability in the record's own units
    // already, so a back-shield value needs no conversion.
    bool IsBusy() const override { return m_request != 0; }
    zk_float32 ConvertBackShield(zk_float32 value) const override { return value; }
    void TakeDamage(zk_float32 value, zk_int32 guardResult) override;

    CharacterCtrl* GetCharacter() const { return m_character; }
    zk_uint32 GetRequest() const { return m_request; }
    void SetRequest(zk_uint32 request) { m_request = request; }

protected:
    CharacterCtrl* m_character = nullptr;
    zk_uint32 m_request = 0;
};
