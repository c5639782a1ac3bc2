/*
 * Turns the clips of a cut-scene into game actions: screen and model fades, filters, hidden
 * objects, talk text, effects and sounds. The track classes are driven through OnClipEnter,
 * OnClipUpdate and OnClipLeave, and read their settings as raw bytes through DemoResourcePayload
 * or DemoClipPayload, where null means the clip does nothing. Where a clip needs a target, its
 * parent group is looked up in the context's list: kind 1 is a character, kind 2 a map object.
 * What must outlast the clip, such as holds, values and named slots, goes to the shared
 * controller.
 */
#include "Title/Source/Game/Demo/DemoTimeLineDispositions.h"

#include <cstring>

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Demo/DemoTimeLineController.h"
#include "Title/Source/Game/Demo/DemoTimeLineSlots.h"
#include "Title/Source/Game/Services/DemoSoundHandle.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "Title/Source/Game/Demo/DemoVoiceQueue.h"
#include "Title/Source/Game/Demo/MqbCutEvaluator.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/RaveloDrawScene.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Graphics/Filter/AppBlackOutFilter.h"

namespace DemoTimeLineDispositionsDetail {

constexpr zk_float32 kHalfPi = 1.57079632679489661923f;

// Accepts a parameter only if it is of type 10 or 11 and exactly as long as the caller expects.
// The handlers index the bytes without further checks, so the length they pass must cover every
// byte they read.
const zk_uint8* Payload(const MqbParam* param, zk_uint32 length) {
    if (param == nullptr || (param->Type() != 10 && param->Type() != 11) || param->PayloadLength() != length)
        return nullptr;
    return param->Payload();
}

// Clip lengths count frames at 30 per second: 45 frames give 1.5 seconds.
zk_float32 Seconds(const MqbTrack* clip) { return static_cast<zk_float32>(clip->Length()) / 30.0f; }

// A clip starting at frame 30 with length 60 gives 0.25 at frame 45. A clip without length counts
// as finished, which also avoids dividing by zero. The result is not clamped to the range 0 to 1.
zk_float32 Progress(zk_float32 frame, const MqbTrack* clip) {
    return clip->Length() > 0 ? (frame - static_cast<zk_float32>(clip->StartFrame())) / static_cast<zk_float32>(clip->Length())
                              : 1.0f;
}

// Reads the lowest byte first, whatever the alignment: bytes 0x10, 0x27, 0, 0 give 10000. The
// bytes are widened to unsigned before the shift so that the top one does not shift into a sign
// bit.
zk_int32 S32(const zk_uint8* b) {
    return static_cast<zk_int32>(static_cast<zk_uint32>(b[0]) | (static_cast<zk_uint32>(b[1]) << 8) |
                                 (static_cast<zk_uint32>(b[2]) << 16) | (static_cast<zk_uint32>(b[3]) << 24));
}
// The cast brings the sign back: bytes 0xFF, 0xFF combine to 65535 and come out as -1.
zk_int16 S16(const zk_uint8* b) { return static_cast<zk_int16>(b[0] | (b[1] << 8)); }

MapManager* Map() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

}  // namespace DemoTimeLineDispositionsDetail

// Reads the first parameter of the resource. A null context, reader or resource ends in null, so
// callers that got a payload may use m_context without testing it again.
const zk_uint8* DemoResourcePayload(const DemoTimeLineContext* context, const MqbResource* resource, zk_uint32 length) {
    if (context == nullptr || context->reader == nullptr || resource == nullptr) return nullptr;
    return DemoTimeLineDispositionsDetail::Payload(context->reader->GetResourceParam(resource, 0), length);
}

// The same for the first parameter of the clip itself, which holds per-clip settings such as the
// attachment point, while the resource holds what is played.
const zk_uint8* DemoClipPayload(const DemoTimeLineContext* context, const MqbTrack* clip, zk_uint32 length) {
    if (context == nullptr || context->reader == nullptr || clip == nullptr) return nullptr;
    return DemoTimeLineDispositionsDetail::Payload(context->reader->GetTrackParam(clip, 0), length);
}

// ---- Black-out

AppBlackOutFilter*& DemoTimeLineBlackOut::OverrideFilter() {
    // Returned by reference, so a caller can assign the filter; while it is not null,
    // BlackOutFilter uses it instead of asking the graphics services.
    static AppBlackOutFilter* filter = nullptr;
    return filter;
}

