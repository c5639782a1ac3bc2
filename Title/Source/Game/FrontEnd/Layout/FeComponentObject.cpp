/*
 * Turns one part's key track into a world matrix, an alpha and draw state for its children.
 * SetPart binds the keys, Update takes the frame from the parent timeline, finds the key and hands
 * the new matrix and change flags down, and Draw looks the key up again and wraps the children in
 * matching pushes and pops. FindKey and its cache serve both passes. Most other calls are passed
 * on to the children, while path calls first match this part's lookup id.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeComponentObject.h"

#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/IFeRenderContext.h"

namespace FeComponentObjectImpl {

// Truncates toward zero, so 3.7 gives 3. Limits come first because casting an out-of-range float
// is undefined; NaN fails the first comparison and ends as 0.
zk_int32 IntegerFrame(float frame) {
    if (!(frame > -1.0e9f)) return frame < 0.0f ? -1000000000 : 0;
    if (frame > 1.0e9f) return 1000000000;
    return static_cast<zk_int32>(frame);
}

bool NearOne(float v) { return v >= 0.99999988f && v <= 1.0000001f; }

// The key's six values as a local matrix.
FeMatrix34 LocalMatrix(const float v[6]) {
    // Values 0 and 1 are the translation, 2 and 3 the diagonal scale, and 4 and 5 the off-diagonal
    // terms of the x and y rows.
    FeMatrix34 l = FeMatrix34::Identity();
    l.m[0][0] = v[2];
    l.m[0][1] = v[5];
    l.m[0][3] = v[0];
    l.m[1][0] = v[4];
    l.m[1][1] = v[3];
    l.m[1][3] = v[1];
    return l;
}

// parent × translation (x, y).
FeMatrix34 MoveBy(const FeMatrix34& parent, float x, float y) {
    FeMatrix34 w = parent;
    // The offset goes through the parent's axes before it is added: with a parent scale of 2 and
    // translation of 10, an x of 3 lands at 16.
    for (int r = 0; r < 3; ++r) w.m[r][3] += parent.m[r][0] * x + parent.m[r][1] * y;
    return w;
}

// When only a translation changed above, the parent's translation is added to l's instead of the
// full product.
FeMatrix34 Shortcut(const FeMatrix34& l, zk_uint8 givenFlags, const FeMatrix34& parent) {
    if ((givenFlags & 7) == 1) {
        FeMatrix34 w = l;
        for (int r = 0; r < 3; ++r) w.m[r][3] += parent.m[r][3];
        return w;
    }
    return parent * l;
}

}  // namespace FeComponentObjectImpl

// No file, no part or a part without keys leaves m_keys null, which FindKey answers with -1. The
// cache is reset so that no key index of an earlier part survives; an override matrix is left as
// it was.
void FeComponentObject::SetPart(const FeLayoutFile* file, const zk_uint8* part) {
    m_part = part != nullptr ? FloPart::Read(part) : FloPart{};
    m_keys = (file != nullptr && part != nullptr && m_part.keyCount != 0) ? file->GetPartKeys(m_part) : nullptr;
    m_currentKey = -1;
    m_cachedFrame = -1;
    m_cachedKey = -1;
    m_cachedKeyIndex = 0;
}

// Does no range check: callers need a non-null m_keys and an index from 0 to keyCount - 1.
FloKey FeComponentObject::Key(zk_int32 index) const {
    return FloKey::Read(m_keys + static_cast<zk_uint32>(index) * FloRecords::kKeySize);
}

// Steps from the key found last, so steady playback costs few reads. The keys must be in frame
// order. With keys at 1, 10 and 20, cached index 0 and frame 15, it steps to index 1 and stops
// because 20 is past 15.
zk_int32 FeComponentObject::FindKey(zk_int32 frame) {
    if (m_keys == nullptr) return -1;
    if (frame == m_cachedFrame) return m_cachedKey;
    zk_int32 found = -1;
    // The start frame belongs to the part, the end frame does not.
    if (frame >= m_part.startFrame && frame < m_part.endFrame) {
        const zk_int32 count = m_part.keyCount;
        zk_int32 i = m_cachedKeyIndex < count ? m_cachedKeyIndex : count - 1;
        if (Key(i).frame > frame) {
            while (i > 0 && Key(i).frame > frame) --i;
        } else {
            while (i + 1 < count && Key(i + 1).frame <= frame) ++i;
        }
        // Fails when the frame lies before the first key; the result then stays -1 although the
        // part itself is in range.
        if (Key(i).frame <= frame) {
            found = i;
            m_cachedKeyIndex = i;
        }
    }
    // A miss is cached too, so repeated lookups at one frame return at once.
    m_cachedFrame = frame;
    m_cachedKey = found;
    return found;
}

void FeComponentObject::GetPosition(float& x, float& y) const {
    x = m_world.m[0][3];
    y = m_world.m[1][3];
}

// Reads the first key whatever the current frame is, and ignores the parent and any override.
void FeComponentObject::GetBasePosition(float& x, float& y) const {
    if (m_keys == nullptr) {
        x = y = 0.0f;
        return;
    }
    const FloKey first = Key(0);
    x = first.values[0];
    y = first.values[1];
}

bool FeComponentObject::IsPlayingLabel(zk_uint32 labelId) const {
    for (const FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) {
        if (c->IsPlayingLabel(labelId)) return true;
    }
    return false;
}

// The first child with a non-zero width decides; later children are not asked.
float FeComponentObject::MeasureTextWidth(const zk_wchar* text) const {
    for (const FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) {
        const float width = c->MeasureTextWidth(text);
        if (width != 0.0f) return width;
    }
    return 0.0f;
}

// Every child gets the same rect and there is no early exit, so each one can contribute to it.
bool FeComponentObject::MeasureTextRect(const zk_wchar* text, float rect[4]) const {
    bool any = false;
    for (const FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) {
        if (c->MeasureTextRect(text, rect)) any = true;
    }
    return any;
}

float FeComponentObject::GetScrollTime() const {
    float longest = 0.0f;
    for (const FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) {
        const float t = c->GetScrollTime();
        if (t > longest) longest = t;
    }
    return longest;
}

// One finished child is enough for true, but all of them are asked.
bool FeComponentObject::IsScrollDone(float extraSeconds) const {
    bool any = false;
    for (const FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) {
        if (c->IsScrollDone(extraSeconds)) any = true;
    }
    return any;
}

// All children share the two outputs, so if several write them the last one stands.
void FeComponentObject::GetTextBox(const zk_uint8*& record, zk_uint32& kind) const {
    for (const FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) c->GetTextBox(record, kind);
}

// m_frame is not set here; Update reads it from the parent when the change flags report a moved
// frame.
void FeComponentObject::SetFrame(float frame, bool stopped) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) c->SetFrame(frame, stopped);
}
void FeComponentObject::SetInheritedFlags(zk_uint32 flags) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) c->SetInheritedFlags(flags);
}
void FeComponentObject::SetSpeed(float speed) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) c->SetSpeed(speed);
}
void FeComponentObject::SetTextReference(const zk_wchar* text) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) c->SetTextReference(text);
}
void FeComponentObject::SetTextCopy(const zk_wchar* text, zk_uint32 maximumLength) {
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) c->SetTextCopy(text, maximumLength);
}

// The flag set here makes the next Update rebuild the matrix even when the key has not changed.
// With translationOnly, just the x and y offsets of the matrix are used.
void FeComponentObject::SetLocalMatrix(const FeMatrix34& matrix, bool translationOnly) {
    m_override = matrix;
    m_overrideActive = 1;
    m_overrideTranslationOnly = translationOnly ? 1 : 0;
    m_changeFlags = translationOnly ? FeChange::kTranslation : FeChange::kMatrix;
}

// The first path element must be this part's id and a 0 ends the path early. For a part with id 5,
// {5} and {5, 0} return the part, while {5, 7} searches its children for 7.
FeComponentLinked* FeComponentObject::FindByPath(const zk_uint32* path, zk_uint32 length) {
    if (length == 0 || path == nullptr || path[0] == 0 || path[0] != m_part.lookupId) return nullptr;
    if (length == 1 || path[1] == 0) return this;
    return FeComponentComposite::FindByPath(path + 1, length - 1);
}

void FeComponentObject::SetTextByPath(const zk_wchar* text, const zk_uint32* path, zk_uint32 length) {
    if (length == 0 || path == nullptr || path[0] != m_part.lookupId) return;
    if (length == 1 || path[1] == 0) {
        SetTextReference(text);
    } else {
        FeComponentComposite::SetTextByPath(text, path + 1, length - 1);
    }
}

void FeComponentObject::SetTextCopyByPath(const zk_wchar* text, zk_uint32 ignored, const zk_uint32* path,
                                          zk_uint32 length) {
    if (length == 0 || path == nullptr || path[0] != m_part.lookupId) return;
    if (length == 1 || path[1] == 0) {
        // The copy length is fixed at 128 here; the ignored argument is merely passed down the
        // path.
        SetTextCopy(text, 128);
    } else {
        FeComponentComposite::SetTextCopyByPath(text, ignored, path + 1, length - 1);
    }
}

void FeComponentObject::Update(float frames, zk_uint8 changeFlags, const FeMatrix34& parentMatrix) {
    using namespace FeComponentObjectImpl;
    // Must come before the key search, which depends on the frame.
    if ((changeFlags & (FeChange::kFrameAdvanced | FeChange::kFrameJumped)) != 0 && m_parent != nullptr) {
        m_frame = m_parent->GetFrame();
    }
    const zk_int32 key = FindKey(IntegerFrame(m_frame));
    if (key < 0) {
        // Out of range, the children are not updated at all. Forgetting the key makes the next
        // valid one count as changed, so the matrix is rebuilt when the part reappears.
        m_currentKey = -1;
        m_changeFlags = 0;
        return;
    }
    m_changeFlags |= changeFlags;
    if (key != m_currentKey) m_changeFlags |= FeChange::kKeyChanged;
    // With the same key and no flags, the matrix and alpha of the last update still hold.
    if (key != m_currentKey || m_changeFlags != 0) {
        const FloKey current = Key(key);
        const bool hasNext = key + 1 < static_cast<zk_int32>(m_part.keyCount);
        // Bit 0 of the parent timeline's inherited flags turns interpolation on; the sprite's
        // animate event sets and clears it.
        const bool animate = m_parent != nullptr && (m_parent->GetInheritedFlags() & 1u) != 0;
        if (animate) {
            m_alpha = current.HasColourPair() ? 255 : current.Alpha();
            if (hasNext) {
                const FloKey next = Key(key + 1);
                // The alpha is the mean of both keys for the whole span, not a blend by time: 255
                // and 101 give 178. A key with a colour pair counts as 255 when it is the current
                // one and is left out when it is the next.
                if (!next.HasColourPair()) m_alpha = static_cast<zk_uint8>((next.Alpha() + m_alpha) / 2);
            }
        } else {
            m_alpha = current.Alpha();
        }
        if (NearOne(current.values[2]) || NearOne(current.values[3])) m_changeFlags |= FeChange::kUnitScale;

        // An override replaces the key's transform, while alpha, colours and blend mode still come
        // from the key.
        if (m_overrideActive != 0) {
            if (m_overrideTranslationOnly != 0) {
                m_world = MoveBy(parentMatrix, m_override.m[0][3], m_override.m[1][3]);
                m_changeFlags |= FeChange::kTranslation;
            } else {
                m_changeFlags |= FeChange::kMatrix;
                m_world = Shortcut(m_override, changeFlags, parentMatrix);
            }
        } else if (animate) {
            float values[6];
            for (int i = 0; i < 6; ++i) values[i] = current.values[i];
            if (hasNext) {
                const FloKey next = Key(key + 1);
                const float span = static_cast<float>(next.frame) - static_cast<float>(current.frame);
                // Uses the fractional frame for smooth motion: keys at 10 and 20 with frame 15
                // give t = 0.5, so values 0 and 8 become 4. Two keys on one frame give t = 0
                // instead of a division by zero. The last key has no successor and holds its
                // values.
                const float t = span != 0.0f ? (m_frame - static_cast<float>(current.frame)) / span : 0.0f;
                for (int i = 0; i < 6; ++i) values[i] = current.values[i] * (1.0f - t) + next.values[i] * t;
            }
            m_world = parentMatrix * LocalMatrix(values);
            m_changeFlags = FeChange::kMatrix;
        } else if ((current.flags & FloRecords::kKeyTranslationOnly) != 0) {
            m_world = MoveBy(parentMatrix, current.values[0], current.values[1]);
            m_changeFlags |= FeChange::kTranslation;
        } else if ((current.flags & FloRecords::kKeyIdentity) != 0) {
            m_world = parentMatrix;
        } else {
            m_changeFlags |= FeChange::kMatrix;
            // Shortcut gets the caller's flags rather than m_changeFlags, which by now also holds
            // this part's own changes.
            m_world = Shortcut(LocalMatrix(current.values), changeFlags, parentMatrix);
        }
    }
    float passed = frames;
    const float before = m_frame - frames;
    const float start = static_cast<float>(m_part.startFrame);
    // When the part starts within this step, its children advance just by the time since the
    // start: start 10, frame 12 and a step of 5 came from 7, so 2 is passed. A negative earlier
    // frame leaves the step whole.
    if (m_part.startFrame > 1 && before >= 0.0f && before < start) passed = m_frame - start > 0.0f ? m_frame - start : 0.0f;
    // Children run even when the matrix was kept, since they may have timelines of their own.
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) c->Update(passed, m_changeFlags, m_world);
    m_currentKey = key;
    // Cleared after the children have received the flags; clearing earlier would hide the change
    // from them.
    m_changeFlags = 0;
}

void FeComponentObject::Draw(bool texts) {
    if (m_hidden != 0) return;
    const zk_int32 index = FindKey(FeComponentObjectImpl::IntegerFrame(m_frame));
    if (index < 0) return;
    const FloKey key = Key(index);
    IFeRenderContext* context = FeLayoutSystem::GetCurrentRenderContext();
    // These three conditions are fixed once and used for both pushes and pops, which keeps the
    // context's stacks balanced.
    const bool pair = context != nullptr && key.HasColourPair();
    const bool alpha = context != nullptr && m_alpha != 255;
    const bool blend = context != nullptr && !texts && key.BlendMode() != 0;
    if (pair) {
        if (texts) {
            context->PushTextColours(FePackColour(key.add), FePackColour(key.multiply));
        } else {
            context->PushShapeColours(FePackColour(key.add), FePackColour(key.multiply));
        }
    }
    if (alpha) context->PushAlpha(static_cast<float>(m_alpha) / 255.0f);
    if (blend) context->PushBlendMode(key.BlendMode());
    if (context != nullptr) {
        // A mask part opens a scope reaching to its clip depth; any other part closes a scope that
        // its own depth has passed.
        if ((m_part.kind & FloRecords::kKindMask) != 0) {
            context->BeginMaskScope(m_part.clipDepth);
        } else {
            context->EndMaskScopeIfDeeper(m_part.depth);
        }
    }
    // Checked after this part's alpha was pushed. Invisible children are skipped, but the pops
    // below still run.
    if (context == nullptr || context->GetAlpha() > 0.0f) {
        for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) {
            if (texts) {
                c->DrawTexts();
            } else {
                c->DrawShapes();
            }
        }
    }
    if (pair) {
        if (texts) {
            context->PopTextColours();
        } else {
            context->PopShapeColours();
        }
    }
    if (blend) context->PopBlendMode();
    if (alpha) context->PopAlpha();
}

void FeComponentObject::DrawShapes() { Draw(false); }
void FeComponentObject::DrawTexts() { Draw(true); }
