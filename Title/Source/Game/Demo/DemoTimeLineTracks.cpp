/*
 * Runs the camera and model tracks of a cut. The camera track holds a request with the camera
 * manager, samples the camera, works out a focus distance and sends both as a message. The
 * skeleton track finds the clip covering the frame, tells from its names what kind of model is
 * meant, then creates a character, borrows a map object or just keeps a matrix, and moves named
 * slots last. Both reach the reader, model list and controller through the shared context. Begin
 * has to precede Update, as it sets up the request or group index and drops what an earlier run
 * left.
 */
#include "Title/Source/Game/Demo/DemoTimeLineTracks.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/CameraMessage.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/DemoCharacterCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Demo/DemoEntityUtil.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Demo/DemoTimeLineController.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "Title/Source/Game/Demo/MqbCutEvaluator.h"
#include "Title/Source/Game/Demo/MqbReader.h"
#include "Title/Source/Game/Map/Animation/MapDemoComponent.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/File/DemoSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/File/HavokAnimationNames.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"

namespace DemoTimeLineTracksDetail {

// Used as the quarter turn added to the camera's first angle and as the unit of the wrinkle angle.
constexpr zk_float32 kHalfPi = 1.57079632679489661923f;

CameraManager* Cameras() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCameraManager() : nullptr;
}

zk_int32 ReadName(const MqbReader& reader, const MqbResource* resource, zk_wchar (&out)[33]) {
    // Terminated up front, so a missing resource leaves an empty name instead of an unset buffer.
    out[0] = 0;
    return resource != nullptr ? reader.ReadName(resource->Name(), out) : 0;
}

zk_int32 Length(const zk_wchar* text) {
    zk_int32 n = 0;
    while (text != nullptr && text[n] != 0) ++n;
    return n;
}

// Reads the digits that begin at index from and stops at the first other character: "c0100" from 1
// gives 100. No digit there, or a text shorter than from, gives 0.
zk_int32 LeadingNumber(const zk_wchar* text, zk_int32 from) {
    zk_int64 value = 0;
    const zk_int32 length = Length(text);
    for (zk_int32 i = from; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // The 64-bit value cannot overflow before this test, so overlong numbers end at the
        // largest 32-bit value instead of wrapping.
        if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return static_cast<zk_int32>(value);
}

bool SameText(const zk_wchar* a, const zk_wchar* b) {
    zk_int32 i = 0;
    for (; a[i] != 0 && b[i] != 0; ++i)
        if (a[i] != b[i]) return false;
    // At least one text has ended here, so the two are equal only if both have: "ab" and "abc"
    // compare 0 with 'c' and differ. Neither argument may be null.
    return a[i] == b[i];
}

// The group track's name reduced to its file title, less a "cut" prefix of eight characters.
const zk_wchar* FileTitle(const zk_wchar* groupName, zk_int32& length) {
    const zk_int32 all = Length(groupName);
    zk_int32 start = 0;
    zk_int32 end = all;
    for (zk_int32 i = 0; i < all; ++i)
        if (groupName[i] == u'\\' || groupName[i] == u'/') start = i + 1;
    // Searches backwards for the last dot and no further than the title's start, so a dot in a
    // folder name is not taken for the extension. Without a dot the title runs to the end.
    for (zk_int32 i = all - 1; i >= start; --i)
        if (groupName[i] == u'.') {
            end = i;
            break;
        }
    const zk_wchar* title = groupName + start;
    length = end - start;
    // "a/cut0010_c0100.hkx" has the title "cut0010_c0100" of 13 characters, which becomes "c0100"
    // with length 5. Just the first three characters are compared; a title of eight characters or
    // fewer is kept whole. The result points into groupName and is not terminated at its length,
    // so callers must use the length.
    if (length > 8 && title[0] == u'c' && title[1] == u'u' && title[2] == u't') {
        title += 8;
        length -= 8;
    }
    return title;
}

// The clip's animation: the cut's name, "_" and the group track's reduced title, cut to fit.
template <zk_size_t N>
void AnimationName(const MqbReader& reader, const MqbCut& cut, const zk_wchar* groupName, zk_wchar (&out)[N]) {
    zk_wchar cutName[33];
    reader.ReadName(cut.Name(), cutName);
    zk_size_t n = 0;
    // The n + 1 < N tests hold one element back for the terminator, so an overlong name is cut
    // short and still ends in 0. Cut "cut0010" with group "a/cut0010_c0100.hkx" gives
    // "cut0010_c0100".
    for (zk_int32 i = 0; cutName[i] != 0 && n + 1 < N; ++i) out[n++] = cutName[i];
    if (n + 1 < N) out[n++] = u'_';
    zk_int32 length = 0;
    const zk_wchar* title = FileTitle(groupName, length);
    for (zk_int32 i = 0; i < length && n + 1 < N; ++i) out[n++] = title[i];
    out[n] = 0;
}

}  // namespace DemoTimeLineTracksDetail

