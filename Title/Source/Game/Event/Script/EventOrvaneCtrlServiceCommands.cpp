// The event script commands on windows, sound, the camera, cut-scenes, online play, boss battles and system services.
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"
#include "Title/Source/Game/Event/Scene/EventDrawCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventScriptIds.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrlLookups.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Scene/EventSoundManager.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FePluralSelect.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcMenuRequest.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineHandles.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Services/TrophyManager.h"
#include "Title/Source/Game/Sound/AppSoundManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace EventOrvaneCtrlServiceCommands {
using EventOrvaneCtrlLookups::ArgumentCount;
// The common float of the NPC screen's default distance and the banner that also plays the system
// sound.
constexpr zk_int32 kNpcScreenDistanceFloat = 7;
constexpr zk_int32 kSoundBannerKind = 22;
constexpr zk_uint32 kSystemSoundVariant = 1;
// The most arguments a command carries.
constexpr zk_int32 kMaxArguments = 30;

// Null without a game world as well as without a front end, so one test at the call is enough.
FeManager* FrontEnd() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetFeManager() : nullptr;
}

// Takes the translation row of the matrix. Setting w to 1 makes the result a proper point whatever
// the matrix held in that column.
Vector4 Position(const Matrix44& matrix) {
    Vector4 position = matrix.row[3];
    position.w = 1.0f;
    return position;
}

// The event location of the task's map, or null.
const MapGeneralLocation* FindPoint(const EventOrvaneCtrl& ctrl, zk_int32 pointId) {
    return EventOrvaneCtrlLookups::FindEventPoint(ctrl.GetMapId(), pointId);
}

// The distance from its centre that a region covers, by its shape: a sphere's and a cylinder's
// radius, a box's half-diagonal, 1.0 for any other shape.
zk_float32 RegionSize(const MapGeneralLocation& point) {
    const EventLocationRow& row = point.GetRow();
    // This comes before the shape is looked at, so a region without extent counts as 1.0 even if
    // its row names a sphere or a box.
    if (!point.GetRegion().HasExtent()) return 1.0f;
    switch (row.shape) {
        case EventLocationRow::kSphere:
        case EventLocationRow::kCylinder:
            return row.size1;
        case EventLocationRow::kBox: {
            Vector4 h;
            Matrix44 frame;
            Vector4 centre;
            point.GetBox(&h, &frame, &centre);
            // The half-diagonal reaches the corners of the box, so the whole box lies within this
            // distance of its centre. Half extents of 3, 4 and 12 give the root of 169, which is
            // 13.
            return std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
        }
        default:
            return 1.0f;
    }
}

// The arguments of a window command as the window manager reads them.
struct WindowArguments {
    // The command below holds a pointer to this array, so the two are kept together and must live
    // equally long. A copy of the struct would still point at the array of the original.
    zk_float64 values[kMaxArguments] = {};
    EventWindowCommand command;
};

// Gathers the arguments as doubles, so the window manager reads one type whatever mix of integers
// and floats the script passed.
void ReadWindowCommand(const Orvane::OrvaneEvent& event, const Vector4& ownerPosition, WindowArguments* out) {
    zk_int32 count = ArgumentCount(event);
    if (count < 0) count = 0;
    // Arguments beyond the thirtieth are dropped, which keeps the loop inside the fixed array; a
    // negative count has already become 0.
    if (count > kMaxArguments) count = kMaxArguments;
    for (zk_int32 i = 0; i < count; ++i) {
        // Script arguments start at cell 1, so argument i of the array comes from cell i + 1.
        const Orvane::OrvaneValue cell = event.GetCell(i + 1);
        // A 32-bit integer and a 32-bit float both convert to a double without loss.
        out->values[i] = cell.IsFloat() ? static_cast<zk_float64>(cell.ToFloat()) : static_cast<zk_float64>(cell.ToInt());
    }
    out->command.id = event.GetId();
    // Only the pointer is stored, so the command is usable as long as the output struct stays
    // alive and in place.
    out->command.arguments = out->values;
    out->command.count = count;
    out->command.ownerPosition = ownerPosition;
}

// ---- Windows and key guides

