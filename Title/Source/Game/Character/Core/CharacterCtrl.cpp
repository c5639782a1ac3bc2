/*
 * Builds a game character from a creation record and takes it apart again. Initialize runs in
 * numbered steps, and later ones read what earlier ones left: data records, placement and ground,
 * parameter rows, body, special effects, targets, controls, effects and vitals. When a step fails,
 * Initialize calls Finalize, so the release code has to cope with members that are still null.
 * Tear-down runs from PreDestroy through Finalize to ReleaseComponents, where components are told
 * to stop before they are freed. Missing parameter rows read as 0.
 */
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrActionSubRecord.h"

#include <cstring>
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"

#include <cmath>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Event/ChrEventTriggerCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFootEffectCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Physics/ChrGravityCtrl.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Character/Core/ChrInterfaceBuffer.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Status/SpEffectView.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActTracks.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMotionCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Manager/PadOwnershipManager.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectSlotWatcher.h"
#include "Title/Source/Game/Character/Status/ChrStatusAbnormalities.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Sound/CharacterSoundSlotCtrl.h"
#include "Title/Source/Game/Sound/EffectRequestList.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrWepSfxCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/Environment/MapCubeEnvUpdateComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"

namespace CharacterCtrlSetup {

// A row field, or 0 for a missing row. The character manager keeps only tables whose rows hold
// every field read here, so a row that exists is long enough.
template <typename T>
T RowOrZero(const void* row, ParamRowField<T> field) {
    return row ? ReadRow(row, field) : T{};
}

// The creation record's morpheme control is the character's from the start: a set-up that fails
// before the motion control takes it deletes it.
void DropRecordMorpheme(const ChrInitInfo& info) {
    // The object goes back to the allocator it names itself, which need not be the character's
    // heap. The record is const, so its pointer is not cleared and must not be used after this.
    if (info.morphemeCtrl) ZKKR::DeleteObject(info.morphemeCtrl, info.morphemeCtrl->GetAllocator());
}

// A row float as a vitals integer: truncated, NaN as 0, out-of-range values at the nearest end, so
// a hostile row cannot make the conversion undefined.
zk_int32 FloatToVitals(zk_float32 value) {
    // NaN is the one value that differs from itself, and it has to go first because both range
    // tests below would let it through to the cast.
    if (!(value == value)) return 0;
    // Near 2 to the 31st a float moves in steps of 128, so 2147483520 is the largest one that fits
    // a signed 32-bit integer. 2147483647 has no float of its own and would round up to a value
    // that does not fit.
    if (value >= 2147483520.0f) return 2147483520;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<zk_int32>(value);
}

// The map entity a packed placement reference names (area slot in the low byte, index from bit
// 22); null for -1 or when it does not resolve.
MapEntity* PlacementEntity(zk_int32 reference) {
    if (reference == -1) return nullptr;
    // The word is made unsigned so that the shift brings in zeroes. 0x00C00005 gives area slot 5
    // and index 3; bits 8 to 21 are ignored. The index has ten bits, so it runs from 0 to 1023,
    // while the area slot is read as a signed byte.
    const zk_uint32 word = static_cast<zk_uint32>(reference);
    const GameEntityHandle handle = GameEntityHandle::MakeMapEntity(static_cast<zk_int8>(word & 0xFF), 0,
                                                                    static_cast<zk_uint16>(word >> 22));
    return handle.GetMapEntity();
}

// A map entity behind a handle of kind 1 or 7.
MapEntity* MapEntityOf(const GameEntityHandle& handle) {
    const zk_uint32 kind = handle.GetKind();
    if (kind != 1 && kind != 7) return nullptr;
    return MapEntity::CastFrom(handle.GetEntity());
}

GameWorld* Game() {
    return GetGameWorld();
}

template <class T, class... A>
T* Make(ZKKR::ZKAllocator* allocator, const char* name, A&&... args) {
    return NewGameObject<T>(allocator, name, static_cast<A&&>(args)...);
}

template <class T>
void Release(ZKKR::ZKAllocator* allocator, T*& object) {
    // Finalize can run after any failed set-up step, so a component that was not made yet has to
    // be accepted here.
    if (!object) return;
    if (allocator) {
        DeleteGameObject(allocator, object);
    } else {
        delete object;
        object = nullptr;
    }
}

}  // namespace CharacterCtrlSetup

// ---- Physics user data

ZKRF::ZKRuntimeClass* PXUserDataCharacterCtrl::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<PXUserDataCharacterCtrl>();
}
PXUserDataCharacterCtrl::~PXUserDataCharacterCtrl() = default;
GameEntity* PXUserDataCharacterCtrl::GetEntity() const {
    return m_character;
}

// ---- Creation record

const zk_wchar* ChrInitInfo::GetPlaceholderName() {
    // The array is static, so the pointer stays good for the whole run. The record's default name
    // and the character's first name both come from it, until Initialize assigns the name in the
    // record.
    static const zk_wchar kPlaceholder[] = {u'?', u'\u8B0E', u'?', 0};
    return kPlaceholder;
}

ChrInitInfo::ChrInitInfo() : name(GetPlaceholderName()) {}

// ---- Construction and destruction

CharacterCtrl::CharacterCtrl(ZKKR::ZKAllocator* allocator, CharacterResourceEntry* resourceEntry,
                             zk_uint32 slot, zk_uint32 serial)
    : CharacterCtrlBase(allocator, slot, serial),
      m_resourceEntry(resourceEntry),
      m_name(allocator ? allocator : ZKTX::GetStringSystemAllocator()),
      m_nameAllocator(allocator),
      m_physicsUserData(this) {
    // No rows or vitals level are in place yet. SetupEffectComponents initialises the hit-point
    // control a second time, once they are.
    m_hpCtrl.Initialize(this);
    m_buildUpCtrl.Bind(this);
    // The destructor takes this back, not Finalize, so a character whose Initialize failed and was
    // finalised still counts as a user of the resource until it is deleted.
    if (m_resourceEntry) ++m_resourceEntry->usageCount;
    m_name.assign(ChrInitInfo::GetPlaceholderName());
}

// An item id of 0 or below is passed on as 0, so -1 clears a slot in the same way as 0.
// MakeComponents sets the link before SetupSpecialEffects makes the component, and a change
// reported between the two is dropped here.
void CharacterCtrl::EquipEffectLink::SetEquipSlotItem(zk_int32 slot, zk_int32 itemId) {
    ChrSpEffectCtrl* component = m_character->GetSpEffectCtrl();
    SpEffectCtrl* effects = component != nullptr ? component->GetEngine() : nullptr;
    if (effects != nullptr) effects->ApplyEquipment(slot, itemId > 0 ? itemId : 0);
}

bool CharacterCtrl::EquipEffectLink::HasBareHandOverride() const {
    return SpEffectView::Of(m_character).HasStrongFist();
}

