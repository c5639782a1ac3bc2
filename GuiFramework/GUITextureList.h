// A list of named textures with their kind, size, format, mip count and path in columns, beside a
// small viewer that previews the selected row; a double click (or the push command) on a row opens
// a separate top-level viewer of it. The list holds one reference on each row's texture, kept in
// the row's pointer-sized user data, from AddTexture until RemoveTexture, Clear or closing. The
// preview takes the left third of a wide client area, the top third of a tall one. Main thread
// only.
#pragma once

#include "GuiFramework/GUIString.h"
#include "GuiFramework/GUIWidget.h"

namespace GuiFramework {

class GUIListView;
class GUIListViewItem;
class GUITextureBase;
class GUITextureViewer;

class GUITextureList : public GUIWidget {
public:
    // Column ids, in the order they are added (the on-screen order).
    static constexpr zk_int16 kColumnName = 0, kColumnType = 1, kColumnSize = 3, kColumnFormat = 2, kColumnMip = 4,
                              kColumnPath = 5;
    // The children's style: both scroll bars, transparent.
    static constexpr zk_uint32 kChildStyle = 0x3001u;

    explicit GUITextureList(const GUIString& name);
    GUITextureList(GUIWindowBase* parent, const GUIString& name, const GUIWindowCreateInfo& info);
    // Created at (0, 0) around a client area of ScaleSize(200) x ScaleSize(160) for the style.
    GUITextureList(GUIWindowBase* parent, const GUIString& name, zk_uint32 style, zk_uint32 extra);
    ~GUITextureList() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Drops both children, then the widget's own.
    void OnDestroy() override;

    // A row for the texture: false for none or when the row cannot be added (no reference taken
    // then). A texture of unknown format shows only its name.
    bool AddTexture(const GUIString& name, GUITextureBase* texture, const GUIString& path);
    // The row holding the texture released and deleted; false when no row holds it.
    bool RemoveTexture(GUITextureBase* texture);
    // Every row's texture released, every row deleted.
    void Clear();
    // Places the preview and the list in the client area.
    void LayoutChildren();

    // Reflected handlers of the list view's selection and activation signals. The list view posts
    // its flag as an int and a posted value reaches only a parameter of its own type, so the int
    // form is registered after the unsigned one and forwards to it.
    void OnSelect(TGUIObjectPtr<GUIListViewItem> item, zk_uint32 selected);
    void OnSelect(TGUIObjectPtr<GUIListViewItem> item, zk_int32 selected);
    // Opens a top-level viewer of the row's texture, owned by this list when it is top-level,
    // else by the top-level window it sits in (only top-level windows own others).
    void OnItemDblClk(TGUIObjectPtr<GUIListViewItem> item);

    // The children, the columns and the connections; 0 when the widget's own creation fails.
    zk_int32 OnCreate() override;
    // Clear, then the widget's own.
    void OnClose() override;
    zk_int32 OnLayoutChanged() override;

    GUITextureViewer* GetPreview() const { return m_preview.Get(); }
    GUIListView* GetListView() const { return m_list.Get(); }
    // The texture a row holds, or null.
    static GUITextureBase* TextureOf(const GUIListViewItem* item);

private:
    TGUIObjectPtr<GUITextureViewer> m_preview;
    TGUIObjectPtr<GUIListView> m_list;
};

}  // namespace GuiFramework
