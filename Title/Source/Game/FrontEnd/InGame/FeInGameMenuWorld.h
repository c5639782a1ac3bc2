// What the in-game menu asks of the game around it beyond the front-end manager's host: the local
// player's state and requests (blocking action, activity, gestures, the menu notification), the
// menu camera, the save request of a closing menu, the load indicator's two values, the icon
// cache and the menu sounds. The defaults answer as a world without a local player or camera that
// saves nothing; only the sounds play.
//
// Contract: main thread only; every call is O(1). The game's implementation lives with the
// operator factory; tests script their own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeInGameMenuWorld {
public:
    virtual ~FeInGameMenuWorld() = default;

    // The local player exists (the gesture and notification requests need it).
    virtual bool HasLocalPlayer() const { return false; }
    // The local player is in an action the menu must not stay open over.
    virtual bool IsPlayerInBlockingAction() const { return false; }
    // False while the local player exists but is not active.
    virtual bool IsPlayerActive() const { return true; }
    // The player's notification of the menu state (open: (0, 1); closed: (0, 0)).
    virtual void NotifyMenuState(zk_int32 first, zk_int32 second) {
        (void)first;
        (void)second;
    }
    // The gesture equipped in the equipment slot; a gesture by its number.
    virtual void RequestGestureOfSlot(zk_int32 equipSlot) { (void)equipSlot; }
    virtual void RequestGesture(zk_int32 gesture) { (void)gesture; }
    // The camera manager's answer to a request record of the kind (0 without a camera manager),
    // and the end of a request by its handle.
    virtual bool HasCameraManager() const { return false; }
    virtual zk_int32 QueryCameraOperator(zk_int32 kind) {
        (void)kind;
        return 0;
    }
    virtual void EndCameraOperator(zk_int32 handle) { (void)handle; }
    // The save-load system's request (the menus' closing code is 10).
    virtual void RequestSave(zk_int32 code) { (void)code; }
    // The load indicator's current pair: the local player's amount and its capacity.
    virtual zk_float32 GetLoadAmount() const { return 0.0f; }
    virtual zk_float32 GetLoadCapacity() const { return 0.0f; }
    // The front-end icon cache lets the icons of the owner bits go.
    virtual void ReleaseIcons(zk_uint16 ownerBits) { (void)ownerBits; }
    // A sound of the front end's number ("f%09d"); the base plays it.
    virtual void PlaySound(zk_int32 number);

    // The world every holder without one of its own uses: all defaults.
    static FeInGameMenuWorld& GetDefault();
};

// The shared operations of the in-game menu pages.
// The menu camera: a request of kind 7 when a camera manager exists, else 0; pages keep the
// answer as their camera handle.
zk_int32 FeRequestMenuCamera(FeInGameMenuWorld& world);
// Ends the request of the handle (nothing for 0 or without a camera manager).
void FeEndMenuCamera(FeInGameMenuWorld& world, zk_int32 handle);
// The gesture of gesture slot index (equipment slot 44 + index) for indexes 0-7 only; nothing
// without the local player.
void FePlayGestureSlot(FeInGameMenuWorld& world, zk_int32 index);
// The gesture of the number; nothing without the local player.
void FePlayGesture(FeInGameMenuWorld& world, zk_int32 gesture);