// ---- Camera

void DemoTimeLineCamera::RemoveRequest() {
    // Id 0 stands for no request, so calling this twice, or from Begin with nothing held, does no
    // harm.
    if (m_requestId == 0) return;
    if (CameraManager* cameras = DemoTimeLineTracksDetail::Cameras()) cameras->RemoveRequest(m_requestId);
    m_requestId = 0;
}

bool DemoTimeLineCamera::Begin(const MqbCutEvaluator& evaluator, zk_int32 groupIndex, const MqbResource* resource) {
    (void)groupIndex;
    (void)resource;
    // An earlier request is dropped first; otherwise its id would be overwritten below and it
    // could no longer be removed.
    RemoveRequest();
    if (CameraManager* cameras = DemoTimeLineTracksDetail::Cameras()) {
        CameraRequest request;
        request.kind = kRequestKind;
        m_requestId = cameras->AddRequest(request);
    }
    Update(evaluator, 0.0f);
    return true;
}

void DemoTimeLineCamera::End(const MqbCutEvaluator& evaluator) {
    (void)evaluator;
    RemoveRequest();
}

bool DemoTimeLineCamera::MeasureFocus(const DemoTimeLineContext& context, zk_int32 index, bool search,
                                      const Matrix44& camera, zk_float32& out) {
    // Gives the distance from the camera to the indexed model along the camera's forward axis. On
    // false, out is left unwritten, so callers must test the result before using it. A negative
    // index means no model and is refused.
    const DemoTimeLineList* list = context.list;
    if (list == nullptr || index < 0) return false;
    const zk_int32 kind = list->GetModelKind(index);
    // Characters are measured at their first focus point (dummy polygon 255); scene-only objects
    // only when named.
    Vector4 target;
    if (kind == 1) {
        CharacterCtrlBase* character = list->GetCharacter(index);
        if (character == nullptr) return false;
        ModelDummyPolyAllCollector points(ZKKR::GetTemporaryAllocator());
        character->CollectDummyPolys(kFocusDummyPoly, &points);
        if (points.IsEmpty()) return false;
        target = points[0].GetPosition();
    } else if (kind == 4 || (kind == 3 && !search)) {
        target = list->GetMatrix(index).row[3];
    } else {
        return false;
    }
    Vector4 axis = camera.row[2];
    const zk_float32 length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Written as a negated comparison so that a NaN length is refused along with zero, before the
    // division below.
    if (!(length > 0.0f)) return false;
    const zk_float32 dx = target.x - camera.row[3].x;
    const zk_float32 dy = target.y - camera.row[3].y;
    const zk_float32 dz = target.z - camera.row[3].z;
    // Depth along row 2, not straight distance: with the camera at the origin, axis (0, 0, 2) and
    // target (3, 0, 10), the dot product 20 over length 2 gives 10, and the sideways 3 does not
    // count. The absolute value makes a target behind the camera count like one in front.
    out = std::fabs((axis.x * dx + axis.y * dy + axis.z * dz) / length);
    return true;
}

