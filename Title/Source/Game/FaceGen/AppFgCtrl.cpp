/*
 * Turns a face's parameters into drawable parts through a step machine that Update drives: take
 * the manager's hold, request binders, wait for them, build models, run morph and texture jobs,
 * record the moves, then tidy up and stay steady. A change that needs a rebuild leads from the
 * steady step into regeneration, which releases the affected slots and rejoins at the wait for
 * data. Parts, binders, transformers and looks sit in parallel arrays indexed by slot, and an
 * empty slot is normal. Init must run before Update does anything, and drawing waits until every
 * part present is ready.
 */
#include "Title/Source/Game/FaceGen/AppFgCtrl.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Title/Source/Game/FaceGen/AppFgFlver.h"
#include "Title/Source/Game/FaceGen/AppFgFlverTransformer.h"
#include "Title/Source/Game/FaceGen/AppFgResource.h"
#include "Title/Source/Game/FaceGen/AppFgVertexMoveInfo.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/FaceGen/FaceGenTexture.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"

namespace AppFgCtrlDetail {

// The slots built, in their order (5 never has a part; 7 has no name and stays empty).
constexpr zk_int32 kBuildOrder[9] = {0, 1, 2, 3, 4, 6, 7, 8, 9};
// The slots whose part may morph into a vertex copy of its own.
constexpr bool kOwnCopyAllowed[AppFgCtrl::kSlotCount] = {true,  false, true,  true, true,
                                                         false, false, false, true, false};
// The parameters' colour slot of a coloured part's packed colour (-1: none).
constexpr zk_int32 kPackedColourSlot[AppFgCtrl::kSlotCount] = {-1, -1, -1, 1, 2, -1, 3, 1, 2, 3};

// The slots each pending flag of the parameters releases: the switch, the first, second and
// third selections.
constexpr zk_int32 kReleasedBy[4][6] = {
    {0, 1, 4, 6, 8, 9}, {6, 9, -1, -1, -1, -1}, {3, 7, -1, -1, -1, -1}, {4, 8, -1, -1, -1, -1}};

// Narrow ASCII formatting widened into a name buffer (the names are ASCII).
void Widen(const char* narrow, zk_wchar (&out)[AppFgCtrl::kNameCapacity]) {
    zk_int32 i = 0;
    // The last place is kept for the terminator, so a name longer than the buffer is cut instead
    // of running past its end.
    for (; narrow[i] != '\0' && i < AppFgCtrl::kNameCapacity - 1; ++i)
        out[i] = static_cast<zk_wchar>(narrow[i]);
    out[i] = 0;
}

// Formats in narrow characters first, then widens. A result that is too long is cut twice without
// overrunning: snprintf stops at the narrow buffer's size, and Widen stops at the name capacity.
template <class... A>
void Format(zk_wchar (&out)[AppFgCtrl::kNameCapacity], const char* format, A... args) {
    char narrow[AppFgCtrl::kNameCapacity * 2];
    std::snprintf(narrow, sizeof narrow, format, args...);
    Widen(narrow, out);
}

// Takes the pointer by reference and clears it before giving the count back, so the slot is
// already empty when Unref runs. A null pointer is left alone, which lets the release paths
// overlap freely.
void DropResource(AppFgResource*& resource) {
    if (resource == nullptr) return;
    AppFgResource* held = resource;
    resource = nullptr;
    held->Unref();
}

// A resource whose binder will not come: the resource manager made no object, or its load
// failed. Waiting for it would hold the face forever.
bool IsDoneFailed(const AppFgResource* resource) {
    const AppFgResourceObject* object = resource->GetResourceObject();
    return object == nullptr || object->GetLoadState() == kResourceLoadFailed;
}

// A loaded binder that holds no model never gives its part one.
bool HasNoModel(const AppFgResource* resource) {
    const AppFgResourceObject* object = resource->GetResourceObject();
    // A binder still loading answers false here: having no model is only a verdict once the load
    // is over.
    return object != nullptr && object->IsLoaded() && object->GetModelData() == nullptr;
}

// False for a missing object as well, so a caller that waits on this must first weed out the
// resources IsDoneFailed reports, or it would wait forever.
bool IsLoaded(const AppFgResource* resource) {
    const AppFgResourceObject* object = resource->GetResourceObject();
    return object != nullptr && object->IsLoaded();
}

// The face-wide model set and tattoo binders of the head's transformer. The cache keeps them, so
// the transformer uses them without a count; one whose load failed is passed as none, since the
// transformer would wait for it to load and hold the face (and the manager) in step 4 for ever.
void FaceWideBinders(FaceGenManager* manager, bool low, AppFgResource*& modelSet, AppFgResource*& tattoo) {
    modelSet = manager->GetResidentFaceGen(low ? u"FaceGen_L_FG" : u"FaceGen_FG");
    tattoo = manager->GetResidentFaceGen(low ? u"FG_6001_M_L" : u"FG_6001_M");
    for (AppFgResource** binder : {&modelSet, &tattoo}) {
        if (*binder == nullptr) continue;
        // The load state is read while the count from the manager is still held; only then is the
        // count given back.
        const bool failed = IsDoneFailed(*binder);
        (*binder)->Unref();
        if (failed) *binder = nullptr;
    }
}

}  // namespace AppFgCtrlDetail