// Uses the same test as HasBareHandOverride, so the id comes from the effect exactly when that
// method says there is an override, and is the common bare-hand weapon otherwise.
zk_int32 CharacterCtrl::EquipEffectLink::GetBareHandWeaponId() const {
    const SpEffectView view = SpEffectView::Of(m_character);
    return view.HasStrongFist() ? view.GetFistWeaponId1() : kEquipBareHandWeaponId;
}

CharacterCtrl::~CharacterCtrl() {
    if (IsPreDestroyed()) Finalize();
    // An assembly that outlives its character (as a creation record's may) keeps no link to it.
    // Only the state the character linked is touched: an equipped state handed to it from outside
    // may be gone by now.
    if (m_linkedEquipData != nullptr && m_linkedEquipData->GetEffectLink() == &m_effectLink)
        m_linkedEquipData->SetEffectLink(nullptr);
    if (m_resourceEntry && m_resourceEntry->usageCount > 0) --m_resourceEntry->usageCount;
    // Finalize nulls this pointer after its own Unref, so the reference is given back here only if
    // Finalize has not already done so, and never twice.
    if (m_statusAbnormalities) {
        m_statusAbnormalities->Unref();
        m_statusAbnormalities = nullptr;
    }
    m_spEffectOwner.Detach();
    m_physicsUserData.SetCharacter(nullptr);
}

ZKRF::ZKRuntimeClass* CharacterCtrl::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<CharacterCtrl>();
}

// The pointer belongs to the string member, so it is good only until the name is next assigned or
// the character is deleted.
const zk_wchar* CharacterCtrl::GetName() const {
    return m_name.c_str();
}

// The list has a fixed capacity, and a target that finds it full is not stored. No reference is
// taken here, yet PreDestroy gives one back for each stored target, so the caller must call
// AddReference before adding.
bool CharacterCtrl::AddTarget(TargetCharacterCtrl* target) {
    if (m_targets.full()) return false;
    m_targets.push_back(target);
    return true;
}

// ---- Parameter rows

const void* CharacterCtrl::LoadParamRows(zk_int32 paramId) {
    GameWorld* game = CharacterCtrlSetup::Game();
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    // This return comes before SetParamRows, so an id past the last enemy id leaves the rows the
    // character already holds in place. An id within the range replaces them, with null where no
    // row was found.
    if (paramId > kEnemyParamLast) return nullptr;
    const void* mainRow = characters ? characters->GetChrParam(paramId) : nullptr;
    // The common and move ids, when above 0.
    const zk_int32 commonWord = CharacterCtrlSetup::RowOrZero(mainRow, ChrParamRow::kCommonParamId);
    const zk_int32 moveWord = CharacterCtrlSetup::RowOrZero(mainRow, ChrParamRow::kMoveParamId);
    // A link of 0 or below means the character's own id. With paramId 1200, a main row whose
    // common word is 0 looks up common row 1200, and one whose word is 35 looks up row 35. A
    // missing main row reads as 0 too, so the other two tables are still tried with 1200.
    const zk_int32 commonId = commonWord > 0 ? commonWord : paramId;
    const zk_int32 moveId = moveWord > 0 ? moveWord : paramId;
    const void* commonRow = characters ? characters->GetChrCommonParam(commonId) : nullptr;
    const void* moveRow = characters ? characters->GetChrMoveParam(moveId) : nullptr;
    SetParamRows(mainRow, commonRow, moveRow);
    return mainRow;
}

// ---- Set-up

bool CharacterCtrl::Initialize(const ChrInitInfo& info) {
    // 1.
    SetChrType(info.type);
    m_flagBytes[1] = info.byte2;
    // Ownership is noted before the first step that can fail, so that ReleaseComponents frees the
    // appearance on that path as well. An appearance passed without the owning flag is picked up
    // in MakeComponents as a borrowed one.
    if (info.ownsAppearance && info.appearance) {
        m_appearance = info.appearance;
        m_ownsAppearance = true;
    }
    // 2.
    if (!CreateDataRecords()) {
        // The record's pre-made components are the character's from the start, so they go with
        // it here too.
        MakeComponents(info);
        CharacterCtrlSetup::DropRecordMorpheme(info);
        Finalize();
        return false;
    }
    // 3.
    m_creationByte = info.creationByte;
    m_vitalsLevel = info.vitalsLevel;
    // The registration is a system group of the game's physics world: every body of the
    // character is filtered with it, so they never collide with each other.
    PXWorld* physics = CharacterCtrlSetup::Game() ? CharacterCtrlSetup::Game()->GetPhysicsWorld() : nullptr;
    // 0 stands for no group, and Finalize hands back only a non-zero one. The group is taken
    // before SetupBody so that it is there when the physics parts are made.
    m_physicsRegistration = physics ? physics->AllocateSystemGroup() : 0;
    m_collisionSystemGroup = m_physicsRegistration;
    SetTeam(info.team);
    // 4.
    m_worldMatrix = Matrix44::Identity();
    // The rotation rows go in first and the position row after them, with its w forced to 1
    // whatever the record holds. FindGround reads that row, so the matrix must be complete before
    // step 5.
    Quaternion::SetRotationRows(info.rotation, &m_worldMatrix);
    m_worldMatrix.row[3] = {info.position.x, info.position.y, info.position.z, 1.0f};
    m_initialPosition = info.position;
    // 5.
    FindGround();
    // The placement entity is used only when the ray found no entity. The ground position and
    // normal then keep FindGround's defaults, the character's own position and straight up.
    if (m_groundHandle.IsEmpty() && info.placementReference != -1) {
        if (MapEntity* placement = CharacterCtrlSetup::PlacementEntity(info.placementReference))
            m_groundHandle = GameEntityHandle::FromEntity(placement);
    }
    // 6.
    MakeComponents(info);
    // 7.
    LoadParamRows(info.paramId);
    // The rows were loaded just above because the steps from here on read them, starting with the
    // key below. Without a main row the key is left alone rather than set to 0.
    SetParamId(info.paramId);
    if (GetMainRow())
        SetParamKey(
            static_cast<zk_uint32>(CharacterCtrlSetup::RowOrZero(GetMainRow(), ChrParamRow::kParamKey)));
    m_externalIdA = info.externalIdA;
    m_externalIdB = info.externalIdB;
    m_placementReference = info.placementReference;
    m_name.assign(info.name.data(), info.name.size());
    m_creationValues = info.creation;
    // The generator's packed origin is the character's from its creation on, so that what hears
    // of the new character (the event tasks of its generator, below) can tell whose it is.
    generatorOrigin = info.creation.value5;
    // 8, 9.
    FillAttributeRecord(info);
    // Both records read the parameter rows, and the attribute record also needs the ground handle
    // for its area, so neither can be filled before steps 5 and 7.
    FillStatusRecord(info);
    // 10, 11.
    if (!SetupBody(info)) {
        // Finalize calls PreDestroy itself when that has not run, so the failure paths need just
        // this one call.
        Finalize();
        return false;
    }
    // 12.
    SetupNaviLocation();
    // 13, 14.
    if (!SetupSpecialEffects(info)) {
        Finalize();
        return false;
    }
    // 15.
    SetupSounds();
    // 16.
    SetupTargets();
    // 17, 18.
    if (!SetupControls() || !SetupEffectComponents()) {
        Finalize();
        return false;
    }
    m_phantomAppearance.Bind(this);
    m_phantomAppearance.Apply(m_phantomAppearance.GetDefaultId(), false);
    // 19.
    if (!SetupVitals(info)) {
        Finalize();
        return false;
    }
    // 20.
    if (ChrPhysicalProxy* proxy = GetPhysicalProxy()) proxy->EnterWorld();
    GameWorld* game = CharacterCtrlSetup::Game();
    if (game && game->GetMapManager()) {
        const AppFlverModelCtrl* model =
            m_modelCtrl ? &m_modelCtrl->GetModel() : nullptr;
        if (MapCubeEnvUpdateComponent* cube = CharacterCtrlSetup::Make<MapCubeEnvUpdateComponent>(
                GetAllocator(), "MapCubeEnvUpdateComponent", model, game->GetMapManager()->GetRegionManager()))
            AddComponent(cube);
    }
    // 21.
    if (MapEntity* ground = CharacterCtrlSetup::MapEntityOf(m_groundHandle)) CacheMapEntity(ground);
    // 22.
    if (m_actionCtrl) m_actionCtrl->UpdateSlopeAngles(m_groundPosition, m_groundNormal);
    // 23.
    if (m_collideReaction) {
        // The component holds a plain pointer to the reaction made in SetupEffectComponents.
        // ReleaseComponents therefore searches for this component and removes it before it frees
        // the reaction.
        if (ChrCollideNotifyComponent* notify = CharacterCtrlSetup::Make<ChrCollideNotifyComponent>(
                GetAllocator(), "ChrCollideNotifyComponent", m_collideReaction))
            AddComponent(notify);
    }
    // 24.
    if (m_modelCtrl) m_modelCtrl->SetSetupMode(info.setupMode);
    if (m_actionCtrl) m_actionCtrl->SetSetupMode(info.setupMode);
    if (m_setupRecord && m_attributeRecord->setupRecordValue != -1)
        m_setupRecord->TakeValue(m_attributeRecord->setupRecordValue);
    // 25, 26.
    ApplyModelFlags(info);
    SetupFullBodyEffect(info);
    // 27.
    if (game && game->GetEventManager()) {
        // The event manager hears of the character this late so that its handlers find the
        // records, body, targets and vitals in place. PreDestroy makes the matching removal call.
        game->GetEventManager()->OnCharacterCreated(this);
        GameCallLog::Add("EventManager", "OnCharacterCreated");
    }
    if (m_actionCtrl) m_actionCtrl->SetDeathMode(info.kindMode);
    if (info.extraCounter) {
        m_flagBytes[0] = 1;
        ++m_targetRecord->extraCounter;
    }
    // 28.
    GameFrameRecord still;
    // The first motion pass is given a frame of zero length, so the character goes through
    // ApplyMotion once before its first real frame without any time passing.
    still.frameTime = 0.0f;
    ApplyMotion(still);
    // Only a ready byte of 0 is raised; a model that has already moved to another value keeps it.
    if (m_modelCtrl && m_modelCtrl->GetReadyByte() == 0) m_modelCtrl->SetReadyByte(1);
    return true;
}

