// The banners over the game: each request of a banner type runs as a group job of this scene,
// whose group factory maps the type to its banner (a layout of the shared binder 12, or of one of
// binders 50-55) and makes the group that shows it; a type without a banner makes nothing. The
// shared binder's load starts with the HUD and it stays loaded. Up to kCapacity banners run at
// once; a request beyond them is dropped.
//
// Contract: main thread only; a frame is O(banners). The resources (null: none, no binder loads)
// are borrowed. The banner groups live on the front end's dynamic allocator.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class AppResourceManagerBase;

class FeSceneDirectionMessage : public FrontendEx::FexScene, public FrontendEx::FeGroupFactory {
public:
    static constexpr zk_int32 kCapacity = 4;

    explicit FeSceneDirectionMessage(AppResourceManagerBase* resources = nullptr);
    ~FeSceneDirectionMessage() override;

    // Starts the shared binder's load (once).
    void LoadShared();
    void Update(zk_float32 dt) override;
    // A group for the banner type, or null for a type without one.
    FeGroupBase* CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 type) override;

    void Show(zk_int32 type);
    // Some banner runs.
    bool IsShown() const;
    // Every running banner closes.
    void CloseAll();

    zk_int32 GetRunningCount() const;
    const FrontendEx::FexLayoutBndResourceProxy& GetShared() const { return m_shared; }

private:
    AppResourceManagerBase* m_resources;
    FrontendEx::FexLayoutBndResourceProxy m_shared;
    bool m_sharedRequested = false;
    ZKUT::ZKReferencePointer<FeJob> m_jobs[kCapacity];
};