AppFgCtrl::AppFgCtrl(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    ResetBounds();
}

// A virtual call made in a destructor stays at this class's level, so this runs
// AppFgCtrl::Release; a derived class has to undo its own state in its own destructor.
AppFgCtrl::~AppFgCtrl() {
    Release();
    AppFgCtrlDetail::DropResource(m_headResource);
}

// Releases whatever was there first, so the same controller can be set up again for another face.
// The result is true even if no parameters could be made; Update then returns at once because
// m_parameters is null.
bool AppFgCtrl::Init(const AppFgFaceSetup& setup) {
    Release();
    m_parameters = FaceGenParameter::Create(m_allocator);
    if (m_parameters != nullptr) {
        // This count is the one Release gives back.
        m_parameters->AddRef();
        FaceGenFaceRecord record;
        // The size copied is that of the record's array, so the setup's array must be at least as
        // long. The same holds for the colours below.
        std::memcpy(record.packedCoefficients, setup.packedCoefficients, sizeof record.packedCoefficients);
        record.switchValue = setup.switchValue;
        record.extra = setup.extra;
        std::memcpy(record.colours, setup.colours, sizeof record.colours);
        record.firstSelection = setup.firstSelection;
        record.thirdSelection = setup.thirdSelection;
        record.secondSelection = setup.secondSelection;
        record.tattooSelection = setup.tattooSelection;
        record.tattooX = setup.tattooX;
        record.tattooY = setup.tattooY;
        record.tattooRotation = setup.tattooRotation;
        record.tattooScale = setup.tattooScale;
        m_parameters->LoadFaceRecord(record);
    }
    m_lowDetail = setup.lowDetail;
    m_spareValue = setup.spareValue;
    m_moves = NewGameObject<AppFgVertexMoveInfo>(m_allocator, "AppFgVertexMoveInfo", m_allocator);
    SetStep(kStepAcquire);
    // Release went through Stop, which raised this flag; until it is lowered, Update returns
    // without taking a step.
    m_stopped = false;
    return true;
}

// Undoes the hold and the parameters' suspension that StepAcquire or StepRegenerate set together.
// The holding bit guards it, so a controller without the hold cannot drop another's, and
// StepSteady can call it on each update.
void AppFgCtrl::ReleaseHold() {
    if (!IsHolding()) return;
    FaceGenManager* manager = FaceGenManager::GetInstance();
    if (manager != nullptr) {
        manager->SetHold(false);
        if (m_parameters != nullptr) m_parameters->SetSuspended(false);
    }
    m_status = static_cast<zk_uint8>(m_status & ~kStatusHolding);
}

// Ends generation but keeps parts and model binders, so a face whose parts are ready can still be
// drawn. Update stays idle until Init lowers the flag.
void AppFgCtrl::Stop() {
    ReleaseHold();
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) DestroyTransformer(slot);
    m_stopped = true;
}

// The order matters: Stop destroys the transformers before the parts they were bound to are
// released, and it lifts the parameters' suspension, which needs m_parameters still set. The
// parameters therefore go last.
void AppFgCtrl::Release() {
    Stop();
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) ReleaseSlot(slot);
    DeleteGameObject(m_allocator, m_moves);
    if (m_parameters != nullptr) {
        m_parameters->Unref();
        m_parameters = nullptr;
    }
    // The suspended bit is not in the cleared mask, so a suspension set before Init outlasts the
    // Release that Init performs.
    m_status = static_cast<zk_uint8>(
        (m_status & ~(kStatusStepMask | kStatusHolding | kStatusPartsReady | kStatusGeometryPosted)) |
        kStepSteady);
}

// The transformer lets go of its jobs before it is deleted, and goes back to the allocator it was
// made with. That may be the manager's job allocator or m_allocator, hence the record kept per
// slot.
void AppFgCtrl::DestroyTransformer(zk_int32 slot) {
    AppFgFlverTransformer*& transformer = m_transformers[slot];
    if (transformer == nullptr) return;
    transformer->ReleaseJobs();
    DeleteGameObject(m_transformerHeaps[slot], transformer);
    m_transformerHeaps[slot] = nullptr;
}

void AppFgCtrl::ReleaseSlot(zk_int32 slot) {
    if (m_parts[slot] != nullptr) {
        // The part's buffers and texture go back to the device.
        InstalledDrawSystemLock lock;
        m_parts[slot]->Release();
        DeleteGameObject(m_allocator, m_parts[slot]);
    }
    DestroyTransformer(slot);
    AppFgCtrlDetail::DropResource(m_modelResources[slot]);
    AppFgCtrlDetail::DropResource(m_faceGenResources[slot]);
    // The head binder is used by slot 0 alone and its name depends on the fourth selection, so it
    // goes with the slot and CreatePart asks for it again.
    if (slot == 0) AppFgCtrlDetail::DropResource(m_headResource);
    // Cleared even if the slot was already empty. The draw methods test this bit, so the whole
    // face stays undrawn until StepBuildModels finds every remaining part ready.
    m_status = static_cast<zk_uint8>(m_status & ~kStatusPartsReady);
}