EventWindowAnchor BuildWindowAnchor(const EventOrvaneCtrl& ctrl, zk_int32 pointId, zk_float32 distance) {
    // Finds the place a window belongs to, from an event point of the controller's map and a
    // distance. Without a window manager it gives a default anchor.
    EventManager* events = GetEventManagerOfGame();
    const EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr;
    if (windows == nullptr) return EventWindowAnchor();
    const MapGeneralLocation* point = FindPoint(ctrl, pointId);
    Vector4 position;
    if (point != nullptr) position = Position(point->GetWorldMatrix());
    // An unknown point is passed as null and not as a position at the origin, so the window
    // manager can tell that there is none. The address of the local is lent for the length of this
    // call.
    return windows->BuildAnchor(point != nullptr ? &position : nullptr, distance, true, 0.0f);
}


// True means the id is a window command, even when a missing manager or an empty table row kept it
// from doing anything. The caller then stops looking for another handler.
bool ExecuteWindowCommand(EventOrvaneCtrl& ctrl, zk_int32 id, const Orvane::OrvaneEvent& event) {
    namespace C = EventServiceCommand;
    EventManager* events = GetEventManagerOfGame();
    EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr;
    switch (id) {
        case C::kOpenQuestion:
        case C::kOpenQuestionAtDummyPoly:
        case C::kOpenMessage:
        case C::kOpenMessageAtDummyPoly:
        case C::kOpenScreenMessage:
        case C::kOpenItemDialog:
        case C::kShowHudText: {
            Matrix44 matrix;
            ctrl.GetMatrix(&matrix);
            WindowArguments arguments;
            // The controller's own position goes along with the arguments, so the manager has it
            // when it builds the text.
            ReadWindowCommand(event, Position(matrix), &arguments);
            EventWindowTextSpec spec;
            // If no text can be built the command still counts as handled, and no window opens.
            if (windows == nullptr || !windows->BuildTextSpecFromCommand(arguments.command, &spec)) return true;
            // The plain and the dummy poly form make the same call. What sets them apart can only
            // come through the spec, which is built from a command that carries the id.
            if (id == C::kOpenQuestion || id == C::kOpenQuestionAtDummyPoly) windows->OpenQuestion(spec);
            if (id == C::kOpenMessage || id == C::kOpenMessageAtDummyPoly) windows->OpenMessage(spec);
            if (id == C::kOpenScreenMessage) windows->OpenScreenMessage(spec);
            // The item dialog needs the first argument a second time, beside the spec built from
            // the whole list.
            if (id == C::kOpenItemDialog) windows->OpenItemDialog(spec, EventOrvaneCtrl::ArgumentInt(event, 1));
            if (id == C::kShowHudText) windows->ShowHudText(spec);
            return true;
        }
        case C::kCloseQuestion:
        case C::kCloseMessage:
        case C::kCloseScreenMessage:
        case C::kCloseItemDialog:
        case C::kCloseNpcScreen:
        case C::kCloseNpcMenu:
            // Closing needs both the window manager and a front end; if either is missing the
            // command is accepted and does nothing.
            if (windows == nullptr || FrontEnd() == nullptr) return true;
            if (id == C::kCloseQuestion) windows->CloseQuestion();
            // Ordinary and screen messages open through different calls but close through the same
            // one.
            if (id == C::kCloseMessage || id == C::kCloseScreenMessage) windows->CloseMessage();
            if (id == C::kCloseItemDialog) windows->CloseItemDialog();
            if (id == C::kCloseNpcScreen) windows->CloseNpcScreen();
            if (id == C::kCloseNpcMenu) windows->CloseNpcMenu();
            return true;
        case C::kOpenSystemMessage: case C::kOpenNpcList: case C::kOpenNpcChoice: {
            const zk_float32 distance = EventOrvaneCtrl::ArgumentFloat(event, 1);
            const zk_int32 pointId = EventOrvaneCtrl::ArgumentInt(event, 2);
            // The third argument is optional and defaults to 0. It matters only to the NPC choice;
            // the other two windows ignore it.
            const zk_int32 which = ArgumentCount(event) >= 3 ? EventOrvaneCtrl::ArgumentInt(event, 3) : 0;
            if (windows == nullptr) return true;
            const EventWindowAnchor anchor = BuildWindowAnchor(ctrl, pointId, distance);
            if (id == C::kOpenSystemMessage) windows->OpenSystemMessage(anchor);
            if (id == C::kOpenNpcList) windows->OpenNpcList(anchor);
            if (id == C::kOpenNpcChoice) windows->OpenNpcChoice(which, anchor);
            return true;
        }
        case C::kOpenNpcMenu: {
            const zk_float32 distance = EventOrvaneCtrl::ArgumentFloat(event, 1);
            // Arguments 2 to 4 are optional. The defaults are no camera change, point -1 and row
            // 0, so a script that gives only the distance opens the menu of row 0 if the table has
            // it.
            const zk_int32 cameraParamId = ArgumentCount(event) >= 2 ? EventOrvaneCtrl::ArgumentInt(event, 2) : 0;
            const zk_int32 pointId = ArgumentCount(event) >= 3 ? EventOrvaneCtrl::ArgumentInt(event, 3) : -1;
            const zk_int32 rowId = ArgumentCount(event) >= 4 ? EventOrvaneCtrl::ArgumentInt(event, 4) : 0;
            if (windows == nullptr) return true;
            NpcMenuRequest menuRequest;
            NpcMenuRequest::FromNpcEventParam(&menuRequest, rowId);
            // A row the table lacks gives no entries and opens nothing.
            if (menuRequest.IsEmpty()) return true;
            windows->OpenNpcMenu(menuRequest, BuildWindowAnchor(ctrl, pointId, distance));
            // The event manager needs no test here, because the window manager tested above was
            // reached through it.
            EventCameraManager* camera = events->GetCameraManager();
            // The menu is already open at this point, so a camera parameter of 0 or less, or a
            // missing camera manager, merely leaves the view as it is.
            if (cameraParamId <= 0 || camera == nullptr) return true;
            Matrix44 matrix;
            ctrl.GetMatrix(&matrix);
            EventCameraFocus focus;
            focus.position = Position(matrix);
            focus.entity = GameEntityHandle::FromEntity(ctrl.GetTargetEntity());
            // The same argument serves twice: as the event point of the window anchor and as the
            // dummy poly of the camera focus.
            focus.dummyPolyId = pointId;
            focus.argument = cameraParamId;
            focus.follow = 1;
            // The controller passes itself along; ReleaseFocusIfOwner later compares this pointer
            // with the camera's owner before it lets go.
            camera->FocusOn(&ctrl, focus);
            return true;
        }
        case C::kOpenNpcScreen: {
            const zk_int32 a = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_int32 b = EventOrvaneCtrl::ArgumentInt(event, 2);
            zk_float32 distance = EventOrvaneCtrl::ArgumentFloat(event, 3);
            if (windows == nullptr) return true;
            // A distance of 0 or less asks for the default from the event commons. This stands
            // after the window manager test, which also shows that the event manager exists.
            if (distance <= 0.0f) distance = events->GetEventCommonFloat(kNpcScreenDistanceFloat);
            // The rows a to b of the plural-select table, with their title and second text.
            tag_PLURSL_SELECT_MENU_PARAM param;
            MakePluralSelectParam(&param, a, b);
            windows->OpenNpcScreen(param, BuildWindowAnchor(ctrl, -1, distance));
            return true;
        }
        case C::kShowItemLotPreview: {
            const EventItemDraw draw{EventOrvaneCtrl::ArgumentInt(event, 1), 0};
            const zk_float32 distance = EventOrvaneCtrl::ArgumentFloat(event, 2);
            const zk_int32 pointId = EventOrvaneCtrl::ArgumentInt(event, 3);
            if (windows != nullptr) windows->ShowItemLotPreview(draw, BuildWindowAnchor(ctrl, pointId, distance));
            return true;
        }
        case C::kGiveItemLot: {
            const EventItemDraw draw{EventOrvaneCtrl::ArgumentInt(event, 1), 0};
            const zk_int32 how = EventOrvaneCtrl::ArgumentInt(event, 2);
            if (windows == nullptr) return true;
            // 1 and 2 choose how the lot is handed over; with another value nothing is given, yet
            // the command counts as handled.
            if (how == 1) windows->ShowItemLotReward(draw, 1);
            if (how == 2) windows->GiveItemLotMode3(draw);
            return true;
        }
        case C::kShowAnnouncement: {
            const zk_int32 kind = EventOrvaneCtrl::ArgumentInt(event, 1);
            if (windows == nullptr) return true;
            windows->ShowAnnouncement(kind, true);
            // Each kind is shown as an announcement, and just the one kind goes on to play music
            // as well.
            if (kind != kSoundBannerKind) return true;
            // The cast gives null for a missing sound manager and for one of another type, so a
            // single test covers both.
            if (Sound::AppSoundManager* sound = dynamic_cast<Sound::AppSoundManager*>(Sound::GetSoundManager()))
                sound->PlayEventMusic(kSystemSoundVariant);
            return true;
        }
        case C::kClearEventRequestWords: case C::kClearEventRequestWord1: case C::kClearEventRequestWord2: {
            FeManager* frontEnd = FrontEnd();
            if (frontEnd != nullptr) {
                if (id == C::kClearEventRequestWords) frontEnd->ClearEventRequestWords();
                // The commands count the request words from 1, the front end from 0.
                if (id == C::kClearEventRequestWord1) frontEnd->ClearEventRequestWord(0);
                if (id == C::kClearEventRequestWord2) frontEnd->ClearEventRequestWord(1);
            }
            // Clearing the second word alone leaves the closed-by-distance state untouched; the
            // other two commands reset it too, and do so even without a front end.
            if (id != C::kClearEventRequestWord2 && windows != nullptr) windows->ClearClosedByDistance();
            return true;
        }
        case C::kStartCharaMaking: case C::kStartCharaMakingMode1:
            if (FeManager* frontEnd = FrontEnd()) {
                // The plain command opens variant 0, while the mode 1 command takes the general
                // call.
                if (id == C::kStartCharaMaking)
                    frontEnd->OpenCharaMakingVariant0();
                else
                    frontEnd->OpenCharaMaking();
            }
            return true;
        case C::kStartEndroll:
            if (FeManager* frontEnd = FrontEnd()) frontEnd->StartEndroll();
            return true;
        case C::kHideKeyGuide:
            ctrl.HideKeyGuide();
            return true;
        case C::kSuppressKeyGuides: {
            const zk_float32 time = EventOrvaneCtrl::ArgumentFloat(event, 1);
            if (EventKeyGuideManager* guides = events != nullptr ? events->GetKeyGuideManager() : nullptr)
                guides->SuppressFor(time);
            return true;
        }
        case C::kSetKeyGuideHold:
            // A positive argument turns the hold on; 0 and negative values turn it off.
            ctrl.SetKeyGuideHold(EventOrvaneCtrl::ArgumentInt(event, 1) > 0);
            return true;
        default:
            // Not a window command, so ExecuteServiceCommand goes on to the sound commands.
            return false;
    }
}