namespace DemoTimeLineDispositionsDetail {

// Looked up afresh on each call and null while any link of the chain is missing, so callers test
// it every time.
AppBlackOutFilter* BlackOutFilter() {
    if (AppBlackOutFilter* filter = DemoTimeLineBlackOut::OverrideFilter()) return filter;
    GraphicsServices* graphics = GetGraphicsServices();
    RaveloDrawSystem* draw = graphics != nullptr ? graphics->GetFrameworkDrawSystem() : nullptr;
    RaveloDrawScene* scene = draw != nullptr ? draw->GetDrawingState() : nullptr;
    return scene != nullptr ? scene->GetBlackOutFilter() : nullptr;
}

// Carries the position only; the rotation reaches the filter separately as the single number from
// Angle.
Matrix44 AtSample(const MqbTransformSample& sample) {
    Matrix44 matrix = Matrix44::Identity();
    matrix.row[3] = {sample.position.x, sample.position.y, sample.position.z, 1.0f};
    return matrix;
}

}  // namespace DemoTimeLineDispositionsDetail

DemoTimeLineBlackOut::~DemoTimeLineBlackOut() {
    // A track torn down inside its clip still gives its request back, so the screen clears.
    if (m_heldMode != 0)
        if (AppBlackOutFilter* filter = DemoTimeLineDispositionsDetail::BlackOutFilter()) filter->ReleaseRequest();
}

// Byte 4 selects modes 1 to 5; a missing payload or any other value becomes 0, "no request". The
// filter counts its layers from 0, hence the mode - 1 in the calls.
zk_int32 DemoTimeLineBlackOut::Mode(const zk_uint8* payload) {
    return payload != nullptr && payload[4] >= 1 && payload[4] <= 5 ? payload[4] : 0;
}

// When x and y are both negative, the angle is mirrored at a half turn: z = 0.5 then gives about
// 2.64, otherwise it stays 0.5.
zk_float32 DemoTimeLineBlackOut::Angle(const MqbTransformSample& sample) {
    constexpr zk_float32 kPi = 3.14159265358979323846f;
    return sample.rotation.x < 0.0f && sample.rotation.y < 0.0f ? kPi - sample.rotation.z : sample.rotation.z;
}

// True also proves that m_context is set, which the callers rely on when they read rootScale
// afterwards.
bool DemoTimeLineBlackOut::HasParent(const MqbTrack* clip) const {
    return m_context != nullptr && m_context->list != nullptr && m_context->list->GetModelKind(clip->ParentGroup()) != 0;
}

void DemoTimeLineBlackOut::OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) {
    m_payload = DemoResourcePayload(m_context, resource, 8);
    const zk_int32 mode = Mode(m_payload);
    AppBlackOutFilter* filter = DemoTimeLineDispositionsDetail::BlackOutFilter();
    // One request per track: while m_heldMode is set, a further enter pushes nothing, so each push
    // is matched by a single release. A mode other than 0 also proves the payload is there for the
    // copy below.
    if (mode == 0 || m_heldMode != 0 || filter == nullptr || !HasParent(clip)) return;
    zk_float32 value;
    // The first four bytes are a float; copying them avoids reading through a pointer that may be
    // misaligned.
    std::memcpy(&value, m_payload, sizeof(value));
    const Matrix44 matrix = DemoTimeLineDispositionsDetail::AtSample(sample);
    filter->PushRequest(mode - 1, matrix, value);
    m_heldMode = mode;
    // The request takes no angle: the layer carries it from the first frame.
    const Vector4& scale = m_context->rootScale;
    filter->SetLayer(mode - 1, matrix, Angle(sample), {scale.x, scale.y, scale.x, scale.y});
}

void DemoTimeLineBlackOut::OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                                        const MqbTransformSample& sample) {
    (void)frame;
    (void)resource;
    AppBlackOutFilter* filter = DemoTimeLineDispositionsDetail::BlackOutFilter();
    // Without a request pushed at the clip's start there is no layer of this track to move.
    if (m_heldMode == 0 || filter == nullptr || !HasParent(clip)) return;
    const Vector4& scale = m_context->rootScale;
    filter->SetLayer(m_heldMode - 1, DemoTimeLineDispositionsDetail::AtSample(sample), Angle(sample),
                     {scale.x, scale.y, scale.x, scale.y});
}

void DemoTimeLineBlackOut::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    (void)clip;
    (void)resource;
    m_payload = nullptr;
    if (m_heldMode == 0) return;
    // Cleared before the release, so the destructor does not give the same request back a second
    // time.
    m_heldMode = 0;
    if (AppBlackOutFilter* filter = DemoTimeLineDispositionsDetail::BlackOutFilter()) filter->ReleaseRequest();
}