// StepRegenerate reads this bit, so suspending does not interrupt a generation already past that
// step; the next rebuild waits there instead.
void AppFgCtrl::SetRegenerationSuspended(bool suspended) {
    if (suspended)
        m_status |= kStatusSuspended;
    else
        m_status = static_cast<zk_uint8>(m_status & ~kStatusSuspended);
}

// Tells whether parts or jobs must be made again. A colour change is left out on purpose:
// StepSteady applies it to the looks without a rebuild.
bool AppFgCtrl::HasRebuildChange() const {
    const FaceGenParameter* p = m_parameters;
    if (p == nullptr) return false;
    if (p->IsTextureChanged() || p->IsShapeChanged()) return true;
    for (zk_uint32 flag = 0; flag < 4; ++flag)
        if (p->IsPendingChanged(flag)) return true;
    // Selection 4 is compared by value, since the four flags tested above do not cover it. It has
    // no row in kReleasedBy either, so a change to it alone reruns the jobs without releasing a
    // slot.
    return p->GetPendingSelection(4) != p->GetAppliedSelection(4);
}

// Stricter than the ready bit: it turns false as soon as a rebuild change is present, before
// Update has moved to another step. AppFgCopyCtrl relies on this to let go of the parts it reads.
bool AppFgCtrl::IsComplete() const {
    return IsPartsReady() && GetStep() == kStepSteady && m_parameters != nullptr && !HasRebuildChange();
}

zk_int32 AppFgCtrl::GetDisplayVariant() const {
    return m_parameters != nullptr ? m_parameters->GetExtra() : 0;
}

// Slots 3, 4 and 6 give way to 7, 8 and 9 when the variant is 2; the others show in both cases.
// Both sets are requested together, so changing the variant needs no rebuild.
bool AppFgCtrl::IsSlotShown(zk_int32 slot, zk_int32 displayVariant) {
    switch (slot) {
        case 3:
        case 4:
        case 6:
            return displayVariant != 2;
        case 7:
        case 8:
        case 9:
            return displayVariant == 2;
        default:
            return true;
    }
}

// Builds the binder names of a slot from the applied selections; false means the slot has no part
// for them. For slot 6 with first selection 12, switch 0 and low detail, the model is
// "FG_7012_M_L" and the FaceGen name stays empty, which CreatePart takes as nothing to morph.
bool AppFgCtrl::MakePartNames(zk_int32 slot, const NameInputs& in, PartNames& out) {
    using AppFgCtrlDetail::Format;
    out = PartNames{};
    const char* sex = in.switchValue != 0 ? "_F" : "_M";
    const char* detail = in.lowDetail ? "_L" : "";
    switch (slot) {
        case 0:
            Format(out.model, "FG_1001%s%s", sex, detail);
            Format(out.faceGen, "FG_1001%s_FG%s", sex, detail);
            // The selection counts from 0 and the name from 1: selection 0 with switch 0 in full
            // detail gives "FG_1001_M_1". CreatePart adds the same 1 for the part's head
            // variation, and the two must agree.
            Format(out.head, "FG_1001%s_%d%s", sex, in.fourthSelection + 1, detail);
            return true;
        case 1:
            Format(out.model, "FG_2001%s%s", sex, detail);
            return true;
        case 2:
            Format(out.model, "FG_3001_A%s", detail);
            Format(out.faceGen, "FG_3001_A_FG%s", detail);
            return true;
        case 3:
            // A selection below 1 means no part. From 1 up it is padded to three digits, so 7
            // becomes "FG_4007_M".
            if (in.secondSelection < 1) return false;
            Format(out.model, "FG_4%03d_M%s", in.secondSelection, detail);
            Format(out.faceGen, "FG_4%03d_M_FG%s", in.secondSelection, detail);
            return true;
        case 4:
            // A nonzero switch leaves this slot empty whatever the selection is; slot 8 follows
            // the same rule.
            if (in.switchValue != 0 || in.thirdSelection < 1) return false;
            Format(out.model, "FG_5%03d_M%s", in.thirdSelection, detail);
            Format(out.faceGen, "FG_5%03d_M_FG%s", in.thirdSelection, detail);
            return true;
        case 6:
            if (in.firstSelection < 1) return false;
            Format(out.model, "FG_7%03d%s%s", in.firstSelection, sex, detail);
            // With low detail no FaceGen binder is named, so the part gets no transformer and is
            // shown with its model's own shape.
            if (!in.lowDetail) Format(out.faceGen, "FG_7%03d%s_FG%s", in.firstSelection, sex, "");
            return true;
        case 8:
            // The selection only decides whether the part exists, not which one: 1 and 9 both give
            // "FG_5010_M".
            if (in.switchValue != 0 || in.thirdSelection < 1) return false;
            Format(out.model, "FG_5010_M%s", detail);
            Format(out.faceGen, "FG_5010_M_FG%s", detail);
            return true;
        case 9:
            if (in.firstSelection < 1) return false;
            Format(out.model, in.switchValue != 0 ? "FG_7030_F%s" : "FG_7011_M%s", detail);
            if (!in.lowDetail)
                Format(out.faceGen, in.switchValue != 0 ? "FG_7030_F_FG%s" : "FG_7011_M_FG%s", "");
            return true;
        default:
            return false;
    }
}

