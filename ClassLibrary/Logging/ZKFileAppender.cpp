/*
 * The output name is settled first and opened later: SetFilePath checks the path and forms the
 * name, and OpenWriter turns that name into an open file. The create-date flag is read in
 * SetFilePath, so it must be set before that call; the append flag is read at the open. Bytes pass
 * from the stream writer through the file stream to the handle. The parts of a dated name are
 * kept, so both steps can form further names from the same moment.
 */
#include "ClassLibrary/Logging/ZKFileAppender.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/Logging/ZKLogManager.h"

namespace ZKLG {

ZKFileAppender::ZKFileAppender()
    : m_fileHandle(GetSystemHeapAllocator()),
      m_fileStream(),
      m_streamWriter(&m_fileStream),
      m_append(false),
      m_createDate(false),
      m_fileName(GetLogAllocatorOrSystemHeap()),
      m_dated(false),
      m_stem(GetLogAllocatorOrSystemHeap()),
      m_extension(GetLogAllocatorOrSystemHeap()),
      m_dateFields(),
      m_counter(-1) {}

ZKFileAppender::~ZKFileAppender() { FinishWriter(); }

ZKRF::ZKRuntimeClass* ZKFileAppender::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKFileAppender>(); }

bool ZKFileAppender::HasParentComponent(const zk_wchar* path) {
    const zk_wchar* start = path;
    for (const zk_wchar* p = path;; ++p) {
        if (*p == 0 || *p == u'/' || *p == u'\\') {
            // Only a component of exactly two dots counts: "a/../b" is refused, "a..b/c" is not.
            if (p - start == 2 && start[0] == u'.' && start[1] == u'.') return true;
            if (*p == 0) return false;
            start = p + 1;
        }
    }
}

zk_size_t ZKFileAppender::StemLength(const zk_wchar* path, zk_size_t* length) {
    zk_size_t count = 0;
    zk_size_t dot = static_cast<zk_size_t>(-1);
    for (; path[count] != 0; ++count) {
        // A separator forgets the dots of folder names: "out.d/run" gives 9, its whole length,
        // while "out/run.txt" gives 7.
        if (path[count] == u'/' || path[count] == u'\\') dot = static_cast<zk_size_t>(-1);
        if (path[count] == u'.') dot = count;
    }
    *length = count;
    return dot != static_cast<zk_size_t>(-1) ? dot : count;
}

bool ZKFileAppender::NameExists() const {
    FileHandle probe(m_fileName.c_str(), GetSystemHeapAllocator());
    return probe.IsOpen();
}

void ZKFileAppender::FormDatedName(zk_int32 counter) {
    const zk_int32* d = m_dateFields;
    if (counter < 0)
        m_fileName.format(u"%s_%04d%02d%02d_%02d%02d%02d%s", m_stem.c_str(), d[0], d[1], d[2], d[3], d[4], d[5],
                          m_extension.c_str());
    else
        m_fileName.format(u"%s_%04d%02d%02d_%02d%02d%02d_%d%s", m_stem.c_str(), d[0], d[1], d[2], d[3], d[4], d[5],
                          counter, m_extension.c_str());
    m_counter = counter;
}

void ZKFileAppender::SetFilePath(const zk_wchar* path) {
    // Cleared first, so a null or refused path leaves no name and OpenWriter returns null.
    m_fileName.clear();
    m_dated = false;
    if (path == nullptr || HasParentComponent(path)) return;
    if (!m_createDate) {
        m_fileName.assign(path);
        return;
    }
    ZKUT::ZKDateTime now;
    now.SetCurrentLocalTime();
    const zk_int32 fields[6] = {now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond()};
    for (int i = 0; i < 6; ++i) m_dateFields[i] = fields[i];
    zk_size_t length = 0;
    const zk_size_t stemLength = StemLength(path, &length);
    m_stem.assign(path, stemLength);
    m_extension.assign(path + stemLength, length - stemLength);
    m_dated = true;
    FormDatedName(-1);
    // Each test looks at the name formed last: if the plain name and "_0" exist, the loop forms
    // "_0", then "_1", and stops there.
    for (zk_int32 counter = 0; counter < kMaxDateCounter && NameExists(); ++counter) FormDatedName(counter);
}

ZKIO::ZKWriter* ZKFileAppender::OpenWriter() {
    if (m_fileName.empty()) return nullptr;
    const zk_uint32 safeModes = ZKIO::kFileOpenNoFollow | ZKIO::kFileOpenPrivate;
    for (;;) {
        if (!m_fileHandle.Open(m_fileName.c_str())) return nullptr;
        const zk_uint32 modes = m_dated ? safeModes | ZKIO::kFileOpenCreateNew : safeModes;
        if (m_fileStream.Open(&m_fileHandle, m_append, false, false, modes)) return &m_streamWriter;
        // The handle is released before another name is tried. NameExists tells a taken name from
        // other failures, such as a missing folder, which a new counter would not cure.
        m_fileHandle.Close();
        // A dated name that appeared since it was chosen: the next counter.
        if (!m_dated || m_counter + 1 >= kMaxDateCounter || !NameExists()) return nullptr;
        FormDatedName(m_counter + 1);
    }
}

void ZKFileAppender::CloseWriter() {
    if (m_streamWriter.IsOpen()) m_streamWriter.Close();
}

}  // namespace ZKLG