// ---- Whole-body effects

CharacterCtrlBase* DemoTimeLineEntireBodySfx::ParentCharacter(const MqbTrack* clip) const {
    const DemoTimeLineList* list = m_context != nullptr ? m_context->list : nullptr;
    if (list == nullptr || list->GetModelKind(clip->ParentGroup()) != 1) return nullptr;
    return list->GetCharacter(clip->ParentGroup());
}

// Byte 4 plus 6 is the effect slot on the character, so a value of 2 uses slot 8. Start and stop
// must see the same payload to reach the same slot; the row number in the first four bytes matters
// only for the start.
void DemoTimeLineEntireBodySfx::Apply(CharacterCtrlBase* character, const zk_uint8* payload, bool start) {
    ChrFullBodySfxCtrl* body = character != nullptr && payload != nullptr ? character->GetFullBodySfxCtrl() : nullptr;
    if (body == nullptr) return;
    const zk_uint8 slot = static_cast<zk_uint8>(payload[4] + 6);
    if (start) {
        body->ApplyParamRow(slot, DemoTimeLineDispositionsDetail::S32(payload));
    } else {
        body->Stop(slot);
    }
}

void DemoTimeLineEntireBodySfx::OnClipEnter(const MqbTrack* clip, const MqbResource* resource,
                                            const MqbTransformSample& sample) {
    (void)sample;
    // Kept in the member because OnClipLeave derives the slot to stop from it, and cleared there
    // only after that.
    m_payload = DemoResourcePayload(m_context, resource, 8);
    Apply(ParentCharacter(clip), m_payload, true);
}

void DemoTimeLineEntireBodySfx::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    (void)resource;
    // The parent may have gone since the clip began; the stop reaches whichever character is there.
    Apply(ParentCharacter(clip), m_payload, false);
    m_payload = nullptr;
}

// ---- Fade

void DemoTimeLineFade::OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) {
    (void)sample;
    m_payload = DemoResourcePayload(m_context, resource, 12);
    if (m_payload == nullptr) return;
    const zk_float32 seconds = DemoTimeLineDispositionsDetail::Seconds(clip);
    // Byte 8 picks the direction: 0 fades to zero, 1 fades to one, and other values start nothing.
    // The fade is given the clip's whole length at once, so no update is needed.
    if (m_payload[8] == 0) {
        StartFadeToZero(seconds, 1);
    } else if (m_payload[8] == 1) {
        StartFadeToOne(seconds, 1);
    }
}

void DemoTimeLineFade::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    (void)clip;
    (void)resource;
    // Only the pointer is dropped; the fade is not reversed, and its end state remains until
    // something else changes it.
    m_payload = nullptr;
}

// ---- Filter

const zk_wchar* DemoTimeLineFilter::KindName(zk_int32 kind) {
    // Byte 0 of the payload is an index into this table, so the order is part of the data format:
    // 4 selects "Bloom". The texts are the keys handed to the map manager and must stay as they
    // are.
    static const zk_wchar* const kNames[kKindCount] = {u"カラーグレーディング", u"LensSimulation", u"カスケードシャドウ",
                                                       u"フォグ", u"Bloom", u"平行ライト"};
    return kind >= 0 && kind < kKindCount ? kNames[kind] : nullptr;
}

void DemoTimeLineFilter::OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) {
    (void)sample;
    const zk_uint8* payload = DemoResourcePayload(m_context, resource, 8);
    const zk_wchar* name = payload != nullptr ? KindName(payload[0]) : nullptr;
    MapManager* map = DemoTimeLineDispositionsDetail::Map();
    if (name == nullptr || map == nullptr) return;
    // Any setting of the same kind is taken back before the new one is applied, so successive
    // clips replace each other. The new parameter number comes from bytes 4 to 7.
    map->RevertEnvironmentParam(name, 0.0f);
    map->ApplyEnvironmentParam(name, DemoTimeLineDispositionsDetail::S32(payload + 4),
                               DemoTimeLineDispositionsDetail::Seconds(clip));
}

// ---- Focus

void DemoTimeLineFocus::OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) {
    (void)resource;
    (void)sample;
    // The controller moves the old focus to previous: after clips under groups 3 and 7, previous
    // is 3 and current is 7.
    if (m_context != nullptr && m_context->controller != nullptr) m_context->controller->SetFocus(clip->ParentGroup());
}