// Packs the first three components below a fixed top byte of 0xFF, the first one highest; the
// fourth is ignored. {255, 128, 0} gives 0xFFFF8000. Fractions are cut, so 127.9 packs as 127.
zk_uint32 AppFgCtrl::PackColour(const zk_float32* colour) {
    zk_uint32 packed = 0xFF000000u;
    for (zk_int32 i = 0; i < 3; ++i) {
        zk_float32 c = colour[i];
        // A component that is no number counts as 0 rather than an undefined conversion.
        if (!(c >= 0.0f)) c = 0.0f;
        // The bytes are added together, so a value above 255 would carry into the neighbouring
        // component.
        if (c > 255.0f) c = 255.0f;
        packed += static_cast<zk_uint32>(c) << (8 * (2 - i));
    }
    return packed;
}

// On a mismatch it asks the manager for the other mode and returns false, so the calling step
// tries again on a later update. Low detail needs exactly the low mode; full detail accepts any
// mode but the low one.
bool AppFgCtrl::IsModeMatching(FaceGenManager* manager) const {
    const zk_int32 mode = manager->GetMode();
    if (m_lowDetail == 1 && mode != FaceGenManager::kModeLow) {
        manager->RequestMode(FaceGenManager::kModeLow);
        return false;
    }
    if (m_lowDetail != 1 && mode == FaceGenManager::kModeLow) {
        manager->RequestMode(FaceGenManager::kModeFull);
        return false;
    }
    return true;
}

// Runs as many steps as it can in one call: a step that returns true hands over to the next at
// once, and false ends the call so that the same step is tried again on the next update. With its
// data already loaded, a face can pass several steps in one frame.
void AppFgCtrl::Update(zk_float32 frameTime) {
    if (m_stopped || m_parameters == nullptr) return;
    for (;;) {
        bool next = false;
        const zk_uint8 step = GetStep();
        switch (step) {
            case kStepAcquire:
                next = StepAcquire();
                break;
            case kStepBuildParts:
                next = StepBuildParts();
                break;
            case kStepWaitData:
                next = StepWaitData();
                break;
            case kStepBuildModels:
                next = StepBuildModels(frameTime);
                break;
            case kStepStartJobs:
                next = StepStartJobs(frameTime);
                break;
            case kStepWaitJobs:
                next = StepWaitJobs(frameTime);
                break;
            case kStepRecordMoves:
                next = StepRecordMoves();
                break;
            case kStepFinish:
                next = StepFinish();
                break;
            case kStepSteady:
                next = StepSteady(frameTime);
                break;
            case kStepRegenerate:
                // A rebuild goes on with step 2 in the same call (not step 10).
                if (!StepRegenerate()) return;
                SetStep(kStepWaitData);
                continue;
            default:
                SetStep(kStepSteady);
                return;
        }
        if (!next) return;
        // Relies on the step constants being consecutive. A true result from StepSteady leads to
        // StepRegenerate in this way.
        SetStep(static_cast<zk_uint8>(step + 1));
    }
}

// Waits while the manager is busy or in the wrong mode. Nothing is held until both tests pass, so
// giving up here leaves nothing to undo.
bool AppFgCtrl::StepAcquire() {
    FaceGenManager* manager = FaceGenManager::GetInstance();
    if (manager == nullptr || manager->IsBusy()) return false;
    if (!IsModeMatching(manager)) return false;
    // The manager's hold, the parameters' suspension and the holding bit are set together, because
    // ReleaseHold undoes the first two only when it finds the bit.
    manager->SetHold(true);
    m_parameters->SetSuspended(true);
    m_status |= kStatusHolding;
    return true;
}

bool AppFgCtrl::StepBuildParts() {
    // A part whose binder has loaded builds its buffers and texture on the device at once.
    InstalledDrawSystemLock lock;
    // The results are ignored: a slot without a part is normal, and one that could not be made
    // must not stop the others.
    for (zk_int32 slot : AppFgCtrlDetail::kBuildOrder) CreatePart(slot);
    ResetBounds();
    return true;
}

