/*
 * Owns the camera operators by slot, a view record for each slot and the camera parameter tables,
 * and steps the cameras each frame. CreateOperator fills a slot, Initialize opens the gate that
 * Update checks, and Finalize closes it and empties the slots. A step runs an operator and then
 * copies its pose and lens into the slot's view, which the game looks through by pointer. Messages
 * go to the in-game operator, while the manager remembers the follow parameter and the fall-dead
 * wish they carry, so that later map, character and frame events can act on them.
 */
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Framework/Source/Resource/MapWorldHooks.h"

#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKCulling.h"
#include "ClassLibrary/Core/Math/ZKFrustumClassify.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Camera/ActionCameraOperator.h"
#include "Title/Source/Game/Camera/ExFollowCameraParam.h"
#include "Title/Source/Game/Camera/FreeCameraOperator.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Game/Camera/MenuCameraOperator.h"
#include "Title/Source/Game/Camera/NormalCameraOperator.h"
#include "Title/Source/Game/Camera/PlayerCameraOperator.h"
#include "Title/Source/Game/Camera/SubjectiveCameraOperator.h"
#include "Title/Source/Game/Character/Core/ChrActionSubRecord.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Map/AreaParamRowFields.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"
#include "Title/Source/Graphics/Model/ModelDataBase.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

namespace CameraManagerDetail {
// The bytes a row of each table must own for its camera's reads; 0 for the tables whose readers
// check their own rows.
constexpr zk_size_t kRowSizes[CameraManager::kTableCount] = {
    CameraNormalParamRow::kSize,   CameraSubjectiveParamRow::kSize, CameraActionParamRow::kSize,
    CameraExFollowParamRow::kSize, 0, CameraMenuParamRow::kSize, 0, 0, CameraExFollowImpactRow::kSize};

// Builds the operator in memory from the given allocator and returns null when that has none to
// give. Such an object must not be deleted: DestroyOperator runs the destructor and hands the
// block back to the allocator.
template <typename T, typename... Args>
CameraOperator* Make(ZKKR::ZKAllocator* allocator, Args... args) {
    void* block = allocator->AllocateAligned(sizeof(T), alignof(T));
    return block != nullptr ? ::new (block) T(args...) : nullptr;
}

Vector4 RowTimes(const Vector4& v, const Matrix44& m) {
    Vector4 out;
    Vector4::Transform(&out, &v, &m);
    return out;
}

Vector4 Subtract(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }

zk_float32 Length3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

bool FiniteVector(const Vector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// A perspective lens opens wider than nothing and less than half a turn.
bool UsableFieldOfView(zk_float32 fieldOfView) {
    // The angle is in radians: 0.75 passes, while 0, 3.2 and NaN do not.
    return std::isfinite(fieldOfView) && fieldOfView > 0.0f && fieldOfView < 3.14159265f;
}

// The view record of an operator: its world matrix, the lens of a perspective operator, the
// screen size, its focus point and its view scale.
void FillView(const CameraOperator& camera, ViewParam& view) {
    view.world = camera.m_world;
    // An operator without a perspective lens leaves these four fields of the record as they were.
    if (const auto* perspective = dynamic_cast<const PerspectiveCameraOperator*>(&camera)) {
        view.fieldOfView = perspective->m_fieldOfView;
        view.nearDistance = perspective->m_near;
        view.farDistance = perspective->m_far;
        view.lodMultiplier = perspective->m_fifth;
    }
    GetDrawScreenSize(&view.width, &view.height);
    view.focusPoint = camera.GetTargetPoint();
}
}  // namespace CameraManagerDetail

CameraManager::CameraManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    for (ViewParam& view : m_views) {
        view.InitDefault();
        // The subjective weight.
        view.lodOverride = 0.0f;
    }
}

CameraManager::~CameraManager() {
    // The game manager must not keep looking through a record that goes with this manager.
    if (GameWorld* game = GetGameWorld()) {
        const ViewParam* current = game->GetCurrentView();
        for (const ViewParam& view : m_views)
            if (current == &view) game->SetCurrentView(nullptr);
    }
    // Slots that Finalize already emptied are passed over by DestroyOperator.
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) DestroyOperator(slot);
    for (zk_int32 i = kTableCount - 1; i >= 0; --i) DropTable(i);
}

