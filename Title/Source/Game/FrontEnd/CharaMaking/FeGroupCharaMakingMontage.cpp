/*
 * Offers a grid of random variations of the main preview character and applies the one under the
 * cursor. Generate stores the starting parameters in m_vectors[0] and the variation of cell n in
 * m_vectors[n + 1], while candidate character kFirstCandidate + n is given the same values for its
 * picture. Moving the cursor copies a cell's vector to character 0; decide leaves it there and
 * cancel writes m_vectors[0] back. OnOpen builds a new set each time, and HandleInput refreshes
 * the pictures every frame.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingMontage.h"

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPageCommands.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreview.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"

using FrontendEx::ComponentPath;
using FrontendEx::SceneObjProxy;

namespace FeGroupCharaMakingMontageDetail {
// Below this the reveal timer counts as run out.
constexpr zk_float32 kTimerEpsilon = 1.1920929e-7f;
}  // namespace FeGroupCharaMakingMontageDetail

// Control numbers, not edit indexes: Generate adds kFirstControl to each. The list runs from 0 to
// 82 without 24 to 26 and 31 to 33, which therefore keep the main character's values.
const zk_int32 FeGroupCharaMakingMontage::kVariedControls[kVariedCount] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 27, 28,
    29, 30, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82,
};

FeGroupCharaMakingMontage::FeGroupCharaMakingMontage(FeCharaMakingWarehouse* warehouse,
                                                     FrontendEx::FexLayoutSceneProxy* layout)
    : FexGridControl(layout, ComponentPath{ComponentPath::IndexPlaceholderId}, ComponentPath::Self()),
      m_warehouse(warehouse),
      m_preview(warehouse != nullptr ? &warehouse->GetPreview() : nullptr),
      m_layout(layout) {}

// Adds a scaled random point of the range to the base. With base 10, scale 0.2, range -100 to 100
// and r 0.75, the point is 50 and the result 20. The sum is not clamped here.
zk_float32 FeGroupCharaMakingMontage::Vary(zk_float32 base, zk_float32 scale, zk_float32 minimum, zk_float32 maximum,
                                           zk_float32 r) {
    return base + scale * (minimum + (maximum - minimum) * r);
}

// Later cells stray further from the main character: cell 0 uses 0.20, cell 5 uses 0.40.
zk_float32 FeGroupCharaMakingMontage::ScaleOf(zk_int32 cell) { return 0.20f + 0.04f * static_cast<zk_float32>(cell); }

const zk_float32* FeGroupCharaMakingMontage::GetVector(zk_int32 index) const {
    return index >= 0 && index < kVectorCount ? m_vectors[index] : nullptr;
}

SceneObjProxy FeGroupCharaMakingMontage::CellPart(zk_int32 cell, zk_uint32 part) const {
    // Cells are numbered row by row: with 4 columns, cell 6 is column 2 of row 1. A grid without
    // columns counts as having 1, which avoids dividing by zero.
    const SceneObjProxy cellProxy = GetCellProxy(cell % (GetColumns() > 0 ? GetColumns() : 1),
                                                 cell / (GetColumns() > 0 ? GetColumns() : 1));
    return cellProxy.Child({part});
}

void FeGroupCharaMakingMontage::OnFirstOpen() {
    // The cells are built from the layout the first time the page opens, on the warehouse's heap.
    if (GetCellCount() == 0 && m_warehouse != nullptr && m_warehouse->GetAllocator() != nullptr)
        Setup(m_warehouse->GetAllocator(), nullptr);
    SetItemCount(kCellCount);
}

void FeGroupCharaMakingMontage::Generate() {
    if (m_preview == nullptr) return;
    // Taken before OnOpen applies a variation to character 0, because OnCancel needs the untouched
    // values.
    m_preview->ReadPlayerParams(m_vectors[0]);
    FeCharaMakingFaceData face;
    const bool haveFace = m_preview->ReadCharacterFaceData(0, face);
    for (zk_int32 cell = 0; cell < kCellCount; ++cell) {
        const zk_int32 candidate = kFirstCandidate + cell;
        const zk_float32 scale = ScaleOf(cell);
        if (haveFace) m_preview->CopyFaceData(candidate, face);
        zk_float32* vector = m_vectors[cell + 1];
        // Starts each vector as a full copy of the main parameters, so that entries outside
        // kVariedControls are filled in too.
        m_preview->ReadPlayerParams(vector);
        FeCharaMakingEditParam mainParam(m_preview, 0);
        FeCharaMakingEditParam candidateParam(m_preview, candidate);
        for (zk_int32 control : kVariedControls) {
            const zk_int32 index = FeCharaMakingEditIndex::kFirstControl + control;
            mainParam.SetIndex(index);
            candidateParam.SetIndex(index);
            const zk_float32 r = m_random.GetFloat();
            // The base comes from character 0, which this loop never writes, so the variations do
            // not build on one another.
            candidateParam.SetValue(Vary(mainParam.GetValue(), scale, mainParam.GetMin(), mainParam.GetMax(), r));
            // Stores the value read back from the candidate, not the computed one, so the vector
            // holds what the parameter reports after the write.
            vector[index] = candidateParam.GetValue();
        }
    }
}

void FeGroupCharaMakingMontage::OnOpen() {
    m_revealTimer = kRevealSeconds;
    if (m_preview != nullptr) m_preview->ResetCandidates();
    FexGridControl::OnOpen();
    SceneObjProxy(m_layout, {kFramePart}).Frame.PlayAnimation(102, 0, 0.0f);
    Generate();
    // Must follow Generate: applied earlier, the variation would be read as the starting state,
    // and cancel could no longer restore the original.
    if (m_preview != nullptr) m_preview->SetParams(0, m_vectors[GetCursor() + 1]);
    UpdateCells();
}

void FeGroupCharaMakingMontage::ShowCell(zk_int32 cell) {
    const zk_int32 candidate = kFirstCandidate + cell;
    const SceneObjProxy image = CellPart(cell, kImagePart).Child({kImagePart});
    const SceneObjProxy waiting = CellPart(cell, kWaitingPart);
    image.Image.SetImage(m_preview != nullptr ? static_cast<Texture*>(m_preview->GetPreviewTexture(candidate)) : nullptr,
                         0, 0);
    // The picture needs both a ready character and a reveal timer that has run out; until then, or
    // without a preview, the waiting part is shown instead.
    const bool shown = m_preview != nullptr && m_preview->IsCharacterReady(candidate) &&
                       m_revealTimer < FeGroupCharaMakingMontageDetail::kTimerEpsilon;
    image.Visible.SetVisible(shown);
    waiting.Visible.SetVisible(!shown);
}

void FeGroupCharaMakingMontage::UpdateCells() {
    for (zk_int32 cell = 0; cell < kCellCount; ++cell) ShowCell(cell);
}

void FeGroupCharaMakingMontage::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    const zk_int32 before = GetCursor();
    FexGridControl::HandleInput(frameTime, suspended, input);
    // Stops at 0: with 0.01 seconds left, a frame of 0.02 gives 0 and not -0.01. The countdown
    // goes on while the page is suspended.
    m_revealTimer = m_revealTimer - frameTime > 0.0f ? m_revealTimer - frameTime : 0.0f;
    UpdateCells();
    const zk_int32 after = GetCursor();
    // The main character is written only when the cursor has moved, not on every frame.
    if (after != before && after >= 0 && after < kCellCount && m_preview != nullptr)
        m_preview->SetParams(0, m_vectors[after + 1]);
}

void FeGroupCharaMakingMontage::OnDecide() {
    if (m_preview != nullptr) m_preview->ResetCandidates();
    PlaySoundNumber(kSoundDecide);
    const zk_int32 cell = GetCursor();
    // Applies the chosen vector once more, so the result does not depend on an earlier cursor
    // move. A cursor outside the grid leaves the main character as it is.
    if (m_preview != nullptr && cell >= 0 && cell < kCellCount) m_preview->SetParams(0, m_vectors[cell + 1]);
    Close();
}

void FeGroupCharaMakingMontage::OnCancel() {
    if (m_preview != nullptr) {
        m_preview->ResetCandidates();
        PlaySoundNumber(kSoundCancel);
        // Undoes whatever cursor moves and the opening itself wrote to character 0.
        m_preview->SetParams(0, m_vectors[0]);
    } else {
        PlaySoundNumber(kSoundCancel);
    }
    Close();
}

void FeGroupCharaMakingMontage::OnClose() {
    ClearModalJob();
    FexGridControl::OnClose();
    SceneObjProxy(m_layout, {kFramePart}).Frame.PlayAnimation(104, 0, 0.0f);
}

const FrontendEx::FexCommandList* FeGroupCharaMakingMontage::GetCommandList() const {
    // While a modal job is held the page offers no commands, so cancel cannot close it underneath
    // the job.
    if (GetModalJob() != nullptr) return &m_noCommands;
    FeCharaMakingPageCommands::AddCancelBinding(m_commands, const_cast<FeGroupCharaMakingMontage*>(this));
    return &m_commands;
}
