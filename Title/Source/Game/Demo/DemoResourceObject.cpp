/*
 * Unpacks the bytes of a scene binder into a timeline and an animation container, both owned here.
 * OnFileRead first releases what an earlier read left, copies out the timeline, then builds the
 * animations from the same bytes; Release undoes both and can be called repeatedly.
 */
#include "Title/Source/Game/Demo/DemoResourceObject.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Title/Source/Graphics/Animation/File/DemoSkeletalAnimationContainer.h"

DemoResourceObject::DemoResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, path, allocator), m_allocator(allocator), m_mqb(allocator) {}

DemoResourceObject::~DemoResourceObject() { Release(); }

bool DemoResourceObject::IsMqbName(const zk_wchar* name, zk_size_t length) {
    static constexpr char kExtension[] = ".mqb";
    if (name == nullptr || length < 4) return false;
    for (zk_size_t i = 0; i < 4; ++i) {
        // Compares the last four characters, lowering A to Z first: for "cut.MQB", length 7, it
        // reads indexes 3 to 6 and matches.
        zk_wchar c = name[length - 4 + i];
        if (c >= u'A' && c <= u'Z') c = static_cast<zk_wchar>(c - u'A' + u'a');
        if (c != static_cast<zk_wchar>(kExtension[i])) return false;
    }
    return true;
}

bool DemoResourceObject::OnFileRead(void* data, zk_uint32 size) {
    Release();
    m_binderSize = size;
    if (data == nullptr || size == 0) return false;
    {
        BinderMemoryReader reader(GetHeapAllocator(kAppHeapTemp));
        if (!reader.Open(data, size)) return false;
        const zk_uint32 entries = reader.GetEntryCount();
        // The loop ends once m_mqb holds data, so later timelines are ignored; an entry that
        // yields no data lets the search go on.
        for (zk_uint32 i = 0; i < entries && m_mqb.GetData() == nullptr; ++i) {
            if (!reader.SeekEntry(i)) continue;
            ZKTX::ZKWString name(GetHeapAllocator(kAppHeapTemp));
            reader.GetEntryName(name);
            if (!IsMqbName(name.c_str(), name.size())) continue;
            reader.ReadEntry(m_mqb);
        }
    }
    if (m_mqb.GetData() == nullptr) return false;
    m_animations = m_allocator != nullptr ? new (m_allocator) DemoSkeletalAnimationContainer(m_allocator) : nullptr;
    // A failed animation load also frees the timeline already read, so the object never keeps half
    // a scene.
    if (m_animations == nullptr || !m_animations->Load(data, size)) {
        Release();
        return false;
    }
    return true;
}

void DemoResourceObject::Release() {
    if (m_animations != nullptr) {
        m_animations->Clear();
        // Must use the allocator that made the container in OnFileRead.
        ZKKR::DeleteObject(m_animations, m_allocator);
        m_animations = nullptr;
    }
    m_mqb.Free();
}

void DemoResourceObject::ReleaseData() {
    Release();
    FileResourceObject::ReleaseData();
}