void DemoTimeLineFocus::OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                                     const MqbTransformSample& sample) {
    (void)resource;
    (void)sample;
    if (m_context != nullptr && m_context->controller != nullptr)
        m_context->controller->SetFocusBlend(DemoTimeLineDispositionsDetail::Progress(frame, clip));
}

void DemoTimeLineFocus::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    (void)clip;
    (void)resource;
    // The last update can fall short of the end, for example 29/30 in a 30-frame clip, so the
    // blend is completed here.
    if (m_context != nullptr && m_context->controller != nullptr) m_context->controller->SetFocusBlend(1.0f);
}

// ---- Object

void DemoTimeLineObject::Apply(const MqbResource* resource, bool entering) {
    // Read again at both ends of the clip, as the track stores nothing in between.
    const zk_uint8* payload = DemoResourcePayload(m_context, resource, 8);
    if (payload == nullptr || m_context->controller == nullptr) return;
    const zk_int32 object = DemoTimeLineDispositionsDetail::S32(payload);
    const zk_uint16 sub = static_cast<zk_uint16>(payload[4] | (payload[5] << 8));
    const zk_uint8 mode = payload[6];
    // Unknown modes are dropped at enter and at leave alike, so the hold count stays balanced.
    if (mode > 1) return;
    // Mode 0 hides the object for the clip, mode 1 shows it: the reverse at the clip's end.
    const bool hold = (mode == 0) == entering;
    // Mode 0 holds at enter and releases at leave; mode 1 does the reverse. As holds are counted,
    // an object hidden by two overlapping clips comes back only when both have ended.
    m_context->controller->HoldOrRelease(!hold, object, sub);
}

void DemoTimeLineObject::OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) {
    (void)clip;
    (void)sample;
    Apply(resource, true);
}

void DemoTimeLineObject::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    (void)clip;
    Apply(resource, false);
}

// ---- Model fades

CharacterCtrlBase* DemoTimeLineModelFade::ParentCharacter(const MqbTrack* clip) const {
    const DemoTimeLineList* list = m_context->list;
    if (list == nullptr || list->GetModelKind(clip->ParentGroup()) != 1) return nullptr;
    return list->GetCharacter(clip->ParentGroup());
}

// Writes the same opacity to both places a character is drawn from: the tint of its assembled
// model and the colour of its character model. Either may be absent. The tint is read first so
// that only its w changes.
void DemoTimeLineModelFade::Fade(CharacterCtrlBase* character, zk_float32 value, bool fadeSwitch) {
    if (character == nullptr) return;
    if (ChrAsmCtrl* assembly = character->GetAppearance())
        if (ChrAsmModel* model = assembly->GetModel()) {
            Vector4 tint = model->GetTint();
            tint.w = value;
            model->SetTint(tint);
        }
    if (ChrAsmCtrl* assembly = character->GetAppearance())
        if (ChrAsmModel* model = assembly->GetModel()) model->SetPartFadeSwitch(1);
    if (CharacterModelCtrl* model = character->GetCharacterModelCtrl()) {
        model->GetModel().colour.w = value;
        model->GetModel().fadeSwitch = fadeSwitch ? 1 : 0;
    }
}

void DemoTimeLineModelFade::OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                                         const MqbTransformSample& sample) {
    (void)sample;
    const zk_uint8* payload = DemoResourcePayload(m_context, resource, 4);
    if (payload == nullptr) return;
    const zk_float32 t = DemoTimeLineDispositionsDetail::Progress(frame, clip);
    // Byte 0 picks the direction: at a quarter of the clip, 0 gives 0.25 (fading in) and any other
    // value 0.75 (fading out).
    Fade(ParentCharacter(clip), payload[0] == 0 ? t : 1.0f - t, true);
}

void DemoTimeLineModelFade::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    const zk_uint8* payload = DemoResourcePayload(m_context, resource, 4);
    if (payload == nullptr) return;
    // Sets the exact end value, which the last update may have missed, and turns the character
    // model's fade switch off again.
    Fade(ParentCharacter(clip), payload[0] == 0 ? 1.0f : 0.0f, false);
}

// ---- Motion blur

AppFlverModelCtrl* DemoTimeLineMotionBlur::ParentModel(const MqbTrack* clip) const {
    // Looked up on each call instead of being kept, so an entity that has left the list is not
    // reached through an old pointer.
    const DemoTimeLineList* list = m_context->list;
    MapEntity* entity = list != nullptr ? MapEntity::CastFrom(list->GetMapObject(clip->ParentGroup())) : nullptr;
    return entity != nullptr ? entity->GetModel() : nullptr;
}

