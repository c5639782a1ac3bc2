// The picture of an area's name as the player enters it (HUD slot 18): a request names the area,
// the picture (icon kind 11) is loaded through the icon manager and, once there, becomes the
// texture of the name's image and the scene appears (102) with its sound. A request made while
// another picture still loads lets the first go, so only the latest name shows. Nothing is loaded
// while the screen fades or the now-loading screen is up.
//
// Contract: main thread only; O(icon slots) per frame while a request waits, O(1) otherwise. The
// scene holds at most one icon reference (the loaded name's) and gives it back on the next
// request and on detach. The manager given (null: the game's, found on use) tells the fade and
// the now-loading screen.
#pragma once

#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

class FeManager;

class FeSceneMapName : public FeSceneBase {
public:
    static constexpr zk_int32 kIconKind = 11;
    static constexpr zk_uint32 kImagePath[2] = {1150002, 1150001};
    static constexpr zk_int32 kAppearSound = 100000031;

    explicit FeSceneMapName(FeManager* manager = nullptr) : m_manager(manager) {}
    ~FeSceneMapName() override;

    void Update(zk_float32 dt) override;
    // Gives the loaded picture back.
    void OnDetach(ZKKR::ZKAllocator* allocator) override;

    // Lets the loaded picture go and asks for the area's (an id below 1 asks for nothing).
    void Request(zk_int32 id);
    // Drops the request and leaves (104) unless resting.
    void CloseName();
    // Gives the loaded picture back (the request, if any, stays).
    void Release();

    zk_int32 GetRequestedId() const { return m_requestedId; }
    zk_int32 GetLoadedId() const { return m_loadedId; }
    // The last name whose picture was shown; -1 before any.
    zk_int32 GetShownId() const { return m_shownId; }

private:
    FeManager* Manager() const;

    FeManager* m_manager;
    zk_int32 m_requestedId = -1;
    zk_int32 m_loadedId = -1;
    zk_int32 m_shownId = -1;
};
