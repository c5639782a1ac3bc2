// The status card reads the game only through these answers; the game's answers are used
// unless tests set their own. Main thread only; every answer is O(1).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class Texture;

// One preview character of the card (a figure rendered into a picture).
class FeStatusInfoPreview {
public:
    virtual ~FeStatusInfoPreview() = default;
    // Whether the character has an appearance controller.
    virtual bool HasController() const = 0;
    // The appearance block (160 bytes) and the word after it.
    virtual void ApplyAppearance(const zk_uint8* block, zk_uint32 word) = 0;
    virtual void SetEquipment(zk_int32 slot, zk_int32 itemId) = 0;
    // The motion, blend time 0, restarted.
    virtual void SetMotion(zk_int32 motion) = 0;
    // The model is still loading.
    virtual bool IsLoading() const = 0;
    // The render target's picture (null: none yet).
    virtual Texture* GetPicture() const = 0;
};

class FeStatusInfoSources {
public:
    virtual ~FeStatusInfoSources() = default;
    // ---- The local player
    virtual std::u16string GetPlayerName() const { return std::u16string(); }
    virtual zk_int32 GetPlayerTextNumber() const { return 0; }
    // The game data byte of row 2 and the flag byte of row 3.
    virtual zk_int32 GetPlayerOriginByte() const { return 0; }
    virtual zk_int32 GetPlayerFlagByte() const { return 0; }
    virtual zk_int32 GetPlayerLevel() const { return 0; }
    virtual zk_int32 GetPlayerAttribute(zk_int32 index) const {
        (void)index;
        return 0;
    }
    // The icon of the front-end item store's item in the equipment slot (0: none).
    virtual zk_int32 GetLiveEquipmentIcon(zk_int32 slot) const {
        (void)slot;
        return 0;
    }
    // The item id in the slot of the current save slot's summary (0: none).
    virtual zk_int32 GetSavedEquipmentItem(zk_int32 slot) const {
        (void)slot;
        return 0;
    }
    // ---- The item tables
    // The item exists in the tables of the category.
    virtual bool IsKnownItem(zk_int32 itemId, zk_int32 category) const {
        (void)itemId;
        (void)category;
        return false;
    }
    virtual zk_int32 GetItemIcon(zk_int32 itemId, zk_int32 category) const {
        (void)itemId;
        (void)category;
        return 0;
    }
    // The range the parameters allow for byte index of the appearance block (0-159).
    virtual void GetAppearanceRange(zk_int32 index, zk_uint8& low, zk_uint8& high) const {
        (void)index;
        low = 0;
        high = 255;
    }
    // ---- The preview characters
    virtual bool IsPlayerModelReady() const { return false; }
    // The preview character of the number (0 or 1), made of the type at the picture size; null
    // when there is none.
    virtual FeStatusInfoPreview* GetPreview(zk_int32 number, zk_int32 type, zk_int32 width, zk_int32 height) {
        (void)number;
        (void)type;
        (void)width;
        (void)height;
        return nullptr;
    }
    virtual void DeletePreview(zk_int32 number) { (void)number; }
};

// The sources in use (never null: the game's while none is set).
FeStatusInfoSources& GetFeStatusInfoSources();
// Not owned; null gives the game's sources back.
void SetFeStatusInfoSources(FeStatusInfoSources* sources);