// Called at enter and again on every update: a model that is not there when the clip begins gets
// its blur as soon as it appears. m_on makes the further calls do nothing.
void DemoTimeLineMotionBlur::SwitchOn(const MqbTrack* clip) {
    if (m_on || m_context->controller == nullptr) return;
    AppFlverModelCtrl* model = ParentModel(clip);
    if (model == nullptr) return;
    // The store for the previous bones has to exist before the flag goes on, and it is allocated
    // only when missing.
    if (model->GetPreviousBones() == nullptr) model->AllocateBoneMatrices();
    model->motionBlur = 1;
    m_on = 1;
}

void DemoTimeLineMotionBlur::OnClipEnter(const MqbTrack* clip, const MqbResource* resource,
                                         const MqbTransformSample& sample) {
    (void)resource;
    (void)sample;
    SwitchOn(clip);
}

void DemoTimeLineMotionBlur::OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                                          const MqbTransformSample& sample) {
    (void)frame;
    (void)resource;
    (void)sample;
    SwitchOn(clip);
}

void DemoTimeLineMotionBlur::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    (void)resource;
    // Turns off only what this track turned on. m_on is cleared even if the model has gone, so the
    // next clip can switch it on again.
    if (!m_on) return;
    if (AppFlverModelCtrl* model = ParentModel(clip)) model->motionBlur = 0;
    m_on = 0;
}

// ---- Mineralization

zk_float32 DemoTimeLineMetamorMineralization::Level(const zk_uint8* payload, zk_float32 t) {
    using namespace DemoTimeLineDispositionsDetail;
    // A level is a whole number plus a fraction in 255ths. Start 1 with byte 51 is 1.2, end 2 with
    // byte 204 is 2.8, and halfway gives 2.0. A negative end level keeps the start's whole number
    // but uses its own fraction, here 1.8.
    const zk_int16 startLevel = S16(payload);
    const zk_int16 endLevel = S16(payload + 2);
    const zk_float32 start = static_cast<zk_float32>(startLevel) + static_cast<zk_float32>(payload[4]) / 255.0f;
    const zk_float32 end =
        static_cast<zk_float32>(endLevel < 0 ? startLevel : endLevel) + static_cast<zk_float32>(payload[5]) / 255.0f;
    return start + (end - start) * t;
}

CharacterModelCtrl* DemoTimeLineMetamorMineralization::ParentModel(const MqbTrack* clip) const {
    const DemoTimeLineList* list = m_context->list;
    if (list == nullptr || list->GetModelKind(clip->ParentGroup()) != 1) return nullptr;
    CharacterCtrlBase* character = list->GetCharacter(clip->ParentGroup());
    return character != nullptr ? character->GetCharacterModelCtrl() : nullptr;
}

void DemoTimeLineMetamorMineralization::OnClipEnter(const MqbTrack* clip, const MqbResource* resource,
                                                    const MqbTransformSample& sample) {
    (void)sample;
    const zk_uint8* payload = DemoResourcePayload(m_context, resource, 8);
    // A negative start level means the clip sets no level; SetLevel makes the same test.
    if (payload == nullptr || DemoTimeLineDispositionsDetail::S16(payload) < 0) return;
    if (CharacterModelCtrl* model = ParentModel(clip)) {
        // The cut-scene sets the level from now on.
        model->mineralizationUpdate = 0;
        // The model number is the key for the controller's value. SetLevel does nothing while it
        // is negative.
        m_modelNumber = m_context->list->GetModelNumber(clip->ParentGroup());
    }
    // Remembered at enter so that all updates of the clip overwrite one record of the controller
    // instead of spreading over several cuts.
    m_cut = m_context->GetCutIndex();
}

// The level is recorded even when the model cannot be found at the moment, so later cuts can still
// read it through the controller's GetValue.
void DemoTimeLineMetamorMineralization::SetLevel(const MqbTrack* clip, const zk_uint8* payload, zk_float32 t) {
    if (payload == nullptr || DemoTimeLineDispositionsDetail::S16(payload) < 0 || m_modelNumber < 0) return;
    const zk_float32 level = Level(payload, t);
    if (CharacterModelCtrl* model = ParentModel(clip)) model->mineralization = level;
    // The controller's record carries the level into the cuts that follow.
    if (m_context->controller != nullptr) m_context->controller->SetValue(m_modelNumber, level, m_cut);
}

void DemoTimeLineMetamorMineralization::OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                                                     const MqbTransformSample& sample) {
    (void)sample;
    SetLevel(clip, DemoResourcePayload(m_context, resource, 8), DemoTimeLineDispositionsDetail::Progress(frame, clip));
}