// All six records are attempted before any is tested. If one is missing, the others stay in their
// members and the caller's Finalize releases them. Later steps dereference the records without a
// test, so Initialize must not go on after false.
bool CharacterCtrl::CreateDataRecords() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    m_attributeRecord = CharacterCtrlSetup::Make<ChrAttributeRecord>(heap, "ChrAttributeRecord");
    m_statusRecord = CharacterCtrlSetup::Make<ChrStatusRecord>(heap, "ChrStatusRecord");
    m_motionStateRecord = CharacterCtrlSetup::Make<ChrMotionStateRecord>(heap, "ChrMotionStateRecord");
    m_targetRecord = CharacterCtrlSetup::Make<ChrTargetRecord>(heap, "ChrTargetRecord");
    m_requestRecords[0] = CharacterCtrlSetup::Make<ChrRequestRecord>(heap, "ChrRequestRecord");
    m_requestRecords[1] = CharacterCtrlSetup::Make<ChrRequestRecord>(heap, "ChrRequestRecord");
    return m_attributeRecord && m_statusRecord && m_motionStateRecord && m_targetRecord &&
           m_requestRecords[0] && m_requestRecords[1];
}

// The defaults are written first, so a missing physics world or a ray that hits nothing leaves an
// empty handle, the character's own position and an upward normal. Initialize and SetupControls
// use these without asking whether the ray hit.
void CharacterCtrl::FindGround() {
    m_groundHandle = GameEntityHandle();
    m_groundPosition = m_worldMatrix.row[3];
    m_groundNormal = {0.0f, 1.0f, 0.0f, 0.0f};
    GameWorld* game = CharacterCtrlSetup::Game();
    PXWorld* world = game ? game->GetPhysicsWorld() : nullptr;
    if (!world) return;
    const Vector4& position = m_worldMatrix.row[3];
    // The ray starts 0.2 above the character, so a floor level with its feet or slightly above
    // them is still met. It is 0.5 long and therefore reaches 0.3 below them.
    const Vector4 start = {position.x, position.y + 0.2f, position.z, 1.0f};
    const Vector4 down = {0.0f, -0.5f, 0.0f, 0.0f};
    PXRayCastInput input;
    input.Init(start, down, 31);
    PXRayCastOutput output;
    world->CastRay(input, output);
    if (!output.hit) return;
    m_groundHandle = GameEntityHandle::FromEntity(PXUserData::ToGameEntity(output.entity));
    m_groundNormal = output.normal;
    // The fraction is the share of the ray travelled. For a character at height 10 the ray starts
    // at 10.2, and a fraction of 0.4 puts the ground at 10.2 - 0.5 * 0.4 = 10.0.
    m_groundPosition = {start.x, start.y + down.y * output.fraction, start.z, 1.0f};
}

