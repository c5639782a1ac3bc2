// The status card's answers in the running game: the local player's name, level, attributes
// and flag byte through the front end's local player reads, and the current save slot's saved
// equipment. Answers the game cannot give yet (live equipment icons, item tables, preview
// characters) keep the empty defaults.
#pragma once

#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSources.h"

class FeStatusInfoGameSources : public FeStatusInfoSources {
public:
    std::u16string GetPlayerName() const override;
    zk_int32 GetPlayerFlagByte() const override;
    zk_int32 GetPlayerLevel() const override;
    // Attributes 0-9 of the card: the effective values; 0 for another index.
    zk_int32 GetPlayerAttribute(zk_int32 index) const override;
    // The item id in slot 0-51 of the current save slot's summary entry; 0 for another slot or
    // without a summary table.
    zk_int32 GetSavedEquipmentItem(zk_int32 slot) const override;
};
