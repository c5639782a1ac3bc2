/*
 * Supplies the neutral answers of the component interface and the child handling that composite
 * kinds share. A composite keeps its children in a doubly linked list in the order they were
 * added. Queries with a single answer, such as the frame, labels and replacement texture, go to
 * the first child, while colours, playback and text go to every child and so travel down the tree.
 * Calls that take an FeTextureProxy consume one reference on each path, including the defaults
 * that do nothing else. A hidden composite cuts its whole subtree off from hit tests and drawing.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/FrontEnd/Layout/FeTextureHolder.h"

// The matrix is a function-local static, built once on first use, so the returned reference stays
// valid and GetWorldMatrix can hand it out.
const FeMatrix34& FeMatrix34::Identity() {
    static const FeMatrix34 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    return identity;
}

// The implied last row (0, 0, 0, 1) means this matrix's translation enters only column 3. The
// right operand acts first: a move by 5 in x times a scale of 2 with tx 3 gives m00 = 2 and tx = 3
// + 5 = 8, so x = 1 maps to 10.
FeMatrix34 FeMatrix34::operator*(const FeMatrix34& o) const {
    FeMatrix34 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
            if (j == 3) sum += m[i][3];
            r.m[i][j] = sum;
        }
    }
    return r;
}

// The defaults: nothing, false or 0.
bool FeComponentBase::IsPlayingLabel(zk_uint32) const { return false; }
bool FeComponentBase::IsHidden() const { return false; }
bool FeComponentBase::HitTest(float, float) const { return false; }
const FeMatrix34& FeComponentBase::GetWorldMatrix() const { return FeMatrix34::Identity(); }
zk_uint32 FeComponentBase::GetReserved() const { return 0; }
void FeComponentBase::GetPosition(float& x, float& y) const { x = y = 0.0f; }
void FeComponentBase::GetBasePosition(float& x, float& y) const { x = y = 0.0f; }
void FeComponentBase::GetSize(float& width, float& height) const { width = height = 0.0f; }
float FeComponentBase::GetFrame() const { return 0.0f; }
zk_uint32 FeComponentBase::GetCurrentLabel(zk_uint32* labelIndex) const {
    // The index is written even without a label, so the caller does not read an unset value.
    if (labelIndex != nullptr) *labelIndex = 0;
    return 0;
}
float FeComponentBase::GetLabelStartFrame(zk_uint32) const { return 0.0f; }
float FeComponentBase::GetLabelEndFrame(zk_uint32) const { return 0.0f; }
float FeComponentBase::GetLabelLength(zk_uint32) const { return 0.0f; }
// Neither output is written, so a caller has to set both before the call.
void FeComponentBase::GetTextBox(const zk_uint8*&, zk_uint32&) const {}
Texture* FeComponentBase::GetReplacementTexture() const { return nullptr; }
zk_uint32 FeComponentBase::GetReplacementQuad() const { return 0; }
void FeComponentBase::GetQuadColour(zk_uint32&, zk_uint32) const {}
float FeComponentBase::MeasureTextWidth(const zk_wchar*) const { return 0.0f; }
// Unlike the other boolean defaults here this one is true, and the rectangle keeps what the caller
// put in it.
bool FeComponentBase::MeasureTextRect(const zk_wchar*, float*) const { return true; }
float FeComponentBase::GetScrollTime() const { return 0.0f; }
bool FeComponentBase::IsScrollDone(float) const { return false; }
void FeComponentBase::SetPlaying(bool playing) { m_playing = playing ? 1 : 0; }
void FeComponentBase::SetFrame(float, bool) {}
void FeComponentBase::PlayLabel(zk_uint32, bool, float) {}
void FeComponentBase::SetHidden(bool) {}
// The caller has given its reference away, so a kind that shows no texture must still drop it, or
// the holder would leak.
void FeComponentBase::SetReplacementTextureOnChild(FeTextureProxy* holder, zk_uint32, zk_uint32) {
    if (holder != nullptr) holder->Unref();
}
void FeComponentBase::SetReplacementTexture(FeTextureProxy* holder, zk_uint32) {
    if (holder != nullptr) holder->Unref();
}
void FeComponentBase::SetReplacementTextureObjectOnChild(Texture*, zk_uint32, zk_uint32) {}
void FeComponentBase::SetReplacementTextureObject(Texture*, zk_uint32) {}
void FeComponentBase::SetQuadColour(zk_uint8, zk_uint8, zk_uint8, zk_uint8, zk_uint32) {}
void FeComponentBase::SetColour(zk_uint8, zk_uint8, zk_uint8, zk_uint8) {}
void FeComponentBase::SetTextColour(zk_uint8, zk_uint8, zk_uint8, zk_uint8) {}
bool FeComponentBase::TestReserved(zk_uint32, zk_uint32) const { return false; }
void FeComponentBase::SetUVOffset(float, float) {}
void FeComponentBase::SetLocalMatrix(const FeMatrix34&, bool) {}
// Column 3 holds the translation, so columns[3][1] lands in m[1][3], which is ty. The result goes
// through the virtual SetLocalMatrix, so a kind that overrides that one handles both forms.
void FeComponentBase::SetLocalMatrixColumns(const float columns[4][3], bool translationOnly) {
    FeMatrix34 rows;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) rows.m[r][c] = columns[c][r];
    }
    SetLocalMatrix(rows, translationOnly);
}
void FeComponentBase::SetInheritedFlags(zk_uint32 flags) { m_inheritedFlags = flags; }
void FeComponentBase::SetSpeed(float) {}
void FeComponentBase::SetFitFlags(zk_uint8) {}
void FeComponentBase::SetTextReference(const zk_wchar*) {}
void FeComponentBase::SetTextCopy(const zk_wchar*, zk_uint32) {}

void FeComponentLinked::SetFitFlags(zk_uint8 fitFlags) { m_fitFlags = fitFlags; }
void FeComponentLinked::ReleaseResources(ZKKR::ZKAllocator*) {}
void FeComponentLinked::AddChild(FeComponentLinked*) {}
// Null tells the caller that nothing was unlinked.
FeComponentLinked* FeComponentLinked::RemoveChild(FeComponentLinked*) { return nullptr; }
// The composite class keeps this default, so children get no update unless a class derived from it
// passes the call on.
void FeComponentLinked::Update(float, zk_uint8, const FeMatrix34&) {}
void FeComponentLinked::DrawShapes() {}
void FeComponentLinked::DrawTexts() {}
void FeComponentLinked::SetPlayingTree(bool playing) { SetPlaying(playing); }
// Nothing is needed for a component without children, as the composite's version calls SetFrame on
// each child before this.
void FeComponentLinked::SetFrameTree(float, bool) {}
FeComponentLinked* FeComponentLinked::FindByPath(const zk_uint32*, zk_uint32) { return nullptr; }
void FeComponentLinked::SetTextByPath(const zk_wchar*, const zk_uint32*, zk_uint32) {}
void FeComponentLinked::SetTextCopyByPath(const zk_wchar*, zk_uint32, const zk_uint32*, zk_uint32) {}

// Stops at the first child that is hit; an empty composite is not hit.
bool FeComponentComposite::HitTest(float x, float y) const {
    if (m_hidden != 0) return false;
    for (const FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) {
        if (c->HitTest(x, y)) return true;
    }
    return false;
}

// The composite's own m_frame counts only while it has no children.
float FeComponentComposite::GetFrame() const { return m_firstChild != nullptr ? m_firstChild->GetFrame() : m_frame; }
zk_uint32 FeComponentComposite::GetCurrentLabel(zk_uint32* labelIndex) const {
    if (m_firstChild != nullptr) return m_firstChild->GetCurrentLabel(labelIndex);
    return FeComponentBase::GetCurrentLabel(labelIndex);
}
float FeComponentComposite::GetLabelStartFrame(zk_uint32 id) const {
    return m_firstChild != nullptr ? m_firstChild->GetLabelStartFrame(id) : 0.0f;
}
float FeComponentComposite::GetLabelEndFrame(zk_uint32 id) const {
    return m_firstChild != nullptr ? m_firstChild->GetLabelEndFrame(id) : 0.0f;
}
float FeComponentComposite::GetLabelLength(zk_uint32 id) const {
    return m_firstChild != nullptr ? m_firstChild->GetLabelLength(id) : 0.0f;
}
Texture* FeComponentComposite::GetReplacementTexture() const {
    return m_firstChild != nullptr ? m_firstChild->GetReplacementTexture() : nullptr;
}
zk_uint32 FeComponentComposite::GetReplacementQuad() const {
    return m_firstChild != nullptr ? m_firstChild->GetReplacementQuad() : 0;
}
void FeComponentComposite::GetQuadColour(zk_uint32& colour, zk_uint32 quadIndex) const {
    if (m_firstChild != nullptr) m_firstChild->GetQuadColour(colour, quadIndex);
}
void FeComponentComposite::SetQuadColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a, zk_uint32 quadIndex) {
    if (m_firstChild != nullptr) m_firstChild->SetQuadColour(r, g, b, a, quadIndex);
}
void FeComponentComposite::SetReplacementTexture(FeTextureProxy* holder, zk_uint32 quadIndex) {
    // The first child takes the reference; without one it goes back at once.
    if (m_firstChild != nullptr) {
        m_firstChild->SetReplacementTexture(holder, quadIndex);
    } else if (holder != nullptr) {
        holder->Unref();
    }
}
void FeComponentComposite::SetReplacementTextureObject(Texture* texture, zk_uint32 quadIndex) {
    if (m_firstChild != nullptr) m_firstChild->SetReplacementTextureObject(texture, quadIndex);
}
// With three children and childIndex 1, the loop adds four references, one for each child's
// recursive call and one for child 1 itself, and the callees consume all four. The caller's
// reference keeps the holder alive until the loop is done. An index past the last child matches
// none at this level, and the count still balances.
void FeComponentComposite::SetReplacementTextureOnChild(FeTextureProxy* holder, zk_uint32 quadIndex,
                                                        zk_uint32 childIndex) {
    // Every call below takes over a reference, so each gets one of its own; the caller's goes last.
    zk_uint32 index = 0;
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next, ++index) {
        if (holder != nullptr) holder->AddRef();
        // The same index is passed down unchanged, so each composite below applies it to its own
        // children as well.
        c->SetReplacementTextureOnChild(holder, quadIndex, childIndex);
        if (index == childIndex) {
            if (holder != nullptr) holder->AddRef();
            c->SetReplacementTexture(holder, quadIndex);
        }
    }
    if (holder != nullptr) holder->Unref();
}
// Walks like the holder version, but a plain texture pointer carries no reference to balance.
void FeComponentComposite::SetReplacementTextureObjectOnChild(Texture* texture, zk_uint32 quadIndex,
                                                              zk_uint32 childIndex) {
    zk_uint32 index = 0;
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next, ++index) {
        c->SetReplacementTextureObjectOnChild(texture, quadIndex, childIndex);
        if (index == childIndex) c->SetReplacementTextureObject(texture, quadIndex);
    }
}
void FeComponentComposite::SetColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) c->SetColour(r, g, b, a);
}
void FeComponentComposite::SetTextColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) c->SetTextColour(r, g, b, a);
}
void FeComponentComposite::SetFitFlags(zk_uint8 fitFlags) {
    // The composite records the flags itself too, so GetFitFlags on it agrees with what was passed
    // down.
    FeComponentLinked::SetFitFlags(fitFlags);
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) c->SetFitFlags(fitFlags);
}
void FeComponentComposite::PlayLabel(zk_uint32 labelId, bool stopped, float frameOffset) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) c->PlayLabel(labelId, stopped, frameOffset);
}
void FeComponentComposite::SetUVOffset(float u, float v) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) c->SetUVOffset(u, v);
}
// True when no child objects, hence also for an empty composite, whereas the base default is
// false.
bool FeComponentComposite::TestReserved(zk_uint32 first, zk_uint32 second) const {
    for (const FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) {
        if (!c->TestReserved(first, second)) return false;
    }
    return true;
}
void FeComponentComposite::SetPlayingTree(bool playing) {
    SetPlaying(playing);
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) c->SetPlayingTree(playing);
}
// Each child first gets the frame itself and then passes it on to its subtree. The composite on
// which the call is made does not change its own m_frame.
void FeComponentComposite::SetFrameTree(float frame, bool stopped) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) {
        c->SetFrame(frame, stopped);
        c->SetFrameTree(frame, stopped);
    }
}
// Appends at the end, which makes the order of adding the order of drawing and of child indices.
// The child must not be in another list, because its links are overwritten without being unlinked
// first.
void FeComponentComposite::AddChild(FeComponentLinked* child) {
    if (child == nullptr) return;
    child->m_parent = this;
    child->m_next = nullptr;
    if (m_firstChild == nullptr) {
        child->m_previous = nullptr;
        m_firstChild = child;
        return;
    }
    FeComponentLinked* last = m_firstChild;
    while (last->m_next != nullptr) last = last->m_next;
    last->m_next = child;
    child->m_previous = last;
}
// Unlinks without destroying, so the caller owns the returned child. Taking B out of A, B, C
// leaves A and C pointing at each other; taking out A makes B the first child.
FeComponentLinked* FeComponentComposite::RemoveChild(FeComponentLinked* child) {
    if (child == nullptr || child->m_parent != this) return nullptr;
    FeComponentLinked* c = m_firstChild;
    while (c != nullptr && c != child) c = c->m_next;
    if (c == nullptr) return nullptr;
    if (child->m_previous != nullptr) {
        child->m_previous->m_next = child->m_next;
    } else {
        m_firstChild = child->m_next;
    }
    if (child->m_next != nullptr) child->m_next->m_previous = child->m_previous;
    // Clearing the links lets the child be added elsewhere and makes a second removal return null.
    child->m_parent = child->m_previous = child->m_next = nullptr;
    return child;
}
// The list is emptied before any child goes, so the composite does not point at freed children and
// a repeated call finds nothing to do. The allocator must be the one the children were created on.
void FeComponentComposite::ReleaseResources(ZKKR::ZKAllocator* allocator) {
    FeComponentLinked* c = m_firstChild;
    m_firstChild = nullptr;
    while (c != nullptr) {
        // The next link has to be read first, since the child is gone after the delete.
        FeComponentLinked* next = c->m_next;
        c->ReleaseResources(allocator);
        ZKKR::DeleteObject(c, allocator);
        c = next;
    }
}
// Searches depth first and returns the first match. The path reaches each child whole, since the
// composite itself uses up no element of it.
FeComponentLinked* FeComponentComposite::FindByPath(const zk_uint32* path, zk_uint32 length) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) {
        if (FeComponentLinked* found = c->FindByPath(path, length)) return found;
    }
    return nullptr;
}
// Unlike FindByPath this does not stop at a match, so every child whose subtree fits the path gets
// the text.
void FeComponentComposite::SetTextByPath(const zk_wchar* text, const zk_uint32* path, zk_uint32 length) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) c->SetTextByPath(text, path, length);
}
void FeComponentComposite::SetTextCopyByPath(const zk_wchar* text, zk_uint32 ignored, const zk_uint32* path,
                                             zk_uint32 length) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) {
        c->SetTextCopyByPath(text, ignored, path, length);
    }
}
// Shapes and texts are drawn by separate calls, and each of them checks the hidden flag; the
// children's own flags are not touched.
void FeComponentComposite::DrawShapes() {
    if (m_hidden != 0) return;
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) c->DrawShapes();
}
void FeComponentComposite::DrawTexts() {
    if (m_hidden != 0) return;
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) c->DrawTexts();
}
zk_uint32 FeComponentComposite::GetChildCount() const {
    zk_uint32 count = 0;
    for (const FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) ++count;
    return count;
}
// Gives only the extent of the box, not where it lies. Hidden children count as well.
void FeComponentComposite::GetChildrenSize(float& width, float& height) const {
    width = height = 0.0f;
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    constexpr float kNear = 1.0f / 8388608.0f;  // 2^-23, as a squared distance
    for (const FeComponentLinked* c = m_firstChild; c != nullptr; c = c->m_next) {
        float x, y, w, h;
        c->GetPosition(x, y);
        c->GetSize(w, h);
        const float fx = x + w, fy = y + h;
        // Skips a child whose two corners both lie within about 0.00035 of the origin, such as one
        // with the default zero position and size. Beside a child at (10, 20) sized 30 by 5 it
        // would otherwise stretch the box from 30 by 5 to 40 by 25.
        if (x * x + y * y <= kNear && fx * fx + fy * fy <= kNear) continue;
        // The first counted child sets the limits, because starting from the zeros above would
        // always draw the origin into the box.
        if (!any) {
            minX = x < fx ? x : fx, maxX = x < fx ? fx : x;
            minY = y < fy ? y : fy, maxY = y < fy ? fy : y;
            any = true;
            continue;
        }
        // Both corners are compared with both limits, as a negative size puts the far corner
        // first. Adding a child at (50, 0) sized -20 by 10 to one at (10, 20) sized 30 by 5 gives
        // x from 10 to 50 and y from 0 to 25, so 40 by 25.
        minX = x < minX ? x : minX, minX = fx < minX ? fx : minX;
        minY = y < minY ? y : minY, minY = fy < minY ? fy : minY;
        maxX = x > maxX ? x : maxX, maxX = fx > maxX ? fx : maxX;
        maxY = y > maxY ? y : maxY, maxY = fy > maxY ? fy : maxY;
    }
    if (any) {
        width = maxX - minX;
        height = maxY - minY;
    }
}