// Each component comes from the record if it brought one and is made here otherwise. The result is
// true even when an allocation failed: that shows as a null member, which the later steps test
// for. Components from the record are released on the character's heap like the rest, so they must
// have been made there.
bool CharacterCtrl::MakeComponents(const ChrInitInfo& info) {
    ZKKR::ZKAllocator* heap = GetAllocator();
    m_modelCtrl = info.modelCtrl ? info.modelCtrl
                                 : CharacterCtrlSetup::Make<CharacterModelCtrl>(
                                       heap, "CharacterModelCtrl", this);
    m_actionCtrl = info.actionCtrl
                       ? info.actionCtrl
                       : CharacterCtrlSetup::Make<CharacterActionCtrl>(heap, "CharacterActionCtrl", this);
    m_operator = info.characterOperator
                     ? info.characterOperator
                     : CharacterCtrlSetup::Make<CharacterOperator>(heap, "CharacterOperator");
    m_gameParamCalculator = info.gameParamCalculator ? info.gameParamCalculator
                                                     : CharacterCtrlSetup::Make<ChrGameParamCalculator>(
                                                           heap, "ChrGameParamCalculator", this);
    // A calculator from the record may have been made before the character existed and so have no
    // owner; one that is already set is kept.
    if (m_gameParamCalculator && !m_gameParamCalculator->GetOwner()) m_gameParamCalculator->SetOwner(this);
    m_lockTargetCtrl = info.lockTargetCtrl ? info.lockTargetCtrl
                                           : CharacterCtrlSetup::Make<CharacterLockTargetCtrl>(
                                                 heap, "CharacterLockTargetCtrl", heap);
    if (info.appearance) m_appearance = info.appearance;
    // An equipped character's state is its assembly's; the equipment effects of its items follow
    // them, unless the assembly shows another character's equipment (a copy changes none of its
    // source's effects).
    if (m_appearance && m_appearance->HasComponents()) {
        m_equipData = &m_appearance->GetEquipData();
        // A state that already has a link keeps it. The state linked here is remembered separately
        // from m_equipData, which can be pointed elsewhere later, so that tear-down removes the
        // link from the right state.
        if (!m_appearance->IsShared() && m_equipData->GetEffectLink() == nullptr) {
            m_equipData->SetEffectLink(&m_effectLink);
            m_linkedEquipData = m_equipData;
        }
    }
    return true;
}

void CharacterCtrl::FillAttributeRecord(const ChrInitInfo& info) {
    const void* main = GetMainRow();
    ChrAttributeRecord& state = *m_attributeRecord;
    state.mainValues[0] = CharacterCtrlSetup::RowOrZero(main, ChrParamRow::kAttributeValueA);
    // The slots take the row's values in the order A, C, B, so the slot number does not follow the
    // letters.
    state.mainValues[1] = CharacterCtrlSetup::RowOrZero(main, ChrParamRow::kAttributeValueC);
    state.mainValues[2] = CharacterCtrlSetup::RowOrZero(main, ChrParamRow::kAttributeValueB);
    state.heightReference = CharacterCtrlSetup::RowOrZero(GetCommonRow(), ChrCommonParamRow::kModelHeight);
    state.mode = info.mode;
    state.teamByte = info.teamType;
    state.modelFlag = info.modelFlag;

    const zk_int32 type = info.type;
    const bool ghost = ChrType::GetRole(type) == kChrTypeRoleGhost;
    const bool modeOwn = info.mode >= 1 && info.mode <= 17;
    // Modes 1 to 19 take the team value from their mode row, and so does a ghost in any mode. A
    // ghost whose mode has no row therefore gets 0, not the main row's value. Of the rest, an NPC
    // without body effects gets 15 and the others read the main row, so mode 5 uses mode row 5 and
    // an ordinary character in mode 0 uses its main row.
    if (modeOwn || ghost || info.mode == 18 || info.mode == 19) {
        const void* modeRow = GetChrStandInTables().FindModeRow(info.mode);
        state.teamValue = CharacterCtrlSetup::RowOrZero(modeRow, ChrModeParamRow::kTeamValue);
    } else if (ChrType::GetRole(type) == kChrTypeRoleNpc && !ChrType::HasBodyEffects(type)) {
        state.teamValue = 15;
    } else {
        state.teamValue = CharacterCtrlSetup::RowOrZero(main, ChrParamRow::kTeamValue);
    }

    // The area: the placement entity's, else the ground entity's; -1 when neither is known (the
    // map manager has no area of its own to give yet).
    GameWorld* game = CharacterCtrlSetup::Game();
    MapManager* maps = game ? game->GetMapManager() : nullptr;
    const GameEntity* placed = CharacterCtrlSetup::PlacementEntity(info.placementReference);
    if (!placed) placed = CharacterCtrlSetup::MapEntityOf(m_groundHandle);
    state.areaValue = maps && placed ? maps->FindAreaOf(placed) : -1;
}

void CharacterCtrl::FillStatusRecord(const ChrInitInfo& info) {
    ChrStatusRecord& status = *m_statusRecord;
    // Kind mode 1 gives 15 and mode 2 gives 16, whatever kind value the record holds. Only the
    // other modes use that value, and in mode 0 a link found below can still replace it with 17.
    status.kind = info.kindMode == 1 ? 15 : info.kindMode == 2 ? 16 : info.kindValue;
    status.linkState = 0;
    status.linkedMapEntity = nullptr;
    if (info.kindMode == 0) {
        MapEntity* linked = nullptr;
        // A placement that resolves decides alone: if its link flag is clear, the record's own
        // link entity is not tried. That one counts only when no placement resolves and the link
        // mode is 2.
        MapEntity* placement = CharacterCtrlSetup::PlacementEntity(info.placementReference);
        if (placement && placement->linkFlag)
            linked = MapEntity::CastFrom(placement->linkEntity);
        else if (!placement && info.linkMode == 2)
            linked = CharacterCtrlSetup::MapEntityOf(info.linkEntity);
        // Kind, entity and link state change together, so a kind of 17 set here comes with a
        // linked entity and a link state of 2. An entity that fails the test leaves all three as
        // they were.
        if (linked && linked->passesLinkTest) {
            status.kind = 17;
            status.linkedMapEntity = linked;
            status.linkState = 2;
        }
    }
    status.SetStatusFlag(ChrStatusFlag::MainRowByte38Set,
                         CharacterCtrlSetup::RowOrZero(GetMainRow(), ChrParamRow::kByte38) != 0);
    // Values up to 5 are taken as given, and anything higher asks for the row's value. So 3 stays
    // 3, while 255 becomes the main row's class value, or 0 without a row.
    status.classValue = info.classValue <= 5
                            ? info.classValue
                            : CharacterCtrlSetup::RowOrZero(GetMainRow(), ChrParamRow::kClassValue);
}

// Makes the model, physics, gravity and motion parts in that order. A missing model, physics or
// gravity control is tolerated, but a gravity control that fails to initialise or a missing motion
// control ends the set-up. Until the motion control is given the record's morpheme control, each
// failure has to delete it.
bool CharacterCtrl::SetupBody(const ChrInitInfo& info) {
    ZKKR::ZKAllocator* heap = GetAllocator();
    auto dropMorpheme = [&info]() {
        CharacterCtrlSetup::DropRecordMorpheme(info);
        return false;
    };
    if (m_modelCtrl) {
        // A model still loading (or one that failed to load) leaves the character without one: it
        // plays on, and takes the model at the first update after it arrives (TakeLoadedModel).
        m_modelCtrl->Initialize(m_resourceEntry ? m_resourceEntry->modelData : nullptr, m_worldMatrix);
        m_modelCtrl->SetStateByte(10);
    }
    m_physicsCtrl = CharacterCtrlSetup::Make<ChrPhysicsCtrl>(heap, "ChrPhysicsCtrl", this);
    // The set-up mode byte is the cloth group (255: none); the physics flag asks for cloth.
    if (m_physicsCtrl) m_physicsCtrl->Initialise(static_cast<zk_int8>(info.setupMode), info.physicsFlag != 0);
    m_gravityCtrl = CharacterCtrlSetup::Make<ChrGravityCtrl>(heap, "ChrGravityCtrl");
    if (m_gravityCtrl && !m_gravityCtrl->Initialize(this)) return dropMorpheme();
    m_motionCtrl = CharacterCtrlSetup::Make<ChrMotionCtrl>(heap, "ChrMotionCtrl", this);
    if (!m_motionCtrl) return dropMorpheme();
    // From this call on the morpheme control is the motion control's concern, so a false result
    // here must not go through dropMorpheme, which could delete it a second time.
    return m_motionCtrl->Initialise(info.morphemeCtrl);
}