void CameraManager::LoadParams(AppResourceManagerBase* resources) {
    // Without a resource manager the tables already held stay in place.
    if (resources == nullptr) return;
    for (zk_int32 i = 0; i < kTableCount; ++i) {
        ZKTX::ZKWString path;
        GameDataPath::CameraParam(i, path);
        m_tables[i].Assign(resources->GetParamFileResourceObject(path.c_str(), GetHeapAllocator(kParamHeapId), 0));
    }
}

void CameraManager::DropTable(zk_int32 index) { m_tables[index].Assign(nullptr); }

void CameraManager::ReleaseParams() {
    for (zk_int32 i = 0; i < kTableCount; ++i) DropTable(i);
}

bool CameraManager::CreateOperator(zk_int32 slot) {
    using namespace CameraManagerDetail;
    if (slot < 0 || slot >= kSlotCount) return false;
    // The old operator goes first, so a failed creation leaves the slot empty, not with its former
    // camera.
    DestroyOperator(slot);
    if (m_allocator == nullptr) return false;
    switch (slot) {
        case kFreeSlot:
            m_operators[slot] = Make<FreeCameraOperator>(m_allocator);
            break;
        case kPlayerSlot:
            m_operators[slot] = Make<PlayerCameraOperator>(m_allocator);
            break;
        case kIngameSlot:
            // The first allocator provides the operator's own memory; the second is passed to its
            // constructor.
            m_operators[slot] = Make<IngameCameraOperator>(m_allocator, m_allocator);
            break;
        case kFreeOrthoSlot:
            m_operators[slot] = Make<FreeOrthoCameraOperator>(m_allocator);
            break;
        // A slot without a case stays empty, and the result is false.
        default:
            break;
    }
    return m_operators[slot] != nullptr;
}

// Returns true for an invalid or empty slot as well, so callers need not check beforehand.
bool CameraManager::DestroyOperator(zk_int32 slot) {
    if (slot < 0 || slot >= kSlotCount || m_operators[slot] == nullptr) return true;
    CameraOperator* camera = m_operators[slot];
    // The slot is cleared before the teardown, so a look-up made during Terminate finds no
    // operator instead of a dying one. Terminate must come before the destructor, and the memory
    // is freed last.
    m_operators[slot] = nullptr;
    camera->Terminate();
    camera->~CameraOperator();
    m_allocator->Free(camera);
    return true;
}

// Reaches only the operators that exist now; CreateOperator does not initialise one that is added
// later.
void CameraManager::Initialize() {
    for (CameraOperator* camera : m_operators)
        if (camera != nullptr) camera->Initialize();
    m_initialized = true;
}

void CameraManager::Finalize() {
    // Lowered first, so Update and ForwardDebugInput do nothing from here on. The operators are
    // all finalised before the first one is destroyed.
    m_initialized = false;
    for (CameraOperator* camera : m_operators)
        if (camera != nullptr) camera->Finalize();
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) DestroyOperator(slot);
}

void CameraManager::SetActiveOperator(zk_int32 slot) {
    using namespace CameraManagerDetail;
    // Choosing the slot that is already active does nothing; in particular the game's current view
    // is not set again.
    if (slot == m_activeSlot) return;
    const CameraOperator* active = GetOperator(m_activeSlot);
    // Null unless the switch is to the free slot, so other switches skip the placement and only
    // change the slot and the view.
    auto* free = slot == kFreeSlot ? dynamic_cast<FreeCameraOperator*>(GetOperator(kFreeSlot)) : nullptr;
    // Row 3 of the world matrix is the camera's position and row 2 its forward axis.
    Vector4 position = active != nullptr ? active->m_world.row[3] : Vector4{};
    Vector4 forward = active != nullptr ? active->m_world.row[2] : Vector4{};
    if (active != nullptr && free != nullptr && FiniteVector(position) && FiniteVector(forward)) {
        // The free camera starts where the old one looked from, along its forward axis; the world
        // up completes the axes, so any roll is dropped.
        const ViewParam& old = m_views[m_activeSlot];
        Matrix44 placed;
        Matrix44::FromPositionDirection(&placed, &position, &forward);
        // A focus distance or lens that is no usable number (a view never filled, or filled from
        // bad data) would leave the free camera without a pivot or a projection for good: it
        // keeps its own instead.
        const zk_float32 focus = Length3(Subtract(old.focusPoint, position));
        // The distance to the old focus point becomes the free camera's: from (0, 0, 0) to (0, 3,
        // 4) it is 5.
        free->PlaceAt(placed, std::isfinite(focus) ? focus : free->distance);
        if (UsableFieldOfView(old.fieldOfView)) free->m_fieldOfView = old.fieldOfView;
        // The lens may just have changed, and the projection does not follow by itself.
        free->UpdateProjection();
    }
    // The slot is stored without a range check: GetOperator and GetView turn an invalid one into
    // null, so the game gets no view and Update takes its empty-slot path. It is set before
    // GetView because that function reads m_activeSlot when given -1.
    m_activeSlot = slot;
    if (GameWorld* game = GetGameWorld()) game->SetCurrentView(GetView(slot));
}

