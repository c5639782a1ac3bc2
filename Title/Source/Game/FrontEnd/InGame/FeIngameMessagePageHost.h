// What the player-message pages ask of the game around them: the texts of the message categories
// and the in-game menu's, the menu sounds and camera, the HUD's player-message window, closing the
// whole in-game menu and whether online play was switched off. The default answers through the
// in-game menu's warehouse (its front-end manager and world) and the current message repository;
// tests script their own.
//
// Contract: main thread only; every call is O(1) but CountTexts (O(category size)).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeInGameMenuWarehouse;
class FeInGameMenuWorld;

class FeIngameMessagePageHost {
public:
    // Message categories of the texts the pages show.
    static constexpr zk_int32 kMapNameCategory = 5;
    static constexpr zk_int32 kInGameMenuCategory = 7;
    static constexpr zk_int32 kWin32OnlyCategory = 22;
    // The HUD window's modes for an own (written) and a read message.
    static constexpr zk_int32 kWindowOwn = 2;
    static constexpr zk_int32 kWindowRead = 3;

    // warehouse: the menu's (null: a host without manager, world sounds only).
    explicit FeIngameMessagePageHost(FeInGameMenuWarehouse* warehouse = nullptr) : m_warehouse(warehouse) {}
    virtual ~FeIngameMessagePageHost() = default;

    // The text of (category, id): never null, empty when missing.
    virtual const zk_wchar* GetText(zk_int32 category, zk_int32 id) const;
    virtual bool HasText(zk_int32 category, zk_int32 id) const;
    // The n-th present text of a category and the number of present texts (list positions).
    virtual const zk_wchar* GetNthText(zk_int32 category, zk_int32 n) const;
    virtual zk_int32 CountTexts(zk_int32 category) const;
    // The message's three parts composed into out (capacity units, always terminated).
    virtual void ComposeMessage(zk_int16 template1, zk_int16 word1, zk_uint8 conjunction, zk_int16 template2,
                                zk_int16 word2, zk_wchar* out, zk_size_t capacity) const;

    virtual void PlaySound(zk_int32 number);
    virtual zk_int32 RequestCamera();
    virtual void EndCamera(zk_int32 handle);

    virtual void OpenMessageWindow(zk_int32 mode, const zk_wchar* text, zk_uint32 messageId,
                                   zk_uint32 ratingCount);
    virtual bool IsMessageWindowOpen(zk_int32 mode) const;
    virtual void CloseMessageWindow();

    // The front-end manager is asked to close the in-game menu.
    virtual void CloseInGameMenu();
    // The multiplayer registry exists and reports online play off.
    virtual bool IsOnlinePlayOff() const;

private:
    FeInGameMenuWorld& World() const;

    FeInGameMenuWarehouse* m_warehouse;
};