void CharacterCtrl::SetupNaviLocation() {
    // The component list holds this object and m_naviLocation is a second pointer to it. That is
    // why Finalize removes it with RemoveComponent and does not release it like the other members.
    m_naviLocation = CharacterCtrlSetup::Make<ChrNaviGraphLocationComponent>(
        GetAllocator(), "ChrNaviGraphLocationComponent", this);
    if (!m_naviLocation) return;
    AddComponent(m_naviLocation);
    m_naviLocation->UpdateNearestPart();
    // Without a common row the finder keeps the flags it was made with.
    if (GetCommonRow())
        m_naviLocation->SetSearchFlags(
            GetNaviTypeCode(CharacterCtrlSetup::RowOrZero(GetCommonRow(), ChrCommonParamRow::kNaviSearch)) |
            kNaviAttributeBits);
    // Started last, so that the nearest part and the search flags are already set when it begins.
    m_naviLocation->Start();
}

// The order follows the dependencies: the owner is attached to the status object, the effect
// control is built on the owner, and the slot watcher is bound to the effect control. On false,
// whatever was made so far stays in its member for Finalize.
bool CharacterCtrl::SetupSpecialEffects(const ChrInitInfo& info) {
    ZKKR::ZKAllocator* heap = GetAllocator();
    // 13.
    if (info.statusAbnormalities) {
        m_statusAbnormalities = info.statusAbnormalities;
        m_statusAbnormalities->AddRef();
    } else {
        m_statusAbnormalities = ChrStatusAbnormalities::Create(heap);
    }
    m_spEffectOwner.Attach(this, m_statusAbnormalities);
    {
        GameWorld* game = GetGameWorld();
        MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
        m_brightness.Bind(this, maps != nullptr ? maps->GetBrightManager() : nullptr);
    }
    m_mapLocation.Construct(this);
    // 14.
    m_spEffectCtrl = CharacterCtrlSetup::Make<ChrSpEffectCtrl>(heap, "ChrSpEffectCtrl", &m_spEffectOwner);
    if (!m_spEffectCtrl || !m_spEffectCtrl->Init(m_appearance)) return false;
    m_spEffectSlotWatcher = CharacterCtrlSetup::Make<ChrSpEffectSlotWatcher>(heap, "ChrSpEffectSlotWatcher");
    if (!m_spEffectSlotWatcher || !m_spEffectSlotWatcher->Bind(heap, m_spEffectCtrl)) return false;
    m_effectRecords[0] =
        CharacterCtrlSetup::Make<ChrActionSubRecord>(heap, "ChrSpEffectRecord", "ChrSpEffectRecord");
    if (!m_effectRecords[0] || !m_effectRecords[0]->Bind(this)) return false;
    // Unlike the first record, this one may be missing without failing the set-up, and it is given
    // the character directly instead of through Bind.
    m_effectRecords[1] =
        CharacterCtrlSetup::Make<ChrActionSubRecord>(heap, "ChrSpEffectSubRecord", "ChrSpEffectSubRecord");
    if (m_effectRecords[1]) m_effectRecords[1]->character = this;
    return true;
}

// Nothing here can fail the set-up: a part that could not be made stays null, the result is true
// regardless, and Initialize does not look at it. Finalize releases these parts in the reverse
// order.
bool CharacterCtrl::SetupSounds() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    m_soundTrackInterface = CharacterCtrlSetup::Make<ChrMorphemeTimeActTrackSoundCtrlCharacterInterface>(
        heap, "ChrMorphemeTimeActTrackSoundCtrlCharacterInterface", this);
    m_soundListA = CharacterCtrlSetup::Make<EffectRequestList>(heap, "EffectRequestList");
    if (m_soundListA) m_soundListA->Init(heap);
    m_soundSlotCtrl = CharacterCtrlSetup::Make<CharacterSoundSlotCtrl>(heap, "CharacterSoundSlotCtrl", heap, this);
    if (m_soundSlotCtrl) m_soundSlotCtrl->Preallocate(4);
    m_soundListB = CharacterCtrlSetup::Make<SoundRequestList>(heap, "SoundRequestList");
    if (m_soundListB) m_soundListB->Init(heap, 4);
    m_interfaceBuffer = CharacterCtrlSetup::Make<ChrInterfaceBuffer>(heap, "ChrInterfaceBuffer");
    return true;
}

void CharacterCtrl::SetupTargets() {
    const zk_int32 type = GetChrType();
    // Ghosts and characters in modes 18 and 19 get no targets at all, so their list stays empty
    // and PreDestroy has none to give back.
    if (ChrType::GetRole(type) == kChrTypeRoleGhost || GetMode() == 18 || GetMode() == 19) return;
    GameWorld* game = CharacterCtrlSetup::Game();
    TargetManager* targets = game ? game->GetTargetManager() : nullptr;
    if (!targets) return;
    // The targets live on the table's heap: the table may drop a released one after this
    // character's heap has gone.
    ZKKR::ZKAllocator* heap = targets->GetAllocator() ? targets->GetAllocator() : GetAllocator();
    TargetCharacterCtrl* first =
        CharacterCtrlSetup::Make<TargetCharacterCtrl>(heap, "TargetCharacterCtrl", this, 0);
    if (!first) return;
    // This reference is the character's own hold on the target. PreDestroy gives it back with
    // ReleaseReference after telling the table to let go, so the target lasts until the later of
    // the two has finished with it.
    first->AddReference();
    targets->AddTarget(first);
    AddTarget(first);
    if (CharacterCtrlSetup::RowOrZero(GetMainRow(), ChrParamRow::kNoDummyPolyTargets) != 0) return;
    // Lock points are numbered from 1 without gaps, and the first missing one ends the search. A
    // model with points 1, 2 and 4 gets targets for 1 and 2 only. The list is tested for room
    // before a target is made, because the result of AddTarget is not looked at.
    for (zk_int32 n = 1; n <= 9 && !m_targets.full(); ++n) {
        Matrix44 matrix;
        if (!GetDummyPolyMatrix(kLockPointDummyBase + n, &matrix, true)) break;
        TargetCharacterCtrl* point =
            CharacterCtrlSetup::Make<TargetCharacterCtrl>(heap, "TargetCharacterCtrl", this, n);
        if (!point) break;
        point->AddReference();
        targets->AddTarget(point);
        AddTarget(point);
    }
}

