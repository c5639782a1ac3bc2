/*
 * Turns the begin and end of a pixel query into draw items: recording puts the item in the command
 * list with a two-word record, and the ring advances only when Draw receives that record at
 * replay. A begin must therefore be recorded ahead of its end.
 */
#include "Title/Source/Graphics/Draw/GXDrawPixelQueryItem.h"

#include "Framework/Source/Draw/GX/GXDrawCommandList.h"

GXDrawPixelQueryItem::~GXDrawPixelQueryItem() { m_query.Release(); }

bool GXDrawPixelQueryItem::Initialize() {
    m_query.CreateQueryRing();
    return true;
}

void GXDrawPixelQueryItem::Finalize() { m_query.Release(); }

bool GXDrawPixelQueryItem::Record(GXDrawCommandList* list, zk_uint32 kind) {
    if (list == nullptr) return false;
    const zk_uint32 record[2] = {kind, 0};
    return list->DrawItem(this, record);
}

bool GXDrawPixelQueryItem::RecordBegin(GXDrawCommandList* list) { return Record(list, kKindBegin); }

bool GXDrawPixelQueryItem::RecordEnd(GXDrawCommandList* list) { return Record(list, kKindEnd); }

void GXDrawPixelQueryItem::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    if (context == nullptr || passRecord == nullptr) return;
    if (passRecord[0] == kKindBegin) {
        // Weight 1 makes the result the plain pixel count.
        m_query.Advance(context->drawContext, 1);
    } else if (passRecord[0] == kKindEnd) {
        m_query.EndCurrent(context->drawContext);
    }
}
