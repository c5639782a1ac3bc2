/*
 * Edits one colour through two child controls, a swatch grid and a slider gauge, that write to the
 * same three channel parameters, owned by the page. The gauge also keeps its own float copies and
 * draws its bars and swatch from them, so after other code changes the parameters RereadChannels
 * has to run. The saved values used for cancelling sit in the parameters too, and are therefore
 * shared by page and children. SetUp binds the parameters to their indexes and belongs before the
 * page opens; Setup builds the buttons and cells.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingPalette.h"

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPageCommands.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingHorizontalGauge.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuide.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

using FrontendEx::ComponentPath;
using FrontendEx::SceneObjProxy;

namespace FeGroupCharaMakingPaletteDetail {

constexpr zk_uint32 kFrame = FeGroupCharaMakingPalette::kFramePart;
constexpr zk_uint32 kText = 99992608;
constexpr zk_uint32 kGridRoot = 99992544;
constexpr zk_uint32 kSliderRoot = 99992545;
constexpr zk_uint32 kGridEntry = 9010153;
constexpr zk_uint32 kSliderEntry = 9010133;
constexpr zk_uint32 kFirstRowPart = 99992544;
constexpr zk_uint32 kConfirmPart = 99992547;
constexpr zk_uint32 kSwatchPart = 99992548;
constexpr zk_uint32 kChannelBar = 99993601;
constexpr zk_uint32 kFirstColumnPart = 9010145;
constexpr zk_uint32 kFirstCellRowPart = 9010138;
constexpr zk_int32 kSoundChanged = 4;

// Opaque colour with red above green above blue: {255, 128, 0} gives 0xFFFF8000.
zk_uint32 Argb(const zk_uint8 (&rgb)[3]) {
    return 0xFF000000u | (static_cast<zk_uint32>(rgb[0]) << 16) | (static_cast<zk_uint32>(rgb[1]) << 8) | rgb[2];
}

zk_uint8 ChannelByte(zk_float32 value) {
    // Written as a negation so that NaN also gives 0; converting NaN or an out-of-range float to a
    // byte is undefined in C++. In between the fraction is cut off, so 127.9 gives 127.
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<zk_uint8>(value);
}

// The swatch cells of the grid: only the cells exist, nothing else of a grid's layout.
class PaletteCells : public FrontendEx::FexGridControl::LayoutProxy {
public:
    explicit PaletteCells(FrontendEx::FexLayoutSceneProxy* layout) : m_layout(layout) {}
    SceneObjProxy GetCell(zk_int32 column, zk_int32 row) override {
        if (column < 0 || row < 0 || column >= FeGroupCharaMakingPaletteGrid::kColumns ||
            row >= FeGroupCharaMakingPaletteGrid::kRows)
            return SceneObjProxy();
        return SceneObjProxy(m_layout,
                             FeGroupCharaMakingPaletteGrid::CellPath(column + FeGroupCharaMakingPaletteGrid::kColumns * row));
    }
    SceneObjProxy GetCellPart(zk_int32, zk_int32) override { return SceneObjProxy(); }
    SceneObjProxy GetListRoot(zk_int32) override { return SceneObjProxy(); }
    SceneObjProxy GetCellHitArea(zk_int32 column, zk_int32 row) override { return GetCell(column, row); }
    SceneObjProxy GetCellAbove(zk_int32) override { return SceneObjProxy(); }
    SceneObjProxy GetCellBelow(zk_int32) override { return SceneObjProxy(); }
    SceneObjProxy GetCellLeft() override { return SceneObjProxy(); }
    SceneObjProxy GetCellRight() override { return SceneObjProxy(); }
    SceneObjProxy GetHitArea() override { return SceneObjProxy(); }

private:
    FrontendEx::FexLayoutSceneProxy* m_layout;
};

// There is one saved value per channel and the last save wins: SetUp saves, and either child saves
// again when it opens, replacing what SetUp stored.
void SaveChannels(FeCharaMakingEditParam* channels) {
    for (zk_int32 k = 0; k < 3; ++k) channels[k].SetSavedValue(channels[k].GetValue());
}

void RestoreChannels(FeCharaMakingEditParam* channels) {
    for (zk_int32 k = 0; k < 3; ++k) channels[k].SetValue(channels[k].GetSavedValue());
}

}  // namespace FeGroupCharaMakingPaletteDetail


// ---- FeCharaMakingManagerPaletteRows

bool FeCharaMakingManagerPaletteRows::GetColour(zk_int32 rowId, zk_uint8 (&rgb)[3]) const {
    using namespace FeGroupCharaMakingPaletteDetail;
    // A manager given at construction goes before the global one. On failure rgb stays as the
    // caller set it, since the bytes are written after both null checks.
    const FeManager* manager = m_manager != nullptr ? m_manager : GetFeManager();
    if (manager == nullptr) return false;
    // The manager hands out palette rows only when each owns the nine bytes read here.
    const auto* row = static_cast<const zk_uint8*>(manager->GetColorPaletteRow(rowId));
    if (row == nullptr) return false;
    rgb[0] = row[0];
    rgb[1] = row[4];
    rgb[2] = row[8];
    return true;
}

// ---- FeGroupCharaMakingColorGauge

FeGroupCharaMakingColorGauge::FeGroupCharaMakingColorGauge(FrontendEx::FexLayoutSceneProxy* layout,
                                                           FeCharaMakingEditParam* channels)
    : m_layout(layout), m_channels(channels) {}

SceneObjProxy FeGroupCharaMakingColorGauge::At(const ComponentPath& path) const {
    using namespace FeGroupCharaMakingPaletteDetail;
    return SceneObjProxy(m_layout, path);
}

void FeGroupCharaMakingColorGauge::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked*) {
    using namespace FeGroupCharaMakingPaletteDetail;
    if (GetItemCount() > 0 || allocator == nullptr) return;
    FeObjectBase* items[kRowCount] = {};
    zk_int32 made = 0;
    for (zk_int32 row = 0; row < kRowCount; ++row) {
        // Row 3 comes out as 99992544 + 3 = 99992547, the confirm part, so one loop covers the
        // three sliders and the button.
        const SceneObjProxy part = At({kFrame, kSliderRoot, kFirstRowPart + static_cast<zk_uint32>(row)});
        FeObjectButtonEx* button = FeObjectBase::Create<FeObjectButtonEx>(
            allocator, row, 0u, static_cast<zk_uint32>(row), nullptr, part.Get(), nullptr, part.Get(), nullptr);
        if (button == nullptr) break;
        button->SetButtonFlags(FeObjectButtonEx::kFlagNoPress);
        items[made++] = button;
    }
    // The buttons are destroyed here just when the build failed and the list holds nothing; if it
    // holds items, these buttons may be among them and must stay alive.
    if (!BuildItems(allocator, items, made) && GetItemCount() == 0)
        for (zk_int32 i = 0; i < made; ++i) FeObjectBase::Destroy(allocator, items[i]);
    At({kFrame, kSliderRoot, kConfirmPart}).SetCaption(FeTextId{0, 204}.GetText());
}

zk_float32 FeGroupCharaMakingColorGauge::GetChannelValue(zk_int32 channel) const {
    using namespace FeGroupCharaMakingPaletteDetail;
    return channel >= 0 && channel < 3 ? m_values[channel] : 0.0f;
}

void FeGroupCharaMakingColorGauge::RereadChannels() {
    using namespace FeGroupCharaMakingPaletteDetail;
    for (zk_int32 k = 0; k < 3; ++k) m_values[k] = m_channels[k].GetValue();
    ShowChannels();
}

void FeGroupCharaMakingColorGauge::ShowChannels() {
    using namespace FeGroupCharaMakingPaletteDetail;
    zk_uint8 rgb[3] = {0, 0, 0};
    for (zk_int32 k = 0; k < 3; ++k) {
        zk_float32 percent = 0.0f;
        // Without a percentage the bar keeps its last ratio, while the swatch still takes the
        // channel's value. 50 percent becomes a ratio of 0.5.
        if (FeCharaMakingGaugeMath::KnobPercent(m_values[k], m_channels[k].GetMin(), m_channels[k].GetMax(), percent))
            At({kFrame, kSliderRoot, kFirstRowPart + static_cast<zk_uint32>(k), kChannelBar}).Frame.SetRatio(percent / 100.0f);
        rgb[k] = ChannelByte(m_values[k]);
    }
    const SceneObjProxy swatch = At({kFrame, kSliderRoot, kSwatchPart});
    if (swatch.Get() != nullptr) swatch.Color.SetColor(Argb(rgb));
}

void FeGroupCharaMakingColorGauge::OnOpen() {
    using namespace FeGroupCharaMakingPaletteDetail;
    // Replaces the colour saved by SetUp, so cancelling the sliders goes back to the colour they
    // opened with.
    SaveChannels(m_channels);
    RereadChannels();
    m_dragging = 0;
    At({kFrame, kSliderRoot, kConfirmPart}).Visible.SetVisible(true);
}

void FeGroupCharaMakingColorGauge::OnClose() {
    using namespace FeGroupCharaMakingPaletteDetail;
    FexGroupList::OnClose();
    At({kFrame, kSliderRoot, kConfirmPart}).Visible.SetVisible(false);
    m_dragging = 0;
}

// Nothing has to be stored here: StepChannel and HandlePointer have already written their changes
// to the parameters.
void FeGroupCharaMakingColorGauge::OnDecide() {
    using namespace FeGroupCharaMakingPaletteDetail;
    PlaySoundNumber(FeGroupBase::kSoundDecide);
    Close();
}

void FeGroupCharaMakingColorGauge::OnCancel() {
    using namespace FeGroupCharaMakingPaletteDetail;
    PlaySoundNumber(FeGroupBase::kSoundCancel);
    // The parameters come first, then the copies; in the other order the gauge would go on holding
    // the rejected colour.
    RestoreChannels(m_channels);
    RereadChannels();
    Close();
}

void FeGroupCharaMakingColorGauge::StepChannel(zk_int32 channel, zk_float32 amount) {
    using namespace FeGroupCharaMakingPaletteDetail;
    if (channel < 0 || channel >= 3) return;
    FeCharaMakingEditParam& param = m_channels[channel];
    const zk_float32 before = m_values[channel];
    m_values[channel] = FeCharaMakingGaugeMath::Step(before, amount, param.GetMin(), param.GetMax());
    param.SetValue(m_values[channel]);
    if (m_values[channel] != before) PlaySoundNumber(kSoundChanged);
}

// True means the frame's input was used up, and HandleInput then keeps it from the list.
bool FeGroupCharaMakingColorGauge::HandlePointer(const FeMenuInput& input) {
    using namespace FeGroupCharaMakingPaletteDetail;
    const zk_int32 row = GetRow();
    const bool click = (input.pressed & FeInputBit::kPointerButton1) != 0;
    if (row == kConfirmRow) {
        m_dragging = 0;
        const bool onConfirm = At({kFrame, kSliderRoot, kConfirmPart}).HitTest(input.pointerX, input.pointerY);
        // Pressed is compared as a whole: decide together with another bit in the same frame is
        // not taken here and goes on to the list.
        if ((click && onConfirm) || input.pressed == FeInputBit::kDecide) {
            OnDecide();
            return true;
        }
        return false;
    }
    if (row < 0 || row >= 3) return false;
    const SceneObjProxy bar = At({kFrame, kSliderRoot, kFirstRowPart + static_cast<zk_uint32>(row), kChannelBar});
    // A drag has to begin with a click on the bar, but while the button stays down the pointer may
    // slip off the bar without ending it.
    if (click && bar.HitTest(input.pointerX, input.pointerY)) m_dragging = 1;
    if (m_dragging != 0 && ((input.pressed | input.held) & FeInputBit::kPointerButton1) != 0) {
        const FrontendEx::FexVector2 left = FrontendEx::GetScreenValue(bar.Position);
        const FrontendEx::FexVector2 size = FrontendEx::GetScreenValue(bar.Size);
        FeCharaMakingEditParam& param = m_channels[row];
        const zk_float32 value = FeCharaMakingGaugeMath::ValueAt(
            FeCharaMakingGaugeMath::DragFraction(input.pointerX, left.x, size.x), param.GetMin(), param.GetMax());
        // Leaves with the drag still on: a pointer at rest returns false, so the list gets its
        // input this frame, and the next movement carries on the drag.
        if (value == m_values[row]) return false;
        m_values[row] = value;
        param.SetValue(value);
        return true;
    }
    m_dragging = 0;
    return false;
}

void FeGroupCharaMakingColorGauge::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    using namespace FeGroupCharaMakingPaletteDetail;
    if (suspended) {
        FexGroupList::HandleInput(frameTime, suspended, input);
        return;
    }
    // When the input was used up, the list still runs its frame but on empty input, so the same
    // click or decide is not handled twice.
    if (HandlePointer(input)) {
        FexGroupList::HandleInput(frameTime, false, FeMenuInput());
    } else {
        FexGroupList::HandleInput(frameTime, false, input);
        // The list has run first, so the step goes to the row the cursor is on now. Left wins when
        // both bits are set.
        if (input.repeat & FeInputBit::kLeft)
            StepChannel(GetRow(), -frameTime);
        else if (input.repeat & FeInputBit::kRight)
            StepChannel(GetRow(), frameTime);
    }
    // Drags and steps change the copies without drawing them; this call brings bars and swatch up
    // to date.
    ShowChannels();
}

// ---- FeGroupCharaMakingPaletteGrid

FeGroupCharaMakingPaletteGrid::FeGroupCharaMakingPaletteGrid(FrontendEx::FexLayoutSceneProxy* layout,
                                                             FeCharaMakingEditParam* channels)
    : FexGridControl(FeNewDynamic<FeGroupCharaMakingPaletteDetail::PaletteCells>(layout)), m_layout(layout), m_channels(channels) {}

// Cell 19 is column 19 % 8 = 3 and row 19 / 8 = 2, giving parts 9010148 and 9010140. Columns take
// 9010145 to 9010152 and rows 9010138 to 9010144, so the two ranges do not meet.
ComponentPath FeGroupCharaMakingPaletteGrid::CellPath(zk_int32 cell) {
    using namespace FeGroupCharaMakingPaletteDetail;
    const zk_uint32 column = static_cast<zk_uint32>(cell % kColumns);
    const zk_uint32 row = static_cast<zk_uint32>(cell / kColumns);
    return ComponentPath{kFrame, kGridRoot, kGridEntry, kFirstColumnPart + column, kFirstCellRowPart + row};
}

// A source set through SetPaletteRows is held by pointer, so it must outlive its use here. Setting
// one does not recolour the swatches; FillCells has to run again for that.
const FeCharaMakingPaletteRows* FeGroupCharaMakingPaletteGrid::GetPaletteRows() const {
    using namespace FeGroupCharaMakingPaletteDetail;
    return m_rows != nullptr ? m_rows : &m_managerRows;
}

void FeGroupCharaMakingPaletteGrid::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    using namespace FeGroupCharaMakingPaletteDetail;
    if (GetCellCount() == 0) FexGridControl::Setup(allocator, layout);
    FillCells();
}

void FeGroupCharaMakingPaletteGrid::FillCells() {
    using namespace FeGroupCharaMakingPaletteDetail;
    zk_int32 count = 0;
    // Row ids start at 1: cell 0 shows row 1 and cell 55 row 56. A missing row leaves the cell's
    // colour alone and still counts the cell, whereas a missing part ends the loop, so the count
    // covers an unbroken run from cell 0.
    for (; count < kCellCount; ++count) {
        const SceneObjProxy cell(m_layout, CellPath(count));
        if (cell.Get() == nullptr) break;
        zk_uint8 rgb[3] = {0, 0, 0};
        if (GetPaletteRows()->GetColour(count + 1, rgb)) cell.Color.SetColor(Argb(rgb));
    }
    SetItemCount(count);
}

bool FeGroupCharaMakingPaletteGrid::ApplyCell(zk_int32 cell) {
    using namespace FeGroupCharaMakingPaletteDetail;
    if (cell < 0 || cell >= GetListItemCount()) return false;
    zk_uint8 rgb[3] = {0, 0, 0};
    // Looks the row up before writing, so a missing one leaves the three channels as they were.
    if (!GetPaletteRows()->GetColour(cell + 1, rgb)) return false;
    for (zk_int32 k = 0; k < 3; ++k) m_channels[k].SetValue(static_cast<zk_float32>(rgb[k]));
    return true;
}

void FeGroupCharaMakingPaletteGrid::OnOpen() {
    using namespace FeGroupCharaMakingPaletteDetail;
    FexGridControl::OnOpen();
    // The save must come before ApplyCell, which at once writes the swatch under the cursor to the
    // channels; the other way round, cancel would bring back that swatch instead of the earlier
    // colour.
    SaveChannels(m_channels);
    ApplyCell(GetCursor());
}

void FeGroupCharaMakingPaletteGrid::OnDecide() {
    using namespace FeGroupCharaMakingPaletteDetail;
    PlaySoundNumber(FeGroupBase::kSoundDecide);
    Close();
}

void FeGroupCharaMakingPaletteGrid::OnCancel() {
    using namespace FeGroupCharaMakingPaletteDetail;
    PlaySoundNumber(FeGroupBase::kSoundCancel);
    RestoreChannels(m_channels);
    Close();
}

void FeGroupCharaMakingPaletteGrid::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    using namespace FeGroupCharaMakingPaletteDetail;
    const zk_int32 before = GetCursor();
    FexGridControl::HandleInput(frameTime, suspended, input);
    // The base call can decide or cancel and so close the grid; applying the cursor's cell after a
    // cancel would overwrite the colour just restored.
    if (suspended || !IsActiveNext()) return;
    // Comparing the cursor catches moves made without a direction bit. A direction applies the
    // cell again even if the cursor stayed put.
    if ((input.repeat & FeInputBit::kDirections) != 0 || GetCursor() != before) ApplyCell(GetCursor());
}

// ---- FeGroupCharaMakingPalette

FeGroupCharaMakingPalette::FeGroupCharaMakingPalette(FeCharaMakingWarehouse* warehouse,
                                                     FrontendEx::FexLayoutSceneProxy* layout)
    : m_warehouse(warehouse),
      m_layout(layout),
      m_channels{FeCharaMakingEditParam(warehouse != nullptr ? &warehouse->GetPreview() : nullptr, 0),
                 FeCharaMakingEditParam(warehouse != nullptr ? &warehouse->GetPreview() : nullptr, 0),
                 FeCharaMakingEditParam(warehouse != nullptr ? &warehouse->GetPreview() : nullptr, 0)},
      m_colorGauge(layout, m_channels),
      m_grid(layout, m_channels) {
    using namespace FeGroupCharaMakingPaletteDetail;
    m_colorGauge.SetParent(this);
    m_grid.SetParent(this);
}

SceneObjProxy FeGroupCharaMakingPalette::At(const ComponentPath& path) const {
    using namespace FeGroupCharaMakingPaletteDetail;
    return SceneObjProxy(m_layout, path);
}

void FeGroupCharaMakingPalette::SetUp(const zk_wchar* title, zk_int32 redIndex, zk_int32 greenIndex, zk_int32 blueIndex) {
    using namespace FeGroupCharaMakingPaletteDetail;
    m_title.assign(title != nullptr ? title : u"");
    At({kFrame, kText, kText, SceneObjProxy::kCaptionId}).Text.SetText(m_title.c_str());
    m_indexes[0] = redIndex;
    m_indexes[1] = greenIndex;
    m_indexes[2] = blueIndex;
    // Order matters: the index decides which value a channel reads, so it is set before the
    // current values are saved, and the gauge copies them last.
    for (zk_int32 k = 0; k < 3; ++k) m_channels[k].SetIndex(m_indexes[k]);
    SaveChannels(m_channels);
    m_colorGauge.RereadChannels();
}

void FeGroupCharaMakingPalette::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    using namespace FeGroupCharaMakingPaletteDetail;
    if (allocator == nullptr) return;
    m_allocator = allocator;
    if (GetItemCount() == 0) {
        const SceneObjProxy gridEntry = At({kFrame, kGridRoot, kGridEntry});
        const SceneObjProxy sliderEntry = At({kFrame, kSliderRoot, kSliderEntry});
        FeObjectBase* items[2] = {};
        zk_int32 made = 0;
        // Item 0 leads to the grid and item 1 to the sliders. The slot moves on after a button was
        // made, so if the first fails the second takes slot 0 but keeps its id of 1.
        items[made] = FeObjectBase::Create<FeObjectButtonEx>(allocator, 0, 0u, 0u, &m_grid, gridEntry.Get(), nullptr,
                                                             gridEntry.Get(), nullptr);
        if (items[made] != nullptr) ++made;
        items[made] = FeObjectBase::Create<FeObjectButtonEx>(allocator, 1, 0u, 1u, &m_colorGauge, sliderEntry.Get(),
                                                             nullptr, sliderEntry.Get(), nullptr);
        if (items[made] != nullptr) ++made;
        if (!BuildItems(allocator, items, made) && GetItemCount() == 0)
            for (zk_int32 i = 0; i < made; ++i) FeObjectBase::Destroy(allocator, items[i]);
    }
    m_colorGauge.Setup(allocator, layout);
    m_grid.Setup(allocator, layout);
}

void FeGroupCharaMakingPalette::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    using namespace FeGroupCharaMakingPaletteDetail;
    m_grid.ReleaseItems(allocator);
    m_colorGauge.ReleaseItems(allocator);
    FexGroupList::ReleaseItems(allocator);
}

void FeGroupCharaMakingPalette::OnFirstOpen() {
    using namespace FeGroupCharaMakingPaletteDetail;
    At({kFrame, kText, kText, SceneObjProxy::kCaptionId}).Text.SetText(m_title.c_str());
    // Late build for a page without items: it uses the warehouse's allocator and passes on a null
    // layout.
    if (GetItemCount() == 0 && m_warehouse != nullptr) Setup(m_warehouse->GetAllocator(), nullptr);
}

void FeGroupCharaMakingPalette::OnOpen() {
    using namespace FeGroupCharaMakingPaletteDetail;
    At({kFrame}).Frame.PlayAnimation(102, 0, 0.0f);
    SelectCurrentItem();
}

void FeGroupCharaMakingPalette::OnClose() {
    using namespace FeGroupCharaMakingPaletteDetail;
    FexGroupList::OnClose();
    At({kFrame}).Frame.PlayAnimation(104, 0, 0.0f);
}

bool FeGroupCharaMakingPalette::IsChildActive() const {
    using namespace FeGroupCharaMakingPaletteDetail;
    return m_colorGauge.IsActiveNext() || m_grid.IsActiveNext();
}

void FeGroupCharaMakingPalette::OnCancel() {
    using namespace FeGroupCharaMakingPaletteDetail;
    // Closes the children directly instead of through their OnCancel, so one cancel sound is
    // played, and then restores the channels itself. With no child open the colour stays as it is,
    // since a child keeps or puts back its change when it closes.
    if (IsChildActive()) {
        if (m_colorGauge.IsActiveNext()) m_colorGauge.Close();
        if (m_grid.IsActiveNext()) m_grid.Close();
        RestoreChannels(m_channels);
    }
    PlaySoundNumber(kSoundCancel);
    Close();
}

const FrontendEx::FexCommandList* FeGroupCharaMakingPalette::GetCommandList() const {
    using namespace FeGroupCharaMakingPaletteDetail;
    // While there is a modal job the other list is returned, so the cancel binding is not offered.
    if (GetModalJob() != nullptr) return &m_noCommands;
    FeCharaMakingPageCommands::AddCancelBinding(m_commands, const_cast<FeGroupCharaMakingPalette*>(this));
    return &m_commands;
}

void FeGroupCharaMakingPalette::ShowKeyGuide(bool childWasActive) {
    using namespace FeGroupCharaMakingPaletteDetail;
    if (m_warehouse == nullptr) return;
    FrontendEx::FexMenuWindow* window = m_warehouse->GetTopPageWindow();
    if (window == nullptr) return;
    // Goes by the state at the start of the frame, so the frame in which a child closes still
    // shows that child's guide and the change follows one frame later.
    window->ShowHelp(FrontendEx::FexKeyGuide(FeTextId{3, childWasActive ? 12030120 : 90030100}, FeTextId{}));
}

void FeGroupCharaMakingPalette::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    using namespace FeGroupCharaMakingPaletteDetail;
    const bool childWasActive = IsChildActive();
    // A click beside both entry buttons counts as cancel, but not while a child is open, since its
    // clicks can fall on other parts.
    if (!suspended && !childWasActive && (input.pressed & FeInputBit::kPointerButton1) != 0) {
        const bool onEntry = At({kFrame, kGridRoot, kGridEntry}).HitTest(input.pointerX, input.pointerY) ||
                             At({kFrame, kSliderRoot, kSliderEntry}).HitTest(input.pointerX, input.pointerY);
        if (!onEntry) {
            OnCancel();
            return;
        }
    }
    // With a child open the page's own list gets empty input, so a direction meant for the child
    // does not move the page's cursor as well.
    FexGroupList::HandleInput(frameTime, suspended, childWasActive ? FeMenuInput() : input);
    if (m_colorGauge.IsActiveNext()) {
        m_colorGauge.Update(frameTime, input);
    } else if (m_grid.IsActiveNext()) {
        m_grid.Update(frameTime, input);
        // The grid writes to the parameters directly; rereading them here keeps the sliders and
        // their swatch in step with the browsed colour, also after a grid cancel.
        m_colorGauge.RereadChannels();
    }
    // A child closed during this frame, so the page selects its own current item again and
    // reapplies the item states.
    if (childWasActive && !IsChildActive()) {
        SelectCurrentItem();
        ApplyItemStates();
    }
    ShowKeyGuide(childWasActive);
}