// Each call first removes what can no longer arrive, then checks whether the rest has loaded. Null
// entries do not count, so a face whose slots are all empty passes straight on.
bool AppFgCtrl::StepWaitData() {
    using namespace AppFgCtrlDetail;
    bool loaded = true;
    // The head takes its normal and specular textures from the shared head binder: without it
    // the head part never becomes ready and would hold the face in step 3.
    if (m_headResource != nullptr && IsDoneFailed(m_headResource)) ReleaseSlot(0);
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        if (m_modelResources[slot] != nullptr &&
            (IsDoneFailed(m_modelResources[slot]) || HasNoModel(m_modelResources[slot]))) {
            // The part's model will never come: the slot stays empty and the rest goes on.
            ReleaseSlot(slot);
            continue;
        }
        if (m_faceGenResources[slot] != nullptr && IsDoneFailed(m_faceGenResources[slot])) {
            // Without its FaceGen binder the part is shown unmorphed.
            DestroyTransformer(slot);
            DropResource(m_faceGenResources[slot]);
        }
        // Failed loads were taken out above, so a resource that is not loaded here is still on its
        // way and worth waiting for.
        if (m_modelResources[slot] != nullptr && !IsLoaded(m_modelResources[slot])) loaded = false;
        if (m_faceGenResources[slot] != nullptr && !IsLoaded(m_faceGenResources[slot])) loaded = false;
    }
    if (m_headResource != nullptr && !IsLoaded(m_headResource)) loaded = false;
    return loaded;
}

bool AppFgCtrl::StepBuildModels(zk_float32 frameTime) {
    // Building a part makes its buffers and texture on the device.
    InstalledDrawSystemLock lock;
    bool ready = true;
    for (AppFgFlver* part : m_parts) {
        if (part == nullptr) continue;
        // Every part is updated even after one was found not ready, so they all advance in the
        // same frame instead of one after another.
        part->Update(frameTime);
        if (!part->IsReady()) ready = false;
    }
    // The bit that lets the draw methods work is set only when no part is left unready; with no
    // parts at all it is set at once.
    if (ready) m_status |= kStatusPartsReady;
    return ready;
}

// Brings every transformer to its started state before posting any job, so the manager receives
// the jobs of one face in a single go. Until then the step repeats, binding an unstarted head
// again each time.
bool AppFgCtrl::StepStartJobs(zk_float32 frameTime) {
    InstalledDrawSystemLock lock;
    FaceGenManager* manager = FaceGenManager::GetInstance();
    AppFgFlverTransformer* head = m_transformers[0];
    if (head != nullptr && !head->IsStarted() && manager != nullptr && m_faceGenResources[0] != nullptr) {
        // A face-wide binder still loading when the head was bound may have failed since.
        AppFgResource* modelSet = nullptr;
        AppFgResource* tattoo = nullptr;
        AppFgCtrlDetail::FaceWideBinders(manager, m_lowDetail == 1, modelSet, tattoo);
        head->Bind(m_faceGenResources[0], modelSet, tattoo, m_parameters, m_parts[0], true);
    }
    bool started = true;
    for (AppFgFlverTransformer* transformer : m_transformers) {
        if (transformer == nullptr) continue;
        transformer->Update(frameTime);
        if (!transformer->IsStarted()) started = false;
    }
    if (!started) return false;
    if (manager != nullptr) {
        // Geometry and texture jobs are posted independently, each only if its own kind of change
        // is flagged. A rebuild for a texture change alone posts no geometry job.
        if (m_parameters->IsShapeChanged()) {
            for (AppFgFlverTransformer* transformer : m_transformers)
                if (transformer != nullptr && transformer->GetGeometryJob() != nullptr)
                    manager->PostGeometryJob(transformer->GetGeometryJob());
            // Tells StepRecordMoves that this pass posted new geometry; the shape flag itself is
            // cleared below, before that step runs.
            m_status |= kStatusGeometryPosted;
        }
        if (m_parameters->IsTextureChanged()) {
            for (AppFgFlverTransformer* transformer : m_transformers)
                if (transformer != nullptr && transformer->GetTextureJob() != nullptr)
                    manager->PostTextureJob(transformer->GetTextureJob());
        }
    }
    // HasRebuildChange reads these flags, so left set they would send the steady step straight
    // into another rebuild. A change flagged after this point is picked up there.
    m_parameters->ClearShapeAndTextureChanged();
    return true;
}

bool AppFgCtrl::StepWaitJobs(zk_float32 frameTime) {
    // The transformers write the morph into the parts' buffers and copy the finished texture.
    InstalledDrawSystemLock lock;
    bool done = true;
    for (AppFgFlverTransformer* transformer : m_transformers) {
        if (transformer == nullptr) continue;
        transformer->Update(frameTime);
        if (!transformer->IsDone()) done = false;
    }
    return done;
}

// Must come before StepFinish, which drops the vertex maps' binders and the transformers read
// here. Slots lacking either are passed over.
bool AppFgCtrl::StepRecordMoves() {
    if ((m_status & kStatusGeometryPosted) != 0 && m_moves != nullptr) {
        for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
            const AppFgResource* faceGen = m_faceGenResources[slot];
            const AppFgResourceObject* object = faceGen != nullptr ? faceGen->GetResourceObject() : nullptr;
            if (object == nullptr || object->GetVertexMap() == nullptr || m_transformers[slot] == nullptr)
                continue;
            m_moves->Record(*object->GetVertexMap(), *m_transformers[slot]);
        }
    }
    // Cleared so that a later pass without new geometry does not record again.
    m_status = static_cast<zk_uint8>(m_status & ~kStatusGeometryPosted);
    return true;
}