void DemoTimeLineMetamorMineralization::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    // Runs the level to its end value, as the last update may have stopped just before it.
    SetLevel(clip, DemoResourcePayload(m_context, resource, 8), 1.0f);
}

// ---- Talk

void DemoTimeLineTalk::OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) {
    (void)sample;
    const zk_uint8* payload = DemoResourcePayload(m_context, resource, 4);
    const DemoTimeLineList* list = m_context->list;
    if (payload == nullptr || list == nullptr || list->GetModelKind(clip->ParentGroup()) != 1) return;
    const zk_wchar* name = list->GetModelName(clip->ParentGroup());
    zk_int32 length = 0;
    while (name != nullptr && name[length] != 0) ++length;
    zk_int32 number = 0;
    // Takes up to four digits after the first character and stops at the first other one:
    // "c1234_0000" gives 1234. A name of four characters or fewer leaves 0.
    if (length > 4)
        for (zk_int32 i = 1; i <= 4 && name[i] >= u'0' && name[i] <= u'9'; ++i) number = number * 10 + (name[i] - u'0');
    const zk_int32 text = number * 10000 + DemoTimeLineDispositionsDetail::S32(payload);
    if (m_context->voiceQueue != nullptr) m_context->voiceQueue->PlayCurrent();
    GameWorld* game = GetGameWorld();
    // The sound system tells no line lengths yet: the text shows for the clip's length.
    if (FeManager* fe = game != nullptr ? game->GetFeManager() : nullptr)
        fe->ShowDemoTalk(m_context->mapId, text, DemoTimeLineDispositionsDetail::Seconds(clip));
}

void DemoTimeLineTalk::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    (void)clip;
    (void)resource;
    // Moves the queue on once per clip, also when OnClipEnter returned early, so the following
    // clip meets the next entry.
    if (m_context->voiceQueue != nullptr) m_context->voiceQueue->Advance();
}

// ---- Dummy

void DemoTimeLineDummy::OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                                     const MqbTransformSample& sample) {
    (void)frame;
    (void)clip;
    (void)resource;
    Matrix44 r;
    // The angles change places: the negated z goes first, y gets a quarter turn more, and x goes
    // last. The effect and sound tracks below do not do this, so the matrix is not interchangeable
    // with theirs.
    MatrixFromEulerAngles({-sample.rotation.z, sample.rotation.y + DemoTimeLineDispositionsDetail::kHalfPi,
                           sample.rotation.x, 0.0f},
                          &r);
    const zk_float32 scale[3] = {sample.scale.x, sample.scale.y, sample.scale.z};
    // Multiplying row i by its own factor stretches the dummy along its own axes, before the
    // rotation. The position is written to row 3 afterwards and so is not scaled.
    for (int i = 0; i < 3; ++i) {
        m_matrix.row[i] = {r.row[i].x * scale[i], r.row[i].y * scale[i], r.row[i].z * scale[i], r.row[i].w * scale[i]};
    }
    m_matrix.row[3] = {sample.position.x, sample.position.y, sample.position.z, 1.0f};
}

// ---- Effect slots

void DemoTimeLineSfxSlot::StartSlot(DemoTimeLineContext* context, const MqbTrack* clip, zk_int32 effectId,
                                    zk_uint16 dummyPolyId, zk_int32 mark, const MqbTransformSample& sample) {
    DemoTimeLineList* list = context != nullptr ? context->list : nullptr;
    DemoTimeLineController* controller = context != nullptr ? context->controller : nullptr;
    if (list == nullptr || controller == nullptr) return;
    const zk_int32 parent = clip->ParentGroup();
    Matrix44 transform;
    MatrixFromEulerAngles({sample.rotation.x, sample.rotation.y, sample.rotation.z, 0.0f}, &transform);
    transform.row[3] = {sample.position.x, sample.position.y, sample.position.z, 1.0f};
    // The parent's model name becomes the slot's name in the registry, by which MoveSlots, HasSlot
    // and FindSlot find it later.
    const zk_wchar* name = list->GetModelName(parent);
    // Stored as the slot's creation cut, which BeginCut compares when a cut is entered.
    const zk_int32 cut = context->GetCutIndex();
    // The parent's kind decides what the slot follows: a character, a map object, or for kind 3
    // nothing but the given place. Other kinds start no effect and take no record.
    switch (list->GetModelKind(parent)) {
        case 1: {
            ChrHandle character;
            // If the character is missing, the handle stays as constructed and the slot is started
            // with it all the same.
            if (CharacterCtrlBase* owner = list->GetCharacter(parent)) character.Assign(owner);
            controller->StartSlotOnCharacter(effectId, dummyPolyId, mark, name, context, character, transform, cut);
            break;
        }
        case 2:
            controller->StartSlotOnModel(effectId, dummyPolyId, mark, name, context, list->GetMapObject(parent),
                                         transform, cut);
            break;
        case 3:
            controller->StartSlotAt(effectId, dummyPolyId, mark, name, context, transform, cut);
            break;
        default:
            break;
    }
}