// ---- Event sound

bool ExecuteSoundCommand(EventOrvaneCtrl& ctrl, zk_int32 id, const Orvane::OrvaneEvent& event) {
    namespace C = EventServiceCommand;
    EventManager* events = GetEventManagerOfGame();
    EventSoundManager* sound = events != nullptr ? events->GetSoundManager() : nullptr;
    // May be negative, which is why the entry commands below test it before they narrow it to 8
    // bits.
    const zk_int32 slot = ctrl.GetMapIndex();
    switch (id) {
        case C::kPlayAreaSound: case C::kStopAreaSound: case C::kRestartAreaSound: {
            const zk_int32 soundId = EventOrvaneCtrl::ArgumentInt(event, 1);
            if (sound == nullptr) return true;
            // The same slot goes with the sound id in all three calls, so stopping or restarting
            // addresses the map that started the sound.
            if (id == C::kPlayAreaSound) sound->PlayAreaSound(slot, soundId);
            if (id == C::kStopAreaSound) sound->StopAreaSound(slot, soundId);
            if (id == C::kRestartAreaSound) sound->RestartAreaSound(slot, soundId);
            return true;
        }
        case C::kPlayListenerSound: {
            const zk_int32 soundId = EventOrvaneCtrl::ArgumentInt(event, 1);
            if (sound != nullptr) sound->PlayListenerSoundA(soundId);
            return true;
        }
        case C::kPlayTargetSound: {
            const zk_int32 type = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_int32 number = EventOrvaneCtrl::ArgumentInt(event, 2);
            const zk_int32 dummyPoly = EventOrvaneCtrl::ArgumentInt(event, 3);
            // The sound is tied to the controller's target entity through a handle, and the script
            // chooses the dummy poly it comes from.
            if (sound != nullptr) sound->PlayEntitySound(GameEntityHandle::FromEntity(ctrl.GetTargetEntity()), type, number, dummyPoly);
            return true;
        }
        case C::kStopTargetSounds:
            if (sound != nullptr) sound->StopEntitySounds(GameEntityHandle::FromEntity(ctrl.GetTargetEntity()));
            return true;
        case C::kPlayEntrySound: {
            const zk_int32 type = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_int32 number = EventOrvaneCtrl::ArgumentInt(event, 2);
            const zk_int32 entryId = EventOrvaneCtrl::ArgumentInt(event, 3);
            // The slot has to be tested before the cast below: -1 would become 255 and name a
            // different slot.
            if (sound == nullptr || slot < 0) return true;
            const GameEntityHandle entry = GameEntityHandle::FromGeneratorEntry(static_cast<zk_uint8>(slot), entryId);
            // An empty handle means there is nothing to attach the sound to, so none is played.
            // Entry sounds take no dummy poly from the script and pass -1.
            if (!entry.IsEmpty()) sound->PlayEntitySound(entry, type, number, -1);
            return true;
        }
        case C::kStopEntrySounds: {
            const zk_int32 entryId = EventOrvaneCtrl::ArgumentInt(event, 1);
            // As when playing, a negative slot must not reach the 8-bit cast.
            if (sound == nullptr || slot < 0) return true;
            const GameEntityHandle entry = GameEntityHandle::FromGeneratorEntry(static_cast<zk_uint8>(slot), entryId);
            if (!entry.IsEmpty()) sound->StopEntitySounds(entry);
            return true;
        }
        default:
            return false;
    }
}

