// The character's sound slot control: a sound attached to one of the character's dummy polygons
// sits at the polygon but stays upright, facing the character's horizontal forward direction
// whatever the bone's rotation; a sound without such a polygon follows the character itself.
//
// Contract: made with the character on its allocator, destroyed with it; main thread only. Each
// look-up is one search of the character's model.
#pragma once

#include "Title/Source/Game/Sound/AppSoundSlotCtrl.h"

class CharacterCtrl;

class CharacterSoundSlotCtrl : public AppSoundSlotCtrl {
public:
    CharacterSoundSlotCtrl(ZKKR::ZKAllocator* allocator, CharacterCtrl* character)
        : AppSoundSlotCtrl(allocator), m_character(character) {}
    ~CharacterSoundSlotCtrl() override;

    // The id of the character's dummy polygon of that id, or -1 when its model has none.
    zk_int32 ResolveDummyPoly(zk_int16 dummyPolyId) override;
    // At the dummy polygon of the node's attachment: rows up x d, up, d and the polygon's position,
    // d the character's forward direction flattened and normalised. Otherwise the character's
    // world matrix (identity without a character).
    Matrix44 GetSlotMatrix(const Node& node) override;

    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    CharacterCtrl* m_character;
};