// A control that is missing is passed over, while one that is there and fails to initialise ends
// the set-up. The ground handle found in step 5 is handed to the action control only after that
// control has been initialised.
bool CharacterCtrl::SetupControls() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    m_cullingGroupCtrl = CharacterCtrlSetup::Make<ChrCullingGroupCtrl>(heap, "ChrCullingGroupCtrl");
    if (m_cullingGroupCtrl) m_cullingGroupCtrl->Bind(this);
    if (m_actionCtrl) {
        if (!m_actionCtrl->Initialize()) return false;
        m_actionCtrl->SetGroundHandle(m_groundHandle);
    }
    if (m_operator) {
        // As with the calculator, an owner set before the operator was handed over is kept. It has
        // to be in place before Initialize is called.
        if (!m_operator->GetOwner()) m_operator->SetOwner(this);
        zk_uint8 result = 0;
        if (!m_operator->Initialize(&result)) return false;
    }
    if (m_gameParamCalculator && !m_gameParamCalculator->Initialize()) return false;
    if (m_lockTargetCtrl && !m_lockTargetCtrl->SetOwner(this)) return false;
    return true;
}

bool CharacterCtrl::SetupEffectComponents() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    // The hit-point control takes the vitals level as its scaling mode.
    if (!m_hpCtrl.Initialize(this)) return false;
    // Raised once the hit-point control is ready; ReleaseComponents lowers it again during
    // tear-down.
    m_hpChecks = true;
    m_attackDamageCtrl = CharacterCtrlSetup::Make<ChrAttackDamageCtrl>(heap, "ChrAttackDamageCtrl", heap);
    if (m_attackDamageCtrl && !m_attackDamageCtrl->Initialize(this)) return false;
    // Other character types have no foot effects, so this member stays null for them even after a
    // successful set-up.
    if (ChrType::HasBodyEffects(GetChrType())) {
        m_footEffectCtrl = CharacterCtrlSetup::Make<ChrFootEffectCtrl>(heap, "ChrFootEffectCtrl");
        if (m_footEffectCtrl && !m_footEffectCtrl->Initialize(this)) return false;
    }
    m_sfxSlotCtrl = CharacterCtrlSetup::Make<CharacterSfxSlotCtrl>(heap, "CharacterSfxSlotCtrl", heap);
    if (m_sfxSlotCtrl) {
        if (!m_sfxSlotCtrl->Initialize(this)) return false;
        // The status object may be shared and outlive the character, so Finalize must unbind this
        // controller from it before the controller is released.
        if (m_statusAbnormalities) m_statusAbnormalities->BindEffectController(m_sfxSlotCtrl);
    }
    m_horizontalSfxSlotCtrl =
        CharacterCtrlSetup::Make<CharacterHorizontalSfxSlotCtrl>(heap, "CharacterHorizontalSfxSlotCtrl", heap);
    if (m_horizontalSfxSlotCtrl && !m_horizontalSfxSlotCtrl->Initialize(this)) return false;
    m_fullBodySfxCtrl = CharacterCtrlSetup::Make<ChrFullBodySfxCtrl>(heap, "ChrFullBodySfxCtrl");
    if (m_fullBodySfxCtrl) m_fullBodySfxCtrl->Init(this);
    m_wepSfxCtrl = CharacterCtrlSetup::Make<ChrWepSfxCtrl>(heap, "ChrWepSfxCtrl");
    // Both models may be null, as when the character has no appearance, so the weapon effects are
    // handed whatever is there.
    if (m_wepSfxCtrl && !m_wepSfxCtrl->Initialize(m_modelCtrl, m_appearance ? m_appearance->GetModel() : nullptr))
        return false;
    m_stepRecord = CharacterCtrlSetup::Make<ChrActionSubRecord>(heap, "ChrBodyRecord", "ChrBodyRecord");
    if (m_stepRecord && !m_stepRecord->Bind(this)) return false;
    m_collideReaction =
        CharacterCtrlSetup::Make<ChrCollideReactionCtrl>(heap, "ChrCollideReactionCtrl", heap);
    if (m_collideReaction) m_collideReaction->SetOwner(this);
    m_furtherRecord =
        CharacterCtrlSetup::Make<ChrActionSubRecord>(heap, "ChrBodySubRecord", "ChrBodySubRecord");
    if (m_furtherRecord && !m_furtherRecord->Bind(this)) return false;
    m_setupRecord = CharacterCtrlSetup::Make<ChrSetupRecord>(heap, "ChrSetupRecord");
    if (m_setupRecord && !m_setupRecord->Setup()) return false;
    m_eventTriggerCtrl = CharacterCtrlSetup::Make<ChrEventTriggerCtrl>(heap, "ChrEventTriggerCtrl");
    if (m_eventTriggerCtrl && !m_eventTriggerCtrl->Attach(this)) return false;
    return true;
}

// The limits must be set before the starting value, because the clamp below reads them from the
// gauge.
bool CharacterCtrl::SetupVitals(const ChrInitInfo& info) {
    if (ChrStandInSetupFails("ChrVitals")) return false;
    const void* main = GetMainRow();
    const zk_int32 maximum = ComputeVitalsMaximum();
    m_vitalEffectiveMaximum = maximum;
    if (!m_gauge.SetLimits(maximum,
                           CharacterCtrlSetup::FloatToVitals(
                               CharacterCtrlSetup::RowOrZero(main, ChrParamRow::kFlatRecovery)),
                           CharacterCtrlSetup::FloatToVitals(
                               CharacterCtrlSetup::RowOrZero(main, ChrParamRow::kBaseBreakGauge)),
                           CharacterCtrlSetup::FloatToVitals(
                               CharacterCtrlSetup::RowOrZero(main, ChrParamRow::kBasePoise)))) {
        return false;
    }
    // A negative value means that the record gives no starting hit points, and the gauge stays as
    // SetLimits left it. 0 is a real value and is applied. A value above the gauge's maximum is
    // brought down to it.
    if (info.vitalValue >= 0) {
        m_gauge.hitPoints = info.vitalValue;
        ClampVitalValue();
    }
    return true;
}

zk_int32 CharacterCtrl::ComputeVitalsMaximum() const {
    zk_float32 base = 0.0f;
    // The field is copied out byte by byte, which needs neither an aligned address nor a float
    // object at that place in the row. Without a row the base stays 0, and so does the maximum.
    if (const void* row = GetMainRow()) std::memcpy(&base, static_cast<const zk_uint8*>(row) + 44, sizeof(base));
    const zk_float32 scaled = base * GetChrScaleFactor(this, m_vitalsLevel);
    // Written as a negated test so that NaN is caught together with zero and negative products.
    // Beyond that the product is cut to a whole number: a base of 150.5 with a factor of 1.5 is
    // 225.75 and gives 225. Large products stop at the same limit as in FloatToVitals.
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 2147483520.0f ? 2147483520 : static_cast<zk_int32>(scaled);
}