void DemoTimeLineCamera::Update(const MqbCutEvaluator& evaluator, zk_float32 frame) {
    using DemoTimeLineTracksDetail::kHalfPi;
    const MqbCut* cut = evaluator.GetCut();
    MqbTransformSample sample;
    // Sampling takes frames relative to the cut's start. When it fails, nothing below runs: no
    // message is sent and the draw system's cut markers keep their values.
    if (cut == nullptr || !evaluator.SampleCamera(frame - static_cast<zk_float32>(cut->StartFrame()), &sample)) return;
    const Vector4 angles{sample.rotation.x + kHalfPi, sample.rotation.y, sample.rotation.z, 0.0f};
    Matrix44 camera;
    MatrixFromEulerAngles(angles, &camera);
    camera.row[3] = {sample.position.x, sample.position.y, sample.position.z, 1.0f};

    zk_float32 focus = kDefaultFocus;
    if (m_context != nullptr && m_context->controller != nullptr) {
        const DemoTimeLineController::Focus& state = m_context->controller->GetFocus();
        // The search over the whole list runs just when there is no previous focus target. The
        // nearest measurable model then replaces the default; if none can be measured, the default
        // stays.
        if (state.previous < 0 && m_context->list != nullptr) {
            bool found = false;
            zk_float32 nearest = 0.0f;
            for (zk_int32 i = 0; i < m_context->list->GetCount(); ++i) {
                zk_float32 d;
                if (MeasureFocus(*m_context, i, true, camera, d) && (!found || d < nearest)) {
                    nearest = d;
                    found = true;
                }
            }
            if (found) focus = nearest;
        }
        if (state.current >= 0) {
            // d2 begins as the focus found so far, so a blend without a measurable previous target
            // starts from the nearest model or the default.
            zk_float32 d1, d2 = focus;
            const bool measured = MeasureFocus(*m_context, state.current, false, camera, d1);
            zk_float32 d;
            if (MeasureFocus(*m_context, state.previous, false, camera, d)) d2 = d;
            // Linear blend from the previous distance to the current one: d1 10, d2 4 and blend
            // 0.25 give 5.5. If the current target cannot be measured, the blend is skipped and d1
            // is never read.
            if (measured) focus = (d1 - d2) * state.blend + d2;
        }
    }
    // Without a request of its own the track sends no camera message, though the cut markers below
    // are still written.
    if (m_requestId != 0) {
        if (CameraManager* cameras = DemoTimeLineTracksDetail::Cameras()) {
            CameraMessage message;
            message.kind = kFrameMessage;
            message.vectors[0] = {sample.position.x, sample.position.y, sample.position.z, 1.0f};
            message.vectors[1] = angles;
            message.values[0] = focus;
            message.values[1] = sample.floatValue;
            message.values[2] = m_context != nullptr ? m_context->viewScale : 1.0f;
            cameras->HandleRequest(message);
        }
    }
    GraphicsServices* graphics = GetGraphicsServices();
    if (RaveloDrawSystem* draw = graphics != nullptr ? graphics->GetFrameworkDrawSystem() : nullptr) {
        // Frame 0 raises both markers and any other frame clears them, so they follow the frame of
        // the latest successful sample.
        const zk_uint8 cut0 = frame == 0.0f ? 1 : 0;
        draw->cameraCutMarker = cut0;
        draw->cameraCutMarkerSecond = cut0;
    }
}

// ---- Skeleton

CharacterCtrlBase* DemoTimeLineSkeleton::GetCharacter() const { return m_character.GetCharacter(); }