void DemoTimeLineSfxSlot::OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) {
    const zk_uint8* effect = DemoResourcePayload(m_context, resource, 4);
    const zk_uint8* placement = DemoClipPayload(m_context, clip, 4);
    if (effect == nullptr || placement == nullptr) return;
    // Byte 2 is the mode: 0 starts a one-shot slot, 1 starts a slot under the mark in byte 3, and
    // 2 starts nothing but releases the slots with that mark.
    const zk_uint8 mode = placement[2];
    if (mode == 2) {
        if (m_context->controller != nullptr) m_context->controller->ReleaseByMark(placement[3]);
        return;
    }
    if (mode > 2) return;
    // A mark from the data is one byte, 0 to 255, so it cannot collide with the one-shot mark.
    const zk_int32 mark = mode == 0 ? DemoTimeLineController::kOneShotMark : placement[3];
    StartSlot(m_context, clip, DemoTimeLineDispositionsDetail::S32(effect),
              static_cast<zk_uint16>(placement[0] | (placement[1] << 8)), mark, sample);
}

void DemoTimeLineSfxSlotOneShot::OnClipEnter(const MqbTrack* clip, const MqbResource* resource,
                                             const MqbTransformSample& sample) {
    const zk_uint8* effect = DemoResourcePayload(m_context, resource, 4);
    const zk_uint8* placement = DemoClipPayload(m_context, clip, 4);
    if (effect == nullptr || placement == nullptr) return;
    // Only the first two bytes of the placement count here; the mode and mark bytes are ignored,
    // as the slot is one-shot in any case.
    DemoTimeLineSfxSlot::StartSlot(m_context, clip, DemoTimeLineDispositionsDetail::S32(effect),
                                   static_cast<zk_uint16>(placement[0] | (placement[1] << 8)),
                                   DemoTimeLineController::kOneShotMark, sample);
}

// ---- Effects of a track

DemoTimeLineSfx::~DemoTimeLineSfx() {
    // Slots stay in the list after their clips end, so this is where they are all deleted, with
    // Reset called on each first.
    while (Node* node = m_slots) {
        m_slots = node->next;
        if (node->slot != nullptr) {
            node->slot->Reset();
            ZKKR::DeleteObject(node->slot, m_allocator);
        }
        m_allocator->Free(node);
    }
}

// Counts every slot started by the track so far, including those whose clips have ended.
zk_int32 DemoTimeLineSfx::CountSlots() const {
    zk_int32 n = 0;
    for (const Node* node = m_slots; node != nullptr; node = node->next) ++n;
    return n;
}

void DemoTimeLineSfx::OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) {
    // Cleared first, because the head of the list may still be the last clip's slot: if this enter
    // fails, update and leave must not touch it.
    m_active = 0;
    const zk_uint8* effect = DemoResourcePayload(m_context, resource, 4);
    const zk_uint8* attachment = DemoClipPayload(m_context, clip, 4);
    if (effect == nullptr || attachment == nullptr || m_allocator == nullptr) return;
    auto* node = static_cast<Node*>(m_allocator->AllocateAligned(sizeof(Node), alignof(Node)));
    DemoSfxSlot* slot = new (m_allocator) DemoSfxSlot(m_allocator, m_context, false);
    // Both allocations are made before either is checked, so whichever one succeeded is given back
    // here and the list stays unchanged.
    if (node == nullptr || slot == nullptr) {
        if (node != nullptr) m_allocator->Free(node);
        ZKKR::DeleteObject(slot, m_allocator);
        return;
    }
    node->slot = slot;
    node->next = m_slots;
    // The newest slot is always the head, and update and leave rely on that to find the slot of
    // the current clip.
    m_slots = node;
    m_active = 1;
    slot->SetEffectId(DemoTimeLineDispositionsDetail::S32(effect));
    Matrix44 transform;
    MatrixFromEulerAngles({sample.rotation.x, sample.rotation.y, sample.rotation.z, 0.0f}, &transform);
    transform.row[3] = {sample.position.x, sample.position.y, sample.position.z, 1.0f};
    const zk_int16 dummy = static_cast<zk_int16>(attachment[0] | (attachment[1] << 8));
    const DemoTimeLineList* list = m_context->list;
    // Without a list the kind is 0, and any kind other than 1 or 2 places the effect freely at the
    // sample's transform.
    const zk_int32 parentKind = list != nullptr ? list->GetModelKind(clip->ParentGroup()) : 0;
    if (parentKind == 1) {
        ChrHandle character;
        if (CharacterCtrlBase* owner = list->GetCharacter(clip->ParentGroup())) character.Assign(owner);
        slot->StartOnCharacter(character, dummy, transform, 0);
    } else if (parentKind == 2) {
        slot->StartOnModel(list->GetMapObject(clip->ParentGroup()), dummy, transform, 0);
    } else {
        slot->StartAt(transform, 0);
    }
}

