// The in-game menu's two player-message history pages: the messages the player wrote and the ones
// the player read, as the player-message service remembers them. A page lists six rows at a time
// (number, rating count, map name, the composed message); decide on a row opens the HUD's
// player-message window for it (own mode for a written message, which offers to erase it; read
// mode for a read one, which offers to rate it). While that window is open the page takes no
// input; a list that changed under the page refreshes it, and an empty list closes it.
//
// Contract: main thread only; the host outlives the page. A refresh is O(visible rows); every
// other call is O(1).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/InGame/FeIngameMessageHistoryRules.h"
#include "Title/Source/Game/Online/NetPlayerMessageService.h"

class FeIngameMessagePageHost;
class FeInGameMenuWarehouse;

class FeGroupIngameMessageHistory : public FeGroupBase {
public:
    static constexpr zk_int32 kLayoutNumber = 12;
    static constexpr zk_int32 kVisibleRows = 6;
    static constexpr zk_int32 kMessageCapacity = 181;
    static constexpr zk_int32 kColumnNumber = 2501200;
    static constexpr zk_int32 kColumnRating = 2501210;
    static constexpr zk_int32 kColumnMap = 2501220;

    // Names the cells of the page's one-column, six-row grid; anything else is an empty proxy.
    class CustomLayoutProxy : public FrontendEx::FexGridControl::LayoutProxy {
    public:
        explicit CustomLayoutProxy(FrontendEx::FexLayoutSceneProxy* scene = nullptr) : m_scene(scene) {}
        FrontendEx::SceneObjProxy GetCell(zk_int32 column, zk_int32 row) override;
        FrontendEx::SceneObjProxy GetCellPart(zk_int32 column, zk_int32 row) override;
        FrontendEx::SceneObjProxy GetListRoot(zk_int32 rowCount) override;
        FrontendEx::SceneObjProxy GetCellHitArea(zk_int32 column, zk_int32 row) override;
        FrontendEx::SceneObjProxy GetCellAbove(zk_int32 column) override;
        FrontendEx::SceneObjProxy GetCellBelow(zk_int32 column) override;
        FrontendEx::SceneObjProxy GetCellLeft() override { return {}; }
        FrontendEx::SceneObjProxy GetCellRight() override { return {}; }
        FrontendEx::SceneObjProxy GetHitArea() override { return {}; }
        void DeleteSelf() override { delete this; }

        // The paths the operations resolve (an empty path where the proxy is empty).
        static FrontendEx::ComponentPath CellPath(zk_int32 column, zk_int32 row);
        static FrontendEx::ComponentPath CellPartPath(zk_int32 column, zk_int32 row);
        static FrontendEx::ComponentPath ListRootPath();
        static FrontendEx::ComponentPath CellAbovePath(zk_int32 column);
        static FrontendEx::ComponentPath CellBelowPath(zk_int32 column);

    private:
        FrontendEx::SceneObjProxy At(const FrontendEx::ComponentPath& path) const;

        FrontendEx::FexLayoutSceneProxy* m_scene;
    };

    // What a row shows.
    struct Row {
        std::u16string number;
        std::u16string rating;
        std::u16string map;
        std::u16string message;
    };

    FeGroupIngameMessageHistory(FeInGameMenuWarehouse* warehouse, FeIngameMessagePageHost* host);
    ~FeGroupIngameMessageHistory() override;

    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnDirectionDefault(const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override;
    void OnOpen() override;
    void OnClose() override;
    bool IsBusy() const override { return false; }

    // The seven operations a page supplies.
    virtual void DecideRow(zk_int32 index) = 0;
    virtual zk_int32 GetTitleText() const = 0;
    virtual zk_int32 GetGuideText() const = 0;
    virtual FeIngameMessageHistoryRules::Kind GetKind() const = 0;
    zk_int32 GetEntryCount() const;
    PlayerMessageContent GetEntryContent(zk_int32 index) const;
    zk_uint32 GetEntryRatingCount(zk_int32 index) const;
    zk_int32 GetEntryMapNumber(zk_int32 index) const;
    // The HUD window's mode of this page.
    zk_int32 GetWindowMode() const;

    void Refresh();
    zk_int32 GetItemCount() const { return m_itemCount; }
    zk_int32 GetCursor() const { return m_cursor; }
    void SetCursor(zk_int32 cursor);
    zk_int32 GetTopRow() const { return m_top; }
    const Row& GetRow(zk_int32 visibleRow) const;
    zk_int32 GetCameraHandle() const { return m_cameraHandle; }
    bool IsMessageWindowOpen() const;
    // Made on the front end's dynamic heap; null while that heap does not exist.
    CustomLayoutProxy* GetLayoutProxy() const { return m_proxy.Get(); }

protected:
    void OpenWindowFor(zk_int32 index);
    FeIngameMessagePageHost& Host() const { return *m_host; }

private:
    // The page's own layout scene as the toolkit's scene proxy.
    class Scene : public FrontendEx::FexLayoutSceneProxy {
    public:
        explicit Scene(FeGroupBase* page) : m_page(page) {}
        FeLayoutSceneLinked* GetScene() override { return m_page->GetLayoutScene(); }

    private:
        FeGroupBase* m_page;
    };

    void FillRows();
    void WriteHeader();
    FrontendEx::SceneObjProxy At(const FrontendEx::ComponentPath& path) {
        return FrontendEx::SceneObjProxy(&m_scene, path);
    }

    FeInGameMenuWarehouse* m_warehouse;
    FeIngameMessagePageHost* m_host;
    bool m_ownsHost = false;
    Scene m_scene{this};
    ZKUT::ZKReferencePointer<CustomLayoutProxy> m_proxy;
    zk_int32 m_cameraHandle = 0;
    zk_int32 m_itemCount = 0;
    zk_int32 m_cursor = 0;
    zk_int32 m_top = 0;
    Row m_rows[kVisibleRows];
};

class FeGroupIngameMessageWriteHistory : public FeGroupIngameMessageHistory {
public:
    explicit FeGroupIngameMessageWriteHistory(FeInGameMenuWarehouse* warehouse,
                                              FeIngameMessagePageHost* host = nullptr)
        : FeGroupIngameMessageHistory(warehouse, host) {}
    void DecideRow(zk_int32 index) override { OpenWindowFor(index); }
    zk_int32 GetTitleText() const override { return FeIngameMessageHistoryRules::kTitleWritten; }
    zk_int32 GetGuideText() const override { return FeIngameMessageHistoryRules::kGuideWritten; }
    FeIngameMessageHistoryRules::Kind GetKind() const override {
        return FeIngameMessageHistoryRules::Kind::kWritten;
    }
};

class FeGroupIngameMessageReadHistory : public FeGroupIngameMessageHistory {
public:
    explicit FeGroupIngameMessageReadHistory(FeInGameMenuWarehouse* warehouse,
                                             FeIngameMessagePageHost* host = nullptr)
        : FeGroupIngameMessageHistory(warehouse, host) {}
    void DecideRow(zk_int32 index) override { OpenWindowFor(index); }
    zk_int32 GetTitleText() const override { return FeIngameMessageHistoryRules::kTitleRead; }
    zk_int32 GetGuideText() const override { return FeIngameMessageHistoryRules::kGuideRead; }
    FeIngameMessageHistoryRules::Kind GetKind() const override {
        return FeIngameMessageHistoryRules::Kind::kRead;
    }
};
