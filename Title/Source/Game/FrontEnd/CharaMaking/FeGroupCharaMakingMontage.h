// The character-making montage: six random variations of the main preview's face side by side,
// each pushing the 77 face-shape controls by a random share of their range that grows from the
// first cell (0.20) to the sixth (0.40). The variations go to candidate characters 2 to 7, whose
// images fill the cells once they are ready and at least a second after opening. Moving the
// cursor puts the focused variation on the main preview; decide keeps it, cancel puts back the
// face read when the page opened. The generator is seeded once, when the page is built, so each
// opening gives new variations and two runs with the same inputs the same ones.
//
// Contract: main thread only; built once with the warehouse. Opening costs 6 x 77 draws and
// parameter writes; a frame costs the six cells' part look-ups.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingEditParam.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"

class FeCharaMakingWarehouse;
class FeCharaMakingPreview;

class FeGroupCharaMakingMontage : public FrontendEx::FexGridControl {
public:
    static constexpr zk_int32 kCellCount = 6;
    static constexpr zk_int32 kVectorCount = kCellCount + 1;
    static constexpr zk_int32 kVariedCount = 77;
    static constexpr zk_int32 kFirstCandidate = 2;
    static constexpr zk_uint32 kFramePart = 99992550;
    static constexpr zk_uint32 kImagePart = 99992544;
    static constexpr zk_uint32 kWaitingPart = 99992545;
    static constexpr zk_float32 kRevealSeconds = 1.0f;
    // The controls varied, in order: 0-23, 27-30, 34-82.
    static const zk_int32 kVariedControls[kVariedCount];

    FeGroupCharaMakingMontage(FeCharaMakingWarehouse* warehouse, FrontendEx::FexLayoutSceneProxy* layout);

    void OnFirstOpen() override;
    void OnOpen() override;
    void OnClose() override;
    void OnDecide() override;
    void OnCancel() override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    const FrontendEx::FexCommandList* GetCommandList() const override;
    bool IsCancelEnabled() const { return true; }

    // base + scale x (min + (max - min) x r).
    static zk_float32 Vary(zk_float32 base, zk_float32 scale, zk_float32 minimum, zk_float32 maximum, zk_float32 r);
    // 0.20 + 0.04 cell.
    static zk_float32 ScaleOf(zk_int32 cell);

    // Vector 0: the face at opening; 1-6 the cells' variations (97 values each).
    const zk_float32* GetVector(zk_int32 index) const;
    zk_float32 GetRevealTimer() const { return m_revealTimer; }
    const XorShiftRandom& GetRandom() const { return m_random; }
    // The six cells' images and waiting parts from the candidates and the reveal timer.
    void UpdateCells();

private:
    FrontendEx::SceneObjProxy CellPart(zk_int32 cell, zk_uint32 part) const;
    void Generate();
    void ShowCell(zk_int32 cell);

    FeCharaMakingWarehouse* m_warehouse;
    FeCharaMakingPreview* m_preview;
    FrontendEx::FexLayoutSceneProxy* m_layout;
    XorShiftRandom m_random{XorShiftRandom::kDefaultSeed};
    zk_float32 m_revealTimer = 0.0f;
    zk_float32 m_vectors[kVectorCount][FeCharaMakingEditIndex::kFaceVectorSize] = {};
    mutable FrontendEx::FexCommandList m_commands;
    FrontendEx::FexCommandList m_noCommands;
};