void DemoTimeLineSfx::OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                                   const MqbTransformSample& sample) {
    (void)frame;
    (void)clip;
    (void)resource;
    if (!m_active || m_slots == nullptr || m_context->controller == nullptr) return;
    Matrix44 transform;
    MatrixFromEulerAngles({sample.rotation.x, sample.rotation.y, sample.rotation.z, 0.0f}, &transform);
    transform.row[3] = {sample.position.x, sample.position.y, sample.position.z, 1.0f};
    // Only the newest slot is moved; effects left from earlier clips keep their last transform.
    m_slots->slot->SetTransform(transform);
}

void DemoTimeLineSfx::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    (void)clip;
    (void)resource;
    // The effects are released but the slot object is kept, which leaves it to the destructor to
    // delete.
    if (m_active && m_slots != nullptr) m_slots->slot->ReleaseEffects();
}

// ---- Sounds

void DemoTimeLineSound::OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) {
    const zk_uint8* payload = DemoResourcePayload(m_context, resource, 12);
    if (payload == nullptr) return;
    const zk_uint8 kind = payload[4];
    if (kind == 2) {
        // Kind 2 starts the stream slot shared through the context. m_slot and m_active stay as
        // they were, so the end of this clip does not stop the stream.
        if (m_context->streamSlot != nullptr) m_context->streamSlot->Start();
        return;
    }
    if (kind > 1) return;
    // A clip entered while the last one still sounds (overlapping clips) stops it first.
    m_slot.Reset();
    // Kinds 0 and 1 become the sound types 3 and 4, and the first four payload bytes are the
    // sound's number.
    m_slot.SetSoundId(kind == 0 ? 3 : 4, DemoTimeLineDispositionsDetail::S32(payload));
    const zk_int16 dummy = static_cast<zk_int16>(payload[8] | (payload[9] << 8));
    Matrix44 at = Matrix44::Identity();
    at.row[3] = {sample.position.x, sample.position.y, sample.position.z, 1.0f};
    const DemoTimeLineList* list = m_context->list;
    const zk_int32 parent = clip->ParentGroup();
    const zk_int32 parentKind = list != nullptr ? list->GetModelKind(parent) : 0;
    // Without a parent the sound is started as unpositioned (1). Under a parent of any kind it is
    // positioned (0), even where it is only placed at a point.
    const zk_int32 unpositioned = parentKind == 0 ? 1 : 0;
    if (parentKind == 1) {
        ChrHandle character;
        if (CharacterCtrlBase* owner = list->GetCharacter(parent)) character.Assign(owner);
        m_slot.StartOnCharacter(character, dummy, at, unpositioned);
    } else if (parentKind == 2) {
        m_slot.StartOnModel(list->GetMapObject(parent), dummy, at, unpositioned);
    } else {
        m_slot.StartAt(at, unpositioned);
    }
    m_active = 1;
}

void DemoTimeLineSound::OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                                     const MqbTransformSample& sample) {
    (void)frame;
    (void)clip;
    (void)resource;
    // True only after a sound of kind 0 or 1 was started, so stream clips and clips with a bad
    // payload move nothing.
    if (!m_active) return;
    Matrix44 at = Matrix44::Identity();
    at.row[3] = {sample.position.x, sample.position.y, sample.position.z, 1.0f};
    m_slot.SetTransform(at);
}

void DemoTimeLineSound::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    (void)clip;
    (void)resource;
    // The sound is cut off with its clip, unlike the effects of DemoTimeLineSfx, whose slots
    // outlive theirs.
    if (m_active) m_slot.Reset();
    m_active = 0;
}
