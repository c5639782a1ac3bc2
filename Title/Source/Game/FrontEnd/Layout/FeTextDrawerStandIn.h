// Stand-in for: front end — the text drawer the debug GUI draws its text with, kept as a thin layer over the draw system's text drawer
// The front end's text drawer as the debug GUI uses it: a font face and a transform begin a text
// batch on a draw context, the setters build the style of the following draws, Measure lays a text
// out in a 2048 x 2048 box at the origin and DrawInRect draws it in a rectangle by the drawer's
// alignment. The operations are virtual so that tests can script what a text measures.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/System/TextDrawer.h"

class IDrawContext;
struct Matrix44;

class FeTextDrawer {
public:
    explicit FeTextDrawer(IDrawContext* context) : m_context(context) {}
    FeTextDrawer(const FeTextDrawer&) = delete;
    FeTextDrawer& operator=(const FeTextDrawer&) = delete;
    // Releases the drawer without flushing its batch.
    virtual ~FeTextDrawer();

    // False when the font system has no such face; on success a text batch is open on the context
    // and the settings are back at their defaults.
    virtual bool Init(zk_int32 faceId, const Matrix44* transform);
    // Ends the open batch, drawing what is pending; nothing when none is open.
    virtual void Flush();
    virtual void SetColor(zk_uint32 argb);
    virtual void SetHAlign(zk_int32 alignment);  // 0 left, 1 centre, 2 right
    virtual void SetVAlign(zk_int32 alignment);  // 0 top, 1 centre, 2 bottom
    virtual void SetShadow(bool on);
    virtual void SetBold(bool on);
    virtual void SetShadowOffset(zk_float32 x, zk_float32 y);
    virtual void SetScale(zk_float32 x, zk_float32 y);
    // out: left, top, right, bottom.
    virtual void Measure(zk_float32 out[4], const zk_wchar* text);
    // rect: left, top, right, bottom; nothing for a null or empty text.
    virtual void DrawInRect(const zk_float32 rect[4], const zk_wchar* text);

    IDrawContext* GetContext() const { return m_context; }

private:
    IDrawContext* m_context;
    TextDrawer m_drawer;
};