// The slot must be valid and occupied, which Update checks before calling. The view is filled
// last, so it holds the pose after the post-update.
void CameraManager::StepOperator(zk_int32 slot, const GameFrameRecord& frame) {
    CameraOperator* camera = m_operators[slot];
    // The frame record carries one time value; it serves as both the update's and the
    // post-update's.
    camera->Update(frame.frameTime);
    camera->PostUpdate(frame.frameTime);
    CameraManagerDetail::FillView(*camera, m_views[slot]);
}

void CameraManager::Update(const GameFrameRecord& frame) {
    if (!m_initialized) return;
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    if (const GameOptionsRecord* options = data != nullptr ? data->GetOptions() : nullptr)
        m_settings.Refresh(options->GetCameraWord(0), options->GetCameraWord(1));
    IngameCameraOperator* ingame = GetIngameCamera();
    // Brings the request in line with the wish that HandleRequest stored. Wanted with id 0 adds a
    // request, unwanted with id 7 removes it, and agreement does nothing. When there is no in-game
    // camera, or AddRequest returns 0, the id stays 0 and the next update tries again.
    if (m_fallDeadWanted != (m_fallDeadRequestId != 0)) {
        if (m_fallDeadWanted) {
            CameraRequest request;
            request.kind = kFallDeadRequestKind;
            m_fallDeadRequestId = ingame != nullptr ? ingame->AddRequest(request) : 0;
        } else {
            if (ingame != nullptr) ingame->RemoveRequest(m_fallDeadRequestId);
            // Cleared even without an in-game camera, or the same removal would be tried each
            // frame.
            m_fallDeadRequestId = 0;
        }
    }
    if (GetOperator(m_activeSlot) == nullptr) {
        // An empty active slot: only the in-game camera keeps following.
        if (ingame != nullptr && m_activeSlot != kIngameSlot) StepOperator(kIngameSlot, frame);
        // On this path the game gets no OnCameraUpdate call.
        return;
    }
    StepOperator(m_activeSlot, frame);
    if (game != nullptr) game->OnCameraUpdate(m_views[m_activeSlot].world);
    // The in-game camera keeps running behind another active camera, so its view stays current.
    // The slot test prevents a second step in the same frame.
    if (m_activeSlot != kIngameSlot && ingame != nullptr) StepOperator(kIngameSlot, frame);
}

// After the operator has the message, two kinds are also noted here: the id of kind 5, which
// OnCharacterNotice compares with the map's, and the first flag of kind 7, which the next Update
// acts on. Without an in-game camera nothing is noted and the result is false.
bool CameraManager::HandleRequest(const CameraMessage& message) {
    IngameCameraOperator* ingame = GetIngameCamera();
    if (ingame == nullptr) return false;
    ingame->HandleMessage(message);
    if (message.kind == 5) m_followCameraParamId = message.id;
    if (message.kind == 7) m_fallDeadWanted = message.flags[0];
    return true;
}

// The result 0 means that no request was made; Update relies on this when it reads
// m_fallDeadRequestId.
zk_int32 CameraManager::AddRequest(const CameraRequest& request) {
    IngameCameraOperator* ingame = GetIngameCamera();
    return ingame != nullptr ? ingame->AddRequest(request) : 0;
}

bool CameraManager::RemoveRequest(zk_int32 id) {
    IngameCameraOperator* ingame = GetIngameCamera();
    return ingame != nullptr && ingame->RemoveRequest(id);
}