// Kind 1 comes from a resource name in 'c', 2 from one in 'o', 0 from others. A group title in
// 'd', after any eight-character "cut" prefix, overrides them with 3: resource "c0100" with group
// "cut0010_d0100.hkx" is 3, not 1. Update chooses its branch by this number.
zk_int32 DemoTimeLineSkeleton::KindOfNames(const zk_wchar* resourceName, const zk_wchar* groupName) {
    using namespace DemoTimeLineTracksDetail;
    zk_int32 kind = 0;
    if (resourceName != nullptr && resourceName[0] == u'c') kind = 1;
    if (resourceName != nullptr && resourceName[0] == u'o') kind = 2;
    if (groupName == nullptr) return kind;
    // The file title: after the last separator, without the extension.
    const zk_int32 length = Length(groupName);
    zk_int32 start = 0;
    zk_int32 end = length;
    for (zk_int32 i = 0; i < length; ++i)
        if (groupName[i] == u'\\' || groupName[i] == u'/') start = i + 1;
    for (zk_int32 i = length - 1; i >= start; --i)
        if (groupName[i] == u'.') {
            end = i;
            break;
        }
    const zk_wchar* title = groupName + start;
    const zk_int32 titleLength = end - start;
    if (titleLength > 8 && title[0] == u'c' && title[1] == u'u' && title[2] == u't') {
        title += 8;
        if (titleLength - 8 > 0 && title[0] == u'd') return 3;
        return kind;
    }
    if (titleLength > 0 && title[0] == u'd') return 3;
    return kind;
}

zk_uint8 DemoTimeLineSkeleton::WrinkleByte(zk_float32 value) {
    // The negated test turns NaN into 0 as well, which keeps the conversion to an integer defined.
    // Adding 0.5 rounds to nearest: 0.5 becomes 128.
    if (!(value > 0.0f)) value = 0.0f;
    if (value > 1.0f) value = 1.0f;
    return static_cast<zk_uint8>(static_cast<zk_int32>(value * 255.0f + 0.5f));
}

void DemoTimeLineSkeleton::WrinkleBytes(const BoneTransform& a, const BoneTransform& b, zk_uint8 (&out)[7]) {
    using namespace DemoTimeLineTracksDetail;
    zk_float32 w = a.rotation.w;
    // acos gives NaN outside -1 to 1, and a rotation can drift slightly past 1 by rounding, so w
    // is clamped first; NaN becomes -1.
    if (!(w >= -1.0f)) w = -1.0f;
    if (w > 1.0f) w = 1.0f;
    const zk_float32 angle = 2.0f * std::acos(w);
    // The fourth value falls as bone a turns: up to a quarter turn it is 1 or more and ends as
    // 255, at 120 degrees it is 2 - 1.333 = 0.667 and gives 170, and at a half turn it is 0. Bone
    // b adds its translation only.
    const zk_float32 values[7] = {a.translation.y, -a.translation.z, a.translation.x, 2.0f - angle / kHalfPi,
                                  b.translation.y, -b.translation.z, b.translation.x};
    for (zk_int32 i = 0; i < 7; ++i) out[i] = WrinkleByte(values[i]);
}

bool DemoTimeLineSkeleton::PlayerEquipmentChange(zk_int32& slot, zk_int32& item) const {
    // The first parameter chooses the slot, crosswise (0 gives slot 1, 1 gives slot 0), and the
    // second chooses the item. The slot may already be written when false is returned, so both
    // outputs count only on true. A first parameter of 2 ends here; CreateCharacter uses it to
    // hide the weapons.
    if (m_clipParams == nullptr || m_clipParams[0] >= 2) return false;
    slot = m_clipParams[0] == 0 ? 1 : 0;
    if (m_clipParams[1] == 1) {
        item = kPlayerItemA;
    } else if (m_clipParams[1] == 2) {
        item = kPlayerItemB;
    } else {
        return false;
    }
    return true;
}

