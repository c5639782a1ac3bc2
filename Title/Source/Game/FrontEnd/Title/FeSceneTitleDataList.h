// The title's save list (layout scene 6 of the title binder): the used and usable slots in slot
// order with their name, level, map name and play time, shown for loading (mode 1) or deleting
// (mode 0). The load and delete steps of the title flow show it, update it and read its result
// byte (0 none, 1 back, 2 decide, 3 command 0x800, 4 command 0x400) and the slot the player
// chose (the title context's selected slot).
//
// Summaries come from the user's save file: rows are built only for slots 0-9, names are cut to
// 31 characters, and the texts are built with fixed formats.
//
// Contract: main thread only. Without a layout Show answers false and Update does nothing.
// Building the list is O(10); each row's texts O(name length).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

class FeManager;
class FeTitlePortraitPipeline;
class FeTitlePortraitSource;
class FeWarehouseBase;
class SaveSlotSummaryTable;

// The slots the list shows: used and not unusable, in slot order.
class FeTitleSaveList {
public:
    static std::vector<zk_int32> Build(const SaveSlotSummaryTable* slots);
    static zk_int32 Count(const SaveSlotSummaryTable* slots);
};

// One row's texts; an unusable slot's texts stay empty.
struct FeTitleDataListRow {
    zk_int32 slot = -1;
    std::u16string name;
    std::u16string level;
    zk_int32 mapNameId = 0;
    std::u16string playTime;
};

class FeTitleDataListRows {
public:
    static constexpr zk_int32 kNoMapNameId = 10020000;
    // "%d:%02d:%02d" of the seconds as hours, minutes and seconds.
    static std::u16string FormatPlayTime(zk_uint32 seconds);
    // The rows of the listed slots (slot indexes outside 0-9 are skipped).
    static std::vector<FeTitleDataListRow> FillRows(const SaveSlotSummaryTable* slots,
                                                    const std::vector<zk_int32>& listed);
};

class FeSceneTitleDataList : public FeSceneBase {
public:
    FeSceneTitleDataList();
    ~FeSceneTitleDataList() override;

    static constexpr zk_int32 kModeDelete = 0;
    static constexpr zk_int32 kModeLoad = 1;
    static constexpr zk_uint8 kNone = 0;
    static constexpr zk_uint8 kBack = 1;
    static constexpr zk_uint8 kDecide = 2;
    static constexpr zk_uint8 kCommand800 = 3;
    static constexpr zk_uint8 kCommand400 = 4;

    // False without a layout.
    bool Show(zk_int32 mode);
    void OpenList();
    void CloseList();
    void Hide();
    // The base close, then the scene stays hidden until shown.
    void Close() override;
    // With the list open and the front end on the title with no window above it: the menu input
    // moves the cursor over the rows and reports decide, cancel and the two commands.
    void Update(zk_float32 dt) override;
    // Frees the input reader; the next OpenList makes it again.
    void ReleaseList();

    // What the player chose in the list: the row's slot (slot 0 without a row) becomes the
    // selected slot and the result byte takes the choice; command 0x400 acts in load mode only.
    void Choose(zk_uint8 choice, zk_int32 row, zk_int32* selectedSlot);

    zk_uint8 GetResult() const { return m_result; }
    zk_int32 GetMode() const { return m_mode; }
    bool IsShown() const { return m_shown != 0; }
    bool IsListOpen() const { return m_open != 0; }
    void SetSlotTable(const SaveSlotSummaryTable* slots) { m_slots = slots; }
    const std::vector<FeTitleDataListRow>& GetRows() const { return m_rows; }
    zk_int32 GetCursor() const { return m_cursor; }
    // The front end the input comes from (null: the game's).
    void SetManager(FeManager* manager) { m_manager = manager; }
    // What the portraits are made from (null: none are made). Borrowed.
    void SetPortraitSource(FeTitlePortraitSource* source) { m_portraitSource = source; }

private:
    FeManager* Manager() const;

    FeManager* m_manager = nullptr;
    std::unique_ptr<FeWarehouseBase> m_warehouse;
    // The portraits are built once for each list made after a release.
    std::unique_ptr<FeTitlePortraitPipeline> m_portraits;
    FeTitlePortraitSource* m_portraitSource = nullptr;
    zk_int32 m_cursor = 0;
    const SaveSlotSummaryTable* m_slots = nullptr;
    std::vector<FeTitleDataListRow> m_rows;
    zk_uint8 m_result = kNone;
    zk_uint8 m_shown = 0;
    zk_uint8 m_open = 0;
    zk_int32 m_mode = kModeLoad;
};

// What the portrait pipeline asks of the game: a preview character (kind 6, 128 × 74) dressed in
// a summary's stored appearance, its readiness, the copy of its portrait texture as a slot's
// portrait and its deletion. Only one preview character exists at a time.
class FeTitlePortraitSource {
public:
    virtual ~FeTitlePortraitSource() = default;
    // False when no character could be made.
    virtual bool CreatePreview(const zk_uint8* summary) = 0;
    // The character's component is ready and its model control has reached its state.
    virtual bool IsPreviewReady() = 0;
    // False when there was no texture to copy (the slot keeps no portrait).
    virtual bool CopyPortrait(zk_int32 slot) = 0;
    virtual void DeletePreview() = 0;
    virtual void FreePortrait(zk_int32 slot) = 0;
};

// Builds the ten slots' portraits one at a time, one step a frame: make the slot's character when
// its summary stores an appearance (flag bit 3), wait until it is ready and then five frames more,
// copy its portrait, delete it, go on with the next slot. A character that is not ready within the
// frame limit is given up (the slot keeps no portrait) so the other slots still get theirs.
class FeTitlePortraitPipeline {
public:
    static constexpr zk_int32 kWaitFrames = 5;
    // 300 frames: five seconds at 60 frames a second.
    static constexpr zk_int32 kDefaultReadyLimitFrames = 300;
    static constexpr zk_int32 kDone = 5;

    // Back to slot 0, state 0; the portraits are kept until each slot is worked on again.
    void Restart();
    void Update(const SaveSlotSummaryTable* slots, FeTitlePortraitSource& source);
    // Deletes a character being worked on.
    void Abandon(FeTitlePortraitSource& source);

    zk_int32 GetState() const { return m_state; }
    zk_int32 GetSlot() const { return m_slot; }
    bool HasPortrait(zk_int32 slot) const { return slot >= 0 && slot < 10 && m_portraits[slot] != 0; }
    zk_int32 GetSkippedCount() const { return m_skipped; }
    void SetReadyLimitFrames(zk_int32 frames) { m_readyLimit = frames; }
    zk_int32 GetReadyLimitFrames() const { return m_readyLimit; }

private:
    zk_int32 m_state = 0;
    zk_int32 m_slot = 0;
    zk_int32 m_countdown = 0;
    zk_int32 m_waited = 0;
    zk_int32 m_readyLimit = kDefaultReadyLimitFrames;
    zk_int32 m_skipped = 0;
    zk_uint8 m_hasCharacter = 0;
    zk_uint8 m_portraits[10] = {};
};