bool CameraManager::IsSubjectiveView() const {
    const IngameCameraOperator* ingame = GetIngameCamera();
    return ingame != nullptr && ingame->GetCurrentIndex() == IngameCameraOperator::kSubjectiveIndex;
}

bool CameraManager::IsFallDeadView() const {
    const IngameCameraOperator* ingame = GetIngameCamera();
    return ingame != nullptr && ingame->GetCurrentIndex() == IngameCameraOperator::kFallDeadIndex;
}

void CameraManager::ForwardDebugInput(const AppMouseEvent& input) {
    if (!m_initialized) return;
    if (CameraOperator* active = GetOperator(m_activeSlot)) active->HandleDebugInput(input);
}

void CameraManager::OnMapEntered(zk_int32 mapId) {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    // Area rows are keyed by the decimal form of the map id, so the id is converted before the
    // look-up.
    const void* row = maps != nullptr ? maps->GetParams().FindAreaRow(MapWorldHooks::MapIdToDecimal(mapId)) : nullptr;
    // A map without a row leaves the previous map's camera parameter in force.
    if (row == nullptr) return;
    const zk_int32 paramId = ReadRow(row, AreaParamRow::kFollowCameraParamId);
    HandleRequest(CameraMessage::FollowParam(paramId));
    // Stored even if the message found no in-game camera, so RestoreMapCamera or a character
    // notice can send it later.
    m_mapCameraParamId = paramId;
}

// A character's own non-zero parameter wins and is sent on each notice. Otherwise, also for a null
// character, the cameras go back to the map's parameter, but only if another one was sent last:
// with map 100 and last sent 250 it sends 100, and with last sent 100 it sends nothing.
void CameraManager::OnCharacterNotice(const CharacterCtrl* character) {
    const ChrSetupRecord* setup = character != nullptr ? character->GetSetupRecord() : nullptr;
    if (setup != nullptr && setup->followCameraParamId != 0) {
        HandleRequest(CameraMessage::FollowParam(setup->followCameraParamId));
    } else if (m_mapCameraParamId >= 0 && m_mapCameraParamId != m_followCameraParamId) {
        HandleRequest(CameraMessage::FollowParam(m_mapCameraParamId));
    }
}

void CameraManager::RestoreMapCamera() {
    if (IngameCameraOperator* ingame = GetIngameCamera()) ingame->ResetCameras();
    // The reset emptied the request list, the fall-dead request with it.
    m_fallDeadWanted = false;
    // A stale id here would make the next Update try to remove a request that is no longer listed.
    m_fallDeadRequestId = 0;
    // Sent without the comparison OnCharacterNotice makes, so the reset cameras get the parameter
    // even when the id is the same as before.
    if (m_mapCameraParamId >= 0) HandleRequest(CameraMessage::FollowParam(m_mapCameraParamId));
}

// A result of 0 sets no minimum, so FindParam's size check then lets a row of whatever length
// through.
zk_size_t CameraManager::GetRequiredRowSize(zk_int32 index) {
    return index >= 0 && index < kTableCount ? CameraManagerDetail::kRowSizes[index] : 0;
}

// Each failure returns an unloaded table, which FindParam detects with IsLoaded. A loaded one only
// views the resource's bytes, so it must not be kept beyond ReleaseParams or a new LoadParams.
ParamTable CameraManager::GetParamTable(zk_int32 index) const {
    if (index < 0 || index >= kTableCount) return ParamTable();
    const auto* table = dynamic_cast<const ParamFileResourceObject*>(m_tables[index].Get());
    if (table == nullptr || table->GetMemory().GetData() == nullptr) return ParamTable();
    // A view of size 0 would trust its header: a file too short for one holds no table.
    if (table->GetMemory().GetSize() < ParamTable::kHeaderSize) return ParamTable();
    return ParamTable(table->GetMemory().GetData(), table->GetMemory().GetSize());
}

