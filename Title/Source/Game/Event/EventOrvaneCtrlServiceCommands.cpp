// The event script commands on windows, sound, the camera, cut-scenes, online play, boss battles and system services.
#include "Title/Source/Game/Event/EventOrvaneCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Event/EventBossBattleManager.h"
#include "Title/Source/Game/Event/EventCameraManager.h"
#include "Title/Source/Game/Event/EventDrawCtrl.h"
#include "Title/Source/Game/Event/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventOrvaneCtrlLookups.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/EventSoundManager.h"
#include "Title/Source/Game/Event/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FrontEndStandIn.h"
#include "Title/Source/Game/FrontEnd/NpcMenuStandIn.h"
#include "Title/Source/Game/Map/MapGeneralLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineHandles.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Services/TrophyManager.h"
#include "Title/Source/Game/Sound/AppSoundManager.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/RumbleManager.h"

namespace EventOrvaneCtrlServiceCommands {
using EventOrvaneCtrlLookups::ArgumentCount;
// The common float of the NPC screen's default distance, the banner that also plays the system
// sound, and the texts of the NPC screen.
constexpr zk_int32 kNpcScreenDistanceFloat = 7;
// Compared with the kind argument of command 130471; other kinds show their announcement without
// the sound.
constexpr zk_int32 kSoundBannerKind = 22;
constexpr zk_uint32 kSystemSoundVariant = 1;
constexpr zk_int32 kNpcScreenTextCategory = 12;
// Both texts are looked up in the category above, and command 130481 passes them in this order.
constexpr zk_int32 kNpcScreenFirstText = 80000;
constexpr zk_int32 kNpcScreenSecondText = 89901;
// The most arguments a command carries.
constexpr zk_int32 kMaxArguments = 30;

// Null without a game manager or a front end. The commands that need it test for that and then do
// nothing, yet still count as executed.
FeManager* FrontEnd() {
    GameManager* game = GetGameManager();
    return game != nullptr ? game->GetFeManager() : nullptr;
}

// Takes the translation from the fourth row of the matrix and forces w to 1, so the result is a
// point whatever the matrix held there. It works on a copy and leaves the matrix alone.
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
    // Checked ahead of the shape, so a region without extent gets 1.0 even if its row names a
    // sphere or a box.
    if (!point.GetRegion().HasExtent()) return 1.0f;
    switch (row.shape) {
        case EventLocationRow::kSphere:
        // A cylinder counts by its radius alone; its height does not enter the result.
        case EventLocationRow::kCylinder:
            return row.size1;
        case EventLocationRow::kBox: {
            Vector4 h;
            Matrix44 frame;
            Vector4 centre;
            point.GetBox(&h, &frame, &centre);
            // The vector holds the half extents, so this is the distance from the centre to a
            // corner: 3, 4 and 12 give the root of 169, which is 13.
            return std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
        }
        default:
            return 1.0f;
    }
}

// The arguments of a window command as the window manager reads them.
struct WindowArguments {
    // The command's argument pointer is aimed at this array, so the two must live together. A copy
    // of the struct would still point into the original, and the struct must outlast each use of
    // its command.
    zk_float64 values[kMaxArguments] = {};
    EventWindowCommand command;
};

void ReadWindowCommand(const Orvane::OrvaneEvent& event, const Vector4& ownerPosition, WindowArguments* out) {
    zk_int32 count = ArgumentCount(event);
    // Keeps the count within 0 to 30, the size of the array. Arguments beyond the thirtieth are
    // dropped without notice.
    if (count < 0) count = 0;
    if (count > kMaxArguments) count = kMaxArguments;
    for (zk_int32 i = 0; i < count; ++i) {
        // Argument numbers start at cell 1, so values[0] holds the command's first argument.
        const Orvane::OrvaneValue cell = event.GetCell(i + 1);
        // A double represents each float and each 32-bit integer exactly, so both kinds of cell
        // can share one array.
        out->values[i] = cell.IsFloat() ? static_cast<zk_float64>(cell.ToFloat()) : static_cast<zk_float64>(cell.ToInt());
    }
    out->command.id = event.GetId();
    // Points into the caller's own struct instead of copying, so the command is usable just as
    // long as that struct exists.
    out->command.arguments = out->values;
    out->command.count = count;
    out->command.ownerPosition = ownerPosition;
}

