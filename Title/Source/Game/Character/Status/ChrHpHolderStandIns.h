// Stand-in for: hit-point holder
// The holder over the character's own gauge record that the character keeps until the real
// hit-point holder lands: it changes the gauge record's hit points and keeps every damage and
// setting it was handed in public fields tests read.
//
// Delete when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Status/ChrHpHolder.h"

class CharacterCtrl;

// The holder over the character's own gauge record (its hit points between the minimum and the
// base maximum). Records every damage and setting; takesNoDamage makes it answer kNoDamage.
class ChrGaugeHpHolder : public ChrHpHolder {
public:
    explicit ChrGaugeHpHolder(CharacterCtrl* character) : character(character) {}
    zk_int32 ApplyHpDamage(zk_int32 damage) override;
    void SetHp(zk_int32 value) override;
    zk_int32 GetHp() const override;
    zk_int32 GetMaxHp() const override;

    CharacterCtrl* character;
    bool takesNoDamage = false;
    std::vector<zk_int32> damages;
    std::vector<zk_int32> settings;
};

// The hit points a kill restores to the killer, until the hit-point holder lands: none.
void ChrHpHolderRestore(CharacterCtrl* killer, zk_int32 amount);