void DemoTimeLineSkeleton::CreateCharacter(zk_int32 number, const Matrix44& world, const zk_wchar* animation,
                                           zk_float32 frame) {
    // The old character is asked to go before its handle is cleared, since afterwards nothing here
    // could reach it.
    if (CharacterCtrlBase* old = m_character.GetCharacter()) old->RequestDelete();
    m_character = ChrHandle();
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    CharacterCtrlBase* source = nullptr;
    bool create = characters != nullptr;
    if (create && number == kPlayerNumber) {
        // The double wears what the local player wears; the cut-scene's item goes into the double's
        // own copy below, so the live player's equipment is never changed by a cut scene.
        source = characters->FindLocalPlayer();
        // The player's double needs a source to copy from, so without a local player none is made.
        create = source != nullptr;
    }
    if (create) {
        GameEntityHandle made;
        characters->CreateDemoCharacter(made, number, world, m_context->playbackFlag != 0, m_context->playbackOption,
                                        source);
        m_character.FromEntityHandle(made);
    }
    // A character placed for a cut settles its cloth at once instead of swinging into place.
    if (PXClothWorld* cloth = game != nullptr ? game->GetClothWorld() : nullptr) cloth->SetSettleFramesPending(1);
    // Stored even when no character came out of it, so Update does not try again each frame; a
    // different number or a Reset opens the way for another attempt.
    m_modelNumber = number;
    CharacterCtrlBase* character = m_character.GetCharacter();
    if (character == nullptr) return;
    CharacterModelCtrl* model = character->GetCharacterModelCtrl();
    if (model != nullptr && number == kPlayerNumber && m_clipParams != nullptr && m_clipParams[0] == 2 &&
        m_clipParams[1] == 1) {
        // The double shows neither weapon.
        model->weaponDisplay[0] = 0;
        model->weaponDisplay[1] = 0;
    }
    zk_int32 slot = 0;
    zk_int32 item = 0;
    if (number == kPlayerNumber && character->GetAppearance() != nullptr && PlayerEquipmentChange(slot, item)) {
        // The double's assembly is made sharing the player's set: it takes its own copy first, so
        // the item reaches the double alone.
        if (character->GetAppearance()->UnshareEquipment())
            character->GetAppearance()->GetEquipSet().SetSlotItemById(slot, item, 1);
    }
    if (model != nullptr) model->drawValue = kDrawValue;
    // A negative id means the name holds no usable animation, and the lookup is skipped. The
    // lookup needs the character's own skeleton, which is why the character is created first and
    // removed again below if nothing is found.
    const zk_int32 animationId = ParseCutsceneAnimationId(animation);
    MdlSkeletalAnimation* found =
        m_context->animations != nullptr && animationId >= 0
            ? m_context->animations->GetAnimation(animationId, character->GetAnimatedSkeleton())
            : nullptr;
    // The type is checked before the cast, because PlayGivenAnimation belongs to
    // DemoCharacterCtrl. The start time is the frame divided by 30, so frame 45 is passed as 1.5.
    if (found != nullptr && character->GetChrType() == DemoCharacterCtrl::kChrType)
        static_cast<DemoCharacterCtrl*>(character)->PlayGivenAnimation(found, animationId, frame / 30.0f);
    if (model != nullptr) {
        model->mineralization =
            m_context->controller != nullptr ? m_context->controller->GetValue(number, m_context->GetCutIndex()) : 0.0f;
        model->mineralizationUpdate = 0;
    }
    // The updates run here with a default frame record instead of waiting for the next frame,
    // because Update calls UpdateWrinkles right after this and that reads the bone pose.
    const GameFrameRecord still;
    character->UpdateAfterMotion(still);
    character->UpdateEffects(still);
    character->UpdateTransform(still);
    // A character without its animation is not kept. The model number stays set, so later frames
    // do not create it again.
    if (found == nullptr) {
        character->RequestDelete();
        m_character = ChrHandle();
    }
}