// ---- Event camera, camera noise, pad rumble and the drawing mode

bool ExecuteCameraCommand(EventOrvaneCtrl& ctrl, zk_int32 id, const Orvane::OrvaneEvent& event) {
    namespace C = EventServiceCommand;
    EventManager* events = GetEventManagerOfGame();
    EventCameraManager* camera = events != nullptr ? events->GetCameraManager() : nullptr;
    GameWorld* game = GetGameWorld();
    switch (id) {
        case C::kSetCameraParam: {
            const zk_int32 paramId = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_float32 a = EventOrvaneCtrl::ArgumentFloat(event, 2);
            const zk_float32 b = EventOrvaneCtrl::ArgumentFloat(event, 3);
            if (camera != nullptr) camera->SetCameraParam(paramId, a, b);
            return true;
        }
        case C::kReleaseCameraParam:
            if (camera != nullptr) camera->ReleaseCameraParam();
            return true;
        case C::kFocusOnPoint: {
            const zk_int32 cameraParamId = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_int32 pointId = EventOrvaneCtrl::ArgumentInt(event, 2);
            if (camera == nullptr) return true;
            Matrix44 matrix;
            // If the point cannot be found the focus falls back to the controller's own position,
            // so the command still moves the camera.
            if (!GetEventPointTransform(&matrix, ctrl.GetMapId(), pointId)) ctrl.GetMatrix(&matrix);
            EventCameraFocus focus;
            focus.position = Position(matrix);
            focus.dummyPolyId = -1;
            focus.argument = cameraParamId;
            // A fixed place: no entity is set and follow is 0, whereas the NPC menu sets the
            // target entity and follow 1.
            focus.follow = 0;
            camera->FocusOn(&ctrl, focus);
            return true;
        }
        case C::kReleaseFocus:
            // Goes through the owner test, so a script cannot end a focus that another controller
            // holds.
            ctrl.ReleaseFocusIfOwner();
            return true;
        case C::kCameraNoiseAtPoint: case C::kPadRumbleAtPoint: {
            const zk_int32 paramId = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_float32 value = EventOrvaneCtrl::ArgumentFloat(event, 2);
            const zk_int32 pointId = EventOrvaneCtrl::ArgumentInt(event, 3);
            // The rumble command reads the fourth argument in any case; camera noise does so only
            // when the script supplies it, and otherwise uses 0, which puts the near radius at 0.
            const bool hasScale = id == C::kPadRumbleAtPoint || ArgumentCount(event) >= 4;
            const zk_float32 scale = hasScale ? EventOrvaneCtrl::ArgumentFloat(event, 4) : 0.0f;
            const MapGeneralLocation* point = FindPoint(ctrl, pointId);
            // There is no fallback position here: without the point, nothing is requested.
            if (point == nullptr) return true;
            // The region's size is the outer radius and the scale gives the inner one as a share
            // of it. A sphere of radius 20 with scale 0.25 gives near 5 and far 20.
            const zk_float32 far = RegionSize(*point);
            zk_float32 near = far * scale;
            // A NaN scale gives no near radius rather than a NaN one.
            if (!(near > 0.0f)) near = 0.0f;
            // Keeps near from passing far: with far 20, a scale of 1.5 would give 30 and is cut
            // back to 20.
            if (near > far) near = far;
            const Vector4 position = Position(point->GetWorldMatrix());
            if (id == C::kCameraNoiseAtPoint)
                ctrl.RequestCameraNoise(paramId, value, position, near, far);
            else
                ctrl.RequestPadRumble(paramId, value, position, near, far);
            return true;
        }
        case C::kCameraNoise: case C::kPadRumble: {
            const zk_int32 paramId = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_float32 value = EventOrvaneCtrl::ArgumentFloat(event, 2);
            // No position or radii are passed in this form, unlike the commands at a point.
            if (id == C::kCameraNoise)
                ctrl.RequestCameraNoise(paramId, value);
            else
                ctrl.RequestPadRumble(paramId, value);
            return true;
        }
        case C::kStopCameraNoise: case C::kStopPadRumble:
            // The conditional is used only to choose which of the two calls to make; its result is
            // not needed.
            id == C::kStopCameraNoise ? ctrl.StopCameraNoise() : ctrl.StopPadRumble();
            return true;
        case C::kSetDrawMode: {
            const zk_int32 mode = EventOrvaneCtrl::ArgumentInt(event, 1);
            if (EventDrawCtrl* draw = events != nullptr ? events->GetDrawCtrl() : nullptr) draw->SetDrawMode(mode);
            return true;
        }
        case C::kRequestDemo: {
            const zk_int32 scene = EventOrvaneCtrl::ArgumentInt(event, 1);
            // Both fades are on unless the script passes an explicit 0, so a command with the
            // scene alone fades out at the start and in at the end.
            const bool fadeInAtEnd = ArgumentCount(event) >= 2 ? EventOrvaneCtrl::ArgumentInt(event, 2) != 0 : true;
            const bool fadeOutAtStart = ArgumentCount(event) >= 3 ? EventOrvaneCtrl::ArgumentInt(event, 3) != 0 : true;
            if (DemoManager* demo = game != nullptr ? game->GetDemoManager() : nullptr)
                demo->RequestDemo(scene, fadeInAtEnd, fadeOutAtStart);
            return true;
        }
        default:
            return false;
    }
}

