/*
 * Builds a scene's component tree by recursing through the file's groups, then drives it with
 * time. Build fills the texture table first, because image and mask components keep pointers into
 * it, and publishes m_root only once the whole tree stands. BuildGroup, BuildPart and BuildElement
 * call one another and share m_depth, m_counter and m_inMaskGroup. A false from any of them
 * travels up to Build, with each level discarding the component it had not yet attached.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutControl.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentMaskShape.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentObject.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentSprite.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextureMask.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextureShape.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

void FeLayoutControl::SetTextByPath(const zk_wchar* text, const zk_uint32* path, zk_uint32 length) {
    // Without a built scene the text is dropped, not kept for a later Build.
    if (m_root != nullptr) m_root->SetTextByPath(text, path, length);
}

void FeLayoutControl::SetTextCopyByPath(const zk_wchar* text, zk_uint32 ignored, const zk_uint32* path,
                                        zk_uint32 length) {
    if (m_root != nullptr) m_root->SetTextCopyByPath(text, ignored, path, length);
}

bool FeLayoutControl::Build(ZKKR::ZKAllocator* allocator, const FeLayoutFile* file, zk_uint32 sceneId,
                            zk_uint8 fitFlags) {
    // A control that already has a scene refuses and keeps it; Release has to come before another
    // Build.
    if (m_root != nullptr || allocator == nullptr || file == nullptr || !file->IsLoaded()) return false;
    m_allocator = allocator;
    m_file = file;
    m_sceneId = sceneId;
    m_counter = 0;
    m_inMaskGroup = false;
    m_depth = 0;
    // Seconds per frame: a file at 30 frames per second gives about 0.0333.
    m_frameTime = 1.0f / static_cast<float>(file->GetFramesPerSecond());

    const zk_uint32 textures = file->GetTextureCount();
    if (textures != 0) {
        m_textures = static_cast<FeLayoutTextureEntry*>(
            ZKKR::HeapNew(sizeof(FeLayoutTextureEntry) * textures, alignof(FeLayoutTextureEntry), allocator));
        if (m_textures == nullptr) return false;
        m_textureCount = textures;
        TextureContainer* container = FeLayoutSystem::GetTextureContainer();
        for (zk_uint32 i = 0; i < textures; ++i) {
            FeLayoutTextureEntry& entry = m_textures[i];
            // Filled before the name lookup, so an entry skipped by the continue below still holds
            // a valid null in found.
            entry = FeLayoutTextureEntry{file->GetTexture(i), nullptr, 0, 1};
            const char* name = entry.texture != nullptr ? file->GetString(FloTexture::Read(entry.texture).nameOffset) : nullptr;
            if (name == nullptr || container == nullptr) continue;
            zk_wchar wide[TextureContainer::kMaxNameLength + 1];
            zk_uint32 n = 0;
            for (; name[n] != 0 && n < TextureContainer::kMaxNameLength; ++n) {
                // Going through the unsigned type keeps bytes above 127 positive: 0xE9 becomes
                // 0x00E9 and is not sign-extended. Longer names are cut at kMaxNameLength, and the
                // extra element of the buffer takes the terminator.
                wide[n] = static_cast<zk_wchar>(static_cast<zk_uint8>(name[n]));
            }
            wide[n] = 0;
            entry.found = container->FindTexture(wide);
        }
    }

    const zk_uint8* sceneRecord = file->FindScene(sceneId);
    if (sceneRecord == nullptr) {
        Release(allocator);
        return false;
    }
    const FloScene scene = FloScene::Read(sceneRecord);
    FeComponentScene* root = new (allocator) FeComponentScene();
    if (root == nullptr) {
        Release(allocator);
        return false;
    }
    root->SetScene(scene);
    // The root takes the first handle, 65536, and the first component stamped below it gets
    // 131072.
    root->SetHandle((++m_counter) * 65536u);
    root->SetFitFlags(fitFlags);
    if (!BuildGroup(file->GetSceneGroup(scene), root)) {
        // m_root is still null here, so Release frees just the texture table. The tree has to go
        // first, since its components point into that table.
        root->ReleaseResources(allocator);
        ZKKR::DeleteObject(root, allocator);
        Release(allocator);
        return false;
    }
    // Set last, so Update and the text calls never see a half-built tree.
    m_root = root;
    return true;
}

void FeLayoutControl::Update(float elapsedSeconds) {
    // A clock that jumps back or reports nonsense advances nothing.
    if (!(elapsedSeconds > 0.0f) || !std::isfinite(elapsedSeconds)) elapsedSeconds = 0.0f;
    m_accumulator += elapsedSeconds;
    // Fractions are passed on and not held back for a whole frame: 1/60 of a second at 30 frames
    // per second is half a frame.
    const float frames = m_accumulator / m_frameTime;
    // Takes off the time just handed out, leaving no more than a rounding remainder.
    m_accumulator -= m_frameTime * frames;
    if (m_root != nullptr) m_root->Update(frames, 0, FeMatrix34::Identity());
}

// The tree goes before the table it points into. The allocator has to be the one given to Build. A
// second call finds m_root null and skips the tree.
void FeLayoutControl::Release(ZKKR::ZKAllocator* allocator) {
    if (m_root != nullptr) {
        m_root->ReleaseResources(allocator);
        ZKKR::DeleteObject(m_root, allocator);
        m_root = nullptr;
    }
    ZKKR::HeapDelete(m_textures, allocator);
    m_textures = nullptr;
    m_textureCount = 0;
}

// The limit keeps handles unique in 32 bits: 65535 × 65536 = 4294901760 still fits, while one more
// would wrap to 0.
bool FeLayoutControl::Stamp(FeComponentLinked* component, const FeComponentLinked* holder) {
    if (m_counter >= kMaxComponents) return false;
    component->SetHandle((++m_counter) * 65536u);
    component->SetFitFlags(holder->GetFitFlags());
    return true;
}

void FeLayoutControl::Attach(FeComponentComposite* holder, FeComponentLinked* child) { holder->AddChild(child); }

// Accepts null so that callers can use one failure path for a failed allocation and for a failed
// step after it. The component must not be attached yet, or its holder would keep a dangling
// pointer.
void FeLayoutControl::Discard(FeComponentLinked* component) {
    if (component == nullptr) return;
    component->ReleaseResources(m_allocator);
    ZKKR::DeleteObject(component, m_allocator);
}

// Decides whether a part can do without an object of its own: one key with neutral values and full
// alpha, shown for the whole group and with no lookup id. In a group of 30 frames, a part from 1
// to 30 can pass, while one ending at 29 cannot. Inside a mask group no part is plain.
bool FeLayoutControl::IsPlain(const FloPart& part, const FloGroup& group) const {
    if (part.keyCount != 1 || m_inMaskGroup) return false;
    if ((part.kind & (FloRecords::kKindImage | FloRecords::kKindGroup | FloRecords::kKindText)) == 0) return false;
    if (part.startFrame > 1 || part.endFrame < group.frameCount || part.lookupId != 0) return false;
    const zk_uint8* keys = m_file->GetPartKeys(part);
    if (keys == nullptr) return false;
    const FloKey key = FloKey::Read(keys);
    const float* v = key.values;
    return v[0] == 0.0f && v[1] == 0.0f && v[2] == 1.0f && v[3] == 1.0f && v[4] == 0.0f && v[5] == 0.0f &&
           (key.flags & FloRecords::kKeyNotPlainMask) == 0 && key.Alpha() == 255;
}

bool FeLayoutControl::BuildGroup(const zk_uint8* groupRecord, FeComponentComposite* parent) {
    // The depth limit also ends a file whose group contains itself. Both early returns come before
    // m_depth is raised, so they need no matching decrement.
    if (groupRecord == nullptr || m_depth >= kMaxGroupDepth) return false;
    const FloGroup group = FloGroup::Read(groupRecord);
    const zk_uint8* parts = group.partCount != 0 ? m_file->GetGroupParts(group) : nullptr;
    if (group.partCount != 0 && parts == nullptr) return false;
    ++m_depth;
    bool allPlain = true;
    for (zk_uint32 i = 0; i < group.partCount && allPlain; ++i) {
        allPlain = IsPlain(FloPart::Read(parts + i * FloRecords::kPartSize), group);
    }
    zk_uint32 events = 0;
    // Events need a sprite to run them, so a group that has some gets one even when all its parts
    // are plain.
    const bool hasEvents = m_file->GetTable(group.eventTableOffset, FloRecords::kEventSize, events) != nullptr;
    bool built = true;
    if (allPlain && !hasEvents) {
        // No timeline: the elements hang directly under the parent.
        for (zk_uint32 i = 0; i < group.partCount && built; ++i) {
            built = BuildElement(FloPart::Read(parts + i * FloRecords::kPartSize), parent);
        }
    } else {
        FeComponentSprite* sprite = new (m_allocator) FeComponentSprite();
        // The order matters: a sprite that was not allocated or got no handle is never
        // initialized.
        built = sprite != nullptr && Stamp(sprite, parent) && sprite->Initialize(m_allocator, m_file, groupRecord);
        for (zk_uint32 i = 0; i < group.partCount && built; ++i) {
            built = BuildPart(FloPart::Read(parts + i * FloRecords::kPartSize), group, sprite);
        }
        if (built) {
            // Attached only after all its parts are built. On failure the parent has no link to
            // the sprite, which can then be discarded with whatever it holds.
            parent->AddChild(sprite);
        } else {
            Discard(sprite);
        }
    }
    --m_depth;
    return built;
}

// A plain part goes straight under the sprite. Any other gets an object in between, registered
// with its own frame range and lookup id.
bool FeLayoutControl::BuildPart(const FloPart& part, const FloGroup& group, FeComponentSprite* sprite) {
    if (IsPlain(part, group)) return BuildElement(part, sprite);
    FeComponentObject* object = new (m_allocator) FeComponentObject();
    if (object == nullptr || !Stamp(object, sprite)) {
        Discard(object);
        return false;
    }
    object->SetPart(m_file, part.record);
    // The element goes under the object before the sprite learns of it, so a failure here discards
    // the object alone.
    if (!BuildElement(part, object)) {
        Discard(object);
        return false;
    }
    sprite->RegisterChild(object, part.startFrame, part.endFrame, part.lookupId);
    return true;
}

bool FeLayoutControl::BuildElement(const FloPart& part, FeComponentComposite* holder) {
    // The leaf an image or mask part becomes: a shape is an image outside mask groups and a
    // texture mask inside them or as a mask part; a mask rectangle is always a mask shape.
    enum Leaf { kTextureShape, kTextureMask, kMaskShape };
    const zk_uint8* record = nullptr;
    Leaf kind = kTextureShape;
    if ((part.kind & FloRecords::kKindImage) != 0) {
        // The order of the lookups settles ids that exist in both tables: an image part prefers
        // the shape, a mask part below prefers the rectangle.
        if ((record = m_file->FindShape(part.elementId)) != nullptr) {
            kind = m_inMaskGroup ? kTextureMask : kTextureShape;
        } else if ((record = m_file->FindMaskRect(part.elementId)) != nullptr) {
            kind = kMaskShape;
        }
    }
    // Each later kind is tried only while no record was found, so a part marked as both image and
    // group whose id names no shape or rectangle still builds as a group.
    if (record == nullptr && (part.kind & FloRecords::kKindMask) != 0) {
        if ((record = m_file->FindMaskRect(part.elementId)) != nullptr) {
            kind = kMaskShape;
        } else if ((record = m_file->FindShape(part.elementId)) != nullptr) {
            kind = kTextureMask;
        } else if (const zk_uint8* group = m_file->FindGroup(part.elementId)) {
            // Saved and restored, not just cleared: after a mask group nested in another, the
            // remaining parts of the outer one must still become masks.
            const bool outer = m_inMaskGroup;
            m_inMaskGroup = true;
            const bool built = BuildGroup(group, holder);
            m_inMaskGroup = outer;
            return built;
        }
    }
    if (record == nullptr && (part.kind & FloRecords::kKindGroup) != 0) {
        // Leaves m_inMaskGroup as it is, so shapes in an ordinary group below a mask group also
        // become masks.
        if (const zk_uint8* group = m_file->FindGroup(part.elementId)) return BuildGroup(group, holder);
    }
    if (record == nullptr && (part.kind & FloRecords::kKindText) != 0) {
        const zk_uint8* box = m_file->FindTextBox(part.elementId);
        if (box == nullptr) return false;
        FeComponentTextField* field = new (m_allocator) FeComponentTextField();
        if (field == nullptr || !Stamp(field, holder)) {
            Discard(field);
            return false;
        }
        field->Initialize(m_file, box);
        Attach(holder, field);
        return true;
    }
    // An id that names nothing fails the part and with it the whole Build; no part is silently
    // left out.
    if (record == nullptr) return false;
    FeComponentLinked* element = nullptr;
    switch (kind) {
        case kTextureShape: {
            FeComponentTextureShape* shape = new (m_allocator) FeComponentTextureShape();
            // Initialize reports no failure. If its arrays cannot be allocated, the image stays in
            // the tree with no quads and Build goes on.
            if (shape != nullptr) shape->Initialize(m_allocator, m_file, m_textures, m_textureCount, record, part.depth);
            element = shape;
            break;
        }
        case kTextureMask:
            element = new (m_allocator)
                FeComponentTextureMask(m_file, m_textures, m_textureCount, record, part.depth, part.clipDepth);
            break;
        case kMaskShape:
            element = new (m_allocator) FeComponentMaskShape(record, part.depth, part.clipDepth);
            break;
    }
    // Stamp comes before Attach, so an element refused a handle is still unattached and can be
    // discarded here.
    if (element == nullptr || !Stamp(element, holder)) {
        Discard(element);
        return false;
    }
    Attach(holder, element);
    return true;
}