const void* CameraManager::FindParam(zk_int32 index, zk_int32 id) const {
    const ParamTable table = GetParamTable(index);
    if (!table.IsLoaded()) return nullptr;
    // A negative id becomes a large key: -1 is looked up as 4294967295.
    const zk_uint32 key = static_cast<zk_uint32>(id);
    // Tables with and without row names lay out their entries differently, so each kind needs its
    // own search.
    const void* row = table.HasRowNames() ? table.FindRowData(key, table.GetEntries())
                                          : table.FindRowDataCompact(key, table.GetEntries());
    // Rows are read at fixed offsets: one that owns fewer bytes than its camera reads is absent.
    if (row == nullptr || table.GetRowBytes(row) < GetRequiredRowSize(index)) return nullptr;
    return row;
}

bool CameraManager::IsPointOnScreen(const Vector4& point, zk_float32 limitX1, zk_float32 limitY1,
                                    zk_float32 limitX2, zk_float32 limitY2) const {
    using namespace CameraManagerDetail;
    // Without an active operator both matrices stay identity, and the point is tested as if
    // already in clip space.
    Matrix44 world = Matrix44::Identity();
    Matrix44 projection = Matrix44::Identity();
    if (const CameraOperator* active = GetOperator(m_activeSlot)) {
        world = active->m_world;
        active->GetProjectionMatrix(&projection);
    }
    const Matrix44 view = Matrix44::Inverse(&world);
    const Vector4 clip = RowTimes(RowTimes({point.x, point.y, point.z, 1.0f}, view), projection);
    // A point behind the camera would be mirrored onto the screen by the division. Written as a
    // negation so that a NaN fails too.
    if (!(clip.w > 0.0f)) return false;
    const zk_float32 inverse = 1.0f / clip.w;
    // The absolute value makes the limits symmetric about the screen's centre, with 1 at the edge.
    // Clip x 2 and y -1 with w 4 give 0.5 and 0.25.
    const zk_float32 x = std::fabs(clip.x * inverse);
    const zk_float32 y = std::fabs(clip.y * inverse);
    // Both pairs must hold, so the smaller limit on each axis decides; a point exactly on a limit
    // is off.
    return x < limitX1 && x < limitX2 && y < limitY1 && y < limitY2;
}

// Tests against the in-game camera's frustum, even while another slot is active. An entity without
// a model counts as out of view.
bool CameraManager::IsEntityInView(const CharacterCtrlBase* entity) const {
    ModelCtrl* model = entity != nullptr ? entity->GetModel() : nullptr;
    const auto* ingame = dynamic_cast<const PerspectiveCameraOperator*>(GetOperator(kIngameSlot));
    if (model == nullptr || ingame == nullptr) return false;
    FrustumPlanes frustum;
    ingame->GetFrustumPlanes(frustum.planes);
    if (model->PartProvidesBounds()) {
        ModelBox box;
        model->GetBoundingBox(box, model->GetWorldMatrix());
        const Aabb bounds{box.minimum, box.maximum};
        return FrustumBoxTest(&frustum, &bounds) != 0;
    }
    // Without bounds only the model's origin is tested, so a model that reaches into the view from
    // outside does not count.
    const Vector4 position = model->GetWorldMatrix().row[3];
    return FrustumPointTest(&frustum, &position) != 0;
}

// The index -1 asks for the active slot. The pointer leads into m_views, so its contents change
// with each step and it ends with the manager; the destructor therefore clears it from the game.
const ViewParam* CameraManager::GetView(zk_int32 index) const {
    const zk_int32 slot = index == -1 ? m_activeSlot : index;
    return slot >= 0 && slot < kSlotCount ? &m_views[slot] : nullptr;
}

CameraOperator* CameraManager::GetOperator(zk_int32 slot) const {
    return slot >= 0 && slot < kSlotCount ? m_operators[slot] : nullptr;
}

IngameCameraOperator* CameraManager::GetIngameCamera() const {
    // The unchecked cast holds because CreateOperator puts nothing but an IngameCameraOperator in
    // this slot. An empty slot gives null, which callers must test.
    return static_cast<IngameCameraOperator*>(m_operators[kIngameSlot]);
}

zk_int32 CameraManager::GetIngameSubCameraIndex() const {
    const IngameCameraOperator* ingame = GetIngameCamera();
    // -1 tells a missing in-game camera apart from sub-camera 0.
    return ingame != nullptr ? ingame->GetCurrentIndex() : -1;
}

zk_int32 CameraManager::GetOperatorCount() const {
    zk_int32 count = 0;
    for (const CameraOperator* camera : m_operators) count += camera != nullptr ? 1 : 0;
    return count;
}