// ---- Windows and key guides

EventWindowAnchor BuildWindowAnchor(const EventOrvaneCtrl& ctrl, zk_int32 pointId, zk_float32 distance) {
    EventManager* events = GetEventManagerOfGame();
    const EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr;
    // A default anchor stands in when there is no window manager to build one.
    if (windows == nullptr) return EventWindowAnchor();
    const MapGeneralLocation* point = FindPoint(ctrl, pointId);
    Vector4 position;
    if (point != nullptr) position = Position(point->GetWorldMatrix());
    // An unknown point is passed as null, never as the unset position above. Command 130481 takes
    // this way on purpose by asking for point -1.
    return windows->BuildAnchor(point != nullptr ? &position : nullptr, distance, true, 0.0f);
}


// Returns true as soon as the id belongs to the windows, even if a manager is missing and nothing
// opens. False is reserved for unknown ids, so that the next handler gets its turn.
bool ExecuteWindowCommand(EventOrvaneCtrl& ctrl, zk_int32 id, const Orvane::OrvaneEvent& event) {
    EventManager* events = GetEventManagerOfGame();
    EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr;
    switch (id) {
        // These commands share one path: the arguments and the controller's position become a text
        // spec, and the id then decides which window shows it.
        case 130441: case 130445: case 130443: case 130446: case 130447: case 130491: case 130493: {
            Matrix44 matrix;
            ctrl.GetMatrix(&matrix);
            WindowArguments arguments;
            ReadWindowCommand(event, Position(matrix), &arguments);
            EventWindowTextSpec spec;
            // The null test must stand first, since the spec is built by the window manager. If
            // building fails, no window opens but the command is still finished.
            if (windows == nullptr || !windows->BuildTextSpecFromCommand(arguments.command, &spec)) return true;
            if (id == 130441 || id == 130445) windows->OpenQuestion(spec);
            if (id == 130443 || id == 130446) windows->OpenMessage(spec);
            if (id == 130447) windows->OpenScreenMessage(spec);
            // The first argument is read a second time here, because the dialog needs it as a
            // plain number beside the spec.
            if (id == 130491) windows->OpenItemDialog(spec, EventOrvaneCtrl::ArgumentInt(event, 1));
            if (id == 130493) windows->ShowHudText(spec);
            return true;
        }
        case 130442: case 130444: case 130448: case 130492: case 130482: case 130462:
            // Closing needs the front end as well as the window manager; with either one missing
            // the command does nothing.
            if (windows == nullptr || FrontEnd() == nullptr) return true;
            if (id == 130442) windows->CloseQuestion();
            if (id == 130444 || id == 130448) windows->CloseMessage();
            if (id == 130492) windows->CloseItemDialog();
            if (id == 130482) windows->CloseNpcScreen();
            if (id == 130462) windows->CloseNpcMenu();
            return true;
        case 130453: case 130454: case 130455: {
            const zk_float32 distance = EventOrvaneCtrl::ArgumentFloat(event, 1);
            const zk_int32 pointId = EventOrvaneCtrl::ArgumentInt(event, 2);
            // Optional, with 0 as its default, and used by 130455 alone. The other two commands
            // read it without effect.
            const zk_int32 which = ArgumentCount(event) >= 3 ? EventOrvaneCtrl::ArgumentInt(event, 3) : 0;
            if (windows == nullptr) return true;
            const EventWindowAnchor anchor = BuildWindowAnchor(ctrl, pointId, distance);
            if (id == 130453) windows->OpenSystemMessage(anchor);
            if (id == 130454) windows->OpenNpcList(anchor);
            if (id == 130455) windows->OpenNpcChoice(which, anchor);
            return true;
        }
        case 130461: {
            const zk_float32 distance = EventOrvaneCtrl::ArgumentFloat(event, 1);
            const zk_int32 cameraParamId = ArgumentCount(event) >= 2 ? EventOrvaneCtrl::ArgumentInt(event, 2) : 0;
            // Leaving out the point gives -1. The same value later goes into the camera focus as
            // its dummyPolyId.
            const zk_int32 pointId = ArgumentCount(event) >= 3 ? EventOrvaneCtrl::ArgumentInt(event, 3) : -1;
            const zk_int32 rowId = ArgumentCount(event) >= 4 ? EventOrvaneCtrl::ArgumentInt(event, 4) : 0;
            zk_int32 menu = 0;
            // The menu is built only if a window manager exists to open it. If building fails,
            // neither the menu nor the camera focus takes place.
            if (windows == nullptr || !BuildNpcMenu(&menu, rowId)) return true;
            windows->OpenNpcMenu(menu, BuildWindowAnchor(ctrl, pointId, distance));
            // No null test is needed for events, because a window manager can only have come from
            // an existing event manager.
            EventCameraManager* camera = events->GetCameraManager();
            // The camera part is optional: with a parameter of 0, which is also the default, or
            // below, the menu opens and the camera stays as it is.
            if (cameraParamId <= 0 || camera == nullptr) return true;
            Matrix44 matrix;
            ctrl.GetMatrix(&matrix);
            EventCameraFocus focus;
            focus.position = Position(matrix);
            focus.entity = GameEntityHandle::FromEntity(ctrl.GetTargetEntity());
            focus.dummyPolyId = pointId;
            focus.argument = cameraParamId;
            // The focus follows here and names an entity, whereas 130923 fixes on a position with
            // follow set to 0.
            focus.follow = 1;
            // The controller passes itself along with the focus; ReleaseFocusIfOwner later
            // compares the camera's owner with its own pointer.
            camera->FocusOn(&ctrl, focus);
            return true;
        }
        case 130481: {
            const zk_int32 a = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_int32 b = EventOrvaneCtrl::ArgumentInt(event, 2);
            zk_float32 distance = EventOrvaneCtrl::ArgumentFloat(event, 3);
            if (windows == nullptr) return true;
            // Zero or a negative distance asks for the default from the common floats. Reading
            // events is possible without a test because the window manager above came from it.
            if (distance <= 0.0f) distance = events->GetEventCommonFloat(kNpcScreenDistanceFloat);
            zk_int32 screen = 0;
            BuildNpcScreen(&screen, a, b, FeTextId{kNpcScreenTextCategory, kNpcScreenFirstText},
                           FeTextId{kNpcScreenTextCategory, kNpcScreenSecondText});
            windows->OpenNpcScreen(screen, BuildWindowAnchor(ctrl, -1, distance));
            return true;
        }
        case 130494: {
            // The item draw comes first in this command, so the distance is argument 2 and the
            // point argument 3, one place later than in 130453.
            const EventItemDraw draw{EventOrvaneCtrl::ArgumentInt(event, 1), 0};
            const zk_float32 distance = EventOrvaneCtrl::ArgumentFloat(event, 2);
            const zk_int32 pointId = EventOrvaneCtrl::ArgumentInt(event, 3);
            if (windows != nullptr) windows->ShowItemLotPreview(draw, BuildWindowAnchor(ctrl, pointId, distance));
            return true;
        }
        case 131402: {
            const EventItemDraw draw{EventOrvaneCtrl::ArgumentInt(event, 1), 0};
            const zk_int32 how = EventOrvaneCtrl::ArgumentInt(event, 2);
            if (windows == nullptr) return true;
            // Only 1 and 2 have an effect; any other number finishes the command without giving or
            // showing anything.
            if (how == 1) windows->ShowItemLotReward(draw, 1);
            if (how == 2) windows->GiveItemLotMode3(draw);
            return true;
        }
        case 130471: {
            const zk_int32 kind = EventOrvaneCtrl::ArgumentInt(event, 1);
            if (windows == nullptr) return true;
            windows->ShowAnnouncement(kind, true);
            if (kind != kSoundBannerKind) return true;
            // A failed dynamic_cast gives null, and so does casting a null pointer. A missing
            // sound manager and one of another type are therefore both covered by this one test.
            if (Sound::AppSoundManager* sound = dynamic_cast<Sound::AppSoundManager*>(Sound::GetSoundManager()))
                sound->PlayEventMusic(kSystemSoundVariant);
            return true;
        }
        case 130463: case 130464: case 130465: {
            FeManager* frontEnd = FrontEnd();
            if (frontEnd != nullptr) {
                if (id == 130463) frontEnd->ClearEventRequestWords();
                if (id == 130464) frontEnd->ClearEventRequestWord1();
                if (id == 130465) frontEnd->ClearEventRequestWord2();
            }
            // Handled apart from the front end, so 130463 and 130464 clear this state even when no
            // front end exists, while 130465 leaves it alone.
            if (id != 130465 && windows != nullptr) windows->ClearClosedByDistance();
            return true;
        }
        case 130451: case 130452:
            // The two commands differ only in the mode: 130451 passes 0 and 130452 passes 1.
            if (FeManager* frontEnd = FrontEnd()) frontEnd->OpenCharaMaking(id == 130451 ? 0 : 1);
            return true;
        case 132251:
            if (FeManager* frontEnd = FrontEnd()) frontEnd->StartEndroll();
            return true;
        case 130407:
            ctrl.HideKeyGuide();
            return true;
        case 130431: {
            const zk_float32 time = EventOrvaneCtrl::ArgumentFloat(event, 1);
            if (EventKeyGuideManager* guides = events != nullptr ? events->GetKeyGuideManager() : nullptr)
                guides->SuppressFor(time);
            return true;
        }
        case 132321:
            // A positive argument sets the hold; zero and negative numbers lift it.
            ctrl.SetKeyGuideHold(EventOrvaneCtrl::ArgumentInt(event, 1) > 0);
            return true;
        default:
            return false;
    }
}

