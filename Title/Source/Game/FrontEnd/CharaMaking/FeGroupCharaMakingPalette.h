// The character-making colour page: one colour of the main preview character, three consecutive
// edit parameters (red, green, blue), picked either from a grid of up to 56 swatches of the front
// end's colour palette or with three channel sliders. Every change reaches the preview at once;
// decide keeps it, cancel puts back the colour held when the page opened. The page stays active
// while one of its two children is open and hands that child its input.
//
// Contract: main thread only; the page and its two children are built once with the warehouse
// and live as long as it. A frame costs a few part look-ups (the grid's fill, 56 cells, runs on
// first opening).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingEditParam.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"

class FeCharaMakingWarehouse;
class FeManager;
namespace FrontendEx {
class FexLayoutSceneProxy;
}

// Where the swatches' colours come from: the colour palette table's rows by id.
class FeCharaMakingPaletteRows {
public:
    virtual ~FeCharaMakingPaletteRows() = default;
    // Red, green and blue of the row (its bytes 0, 4 and 8); false without the row.
    virtual bool GetColour(zk_int32 rowId, zk_uint8 (&rgb)[3]) const = 0;
};

// The rows of the front end's colour palette table (the manager given, else the game's).
class FeCharaMakingManagerPaletteRows : public FeCharaMakingPaletteRows {
public:
    explicit FeCharaMakingManagerPaletteRows(FeManager* manager = nullptr) : m_manager(manager) {}
    bool GetColour(zk_int32 rowId, zk_uint8 (&rgb)[3]) const override;

private:
    FeManager* m_manager;
};

// The three channel sliders and the confirm button.
class FeGroupCharaMakingColorGauge : public FrontendEx::FexGroupList<FeGroupListUD> {
public:
    static constexpr zk_int32 kRowCount = 4;
    static constexpr zk_int32 kConfirmRow = 3;

    FeGroupCharaMakingColorGauge(FrontendEx::FexLayoutSceneProxy* layout, FeCharaMakingEditParam* channels);

    // The four buttons on the allocator.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    void OnOpen() override;
    void OnClose() override;
    void OnDecide() override;
    void OnCancel() override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;

    // The channels' values read again from the preview.
    void RereadChannels();
    // Bars and swatch from the channel values.
    void ShowChannels();
    zk_float32 GetChannelValue(zk_int32 channel) const;
    // The row under the cursor (0-2 channels, 3 confirm).
    zk_int32 GetRow() const { return GetCurrentItemId(); }
    bool IsBuilt() const { return GetItemCount() > 0; }

private:
    FrontendEx::SceneObjProxy At(const FrontendEx::ComponentPath& path) const;
    bool HandlePointer(const FeMenuInput& input);
    void StepChannel(zk_int32 channel, zk_float32 amount);

    FrontendEx::FexLayoutSceneProxy* m_layout;
    FeCharaMakingEditParam* m_channels;
    zk_float32 m_values[3] = {0.0f, 0.0f, 0.0f};
    zk_uint8 m_dragging = 0;
};

// The swatch grid: 8 columns by 7 rows, cell c showing palette row c + 1.
class FeGroupCharaMakingPaletteGrid : public FrontendEx::FexGridControl {
public:
    static constexpr zk_int32 kColumns = 8;
    static constexpr zk_int32 kRows = 7;
    static constexpr zk_int32 kCellCount = kColumns * kRows;

    FeGroupCharaMakingPaletteGrid(FrontendEx::FexLayoutSceneProxy* layout, FeCharaMakingEditParam* channels);

    // The cell parts and the fill: the first missing cell part ends the grid there.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    void OnOpen() override;
    void OnDecide() override;
    void OnCancel() override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;

    // The swatches from the rows (cells whose part exists, in order).
    void FillCells();
    // Writes the colour of the cell's palette row to the channels; false without the row.
    bool ApplyCell(zk_int32 cell);
    void SetPaletteRows(const FeCharaMakingPaletteRows* rows) { m_rows = rows; }
    const FeCharaMakingPaletteRows* GetPaletteRows() const;
    static FrontendEx::ComponentPath CellPath(zk_int32 cell);

private:
    FrontendEx::FexLayoutSceneProxy* m_layout;
    FeCharaMakingEditParam* m_channels;
    const FeCharaMakingPaletteRows* m_rows = nullptr;
    FeCharaMakingManagerPaletteRows m_managerRows;
};

class FeGroupCharaMakingPalette : public FrontendEx::FexGroupList<FeGroupListUD> {
public:
    static constexpr zk_uint32 kFramePart = 99992556;

    FeGroupCharaMakingPalette(FeCharaMakingWarehouse* warehouse, FrontendEx::FexLayoutSceneProxy* layout);

    // The title (null: empty) and the three edit parameters; takes their values as the saved ones.
    void SetUp(const zk_wchar* title, zk_int32 redIndex, zk_int32 greenIndex, zk_int32 blueIndex);

    // The two entry buttons and the children's parts.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    void OnFirstOpen() override;
    void OnOpen() override;
    void OnClose() override;
    void OnCancel() override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    const FrontendEx::FexCommandList* GetCommandList() const override;
    bool IsCancelEnabled() const { return true; }

    FeGroupCharaMakingColorGauge& GetColorGauge() { return m_colorGauge; }
    FeGroupCharaMakingPaletteGrid& GetGrid() { return m_grid; }
    FeCharaMakingEditParam& GetChannel(zk_int32 channel) { return m_channels[channel]; }
    const ZKTX::ZKWString& GetTitle() const { return m_title; }
    bool IsChildActive() const;

private:
    FrontendEx::SceneObjProxy At(const FrontendEx::ComponentPath& path) const;
    void ShowKeyGuide(bool childWasActive);

    FeCharaMakingWarehouse* m_warehouse;
    FrontendEx::FexLayoutSceneProxy* m_layout;
    FeCharaMakingEditParam m_channels[3];
    ZKTX::ZKWString m_title{ZKTX::GetStringSystemAllocator()};
    zk_int32 m_indexes[3] = {0, 0, 0};
    FeGroupCharaMakingColorGauge m_colorGauge;
    FeGroupCharaMakingPaletteGrid m_grid;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    mutable FrontendEx::FexCommandList m_commands;
    FrontendEx::FexCommandList m_noCommands;
};