void DemoTimeLineSkeleton::UpdateWrinkles() {
    CharacterCtrlBase* character = m_character.GetCharacter();
    CharacterModelCtrl* model = character != nullptr ? character->GetCharacterModelCtrl() : nullptr;
    MdlSkeleton* skeleton = character != nullptr ? character->GetAnimatedSkeleton() : nullptr;
    ModelBonePose* pose = character != nullptr ? character->GetBonePose() : nullptr;
    if (model == nullptr || skeleton == nullptr || pose == nullptr) return;
    const zk_int32 a = skeleton->FindBoneIndex(u"shiwa_A");
    const zk_int32 b = skeleton->FindBoneIndex(u"shiwa_B");
    const zk_int32 bones = static_cast<zk_int32>(pose->GetBoneCount());
    // The indices come from the skeleton while the matrices come from the pose, so they are
    // checked against the pose's bone count too. If either bone is missing, the model's wrinkle
    // weights stay untouched.
    if (a < 0 || b < 0 || a >= bones || b >= bones) return;
    const BoneTransform boneA = pose->GetLocalMatrix(a);
    const BoneTransform boneB = pose->GetLocalMatrix(b);
    WrinkleBytes(boneA, boneB, model->wrinkleWeights);
}

bool DemoTimeLineSkeleton::Begin(const MqbCutEvaluator& evaluator, zk_int32 groupIndex, const MqbResource* resource) {
    (void)resource;
    // Must come before the group index is stored, because Reset sets it to -1.
    Reset();
    m_groupIndex = groupIndex;
    ZKUT::PODVector<const MqbTrack*> tracks(m_allocator);
    evaluator.CollectGroupTracks(groupIndex, &tracks);
    const MqbReader* reader = m_context != nullptr ? m_context->reader : nullptr;
    if (reader != nullptr && tracks.size() > 0) {
        const MqbParam* param = reader->GetTrackParam(tracks[0], 0);
        // The first parameter of the group's first track is taken, and its length is checked
        // because entries 0 and 1 are indexed later. Just the pointer is kept, so the reader's
        // data has to stay loaded while the track is in use.
        if (param != nullptr && (param->Type() == 10 || param->Type() == 11) && param->PayloadLength() == 4)
            m_clipParams = param->Payload();
    }
    return true;
}

GameEntity* DemoTimeLineSkeleton::GetMapObject() const { return static_cast<GameEntity*>(m_mapObject.Get()); }

// Undoes TakeMapObject: the demo animation stops and the saved matrix and motion blur go back. The
// reference is dropped last because the entity is found through it, and clearing the saved values
// keeps them from reaching the next object.
void DemoTimeLineSkeleton::RestoreMapObject() {
    if (MapEntity* entity = MapEntity::CastFrom(GetMapObject())) {
        if (MapDemoComponent* demo = FindMapDemoComponent(entity)) demo->StopDemoAnimation();
        entity->SetMatrix(m_savedMatrix);
        if (AppFlverModelCtrl* model = entity->GetModel()) model->motionBlur = m_savedMotionBlur;
    }
    m_savedMatrix = Matrix44::Identity();
    m_savedMotionBlur = 0;
    m_mapObject.Assign(nullptr);
}