// Takes the results out of the transformers, then lets go of all that only generation needed; the
// parts and their model binders stay for drawing.
bool AppFgCtrl::StepFinish() {
    const AppFgFlverTransformer* head = m_transformers[0];
    const FaceGenTexture* texture = head != nullptr ? head->GetTextureJob() : nullptr;
    // The offset belongs to the head's texture job, so it is copied before the transformers are
    // destroyed. Without a finished texture, the previous skin colour is kept.
    if (texture != nullptr && !texture->IsBusy()) {
        const zk_float32* offset = texture->GetColourOffset();
        m_skinColour = {offset[0], offset[1], offset[2], offset[3]};
    }
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        AppFgCtrlDetail::DropResource(m_faceGenResources[slot]);
        DestroyTransformer(slot);
    }
    // The hold goes back only once all transformers and their jobs are gone, so the manager is not
    // offered to another controller while this one still uses it.
    ReleaseHold();
    ComputeBounds();
    // Has to follow the copy of the skin colour above, which it writes into the looks.
    ApplyColors(true);
    // The tint lives in the model controls, and a rebuild may have made new ones, so it is written
    // again.
    WriteTint();
    WritePair();
    return true;
}

// Follows a finished face: updates the parts, selects their variant and refreshes the bounds.
// False is the normal result; true means a rebuild is due, and Update enters StepRegenerate in the
// same call.
bool AppFgCtrl::StepSteady(zk_float32 frameTime) {
    if (HasRebuildChange()) return true;
    if (m_parameters->IsColourChanged()) ApplyColors(true);
    const zk_int32 variant = GetDisplayVariant();
    for (AppFgFlver* part : m_parts) {
        if (part == nullptr) continue;
        part->Update(frameTime);
        part->SelectVariant(variant);
    }
    ComputeBounds();
    // StepFinish has normally given the hold back already. This covers a change that was withdrawn
    // after StepRegenerate took the hold: that step returns here still holding, and the manager
    // would stay held.
    ReleaseHold();
    return false;
}

// Takes at least two calls: one to gain the hold, a later one to release and rebuild. On false,
// Update returns at once, also when the change has been withdrawn and the step was set back to
// steady.
bool AppFgCtrl::StepRegenerate() {
    if (!HasRebuildChange()) {
        SetStep(kStepSteady);
        return false;
    }
    FaceGenManager* manager = FaceGenManager::GetInstance();
    if (manager == nullptr) return false;
    // The busy test is skipped once this controller holds the manager, so its own hold cannot keep
    // it waiting.
    if (!IsHolding() && manager->IsBusy()) return false;
    // While suspended, the step gives back the hold so that others can use the manager, and waits
    // here with the change still pending.
    if (IsRegenerationSuspended()) {
        ReleaseHold();
        return false;
    }
    if (!IsModeMatching(manager)) return false;
    if (!IsHolding()) {
        manager->SetHold(true);
        m_parameters->SetSuspended(true);
        m_status |= kStatusHolding;
        return false;
    }
    // No draw recorded in the frame in flight may still use a part released below.
    GameWorld::FinishFrame();
    // The lock is held through the rebuild: the parts made again build on the device at once.
    InstalledDrawSystemLock lock;
    // CreatePart names its binders from the applied values, so the pending ones have to be applied
    // before any slot is made again.
    m_parameters->ApplyNow();
    // Only slots whose names depend on the changed value are released. The second selection, flag
    // 2, releases slots 3 and 7; slot 2 is in no row because its name depends on the detail alone.
    for (zk_uint32 flag = 0; flag < 4; ++flag) {
        if (!m_parameters->IsPendingChanged(flag)) continue;
        for (zk_int32 slot : AppFgCtrlDetail::kReleasedBy[flag])
            if (slot >= 0) ReleaseSlot(slot);
    }
    m_parameters->ClearPendingChanged();
    // Run over all slots, not only the released ones: StepFinish dropped every FaceGen binder and
    // transformer, and parts that were kept need theirs again for the new jobs.
    for (zk_int32 slot : AppFgCtrlDetail::kBuildOrder) CreatePart(slot);
    return true;
}