// ---- Boss battles, online play and the system services

bool ExecuteSystemCommand(EventOrvaneCtrl& ctrl, zk_int32 id, const Orvane::OrvaneEvent& event) {
    namespace C = EventServiceCommand;
    EventManager* events = GetEventManagerOfGame();
    EventBossBattleManager* battles = events != nullptr ? events->GetBossBattleManager() : nullptr;
    GameWorld* game = GetGameWorld();
    switch (id) {
        case C::kBeginBossBattle: {
            // A script that gives no battle id starts battle 1.
            const zk_int32 battleId = ArgumentCount(event) >= 1 ? EventOrvaneCtrl::ArgumentInt(event, 1) : 1;
            if (battles != nullptr) battles->BeginBattle(ctrl.GetMapIndex(), battleId);
            return true;
        }
        case C::kDeclareBossVictory:
            if (battles != nullptr) battles->DeclareVictory();
            return true;
        case C::kSetBossGroupGauge: {
            const zk_int32 group = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_int32 kind = EventOrvaneCtrl::ArgumentInt(event, 2);
            if (battles != nullptr) battles->SetGroupGauge(group, kind);
            return true;
        }
        case C::kAbortBossBattle:
            if (battles != nullptr) battles->AbortBattle();
            return true;
        case C::kSendMapNumber: {
            // The bell goes out with the current map's number, which the online manager asks for.
            if (NetSvrManager* server = NetIsOnlineSetUp() ? NetGetSvrManager() : nullptr) server->NotifyRingBell();
            return true;
        }
        case C::kClearServerStateMark:
            // The server manager is asked for only once online play is set up. Offline the pointer
            // is null and the command is accepted without effect.
            if (NetSvrManager* server = NetIsOnlineSetUp() ? NetGetSvrManager() : nullptr) server->ClearBellReceived();
            return true;
        case C::kAddToServerCounter: {
            const zk_int32 amount = EventOrvaneCtrl::ArgumentInt(event, 1);
            // The manager serves only as a test of presence here; the counter itself is changed
            // through a free function.
            if (NetGetSvrManager() != nullptr) AddToServerCounter(amount);
            return true;
        }
        case C::kStartDuelMatching: {
            const zk_int32 value = EventOrvaneCtrl::ArgumentInt(event, 1);
            // The handle is made for this one call and not kept; offline it is not made at all.
            if (NetIsOnlineSetUp()) MakeDuelManagerHandle().RequestDuel(value);
            return true;
        }
        case C::kStopDuelMatching:
            if (NetIsOnlineSetUp()) MakeDuelManagerHandle().CancelDuel();
            return true;
        case C::kRequestSave:
            // This only places a request and returns at once; the script gets no word of whether
            // the save succeeded.
            if (SaveLoadSystem* saves = game != nullptr ? game->GetSaveLoadSystem() : nullptr)
                saves->RequestSave(SaveRequestCode::WorldChange);
            return true;
        case C::kUnlockAchievement: {
            const zk_int32 achievement = EventOrvaneCtrl::ArgumentInt(event, 1);
            AppTrophyManager* trophies = game != nullptr ? game->GetAppTrophyManager() : nullptr;
            // Negative numbers are ignored. Offline the trophy is unlocked straight away, and the
            // game manager flag is not even read; with online play set up, a set flag blocks the
            // unlock.
            if (achievement >= 0 && trophies != nullptr && (!NetIsOnlineSetUp() || !NetGetGameManagerFlag()))
                trophies->UnlockTrophy(achievement);
            return true;
        }
        case C::kSetPendingSpecialEntry:
            if (events != nullptr) events->SetPendingSpecialEntry();
            return true;
        default:
            // The last group to be asked, so a false here means that no service command has this
            // id.
            return false;
    }
}
}  // namespace EventOrvaneCtrlServiceCommands

