#include "ClassLibrary/IO/ZKFileEnumerator.h"

namespace ZKIO {

namespace {

bool IsSeparator(zk_wchar c) {
    return c == u'/' || c == u'\\';
}

// Index of the last separator at or before from; npos when there is none.
zk_size_t LastSeparator(const ZKTX::ZKWString& path, zk_size_t from) {
    for (zk_size_t i = from + 1; i-- > 0;) {
        if (IsSeparator(path[i])) return i;
    }
    return ZKTX::ZKWString::npos;
}

// The separator that ends the folder part: the last one, a trailing separator not counted.
zk_size_t FolderSeparator(const ZKTX::ZKWString& path) {
    if (path.size() < 2) return ZKTX::ZKWString::npos;
    return LastSeparator(path, path.size() - 2);
}

}  // namespace

ZKFileEnumerator::ZKFileEnumerator()
    : m_folder(ZKTX::GetStringSystemAllocator()), m_search(0), m_provider(nullptr) {}

ZKFileEnumerator::ZKFileEnumerator(ZKFileEnumeratorSPI* provider, const zk_wchar* folder)
    : m_folder(ZKTX::GetStringSystemAllocator()), m_search(0), m_provider(nullptr) {
    Init(provider, folder);
}

ZKFileEnumerator::~ZKFileEnumerator() {
    EndSearch();
}

void ZKFileEnumerator::EndSearch() {
    if (m_provider != nullptr && m_search != 0) m_provider->Close(m_search);
    m_search = 0;
}

void ZKFileEnumerator::Init(ZKFileEnumeratorSPI* provider, const zk_wchar* folder) {
    EndSearch();
    m_provider = provider;
    m_folder.clear();
    if (folder != nullptr) m_folder.append(folder);
    if (!m_folder.empty() && !IsSeparator(m_folder.back())) {
        const bool backslashes = m_folder.find(u'\\') != ZKTX::ZKWString::npos;
        m_folder.push_back(backslashes ? u'\\' : u'/');
    }
}

bool ZKFileEnumerator::Next(ZKTX::ZKWString& name) {
    if (m_provider == nullptr) {
        name.clear();
        return false;
    }
    ZKTX::ZKWString entry;
    if (m_search == 0) {
        if (!m_provider->FindFirst(m_folder.c_str(), m_search, entry)) {
            name.clear();
            return false;
        }
    } else if (!m_provider->FindNext(m_search, entry)) {
        return false;
    }
    name.assign(m_folder);
    name.append(entry);
    return true;
}

bool ZKFileEnumerator::GetAll(ZKFilePathVector& out) {
    if (m_provider == nullptr) return false;
    bool any = false;
    for (;;) {
        ZKTX::ZKWString name(out.get_allocator().GetHeap());
        if (!Next(name)) break;
        out.push_back(std::move(name));
        any = true;
    }
    EndSearch();
    return any;
}

const zk_wchar* GetPathExtension(const ZKTX::ZKWString& path) {
    const zk_size_t dot = path.rfind(u'.');
    if (dot == ZKTX::ZKWString::npos) return nullptr;
    const zk_size_t separator = path.empty() ? ZKTX::ZKWString::npos : LastSeparator(path, path.size() - 1);
    if (separator != ZKTX::ZKWString::npos && separator > dot) return nullptr;
    return path.c_str() + dot;
}

const zk_wchar* GetPathFileName(const ZKTX::ZKWString& path) {
    const zk_size_t separator = FolderSeparator(path);
    return separator == ZKTX::ZKWString::npos ? nullptr : path.c_str() + separator + 1;
}

const zk_wchar* GetPathDirectory(const ZKTX::ZKWString& path, const zk_wchar*& text, zk_size_t& length) {
    const zk_size_t separator = FolderSeparator(path);
    if (separator == ZKTX::ZKWString::npos) {
        text = nullptr;
        length = 0;
    } else {
        text = path.c_str();
        length = separator + 1;
    }
    return text;
}

}  // namespace ZKIO