bool DemoTimeLineSkeleton::TakeMapObject(const zk_wchar* name, const zk_wchar* animation, const Matrix44& matrix,
                                         zk_float32 frame) {
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    MapEntity* entity =
        map != nullptr ? map->FindMapObjectByName(DemoManager::SceneBlockId(m_context->sceneNumber), name) : nullptr;
    AppFlverModelCtrl* model = entity != nullptr ? entity->GetModel() : nullptr;
    MapDemoComponent* demo = FindMapDemoComponent(entity);
    // Up to here and through the animation start below nothing of the object's placement is
    // changed, so a false return needs no undoing.
    if (model == nullptr || demo == nullptr) return false;
    // The scene's animation of the name, made for the object's own skeleton; an object whose
    // animation is missing (or whose model cannot play it) stays where the map put it.
    const zk_int32 animationId = ParseCutsceneAnimationId(animation);
    MdlSkeleton* skeleton = model->GetPose().GetSkeleton();
    MdlSkeletalAnimation* found = m_context->animations != nullptr && animationId >= 0 && skeleton != nullptr
                                      ? m_context->animations->GetAnimation(animationId, skeleton)
                                      : nullptr;
    if (!demo->StartDemoAnimation(animationId, found, frame / 30.0f)) return false;
    // Saved before being overwritten, as RestoreMapObject needs the map's own placement. A
    // previously taken object must already be restored, since there is room for one saved matrix;
    // Update sees to that.
    m_savedMatrix = entity->GetMatrix();
    entity->SetMatrix(ToWorld(m_context->mapId, matrix));
    m_savedMotionBlur = model->motionBlur;
    model->motionBlur = 0;
    if (MapSfxSlotComponent* effects = FindMapSfxSlotComponent(entity)) effects->SetEffectsActive(true);
    m_mapObject.Assign(entity);
    return true;
}

void DemoTimeLineSkeleton::MoveNamedSlots(const MqbCutEvaluator& evaluator, const MqbTrack* clip, zk_float32 local) {
    DemoTimeLineController* controller = m_context->controller;
    // Most of the work is sampling, so it is skipped when the controller has no slot under the
    // current model name.
    if (controller == nullptr || m_modelName[0] == 0 || !controller->HasSlot(m_modelName)) return;
    MqbTransformSample sample;
    if (!evaluator.SampleResourceEuler(clip, local, &sample)) return;
    Matrix44 transform;
    MatrixFromEulerAngles({sample.rotation.x, sample.rotation.y, sample.rotation.z, 0.0f}, &transform);
    transform.row[3] = {sample.position.x, sample.position.y, sample.position.z, 1.0f};
    if (m_modelKind == 1) {
        // Just the position is converted for the map; the rotation rows stay as sampled. The w is
        // set again after the conversion.
        transform.row[3] = ToWorldPosition(m_context->mapId, transform.row[3]);
        transform.row[3].w = 1.0f;
        controller->MoveSlotsOnCharacter(m_modelName, m_character, transform);
    } else if (m_modelKind == 2) {
        controller->MoveSlotsOnModel(GetMapObject(), m_modelName, transform);
    } else if (m_modelKind == 3) {
        const MqbReader* reader = m_context->reader;
        Matrix44 parent = Matrix44::Identity();
        if (reader != nullptr) evaluator.ParentTransform(&parent, local, reader->GetTrackResource(clip));
        // The parent's rotation is kept and the two positions are simply added: parent (10, 0, 0)
        // and sample (0, 2, 0) give (10, 2, 0). The sampled rotation is not used for this kind.
        parent.row[3] = {parent.row[3].x + sample.position.x, parent.row[3].y + sample.position.y,
                         parent.row[3].z + sample.position.z, 1.0f};
        controller->MoveSlots(m_modelName, parent);
    }
}

// Gives back whatever the track holds, character or map object, and returns it to the state Begin
// starts from. Clearing the model number lets the next clip create its model even if it is the
// same one.
void DemoTimeLineSkeleton::Reset() {
    if (CharacterCtrlBase* character = m_character.GetCharacter()) character->RequestDelete();
    m_character = ChrHandle();
    RestoreMapObject();
    m_modelNumber = 0;
    m_groupIndex = -1;
    m_modelName[0] = 0;
    m_modelKind = 0;
}

