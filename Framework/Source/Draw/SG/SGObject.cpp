/*
 * Passes a render item's changes on: a new box or new flags are stored first, then told to the
 * item's layer and, for a box, to its visibility entry. It also frees counted objects at their
 * last release. A tester an item registered with must outlive the item, whose destructor calls it.
 */
#include "Framework/Source/Draw/SG/SGObject.h"

#include "Framework/Source/Draw/SG/SGLayer.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"

// Growing an empty box (FLT_MAX to -FLT_MAX) by 2..5 gives 2..5; growing by an empty box changes
// nothing.
void SGBox::Grow(const SGBox& other) {
    if (other.minimum.x < minimum.x) minimum.x = other.minimum.x;
    if (other.minimum.y < minimum.y) minimum.y = other.minimum.y;
    if (other.minimum.z < minimum.z) minimum.z = other.minimum.z;
    if (other.maximum.x > maximum.x) maximum.x = other.maximum.x;
    if (other.maximum.y > maximum.y) maximum.y = other.maximum.y;
    if (other.maximum.z > maximum.z) maximum.z = other.maximum.z;
    minimum.w = 1.0f;
    maximum.w = 1.0f;
}

zk_int32 SGObject::Release() {
    const zk_int32 left = --m_refCount;
    if (left == 0) SGMemory::Delete(m_owner, this);
    return left;
}

SGRenderItem::SGRenderItem(const SGBox& box) : m_box(SGBox::Make(box.minimum, box.maximum)) {}

SGRenderItem::~SGRenderItem() {
    if (m_visibility && m_tester) m_tester->Unregister(m_visibility);
}

void SGRenderItem::SetBounds(const SGBox& box) {
    m_box = SGBox::Make(box.minimum, box.maximum);
    // The box must be stored by now, since quad-tree nodes read it back through GetBounds.
    if (m_layer) m_layer->UpdateItem(this);
    if (m_visibility) m_visibility->SetBox(m_box);
}

void SGRenderItem::SetFlags(zk_uint32 passFlags, zk_uint32 drawMask) {
    const bool changed = passFlags != m_passFlags || drawMask != m_drawMask;
    m_passFlags = passFlags;
    m_drawMask = drawMask;
    if (m_layer && changed) m_layer->ItemFlagsChanged(this);
}

void SGRenderItem::EnableVisibilityTest(SGVisbTester* tester) {
    // The first tester stays: a later call with another one does nothing.
    if (m_visibility || !tester) return;
    m_visibility = tester->Register(m_box);
    if (m_visibility) m_tester = tester;
}