// ---- Event sound

bool ExecuteSoundCommand(EventOrvaneCtrl& ctrl, zk_int32 id, const Orvane::OrvaneEvent& event) {
    // Turns away foreign ids before any manager is fetched. Numbers inside the range without a
    // case, such as 131210, still give false at the end of the switch.
    if (id < 131201 || id > 131224) return false;
    EventManager* events = GetEventManagerOfGame();
    EventSoundManager* sound = events != nullptr ? events->GetSoundManager() : nullptr;
    // Serves as the map's slot both for area sounds and for handles to generator entries.
    const zk_int32 slot = ctrl.GetMapIndex();
    switch (id) {
        case 131201: case 131202: case 131203: {
            const zk_int32 soundId = EventOrvaneCtrl::ArgumentInt(event, 1);
            if (sound == nullptr) return true;
            if (id == 131201) sound->PlayAreaSound(slot, soundId);
            if (id == 131202) sound->StopAreaSound(slot, soundId);
            if (id == 131203) sound->RestartAreaSound(slot, soundId);
            return true;
        }
        case 131220: {
            const zk_int32 soundId = EventOrvaneCtrl::ArgumentInt(event, 1);
            if (sound != nullptr) sound->PlayListenerSoundA(soundId);
            return true;
        }
        case 131221: {
            const zk_int32 type = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_int32 number = EventOrvaneCtrl::ArgumentInt(event, 2);
            const zk_int32 dummyPoly = EventOrvaneCtrl::ArgumentInt(event, 3);
            // The sound belongs to the controller's target entity, and argument 3 picks the
            // dummyPoly. Command 131223 has no such argument and passes -1 instead.
            if (sound != nullptr) sound->PlayEntitySound(GameEntityHandle::FromEntity(ctrl.GetTargetEntity()), type, number, dummyPoly);
            return true;
        }
        case 131222:
            if (sound != nullptr) sound->StopEntitySounds(GameEntityHandle::FromEntity(ctrl.GetTargetEntity()));
            return true;
        case 131223: {
            const zk_int32 type = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_int32 number = EventOrvaneCtrl::ArgumentInt(event, 2);
            const zk_int32 entryId = EventOrvaneCtrl::ArgumentInt(event, 3);
            // The slot is cast to 8 bits below, where -1 would turn into 255 and name another map,
            // so negative slots have to leave first.
            if (sound == nullptr || slot < 0) return true;
            const GameEntityHandle entry = GameEntityHandle::FromGeneratorEntry(static_cast<zk_uint8>(slot), entryId);
            // An entry for which no handle can be made is passed over, and the command still
            // counts as done.
            if (!entry.IsEmpty()) sound->PlayEntitySound(entry, type, number, -1);
            return true;
        }
        case 131224: {
            const zk_int32 entryId = EventOrvaneCtrl::ArgumentInt(event, 1);
            if (sound == nullptr || slot < 0) return true;
            const GameEntityHandle entry = GameEntityHandle::FromGeneratorEntry(static_cast<zk_uint8>(slot), entryId);
            // Stops the sounds of a generator entry under the same two conditions that 131223 sets
            // for playing them: a slot of 0 or more and a handle that is not empty.
            if (!entry.IsEmpty()) sound->StopEntitySounds(entry);
            return true;
        }
        default:
            return false;
    }
}

