// A character's cloth: binds the model's cloth simulation and a map wind reactor to the character
// and gives the cloth the character's collision groups as a 64-bit selection mask (bit 0 always,
// the culling group's bytes, the weapons' and the character row's cloth bytes). The physics
// control steps it around the cloth world's update and sets its skip flag for unseen characters.
// Main thread only; the mask is built once, in O(row bytes).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class AppFlverModelCtrl;
class CharacterCtrlBase;
class ClothModelCtrl;
class HavokClothData;
class MapClothWindReactor;
class PXClothModelMappingData;

// The rows the collision mask reads, each as the bytes that can be read from its start (null or
// short rows are fine: a field that does not lie wholly inside its row is not read).
struct ChrClothMaskRows {
    // The culling group (-1: none) and the character's culling row.
    zk_int32 groupIndex = -1;
    const zk_uint8* cullingRow = nullptr;
    zk_size_t cullingSize = 0;
    // The character's ChrParam or EnemyParam row.
    const zk_uint8* characterRow = nullptr;
    zk_size_t characterSize = 0;
};

// Where the mask finds a weapon's parameter row: the row of the id and its readable size, or null.
class ChrClothWeaponRows {
public:
    virtual ~ChrClothWeaponRows() = default;
    virtual const zk_uint8* Find(zk_int32 weaponId, zk_size_t* size) const = 0;
};

class ChrClothCtrl {
public:
    // Character row: six 32-bit weapon ids from byte 76, five cloth bytes from 100, the stiff byte.
    static constexpr zk_size_t kWeaponIdOffset = 76;
    static constexpr zk_int32 kWeaponIdCount = 6;
    static constexpr zk_size_t kClothByteOffset = 100;
    static constexpr zk_int32 kClothByteCount = 5;
    static constexpr zk_size_t kStiffByteOffset = 306;
    // Weapon row: two cloth bytes at 4 and 5. A cloth byte of 255 names no group.
    static constexpr zk_size_t kWeaponClothByteOffset = 4;
    static constexpr zk_uint8 kNoGroup = 255;
    // Cloth flags a stiff cloth takes.
    static constexpr zk_uint8 kStiffFlags = 0x14;

    explicit ChrClothCtrl(CharacterCtrlBase* character);
    virtual ~ChrClothCtrl();
    ChrClothCtrl(const ChrClothCtrl&) = delete;
    ChrClothCtrl& operator=(const ChrClothCtrl&) = delete;

    // Builds the mask from the character's rows, makes the cloth model control with the model and
    // both cloth resources (stiff flags for a stiff character row) and the wind reactor bound to
    // it. True: a cloth that cannot be set up simply does not simulate.
    bool Initialise(AppFlverModelCtrl* model, HavokClothData* clothData,
                    PXClothModelMappingData* clothSetupData, zk_int32 groupIndex);
    // The cloth takes the model's current transform and steps by the step time.
    void Simulate(zk_float32 stepTime);
    // The cloth completes its step and, unless disabled or skipped, writes its vertices.
    void Finish(zk_float32 stepTime);
    void SetEnabled(bool enabled);
    // While set, the cloth still simulates but writes no vertices back.
    void SetSkip(bool skip);
    void SetWind(zk_uint16 first, zk_uint16 second);
    // Destroys the wind reactor and the cloth model control.
    void Finalise();

    // The mask of the character's rows (the culling group's when groupIndex is not below 0); bit
    // 0 alone without a character.
    static zk_uint64 CollisionMaskOf(const CharacterCtrlBase* character, zk_int32 groupIndex);
    static zk_uint64 BuildCollisionMask(const ChrClothMaskRows& rows, const ChrClothWeaponRows* weapons);
    static bool IsStiff(const ChrClothMaskRows& rows);

    CharacterCtrlBase* GetCharacter() const { return m_character; }
    AppFlverModelCtrl* GetModel() const { return m_model; }
    ClothModelCtrl* GetClothModelCtrl() const { return m_cloth; }
    MapClothWindReactor* GetWindReactor() const { return m_windReactor; }
    zk_uint64 GetCollisionMask() const { return m_mask; }

private:
    CharacterCtrlBase* m_character;
    AppFlverModelCtrl* m_model = nullptr;
    ClothModelCtrl* m_cloth = nullptr;
    MapClothWindReactor* m_windReactor = nullptr;
    zk_uint64 m_mask = 0;
};