// Fills in only what a slot is missing, so it serves both the first build and a rebuild that kept
// some parts. False means the slot has no part for these selections or something could not be
// made.
bool AppFgCtrl::CreatePart(zk_int32 slot) {
    FaceGenManager* manager = FaceGenManager::GetInstance();
    FaceGenParameter* p = m_parameters;
    if (manager == nullptr || p == nullptr || slot < 0 || slot >= kSlotCount) return false;
    const bool low = m_lowDetail == 1;
    NameInputs inputs;
    inputs.switchValue = p->GetAppliedSwitch();
    inputs.firstSelection = p->GetAppliedSelection(0);
    inputs.secondSelection = p->GetAppliedSelection(1);
    inputs.thirdSelection = p->GetAppliedSelection(2);
    inputs.fourthSelection = p->GetAppliedSelection(3);
    inputs.lowDetail = low;
    PartNames names;
    const bool named = MakePartNames(slot, inputs, names);
    if (slot == 0 && m_headResource == nullptr) m_headResource = manager->GetResidentModel(names.head);
    if (!named) return false;
    if (m_modelResources[slot] == nullptr) {
        m_modelResources[slot] = manager->GetResidentModel(names.model);
        if (m_modelResources[slot] == nullptr) return false;
    }
    // A missing FaceGen binder is no failure: the part is still made and simply gets no
    // transformer.
    if (m_faceGenResources[slot] == nullptr && names.faceGen[0] != 0)
        m_faceGenResources[slot] = manager->GetResidentFaceGen(names.faceGen);
    if (m_parts[slot] == nullptr) {
        m_parts[slot] = NewGameObject<AppFgFlver>(m_allocator, "AppFgFlver", m_allocator);
        if (m_parts[slot] == nullptr) {
            AppFgCtrlDetail::DropResource(m_modelResources[slot]);
            return false;
        }
        AppFgFlverSetup setup;
        setup.modelResource = m_modelResources[slot];
        setup.partName = names.model;
        setup.textureWidth = low ? 128 : 256;
        setup.textureHeight = low ? 128 : 256;
        setup.headVariation = inputs.fourthSelection + 1;
        setup.lowDetail = low ? 1 : 0;
        // A vertex copy of its own needs a slot that permits it and either low detail or the
        // manager's own-copies mode. Slot 1 never gets one; slot 2 gets one in low detail whatever
        // the mode.
        setup.ownVertexCopy = AppFgCtrlDetail::kOwnCopyAllowed[slot] &&
                                      (low || manager->GetMode() == FaceGenManager::kModeFullOwnCopies)
                                  ? 1
                                  : 0;
        setup.generatedTexture = slot == 0 ? 1 : 0;
        setup.secondVertexCopy = slot == 0 ? 1 : 0;
        setup.familyPatches = slot <= 2 ? 1 : 0;
        // The part takes its own reference on the shared head resource.
        setup.headResource = slot == 0 ? m_headResource : nullptr;
        // Withdrawn before Init, so the face is not drawn with a part that StepBuildModels has not
        // yet found ready.
        m_status = static_cast<zk_uint8>(m_status & ~kStatusPartsReady);
        if (!m_parts[slot]->Init(setup)) {
            AppFgCtrlDetail::DropResource(m_modelResources[slot]);
            DeleteGameObject(m_allocator, m_parts[slot]);
            return false;
        }
    }
    if (m_faceGenResources[slot] != nullptr && m_transformers[slot] == nullptr) {
        ZKKR::ZKAllocator* jobs = manager->GetJobAllocator();
        // The job allocator is preferred, with the controller's own as fallback.
        if (jobs == nullptr) jobs = m_allocator;
        m_transformers[slot] = NewGameObject<AppFgFlverTransformer>(jobs, "AppFgFlverTransformer", jobs);
        if (m_transformers[slot] == nullptr) return false;
        // Recorded before Bind, because a failed Bind goes to DestroyTransformer, which deletes
        // with this allocator.
        m_transformerHeaps[slot] = jobs;
        AppFgResource* modelSet = nullptr;
        AppFgResource* tattoo = nullptr;
        // Only the head is bound with the face-wide binders; for the other slots both stay null.
        if (slot == 0) AppFgCtrlDetail::FaceWideBinders(manager, low, modelSet, tattoo);
        if (!m_transformers[slot]->Bind(m_faceGenResources[slot], modelSet, tattoo, p, m_parts[slot],
                                        slot == 0)) {
            DestroyTransformer(slot);
            return false;
        }
        // Old moves are dropped only when the shape is about to be computed anew; a rebuild for
        // other reasons keeps those recorded earlier.
        if (slot == 0 && p->IsShapeChanged() && m_moves != nullptr) m_moves->Clear();
    }
    return true;
}

// Writes the colours into the looks of slots that have a model control. The skin colour is used
// for variant 0 alone; other variants get a neutral value. Pass true only when the parameters'
// colour flag is this controller's to clear.
void AppFgCtrl::ApplyColors(bool clearChanged) {
    const FaceGenParameter* p = m_parameters;
    const bool plain = GetDisplayVariant() == 0;
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        if (m_parts[slot] == nullptr || m_parts[slot]->GetModelCtrl() == nullptr) continue;
        PartLook& look = m_looks[slot];
        look.colour = plain ? m_skinColour : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        if (slot == 2) {
            const zk_float32* c = p != nullptr ? p->GetColour(0) : nullptr;
            // Centres each component on 127 and scales it by 127: 0 gives -1, 127 gives 0 and 254
            // gives 1. 255 comes out slightly above 1, as nothing clamps it.
            look.colour = plain && c != nullptr ? Vector4{(c[0] - 127.0f) / 127.0f, (c[1] - 127.0f) / 127.0f,
                                                          (c[2] - 127.0f) / 127.0f, (c[3] - 127.0f) / 127.0f}
                                                : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        }
        const zk_int32 colourSlot = AppFgCtrlDetail::kPackedColourSlot[slot];
        if (colourSlot >= 0 && p != nullptr) look.packedColour = PackColour(p->GetColour(colourSlot));
    }
    if (clearChanged && m_parameters != nullptr) m_parameters->ClearColourChanged();
}