// ---- Event camera, camera noise, pad rumble and the drawing mode

bool ExecuteCameraCommand(EventOrvaneCtrl& ctrl, zk_int32 id, const Orvane::OrvaneEvent& event) {
    EventManager* events = GetEventManagerOfGame();
    EventCameraManager* camera = events != nullptr ? events->GetCameraManager() : nullptr;
    GameManager* game = GetGameManager();
    switch (id) {
        case 130902: {
            const zk_int32 paramId = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_float32 a = EventOrvaneCtrl::ArgumentFloat(event, 2);
            const zk_float32 b = EventOrvaneCtrl::ArgumentFloat(event, 3);
            if (camera != nullptr) camera->SetCameraParam(paramId, a, b);
            return true;
        }
        case 130903:
            if (camera != nullptr) camera->ReleaseCameraParam();
            return true;
        case 130923: {
            const zk_int32 cameraParamId = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_int32 pointId = EventOrvaneCtrl::ArgumentInt(event, 2);
            if (camera == nullptr) return true;
            Matrix44 matrix;
            // The event point gives the place to look at. If it can't be found, the controller's
            // own matrix is used, so the camera always has a position.
            if (!GetEventPointTransform(&matrix, ctrl.GetMapId(), pointId)) ctrl.GetMatrix(&matrix);
            EventCameraFocus focus;
            focus.position = Position(matrix);
            // Together with follow 0 this makes a focus on a fixed place; the entity keeps its
            // default.
            focus.dummyPolyId = -1;
            focus.argument = cameraParamId;
            focus.follow = 0;
            camera->FocusOn(&ctrl, focus);
            return true;
        }
        case 130922:
            // Goes through the ownership test, so a script can't drop a focus that another
            // controller holds.
            ctrl.ReleaseFocusIfOwner();
            return true;
        case 130912: case 131912: {
            const zk_int32 paramId = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_float32 value = EventOrvaneCtrl::ArgumentFloat(event, 2);
            const zk_int32 pointId = EventOrvaneCtrl::ArgumentInt(event, 3);
            // 131912 reads argument 4 unconditionally, 130912 only when it was given. Otherwise
            // the scale is 0, which makes the near radius 0.
            const zk_float32 scale = id == 131912 || ArgumentCount(event) >= 4 ? EventOrvaneCtrl::ArgumentFloat(event, 4) : 0.0f;
            const MapGeneralLocation* point = FindPoint(ctrl, pointId);
            // Without its point the effect has no centre, so the request is dropped and the
            // command is finished.
            if (point == nullptr) return true;
            // The region's size is the outer radius, and the inner one is a share of it: size 10
            // with scale 0.5 gives near 5.
            const zk_float32 far = RegionSize(*point);
            zk_float32 near = far * scale;
            // A NaN scale gives no near radius rather than a NaN one.
            if (!(near > 0.0f)) near = 0.0f;
            // Keeps the inner radius from passing the outer one: size 10 with scale 2 would give
            // 20 and is cut to 10.
            if (near > far) near = far;
            const Vector4 position = Position(point->GetWorldMatrix());
            if (id == 130912)
                ctrl.RequestCameraNoise(paramId, value, position, near, far);
            else
                ctrl.RequestPadRumble(paramId, value, position, near, far);
            return true;
        }
        // The forms without a place: no point is looked up, and the request carries neither a
        // position nor radii.
        case 130913: case 131913: {
            const zk_int32 paramId = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_float32 value = EventOrvaneCtrl::ArgumentFloat(event, 2);
            if (id == 130913)
                ctrl.RequestCameraNoise(paramId, value);
            else
                ctrl.RequestPadRumble(paramId, value);
            return true;
        }
        case 130914: case 131914:
            id == 130914 ? ctrl.StopCameraNoise() : ctrl.StopPadRumble();
            return true;
        case 130721: {
            const zk_int32 mode = EventOrvaneCtrl::ArgumentInt(event, 1);
            if (EventDrawCtrl* draw = events != nullptr ? events->GetDrawCtrl() : nullptr) draw->SetDrawMode(mode);
            return true;
        }
        case 130801: {
            const zk_int32 scene = EventOrvaneCtrl::ArgumentInt(event, 1);
            // Both fades default to true when left out. Note the order: argument 2 is the fade at
            // the end, argument 3 the one at the start.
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
    EventManager* events = GetEventManagerOfGame();
    EventBossBattleManager* battles = events != nullptr ? events->GetBossBattleManager() : nullptr;
    GameManager* game = GetGameManager();
    switch (id) {
        case 132201: {
            // Without an argument the battle id is 1. Query 132201 treats ids above 0 as a running
            // battle, so this default counts as one.
            const zk_int32 battleId = ArgumentCount(event) >= 1 ? EventOrvaneCtrl::ArgumentInt(event, 1) : 1;
            if (battles != nullptr) battles->BeginBattle(ctrl.GetMapIndex(), battleId);
            return true;
        }
        case 132202:
            if (battles != nullptr) battles->DeclareVictory();
            return true;
        case 132203: {
            const zk_int32 group = EventOrvaneCtrl::ArgumentInt(event, 1);
            const zk_int32 kind = EventOrvaneCtrl::ArgumentInt(event, 2);
            if (battles != nullptr) battles->SetGroupGauge(group, kind);
            return true;
        }
        case 132204:
            if (battles != nullptr) battles->AbortBattle();
            return true;
        case 130631: {
            // The server manager is asked for only once online play is set up; otherwise the
            // pointer is null and nothing is sent.
            NetSvrManager* server = NetIsOnlineSetUp() ? NetGetSvrManager() : nullptr;
            const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
            // Sends the map in its decimal form, the opposite conversion to the one
            // MapIndexOfNumber uses for map numbers in scripts.
            if (server != nullptr && maps != nullptr) server->SendMapNumber(MapWorldHooks::MapIdToDecimal(maps->GetCurrentMapId()));
            return true;
        }
        case 130632:
            if (NetSvrManager* server = NetIsOnlineSetUp() ? NetGetSvrManager() : nullptr) server->ClearStateMark();
            return true;
        case 130633: {
            const zk_int32 amount = EventOrvaneCtrl::ArgumentInt(event, 1);
            if (NetGetSvrManager() != nullptr) AddToServerCounter(amount);
            return true;
        }
        case 130651: {
            const zk_int32 value = EventOrvaneCtrl::ArgumentInt(event, 1);
            // Without online play the request is dropped, but the command still returns true and
            // is not tried elsewhere.
            if (NetIsOnlineSetUp()) MakeDuelManagerHandle().RequestDuel(value);
            return true;
        }
        case 130652:
            if (NetIsOnlineSetUp()) MakeDuelManagerHandle().CancelDuel();
            return true;
        case 132241:
            if (SaveLoadSystem* saves = game != nullptr ? game->GetSaveLoadSystem() : nullptr)
                saves->RequestSave(SaveRequestCode::WorldChange);
            return true;
        case 132261: {
            const zk_int32 achievement = EventOrvaneCtrl::ArgumentInt(event, 1);
            AppTrophyManager* trophies = game != nullptr ? game->GetAppTrophyManager() : nullptr;
            // A trophy needs an id of 0 or more and a trophy manager. Offline that is enough;
            // online the game manager flag must also be clear, and it is read only in that case.
            // With the flag set the command ends without a trophy.
            if (achievement >= 0 && trophies != nullptr && (!NetIsOnlineSetUp() || !NetGetGameManagerFlag()))
                trophies->UnlockTrophy(achievement);
            return true;
        }
        case 132271:
            if (events != nullptr) events->SetPendingSpecialEntry();
            return true;
        default:
            return false;
    }
}
}  // namespace EventOrvaneCtrlServiceCommands

// Several controllers can share the one event camera, so the focus is released only by the
// controller that owns it. Calling this without owning the focus has no effect.
void EventOrvaneCtrl::ReleaseFocusIfOwner() {
    EventManager* events = GetEventManagerOfGame();
    EventCameraManager* camera = events != nullptr ? events->GetCameraManager() : nullptr;
    if (camera != nullptr && camera->GetOwner() == this) camera->ReleaseFocus();
}

bool EventOrvaneCtrl::ExecuteServiceCommand(zk_int32 id, Orvane::OrvaneEvent& event) {
    using namespace EventOrvaneCtrlServiceCommands;
    // The handlers are asked in this order and the first true ends the search. An id known to two
    // of them would only reach the earlier one, and a handler must return false for foreign ids,
    // or those after it are never asked.
    return ExecuteWindowCommand(*this, id, event) || ExecuteSoundCommand(*this, id, event) ||
           ExecuteCameraCommand(*this, id, event) || ExecuteSystemCommand(*this, id, event);
}

// Without a rumble manager this returns early and keeps the handle, so a later call can still stop
// the noise.
void EventOrvaneCtrl::StopCameraNoise() {
    GameManager* game = GetGameManager();
    RumbleManager* rumble = game != nullptr ? game->GetRumbleManager() : nullptr;
    if (rumble == nullptr) return;
    rumble->StopCameraNoise(m_cameraNoiseHandle);
    // Cleared after the stop call, which needs the old value. A second call then passes 0 instead
    // of a handle that has already been used.
    m_cameraNoiseHandle = 0;
}

// Works like StopCameraNoise but on a handle of its own, so stopping the rumble leaves the camera
// noise running and the other way round.
void EventOrvaneCtrl::StopPadRumble() {
    GameManager* game = GetGameManager();
    RumbleManager* rumble = game != nullptr ? game->GetRumbleManager() : nullptr;
    if (rumble == nullptr) return;
    // The handle must still hold its value at this point; resetting it first would pass 0 and lose
    // track of the running rumble.
    rumble->StopPadRumble(m_padRumbleHandle);
    m_padRumbleHandle = 0;
}

