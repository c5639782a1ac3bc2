// The wind a character stirs: a point wind of the map's wind system that follows the character,
// so that cloth, grass and particles around it move. Its strength level (0..3) follows how the
// character moves, and each level takes its values from a ChrPointWindParam row named by the
// character's common row.
//
// One per character, made and stepped by its action control after the object generation. It owns
// its wind node from Bind to Unbind. Without a wind system, a character type that takes no body
// effects, or a row, the wind stays off quietly. Update is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class MapPointWind;
class MapWindManager;

class ChrWindCtrl {
public:
    // How far ahead of the character (in seconds of its velocity) the node is placed.
    static constexpr zk_float32 kLookAhead = 0.2f;
    // The node-state bytes that decide the level: the two that blow hardest (dodge and step), and
    // the walk byte that counts while the character moves.
    static constexpr zk_int32 kWindSlots[2] = {10, 11};
    static constexpr zk_int32 kWalkSlot = 5;
    // The row level 0 takes.
    static constexpr zk_int32 kStillRowId = 1;

    ChrWindCtrl() = default;
    ChrWindCtrl(const ChrWindCtrl&) = delete;
    ChrWindCtrl& operator=(const ChrWindCtrl&) = delete;
    ~ChrWindCtrl();

    // Stores the character and, when its type takes body effects and the map has a wind system,
    // creates its node (every strength and falloff 1.0, switched on, marked active).
    // False without a character.
    bool Bind(CharacterCtrl* character);
    // Releases the node.
    void Unbind();
    // Chooses the level, applies its row on a change and places the node ahead of the character.
    void Update(zk_float32 frameTime);

    // The level (0..3) the last update chose.
    zk_int32 GetLevel() const { return m_level; }
    MapPointWind* GetNode() const { return m_node; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    zk_int32 ChooseLevel() const;
    void ApplyLevel(zk_int32 level);

    CharacterCtrl* m_character = nullptr;
    // Owned from Bind to Unbind; handed back to the system it came from.
    MapPointWind* m_node = nullptr;
    MapWindManager* m_system = nullptr;
    zk_int32 m_level = 0;
};