// Starts with the minimum above the maximum, so the first box merged replaces both. Bounds still
// in this state mean that no part contributed.
void AppFgCtrl::ResetBounds() {
    m_boundsMin = {FLT_MAX, FLT_MAX, FLT_MAX, 1.0f};
    m_boundsMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f};
}

// Merges the world boxes of the ready parts. Each model refreshes its bounds before it is asked
// for its box, and an empty box is left out.
void AppFgCtrl::ComputeBounds() {
    ResetBounds();
    for (AppFgFlver* part : m_parts) {
        AppFlverModelCtrl* model = part != nullptr && part->IsReady() ? part->GetModelCtrl() : nullptr;
        if (model == nullptr) continue;
        model->UpdateBounds();
        if (!model->PartProvidesBounds()) continue;
        const AppModelBox box = model->GetWorldBox();
        if (box.IsEmpty()) continue;
        // fmin and fmax return the other operand when one is not a number, so such a coordinate in
        // one part's box does not spoil the merged bounds.
        m_boundsMin = {std::fmin(m_boundsMin.x, box.minimum.x), std::fmin(m_boundsMin.y, box.minimum.y),
                       std::fmin(m_boundsMin.z, box.minimum.z), 1.0f};
        m_boundsMax = {std::fmax(m_boundsMax.x, box.maximum.x), std::fmax(m_boundsMax.y, box.maximum.y),
                       std::fmax(m_boundsMax.z, box.maximum.z), 1.0f};
    }
}

void AppFgCtrl::WriteTint() {
    for (AppFgFlver* part : m_parts) {
        AppFlverModelCtrl* model = part != nullptr ? part->GetModelCtrl() : nullptr;
        if (model != nullptr) model->colour = m_tint;
    }
}

void AppFgCtrl::WritePair() {
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        if (m_parts[slot] == nullptr || m_parts[slot]->GetModelCtrl() == nullptr) continue;
        m_looks[slot].pair[0] = m_modelPair[0];
        m_looks[slot].pair[1] = m_modelPair[1];
    }
}

// The value is kept as well as written, so parts made later receive it from StepFinish.
void AppFgCtrl::SetTint(const Vector4& tint) {
    m_tint = tint;
    WriteTint();
}

void AppFgCtrl::SetDrawParam(const Vector4& value) {
    m_drawParam = value;
    m_drawParamSet = true;
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        if (m_parts[slot] == nullptr || m_parts[slot]->GetModelCtrl() == nullptr) continue;
        m_looks[slot].drawParam = value;
        m_looks[slot].drawParamSet = true;
    }
}

void AppFgCtrl::SetModelPair(zk_int32 first, zk_int32 second) {
    m_modelPair[0] = first;
    m_modelPair[1] = second;
    WritePair();
}

// Splits the 64-bit mask over two 32-bit words, low half first: 0x0000000100000002 gives 2 in word
// 0 and 1 in word 1.
void AppFgCtrl::SetGroupMask(zk_uint64 mask) {
    m_groupMask = mask;
    for (AppFgFlver* part : m_parts) {
        AppFlverModelCtrl* model = part != nullptr ? part->GetModelCtrl() : nullptr;
        if (model == nullptr) continue;
        model->GetDrawParams().materialGroupMask[0] = static_cast<zk_uint32>(mask);
        model->GetDrawParams().materialGroupMask[1] = static_cast<zk_uint32>(mask >> 32);
    }
}

// Returns the same value ApplyColors gives most slots, so a copy that takes it over matches what
// the source shows.
Vector4 AppFgCtrl::GetSkinColor() const {
    return GetDisplayVariant() != 0 ? Vector4{0.0f, 0.0f, 0.0f, 1.0f} : m_skinColour;
}

void AppFgCtrl::Draw(IDrawContext* context) {
    DrawPass(context, 0xFF);
}

// Draws nothing until all parts are ready, so a face being rebuilt is absent rather than shown
// with pieces missing. Only the low eight bits of the mask reach the models; Draw passes all eight
// set.
void AppFgCtrl::DrawPass(IDrawContext* context, zk_int32 passMask) {
    if (!IsPartsReady()) return;
    const zk_int32 variant = GetDisplayVariant();
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        AppFlverModelCtrl* model = m_parts[slot] != nullptr ? m_parts[slot]->GetModelCtrl() : nullptr;
        if (model != nullptr && IsSlotShown(slot, variant))
            model->DrawImmediate(context, static_cast<zk_uint8>(passMask));
    }
}

// Applies the same ready test and slot choice as DrawPass, so both ways of drawing show the same
// parts.
void AppFgCtrl::DrawToList(GXDrawCommandList* list) {
    if (!IsPartsReady()) return;
    const zk_int32 variant = GetDisplayVariant();
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        AppFlverModelCtrl* model = m_parts[slot] != nullptr ? m_parts[slot]->GetModelCtrl() : nullptr;
        if (model != nullptr && IsSlotShown(slot, variant)) model->DrawDefault(list);
    }
}
