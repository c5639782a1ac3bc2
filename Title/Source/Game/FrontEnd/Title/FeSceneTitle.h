// The title screen's main scene (layout scene 0 of the title binder): the start prompt and the
// title music, the version texts, the online notice and the top menu with its six commands. The
// title flow's sub-states call its operations and read the command the player chose (the menu
// result) and the cursor the menu opens on next.
//
// Contract: main thread only. Without a layout every operation does nothing (ShowStartPrompt
// answers false); a missing layout object is skipped. Opening the menu builds its group and
// input warehouse on the front end's allocator; closing frees both. O(entries) per update.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"
#include "Title/Source/Game/Sound/SoundObject.h"

namespace ZKKR {
class ZKAllocator;
}
class FeComponentBase;
class FeGroupTitleTopMenu;
class FeManager;
class FeWarehouseBase;

// One command of the top menu: its layout object's path, its command number and whether it can
// be chosen.
struct TitleMenuEntry {
    FrontendEx::ComponentPath path;
    zk_int32 command = 0;
    zk_uint8 enabled = 0;
};

// At most six entries; appending a seventh stops the program with "out of memory.".
struct TitleMenuEntryTable {
    static constexpr zk_uint32 kCapacity = 6;
    ZKUT::ZKFixedVector<TitleMenuEntry, kCapacity> entries;
    void Append(const TitleMenuEntry& entry) { entries.push_back(entry); }
    zk_uint32 GetCount() const { return entries.size(); }
    const TitleMenuEntry& Get(zk_uint32 index) const { return entries[index]; }
};

class FeSceneTitle : public FrontendEx::FexScene {
public:
    // Layout objects.
    static constexpr zk_uint32 kMenuRootId = 17010001;
    static constexpr zk_uint32 kMenuListId = 17010025;
    static constexpr zk_uint32 kLogoAId = 17010002;
    static constexpr zk_uint32 kLogoBId = 17010000;
    // The start prompt ("press a button").
    static constexpr zk_uint32 kStartPromptId = 17010003;
    static constexpr zk_uint32 kOnlineNoticeId = 17010072;
    static constexpr zk_uint32 kVersionLabelId = 17010077;
    static constexpr zk_uint32 kVersionId = 17010076;
    static constexpr zk_uint32 kRegulationLabelId = 17010074;
    static constexpr zk_uint32 kRegulationId = 17010073;
    static constexpr zk_uint32 kTextId = 99990002;
    // Labels.
    static constexpr zk_uint32 kLabelStartPromptShow = 105;
    static constexpr zk_uint32 kLabelMusicStart = 108;
    static constexpr zk_uint32 kLabelMenuPrompt = 110;
    static constexpr zk_uint32 kLabelMenuOpen = 111;
    static constexpr zk_uint32 kLabelStartupFirst = 190;
    static constexpr zk_uint32 kLabelStartupOther = 199;
    // Texts of category 23.
    static constexpr zk_int32 kTextCategory = 23;
    static constexpr zk_int32 kOnlineNoticeText = 2000060007;
    static constexpr zk_int32 kVersionLabelText = 2000060010;
    static constexpr zk_int32 kRegulationLabelText = 2000060011;
    static constexpr zk_uint32 kVersionTextLimit = 128;
    static constexpr zk_int32 kMusicCue = 2;

    // manager: the front end whose allocator, input and title mode the scene uses (null: the
    // game's).
    explicit FeSceneTitle(FeManager* manager = nullptr);
    ~FeSceneTitle() override;

    // Adds 1 to the layout's hidden count after the base close.
    void Close() override;
    void Update(zk_float32 dt) override;

    void OpenTopMenu();
    void CloseTopMenu();
    // False without a layout.
    bool ShowStartPrompt();
    void StartMusic();
    void StopMusic();
    bool IsOpenAnimationCurrent() const;

    // The start prompt's layout object (null when the layout has none).
    FeComponentBase* FindStartPrompt() const;
    // The top menu's six entries with their enables for the current save list and login.
    static void BuildMenuEntries(TitleMenuEntryTable& table);
    // The "%d.%02d" texts of the version numbers.
    static void FormatAppVersion(zk_int32 version, zk_wchar* out, zk_size_t capacity);
    static void FormatRegulationVersion(zk_uint32 version, zk_wchar* out, zk_size_t capacity);

    FeGroupTitleTopMenu* GetTopMenu() const { return m_topMenu; }
    FeWarehouseBase* GetWarehouse() const { return m_warehouse; }
    bool IsMusicPlaying() const;
    // 0 none, else the command 1-4 the player chose.
    zk_int32 menuResult = 0;
    // The entry the cursor is placed on when the menu opens next (-1: by the save list).
    zk_int32 cursorToRestore = -1;
    bool IsMenuActive() const { return m_menuActive != 0; }
    bool IsShown() const { return m_shown != 0; }

private:
    void CreateTopMenu();
    void ReleaseTopMenu();
    void SetObjectText(const zk_wchar* text, zk_uint32 objectId);
    FeManager* Manager() const;
    ZKKR::ZKAllocator* Allocator() const;

    FeManager* m_manager;
    FeGroupTitleTopMenu* m_topMenu = nullptr;
    FeWarehouseBase* m_warehouse = nullptr;
    ZKKR::ZKAllocator* m_menuAllocator = nullptr;
    Sound::SoundObject m_music;
    zk_uint8 m_menuActive = 0;
    zk_uint8 m_shown = 0;
};

// Whether the save list (the used, usable save slots) is empty.
bool IsFeTitleSaveListEmpty();