// Lets go of the camera only while this controller is its owner, so a focus taken over by another
// controller in the meantime stays in place.
void EventOrvaneCtrl::ReleaseFocusIfOwner() {
    EventManager* events = GetEventManagerOfGame();
    EventCameraManager* camera = events != nullptr ? events->GetCameraManager() : nullptr;
    if (camera != nullptr && camera->GetOwner() == this) camera->ReleaseFocus();
}

// Offers the id to the four groups in turn and stops at the first that knows it, so an id listed
// in two groups would reach only the earlier one. False means none of them knows it.
bool EventOrvaneCtrl::ExecuteServiceCommand(zk_int32 id, Orvane::OrvaneEvent& event) {
    using namespace EventOrvaneCtrlServiceCommands;
    return ExecuteWindowCommand(*this, id, event) || ExecuteSoundCommand(*this, id, event) ||
           ExecuteCameraCommand(*this, id, event) || ExecuteSystemCommand(*this, id, event);
}

// Without a rumble manager the method leaves early and keeps the handle, so a later call can still
// stop the noise.
void EventOrvaneCtrl::StopCameraNoise() {
    GameWorld* game = GetGameWorld();
    RumbleManager* rumble = game != nullptr ? game->GetRumbleManager() : nullptr;
    if (rumble == nullptr) return;
    rumble->StopCameraNoise(m_cameraNoiseHandle);
    // Dropped after the stop, so that a second call does not name the same noise again.
    m_cameraNoiseHandle = 0;
}

// Works like StopCameraNoise but on a handle of its own, so ending the rumble leaves a running
// camera noise alone, and the other way round.
void EventOrvaneCtrl::StopPadRumble() {
    GameWorld* game = GetGameWorld();
    RumbleManager* rumble = game != nullptr ? game->GetRumbleManager() : nullptr;
    if (rumble == nullptr) return;
    rumble->StopPadRumble(m_padRumbleHandle);
    m_padRumbleHandle = 0;
}