// The unprotected bit wins: while it is set, the protected bit in the attribute record is not
// looked at. Without an attribute record, before set-up or after finalisation, the character is
// not protected.
bool CharacterCtrl::IsDeathProtected() const {
    if ((m_protection.flagWord & ChrProtectionRecord::kUnprotectedBit) != 0) return false;
    return m_attributeRecord != nullptr && (m_attributeRecord->flagWord & ChrAttributeRecord::kDeathProtectedBit) != 0;
}

// The upper limit is applied last, so it wins if the two ever cross. With a minimum of 1 and a
// maximum of 100, 250 becomes 100 and -5 becomes 1.
void CharacterCtrl::ClampVitalValue() {
    if (m_gauge.hitPoints < m_gauge.minHitPoints) m_gauge.hitPoints = m_gauge.minHitPoints;
    if (m_gauge.hitPoints > m_gauge.baseMaxHitPoints) m_gauge.hitPoints = m_gauge.baseMaxHitPoints;
}

void CharacterCtrl::ApplyModelFlags(const ChrInitInfo& info) {
    if (!m_modelCtrl) return;
    const zk_int32 type = GetChrType();
    const bool ghost = ChrType::GetRole(type) == kChrTypeRoleGhost;
    const bool plainNpc = ChrType::GetRole(type) == kChrTypeRoleNpc && !ChrType::HasBodyEffects(type);
    // Tests the team value that FillAttributeRecord worked out, not the one in the record, so a
    // value of 17 from a mode row or a main row hides the model as well. Clearing the single bit
    // keeps the other render flags.
    if (m_attributeRecord->teamValue == 17 || ghost || info.mode == 18 || info.mode == 19 || plainNpc) {
        m_modelCtrl->SetRenderItemFlags(m_modelCtrl->GetRenderItemFlags() &
                                        ~CharacterModelCtrl::kVisibleFlag);
        m_modelCtrl->SetModelFlags(13);
    }
    if (info.modelFlag) {
        m_modelCtrl->SetRenderItemFlags(m_modelCtrl->GetRenderItemFlags() | 32);
        m_modelCtrl->SetModelFlags(32);
    }
    // A fade in.
    if (info.fadeTime > 0.0f) m_modelCtrl->StartFade(info.fadeTime, 0, 0);
}

// Modes 1 to 17 take both effects from their mode row, and a missing row gives none; they do not
// fall back to the main row. Every other mode takes one effect from the main row. That includes 18
// and 19, although FillAttributeRecord reads the mode row for those two.
CharacterCtrl::FullBodyRows CharacterCtrl::ChooseFullBodyRows(zk_int32 mode, const void* mainRow) {
    FullBodyRows rows;
    if (mode >= 1 && mode <= 17) {
        const void* modeRow = GetChrStandInTables().FindModeRow(mode);
        rows.fullBody = CharacterCtrlSetup::RowOrZero(modeRow, ChrModeParamRow::kFullBodyEffect);
        rows.second = CharacterCtrlSetup::RowOrZero(modeRow, ChrModeParamRow::kSecondEffect);
    } else {
        rows.fullBody = CharacterCtrlSetup::RowOrZero(mainRow, ChrParamRow::kFullBodyEffect);
    }
    return rows;
}

void CharacterCtrl::SetupFullBodyEffect(const ChrInitInfo& info) {
    if (!ChrType::HasBodyEffects(GetChrType()) || info.modelFlag || !m_fullBodySfxCtrl) return;
    const FullBodyRows rows = ChooseFullBodyRows(info.mode, GetMainRow());
    // A row id of 0 or below means no effect. The two effects are applied under separate keys, so
    // each can be told from the other.
    if (rows.fullBody > 0) m_fullBodySfxCtrl->ApplyParamRow(kSetupFullBodyKey, rows.fullBody);
    if (rows.second > 0) m_fullBodySfxCtrl->ApplyParamRow(kSecondFullBodyKey, rows.second);
}

// ---- Pre-destruction and finalisation

void CharacterCtrl::PreDestroy() {
    // The event manager is told first, while the character still has its targets and components
    // for the handlers to look at.
    GameWorld* game = CharacterCtrlSetup::Game();
    if (game && game->GetEventManager()) {
        game->GetEventManager()->OnCharacterRemoved(this);
        GameCallLog::Add("EventManager", "OnCharacterRemoved");
    }
    for (TargetCharacterCtrl* target : m_targets) {
        // The table keeps a released target until its next update; the last holder frees it.
        TargetManager::ReleaseTarget(target);
        GameObject::ReleaseReference(target);
    }
    // The references have been given back, so the pointers may already be dangling. Clearing the
    // list also keeps a second pass from releasing them again.
    m_targets.clear();
    if (m_operator) m_operator->ShutdownManipulators();
    if (m_actionCtrl) m_actionCtrl->PreDestroy();
    if (m_modelCtrl) m_modelCtrl->ReleaseRenderItem();
    // The character going takes its body out of the scene graph.
    if (m_appearance) m_appearance->ReleaseDrawing();
    CharacterCtrlBase::PreDestroy();
}

void CharacterCtrl::Finalize() {
    // Covers a character that is finalised directly, as after a failed set-up. The targets and the
    // drawing must be let go while the components still exist.
    if (!IsPreDestroyed()) PreDestroy();
    ZKKR::ZKAllocator* heap = GetAllocator();
    // The sound and effect parts are released here in the reverse of the order they were made in,
    // ahead of the components they were built on.
    CharacterCtrlSetup::Release(heap, m_interfaceBuffer);
    if (m_soundListB) m_soundListB->Clear();
    CharacterCtrlSetup::Release(heap, m_soundListB);
    if (m_soundSlotCtrl) m_soundSlotCtrl->Clear();
    CharacterCtrlSetup::Release(heap, m_soundSlotCtrl);
    if (m_soundListA) m_soundListA->Clear();
    CharacterCtrlSetup::Release(heap, m_soundListA);
    CharacterCtrlSetup::Release(heap, m_soundTrackInterface);
    CharacterCtrlSetup::Release(heap, m_effectRecords[1]);
    CharacterCtrlSetup::Release(heap, m_effectRecords[0]);
    if (m_spEffectSlotWatcher) m_spEffectSlotWatcher->Shutdown();
    CharacterCtrlSetup::Release(heap, m_spEffectSlotWatcher);
    CharacterCtrlSetup::Release(heap, m_spEffectCtrl);
    m_mapLocation.Reset();
    m_spEffectOwner.Detach();
    if (m_statusAbnormalities) {
        // Must come before ReleaseComponents frees the slot control. The status object can have
        // other holders, and they would be left with a controller that no longer exists.
        m_statusAbnormalities->UnbindEffectController(m_sfxSlotCtrl);
        m_statusAbnormalities->Unref();
        m_statusAbnormalities = nullptr;
    }
    if (m_naviLocation) {
        GameEntityComponent* location = m_naviLocation;
        // The member is cleared before the removal, so nothing that runs during it can reach the
        // finder through the character.
        m_naviLocation = nullptr;
        RemoveComponent(location, true);
    }
    ReleaseComponents();
    // The group goes back only after ReleaseComponents, when the physics and motion controls that
    // used it are gone. Given back earlier, it could be handed to another character while this
    // one's bodies were still filtered with it.
    if (m_physicsRegistration != 0) {
        GameWorld* world = CharacterCtrlSetup::Game();
        PXWorld* physics = world ? world->GetPhysicsWorld() : nullptr;
        if (physics) physics->FreeSystemGroup(m_physicsRegistration);
        m_physicsRegistration = 0;
    }
    GameWorld* game = CharacterCtrlSetup::Game();
    if (game && game->GetPadOwnershipManager()) game->GetPadOwnershipManager()->ForgetOwner(this);
    CharacterCtrlBase::Finalize();
}