void DemoTimeLineSkeleton::Update(const MqbCutEvaluator& evaluator, zk_float32 frame) {
    using namespace DemoTimeLineTracksDetail;
    const MqbReader* reader = m_context != nullptr ? m_context->reader : nullptr;
    const MqbCut* cut = evaluator.GetCut();
    if (reader == nullptr || cut == nullptr) return;
    // Sampling and the group lookup use frames counted from the cut's start, while the clip test
    // below compares the unshifted frame with the track's start.
    const zk_float32 local = frame - static_cast<zk_float32>(cut->StartFrame());
    ZKUT::PODVector<const MqbTrack*> tracks(m_allocator);
    evaluator.CollectGroupTracks(m_groupIndex, &tracks);
    const MqbTrack* clip = nullptr;
    const MqbTrack* group = nullptr;
    for (zk_size_t i = 0; i < tracks.size() && clip == nullptr; ++i) {
        const MqbTrack* track = tracks[i];
        const MqbResource* resource = reader->GetTrackResource(track);
        const zk_float32 start = static_cast<zk_float32>(track->StartFrame());
        // Both ends are included: start 10 and length 20 cover frames 10 to 30. Where two clips
        // touch, the first in collected order wins, provided a group track is found for it.
        if (resource == nullptr || resource->Type() != 1 || frame < start ||
            frame > start + static_cast<zk_float32>(track->Length()))
            continue;
        group = evaluator.FindGroupTrackAt(track, local);
        if (group != nullptr) clip = track;
    }
    if (clip == nullptr) {
        // With no clip the kind is cleared, but a character or map object already held stays until
        // the number changes or Reset runs.
        m_modelKind = 0;
        return;
    }
    zk_wchar name[33];
    zk_wchar groupName[33];
    ReadName(*reader, reader->GetTrackResource(clip), name);
    ReadName(*reader, reader->GetTrackResource(group), groupName);
    m_modelKind = KindOfNames(name, groupName);
    if (!SameText(name, m_modelName))
        for (zk_int32 i = 0; i < 33; ++i) m_modelName[i] = name[i];

    if (m_modelKind == 1) {
        // "c0100" gives 100. A name without digits gives 0, which equals the number left by Reset,
        // so no character is created for it at that point.
        const zk_int32 number = Length(name) > 1 ? LeadingNumber(name, 1) : 0;
        MqbMatrixSample placed;
        // Creation happens on a change of number, not each frame. If sampling fails the number is
        // left alone, so the next frame tries again.
        if (number != m_modelNumber && evaluator.SampleResourceMatrix(clip, local, &placed)) {
            // Both names fit in 33 elements, so 32 characters, the underscore and 32 more leave
            // room to spare.
            zk_wchar animation[80];
            AnimationName(*reader, *cut, groupName, animation);
            CreateCharacter(number, ToWorld(m_context->mapId, placed.matrix), animation, frame);
        }
        UpdateWrinkles();
    } else if (m_modelKind == 3) {
        MqbMatrixSample placed;
        // Scene-only objects have nothing created for them; the matrix is kept without conversion
        // to the map, and a failed sample leaves the last one in place.
        if (evaluator.SampleResourceMatrix(clip, local, &placed)) m_objectMatrix = placed.matrix;
    } else if (m_modelKind == 2 && Length(name) > 8) {
        // Two digit groups form one number: "o12_3456_1" gives 12 * 10000 + 3456 = 123456. The
        // length test above ensures that index 4 lies inside the name.
        const zk_int32 number = LeadingNumber(name, 1) * 10000 + LeadingNumber(name, 4);
        MqbMatrixSample placed;
        if (number != m_modelNumber && evaluator.SampleResourceMatrix(clip, local, &placed)) {
            // The object held so far goes back first, because TakeMapObject overwrites the saved
            // matrix and motion blur.
            RestoreMapObject();
            zk_wchar animation[80];
            AnimationName(*reader, *cut, groupName, animation);
            TakeMapObject(name, animation, placed.matrix, frame);
            // Set whether or not the object was taken, so one that is missing or cannot play the
            // animation is not looked up again each frame.
            m_modelNumber = number;
        }
    }
    // Comes last so that the slots are moved onto the character or map object this frame has just
    // settled on, not the one before it.
    MoveNamedSlots(evaluator, clip, local);
}
