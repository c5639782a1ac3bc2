/*
 * Keeps a generated face in step with the assembly that owns it: an appearance block becomes a
 * face controller's setup, edits travel between the controller's parameters and a block, and pose
 * bones are bound to the controller's part models. The bound flag ties these together: UpdatePose
 * raises it once the parts are ready and posed, and drawing and bounds wait for it. Work that
 * arrives while the owner's status is busy leaves faceUpdatePending set, and a later Update
 * carries it out once the status is free. Each frame needs both calls, Update to step the
 * controller and UpdatePose to bind or move the poses.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelFace.h"

#include <cmath>
#include <cstring>

#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/Asm/ChrBodyScale.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelPose.h"
#include "Title/Source/Game/FaceGen/AppFgCtrl.h"
#include "Title/Source/Game/FaceGen/AppFgFlver.h"
#include "Title/Source/Game/FaceGen/AppFgVertexMoveInfo.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace ChrAsmModelFaceDetail {

// (sex 0 value, sex 1 value).
constexpr zk_int32 kFeatureRows[12][2] = {{-1, -1}, {0, 0},  {1, 21}, {2, 25}, {3, 27}, {4, 20},
                                          {5, 23},  {6, 22}, {7, 28}, {8, 24}, {9, 26}, {11, 30}};
// The face parameters' colour slot of each of the block's five colour vectors (the face
// record's order).
constexpr zk_uint32 kBlockColourSlot[5] = {0, 3, 1, 2, 4};

// The fraction is cut off, not rounded: 254.9 gives 254. The negated test sends NaN to 0 along
// with the negatives, because every comparison with NaN is false.
zk_uint8 ColourByte(zk_float32 value) {
    // A component outside a byte, or no number, must not reach the byte as an undefined
    // conversion.
    if (!(value >= 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<zk_uint8>(static_cast<zk_int32>(value));
}

}  // namespace ChrAsmModelFaceDetail

ChrAsmModelFace::ChrAsmModelFace(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

ChrAsmModelFace::~ChrAsmModelFace() {
    Clear();
}

// Searches both columns, so the value may belong to either sex, and one already right for the
// wanted sex comes back unchanged: 21 gives 1 for sex 0 and 21 for sex 1. No number stands in two
// rows, which is what makes the first match the only one; new rows must keep to that.
zk_int32 ChrAsmModelFace::MapFeatureBySex(zk_int32 value, zk_int32 sex) {
    for (const auto& row : ChrAsmModelFaceDetail::kFeatureRows)
        if (row[0] == value || row[1] == value) return row[sex != 0 ? 1 : 0];
    // A value in no row, such as 10, ends up the same as the table's own -1 entry.
    return -1;
}

void ChrAsmModelFace::MakeFaceSetup(const ChrAsmAppearanceBlock& block, zk_int32 modelVariant,
                                    AppFgFaceSetup& out) {
    using Block = ChrAsmAppearanceBlock;
    // Starts from the defaults, so nothing of an earlier setup survives in a record the caller
    // uses again.
    out = AppFgFaceSetup{};
    std::memcpy(out.packedCoefficients, block.bytes + Block::kCoefficientsAt, Block::kCoefficientCount);
    // Any non-zero byte becomes 1. This must be set before the first selection at the end, which
    // is mapped by it.
    out.switchValue = block.bytes[Block::kSexAt] != 0 ? 1 : 0;
    out.lowDetail = modelVariant != 0 ? 1 : 0;
    out.thirdSelection = block.GetThirdSelection();
    out.secondSelection = block.bytes[Block::kSecondSelectionAt];
    out.tattooSelection = block.bytes[Block::kTattooSelectionAt];
    out.tattooX = block.GetFixed(Block::kTattooXAt);
    out.tattooY = block.GetFixed(Block::kTattooYAt);
    out.tattooRotation = block.GetFixed(Block::kTattooRotationAt);
    out.tattooScale = block.GetFixed(Block::kTattooScaleAt);
    // Vectors 0 to 3 are packed as three bytes each (vector 2 is bytes 6 to 8) and get a fourth
    // component of 0; the last one has four bytes, 12 to 15. The values stay in the range 0 to
    // 255, which ColourByte relies on when they are written back.
    for (zk_int32 v = 0; v < 4; ++v) {
        for (zk_int32 c = 0; c < 3; ++c) out.colours[v][c] = block.bytes[3 * v + c];
        out.colours[v][3] = 0.0f;
    }
    for (zk_int32 c = 0; c < 4; ++c) out.colours[4][c] = block.bytes[12 + c];
    out.extra = block.bytes[Block::kBodyTextureAt];
    out.spareValue = block.bytes[Block::kSpareAt];
    out.firstSelection = MapFeatureBySex(block.GetFirstSelection(), out.switchValue);
}

void ChrAsmModelFace::DestroyFaceCtrl() {
    DeleteGameObject(m_allocator, m_faceCtrl);
}

// The poses go before the controller, because they are bound to models that its parts own. Setup
// runs this first, so one face object can be set up repeatedly.
void ChrAsmModelFace::Clear() {
    for (std::unique_ptr<ChrAsmModelPoseBone>& pose : m_poses) {
        if (!pose) continue;
        pose->Reset();
        pose.reset();
    }
    DestroyFaceCtrl();
    m_flags = static_cast<zk_uint8>(m_flags & ~kFlagBound);
}

// On failure the face is left empty: no controller, no poses and not bound, though the new owner
// is already stored.
bool ChrAsmModelFace::Setup(const SetupRecord& record) {
    Clear();
    m_owner = record.owner;
    m_faceCtrl = NewGameObject<AppFgCtrl>(m_allocator, "AppFgCtrl", m_allocator);
    if (m_faceCtrl == nullptr) return false;
    AppFgFaceSetup setup;
    MakeFaceSetup(record.block, record.modelVariant, setup);
    m_faceCtrl->Init(setup);
    m_modelVariant = record.modelVariant;
    return true;
}

// A face without an owner, or whose owner has no status yet, counts as free.
bool ChrAsmModelFace::IsOwnerBusy() const {
    const ChrAsmModelStatus* status = m_owner != nullptr ? m_owner->GetStatus() : nullptr;
    return status != nullptr && status->IsBusy();
}

// Writes the look into the caller's block in place. Without parameters it returns false before
// touching the block.
bool ChrAsmModelFace::GetParams(ChrAsmAppearanceBlock& out) const {
    using Block = ChrAsmAppearanceBlock;
    using namespace ChrAsmModelFaceDetail;
    const FaceGenParameter* p = m_faceCtrl != nullptr ? m_faceCtrl->GetParameters() : nullptr;
    if (p == nullptr) return false;
    // The block and the parameters order the colours differently: block vector 1 (bytes 3 to 5)
    // comes from colour slot 3, vector 2 from slot 1. SetParams uses the same table the other way
    // round.
    for (zk_int32 v = 0; v < 5; ++v) {
        const zk_float32* colour = p->GetColour(kBlockColourSlot[v]);
        const zk_int32 count = v < 4 ? 3 : 4;
        for (zk_int32 c = 0; c < count; ++c) out.bytes[(v < 4 ? 3 * v : 12) + c] = ColourByte(colour[c]);
    }
    zk_int8 packed[FaceGenParameter::kPackedSize];
    p->PackCoefficients(packed);
    std::memcpy(out.bytes + Block::kCoefficientsAt, packed, sizeof packed);
    const EquipData* data = m_owner != nullptr ? m_owner->GetEquipData() : nullptr;
    // The equipment's sex takes precedence over the one last applied to the face. The owner's swap
    // flag then inverts it, and the first selection below is mapped to the inverted sex, so that
    // both agree in the block.
    zk_uint8 sex = data != nullptr ? data->GetSex() : p->GetAppliedSwitch();
    if (m_owner != nullptr && m_owner->IsSexSwapped()) sex = sex != 0 ? 0 : 1;
    out.bytes[Block::kSexAt] = sex;
    // Bit 7 has no counterpart in the face parameters, so it is carried over from the owner's
    // block; the owner's SetAppearance reads it to clear the face preset.
    const zk_uint8 keep =
        m_owner != nullptr ? (m_owner->GetAppearanceBlock().bytes[Block::kLookAt] & 0x80) : 0;
    // This replaces the whole byte, so it must come before the setters that follow: the skin
    // variant shares the byte with bit 7.
    out.bytes[Block::kLookAt] = keep;
    out.SetThirdSelection(p->GetAppliedSelection(2));
    out.SetSkinVariant(m_owner != nullptr ? m_owner->GetSkinVariant() : 0);
    out.bytes[Block::kSecondSelectionAt] = static_cast<zk_uint8>(p->GetAppliedSelection(1));
    out.bytes[Block::kSpareAt] = static_cast<zk_uint8>(m_faceCtrl->GetSpareValue());
    out.bytes[Block::kTattooSelectionAt] = static_cast<zk_uint8>(p->GetAppliedSelection(4));
    out.SetFirstSelection(MapFeatureBySex(p->GetAppliedSelection(0), sex));
    out.bytes[Block::kBodyTextureAt] = data != nullptr ? data->GetBodyTextureMode() : p->GetExtra();
    out.SetFixed(Block::kTattooXAt, p->GetTattooX());
    out.SetFixed(Block::kTattooYAt, p->GetTattooY());
    out.SetFixed(Block::kTattooRotationAt, p->GetTattooRotation());
    out.SetFixed(Block::kTattooScaleAt, p->GetTattooScale());
    // The live body scale is preferred, then the byte already in the owner's block, then 0 for a
    // face without an owner.
    const ChrBodyScale* scale = m_owner != nullptr ? m_owner->GetPoseOwnerBodyScale() : nullptr;
    out.bytes[Block::kBodyScaleAt] = scale != nullptr ? static_cast<zk_uint8>(scale->GetType())
                                     : m_owner != nullptr
                                         ? m_owner->GetAppearanceBlock().bytes[Block::kBodyScaleAt]
                                         : 0;
    return true;
}

bool ChrAsmModelFace::SetParams(const ChrAsmAppearanceBlock& block) {
    using Block = ChrAsmAppearanceBlock;
    using namespace ChrAsmModelFaceDetail;
    FaceGenParameter* p = m_faceCtrl != nullptr ? m_faceCtrl->GetParameters() : nullptr;
    if (p == nullptr) return false;
    EquipData* data = m_owner != nullptr ? m_owner->GetEquipData() : nullptr;
    const zk_uint8 sex = block.bytes[Block::kSexAt] != 0 ? 1 : 0;
    // The equipment has to change along with the face, since Update takes the sex from it and
    // would otherwise map an unlocked face back. The set is marked dirty only when the sex really
    // differs.
    if (data != nullptr && data->GetSex() != sex) {
        data->SetSex(sex);
        if (data->GetSet() != nullptr) data->GetSet()->MarkDirty();
    }
    p->MarkAllChanged();
    zk_int8 packed[FaceGenParameter::kPackedSize];
    std::memcpy(packed, block.bytes + Block::kCoefficientsAt, sizeof packed);
    p->LoadPackedCoefficients(packed);
    p->SetSwitch(sex);
    p->SetFirstSelection(MapFeatureBySex(block.GetFirstSelection(), sex));
    p->SetSecondSelection(block.bytes[Block::kSecondSelectionAt]);
    p->SetThirdSelection(block.GetThirdSelection());
    p->SetTattooSelection(block.bytes[Block::kTattooSelectionAt]);
    // The setup is built here only for its decoded tattoo placement and colours; the selections
    // were given one by one above.
    AppFgFaceSetup setup;
    MakeFaceSetup(block, m_modelVariant, setup);
    p->SetTattooPlacement(setup.tattooX, setup.tattooY, setup.tattooRotation, setup.tattooScale);
    for (zk_uint32 v = 0; v < 5; ++v) p->SetColourSlot(kBlockColourSlot[v], setup.colours[v]);
    // The body texture mode follows the equipment and not the block. Without equipment the
    // parameters keep the mode they had.
    if (data != nullptr) p->SetExtra(data->GetBodyTextureMode());
    if (m_owner != nullptr) {
        // The owner takes the block even when the face itself has to wait, so its appearance and
        // the parameters already agree.
        zk_uint8 record[Block::kSize];
        block.CopyTo(record);
        m_owner->SetAppearance(&record);
        ChrAsmModelStatus* status = m_owner->GetStatus();
        if (status != nullptr && status->IsBusy()) {
            // True here means accepted, not yet shown: the parameters are loaded, and Update
            // finishes the work once the status is free.
            status->faceUpdatePending = true;
            return true;
        }
    }
    RefreshFaceParts();
    m_faceCtrl->Update(0.0f);
    return true;
}

// Waits on a busy status in the same way as SetParams, but leaves the parameters as they are.
void ChrAsmModelFace::RequestRefresh() {
    ChrAsmModelStatus* status = m_owner != nullptr ? m_owner->GetStatus() : nullptr;
    if (status != nullptr && status->IsBusy()) {
        status->faceUpdatePending = true;
        return;
    }
    RefreshFaceParts();
}

// Drops the pose only; the part itself stays with the controller. The face becomes unbound even if
// the slot had no pose, which sends UpdatePose back to its binding branch and stops drawing until
// then.
void ChrAsmModelFace::RemoveFacePart(zk_int32 index) {
    if (index < 0 || index >= kFaceModelCount) return;
    if (m_poses[index]) {
        m_poses[index]->Reset();
        m_poses[index].reset();
    }
    m_flags = static_cast<zk_uint8>(m_flags & ~kFlagBound);
}

void ChrAsmModelFace::RefreshFaceParts() {
    const FaceGenParameter* p = m_faceCtrl != nullptr ? m_faceCtrl->GetParameters() : nullptr;
    if (p == nullptr) return;
    static constexpr zk_int32 kNone = -1;
    // Each row lists the parts whose poses are dropped when that change flag is pending; flag 1
    // drops parts 6 and 9. Rows may overlap, as with part 8 in rows 0 and 3, because a second
    // removal finds no pose and does nothing.
    const zk_int32 released[4][6] = {{0, 1, 4, 6, 8, 9},
                                     {6, 9, kNone, kNone, kNone, kNone},
                                     {3, 7, kNone, kNone, kNone, kNone},
                                     {4, 8, kNone, kNone, kNone, kNone}};
    for (zk_uint32 flag = 0; flag < 4; ++flag) {
        if (!p->IsPendingChanged(flag)) continue;
        for (zk_int32 index : released[flag])
            if (index >= 0) RemoveFacePart(index);
    }
    // Any release above has cleared the bound flag, so the sweep below runs only for a face that
    // lost nothing to the change flags. It drops poses whose part no longer has a model.
    if (!IsBound()) return;
    for (zk_int32 i = 0; i < kFaceModelCount; ++i) {
        const AppFgFlver* part = m_faceCtrl->GetPart(i);
        if ((part == nullptr || part->GetModelCtrl() == nullptr) && m_poses[i]) RemoveFacePart(i);
    }
}

void ChrAsmModelFace::Update() {
    if (m_faceCtrl == nullptr) return;
    FaceGenParameter* p = m_faceCtrl->GetParameters();
    // Parts that are not ready must not be drawn or posed, so the face counts as unbound until
    // UpdatePose binds it again.
    if (!m_faceCtrl->IsPartsReady()) m_flags = static_cast<zk_uint8>(m_flags & ~kFlagBound);
    ChrAsmModelStatus* status = m_owner != nullptr ? m_owner->GetStatus() : nullptr;
    const EquipData* data = m_owner != nullptr ? m_owner->GetEquipData() : nullptr;
    if (status != nullptr && p != nullptr) {
        // This includes faceBusy as the previous Update left it, so a face still being generated
        // holds back its own next edit.
        const bool busy = status->IsBusy();
        if (busy) m_faceCtrl->SetRegenerationSuspended(true);
        // Without equipment the pending sex is compared with itself, so no sex change follows.
        const zk_uint8 sex = data != nullptr ? data->GetSex() : p->GetPendingSwitch();
        auto remapSex = [&] {
            p->SetSwitch(sex);
            p->SetFirstSelection(MapFeatureBySex(p->GetPendingSelection(0), sex));
        };
        if (sex != p->GetPendingSwitch() && !status->faceLock) remapSex();
        // Picks up edits made directly on the parameters, without SetParams or RequestRefresh: a
        // texture or shape change or any of the four change flags is enough.
        bool pending = p->IsTextureChanged() || p->IsShapeChanged();
        for (zk_uint32 flag = 0; flag < 4; ++flag) pending = pending || p->IsPendingChanged(flag);
        if (pending && !p->IsSuspended()) status->faceUpdatePending = true;
        if (status->faceUpdatePending && !busy) {
            remapSex();
            if (!status->faceLock && m_owner != nullptr) {
                // Starting from the owner's block keeps whatever GetParams does not write. Handing
                // the result back makes the owner's appearance match the face.
                ChrAsmAppearanceBlock block = m_owner->GetAppearanceBlock();
                if (GetParams(block)) {
                    zk_uint8 record[ChrAsmAppearanceBlock::kSize];
                    block.CopyTo(record);
                    m_owner->SetAppearance(&record);
                }
            }
            m_flags = static_cast<zk_uint8>(m_flags & ~kFlagBound);
            m_faceCtrl->SetRegenerationSuspended(false);
            RefreshFaceParts();
            status->faceUpdatePending = false;
        }
    }
    m_faceCtrl->Update(0.0f);
    // The manager works on this face from acquiring it to finishing (an edit waiting in step 9
    // does not count: it would hold itself back); the preview waits meanwhile.
    if (status != nullptr)
        status->faceBusy = m_faceCtrl->IsGenerating() && m_faceCtrl->GetStep() != AppFgCtrl::kStepRegenerate ? 1 : 0;
    // The flag stays clear throughout generation, so the first Update afterwards computes the
    // centroids once and later frames skip the work.
    if (m_faceCtrl->IsGenerating()) {
        m_flags = static_cast<zk_uint8>(m_flags & ~kFlagCentroids);
    } else if (!AreCentroidsComputed()) {
        ComputeCentroids();
        m_flags |= kFlagCentroids;
    }
}

// Has two states: a bound face moves its poses, while an unbound one waits until the parts are
// ready and generation is over, then binds them.
void ChrAsmModelFace::UpdatePose(zk_float32 frameTime) {
    if (m_faceCtrl == nullptr) return;
    FaceGenParameter* p = m_faceCtrl->GetParameters();
    const EquipData* data = m_owner != nullptr ? m_owner->GetEquipData() : nullptr;
    if (IsBound()) {
        // The equipment's mode can change while the face is shown. Raising the texture change lets
        // the next Update see it as a pending edit.
        if (p != nullptr && data != nullptr && p->GetExtra() != data->GetBodyTextureMode()) {
            p->SetExtra(data->GetBodyTextureMode());
            p->RaiseTextureChanged();
        }
        for (std::unique_ptr<ChrAsmModelPoseBone>& pose : m_poses)
            if (pose) pose->Update(frameTime);
    } else if (m_faceCtrl->IsPartsReady() && !m_faceCtrl->IsGenerating()) {
        for (zk_int32 i = 0; i < kFaceModelCount; ++i) {
            AppFgFlver* part = m_faceCtrl->GetPart(i);
            AppFlverModelCtrl* model = part != nullptr ? part->GetModelCtrl() : nullptr;
            // Poses that survived a partial refresh are kept, so only released ones are made
            // again. A part without a model gets none and does not keep the face from being bound.
            if (model == nullptr || m_poses[i]) continue;
            m_poses[i] = std::make_unique<ChrAsmModelPoseBone>();
            m_poses[i]->BindToBones(m_owner, model);
            // The new pose is updated at once, so the part is already in place when the flag below
            // allows drawing.
            m_poses[i]->Update(frameTime);
        }
        m_flags |= kFlagBound;
    }
}

// X and y are averaged, but z is the largest value and starts at 0: moves (1, 2, -1) and (3, 4,
// 0.5) give (2, 3, 0.5), and z values that are all negative give 0. A missing or empty set leaves
// a zero vector.
void ChrAsmModelFace::ComputeCentroids() {
    const AppFgVertexMoveInfo* moves = m_faceCtrl != nullptr ? m_faceCtrl->GetVertexMoveInfo() : nullptr;
    for (zk_int32 i = 0; i < kCentroidCount; ++i) {
        m_centroids[i] = {0.0f, 0.0f, 0.0f, 0.0f};
        const AppFgVertexMoveInfo::MoveSet* set = moves != nullptr ? moves->GetSet(i) : nullptr;
        if (set == nullptr || set->moves.size() == 0) continue;
        zk_float32 x = 0.0f;
        zk_float32 y = 0.0f;
        zk_float32 z = 0.0f;
        for (const AppFgVertexMoveInfo::Point& move : set->moves) {
            x += move.x;
            y += move.y;
            if (move.z > z) z = move.z;
        }
        const zk_float32 count = static_cast<zk_float32>(set->moves.size());
        m_centroids[i] = {x / count, y / count, z, 0.0f};
    }
}

Vector4 ChrAsmModelFace::GetAxisScale(zk_int32 index) const {
    Vector4 out = {1.0f, 1.0f, 1.0f, 1.0f};
    const AppFgVertexMoveInfo* moves = m_faceCtrl != nullptr ? m_faceCtrl->GetVertexMoveInfo() : nullptr;
    const AppFgVertexMoveInfo::MoveSet* set =
        moves != nullptr && index >= 0 && index < kCentroidCount ? moves->GetSet(index) : nullptr;
    if (set == nullptr || set->points.size() == 0) return out;
    const zk_size_t count = set->points.size() < set->moves.size() ? set->points.size() : set->moves.size();
    zk_float32 result[3];
    for (zk_int32 axis = 0; axis < 3; ++axis) {
        // Starting above 0 keeps the division below defined when no point qualifies; the scale is
        // then exactly 1.
        zk_float32 largestQ = 0.001f;
        zk_float32 largestP = 0.0f;
        for (zk_size_t i = 0; i < count; ++i) {
            const AppFgVertexMoveInfo::Point& q = set->points[i];
            const AppFgVertexMoveInfo::Point& p = set->moves[i];
            const zk_float32 qc = axis == 0 ? q.x : axis == 1 ? q.y : q.z;
            const zk_float32 pc = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
            // Skips points lying almost on the axis origin and moves towards the other side, since
            // only outward movement enlarges the extent.
            if (std::fabs(qc) <= 0.001f || (qc < 0.0f) != (pc < 0.0f)) continue;
            if (std::fabs(qc) > largestQ) largestQ = std::fabs(qc);
            if (std::fabs(pc) > largestP) largestP = std::fabs(pc);
        }
        zk_float32 scale = (largestP + largestQ) / largestQ;
        if (scale < 0.0f) scale = 0.0f;
        // The 5 percent margin is added only to real growth, so an axis that did not move stays at
        // exactly 1.
        result[axis] = scale > 1.0001f ? scale * 1.05f : 1.0f;
    }
    return {result[0], result[1], result[2], 1.0f};
}

void ChrAsmModelFace::PrepareDraw(zk_float32 frameTime) {
    (void)frameTime;
}

void ChrAsmModelFace::Draw(IDrawContext* context) {
    // Being bound implies a controller: UpdatePose raises the flag only with one present, and
    // Clear lowers it when the controller goes.
    if (IsBound() && !IsHidden()) m_faceCtrl->Draw(context);
}

void ChrAsmModelFace::DrawPass(IDrawContext* context, zk_int32 pass) {
    if (IsBound() && !IsHidden()) m_faceCtrl->DrawPass(context, pass);
}

void ChrAsmModelFace::DrawToList(GXDrawCommandList* list) {
    if (IsBound() && !IsHidden()) m_faceCtrl->DrawToList(list);
}

void ChrAsmModelFace::ReleaseDrawing() {}

// When this returns false both outputs are untouched, so the caller must not merge them.
bool ChrAsmModelFace::GetBounds(Vector4& minimum, Vector4& maximum) const {
    if (m_faceCtrl == nullptr || !IsBound() || !m_faceCtrl->HasBounds()) return false;
    minimum = m_faceCtrl->GetBoundsMin();
    maximum = m_faceCtrl->GetBoundsMax();
    return true;
}

// Without a controller the answer is black with alpha 1.
Vector4 ChrAsmModelFace::GetSkinColour() const {
    return m_faceCtrl != nullptr ? m_faceCtrl->GetSkinColor() : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

void ChrAsmModelFace::SetTint(const Vector4& tint) {
    if (m_faceCtrl != nullptr) m_faceCtrl->SetTint(tint);
}

void ChrAsmModelFace::SetGroupMask(zk_uint64 mask) {
    if (m_faceCtrl != nullptr) m_faceCtrl->SetGroupMask(mask);
}

void ChrAsmModelFace::SetDrawParam(const Vector4& value) {
    if (m_faceCtrl != nullptr) m_faceCtrl->SetDrawParam(value);
}

// Hiding also suspends regeneration. Showing clears only the hidden flag; the suspension is lifted
// in Update when it carries out a pending edit.
void ChrAsmModelFace::SetHidden(bool hidden) {
    if (hidden) {
        m_flags |= kFlagHidden;
        if (m_faceCtrl != nullptr) m_faceCtrl->SetRegenerationSuspended(true);
    } else {
        m_flags = static_cast<zk_uint8>(m_flags & ~kFlagHidden);
    }
}