void CharacterCtrl::ReleaseComponents() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    // Every component is told to stop before any is released, since some still reach others while
    // stopping.
    if (m_wepSfxCtrl) m_wepSfxCtrl->Clear();
    if (m_fullBodySfxCtrl) m_fullBodySfxCtrl->StopAll();
    if (m_horizontalSfxSlotCtrl) m_horizontalSfxSlotCtrl->Clear();
    if (m_sfxSlotCtrl) m_sfxSlotCtrl->Clear();
    if (m_attackDamageCtrl) m_attackDamageCtrl->Finalize();
    if (m_operator) m_operator->ReleaseManipulators();
    if (m_actionCtrl) m_actionCtrl->Finalize();
    if (m_motionCtrl) m_motionCtrl->Finalise();
    if (m_physicsCtrl) m_physicsCtrl->Finalise();
    if (m_modelCtrl) m_modelCtrl->Release();
    if (m_gameParamCalculator) m_gameParamCalculator->Finalize();
    if (m_lockTargetCtrl) m_lockTargetCtrl->Finalize();
    // The linked state is the appearance's, which finalising destroys: the link goes first,
    // whichever state the character was handed since.
    if (m_linkedEquipData != nullptr) {
        if (m_linkedEquipData->GetEffectLink() == &m_effectLink) m_linkedEquipData->SetEffectLink(nullptr);
        m_linkedEquipData = nullptr;
    }
    // This has to be decided before the appearance is finalised just below, since the test reads
    // its components. An equipped state that was handed in from elsewhere is left in the member.
    if (m_appearance && m_appearance->HasComponents() && m_equipData == &m_appearance->GetEquipData())
        m_equipData = nullptr;
    if (m_appearance) m_appearance->Finalize();
    if (m_stepRecord) m_stepRecord->Finalize();
    if (m_furtherRecord) m_furtherRecord->Finalize();
    if (m_eventTriggerCtrl) m_eventTriggerCtrl->Reset();
    if (m_collideReaction) m_collideReaction->Reset();

    // The contact component added at set-up would keep pointing at the released reaction.
    if (m_collideReaction) {
        // The component is recognised by its class and by the reaction it points at, so another
        // one of the same class stays. The search ends straight after the removal, because the
        // loop could not step on from a component that has been deleted.
        for (GameEntityComponent* component = GetFirstComponent(); component;
             component = component->GetNext()) {
            if (!component->IsKindOf(ZKRF::GetRuntimeClassOf<ChrCollideNotifyComponent>())) continue;
            if (static_cast<ChrCollideNotifyComponent*>(component)->GetReaction() != m_collideReaction)
                continue;
            RemoveComponent(component, true);
            break;
        }
        ChrStandInLog("ChrCollideReactionCtrl", "Release");
    }
    CharacterCtrlSetup::Release(heap, m_collideReaction);
    CharacterCtrlSetup::Release(heap, m_eventTriggerCtrl);
    CharacterCtrlSetup::Release(heap, m_stepRecord);
    CharacterCtrlSetup::Release(heap, m_furtherRecord);
    CharacterCtrlSetup::Release(heap, m_setupRecord);
    CharacterCtrlSetup::Release(heap, m_wepSfxCtrl);
    // An appearance the character did not take over belongs to whoever made the creation record.
    if (m_ownsAppearance) CharacterCtrlSetup::Release(heap, m_appearance);
    // Cleared whether or not the appearance was owned, so that a borrowed one is not touched again
    // by this character after finalisation.
    m_appearance = nullptr;
    m_ownsAppearance = false;
    CharacterCtrlSetup::Release(heap, m_fullBodySfxCtrl);
    CharacterCtrlSetup::Release(heap, m_horizontalSfxSlotCtrl);
    CharacterCtrlSetup::Release(heap, m_sfxSlotCtrl);
    CharacterCtrlSetup::Release(heap, m_footEffectCtrl);
    CharacterCtrlSetup::Release(heap, m_attackDamageCtrl);
    m_hpChecks = false;
    CharacterCtrlSetup::Release(heap, m_operator);
    CharacterCtrlSetup::Release(heap, m_actionCtrl);
    CharacterCtrlSetup::Release(heap, m_cullingGroupCtrl);
    CharacterCtrlSetup::Release(heap, m_motionCtrl);
    CharacterCtrlSetup::Release(heap, m_gravityCtrl);
    CharacterCtrlSetup::Release(heap, m_physicsCtrl);
    // The model goes after the effect, action, motion and physics controls. The weapon effects,
    // for one, were given a pointer to it at set-up.
    CharacterCtrlSetup::Release(heap, m_modelCtrl);
    CharacterCtrlSetup::Release(heap, m_gameParamCalculator);
    CharacterCtrlSetup::Release(heap, m_lockTargetCtrl);
    // The data records were the first things made and are the last to go, so they are still there
    // while the controls above are being deleted.
    CharacterCtrlSetup::Release(heap, m_requestRecords[1]);
    CharacterCtrlSetup::Release(heap, m_requestRecords[0]);
    CharacterCtrlSetup::Release(heap, m_targetRecord);
    CharacterCtrlSetup::Release(heap, m_motionStateRecord);
    CharacterCtrlSetup::Release(heap, m_statusRecord);
    CharacterCtrlSetup::Release(heap, m_attributeRecord);
}

// Null before SetupBody has made the physics control and again after finalisation, so callers have
// to test the result, as Initialize does before EnterWorld.
ChrPhysicalProxy* CharacterCtrl::GetPhysicalProxy() const {
    return m_physicsCtrl ? m_physicsCtrl->GetProxy() : nullptr;
}

ChrNetworkDataCtrl* CharacterCtrl::GetManipulatorOwner() const {
    return m_operator ? m_operator->GetNetworkData() : nullptr;
}

// The row is looked up by the parameter id, not by the key that Initialize stores with
// SetParamKey.
const void* CharacterCtrl::GetParamRowByKey() const {
    return GetChrStandInTables().FindRow(ChrStandInTables::kChrKeyParam, GetParamId());
}
