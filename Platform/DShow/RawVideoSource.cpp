/*
 * Opens a raw video file as a DirectShow source filter with a single output pin. Open validates
 * the file and its header, then hands the descriptor to the new filter, which closes it when its
 * last reference goes. The pin keeps no count of its own but forwards to the filter, so holding
 * the pin keeps the filter and its file alive. PinEnumerator owns one reference to each pin it
 * lists.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Platform/DShow/DShowInternal.h"

namespace plat::dshow::internal {

namespace RawVideoSourceDetail {

const char16_t kOutputPinName[] = u"Output";

// Loops because pread may return fewer bytes than asked. Running into the end of the file first is
// a failure, and out may then be partly filled; a size of 0 succeeds without reading.
bool ReadAt(int file, BYTE* out, uint64_t size, uint64_t offset) {
    while (size > 0) {
        const ssize_t got = pread(file, out, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        size -= static_cast<uint64_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

}  // namespace RawVideoSourceDetail

RawVideoSource* RawVideoSource::Open(const std::string& path, const std::u16string& name, HRESULT* result) {
    // Without O_NONBLOCK, opening a pipe would wait for a writer before the check below refuses
    // it; reads of a regular file are not affected by the flag.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        ZKKR::Trace("[DShow] cannot open \"%s\"", path.c_str());
        *result = VFW_E_FILE_NOT_FOUND;
        return nullptr;
    }
    struct stat status {};
    uint8_t header[kRawVideoHeaderSize] = {};
    RawVideoInfo info{};
    const char* problem = nullptr;
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = "not a regular file";
    } else {
        const uint64_t size = static_cast<uint64_t>(status.st_size);
        // A 10-byte file is read for 10 bytes only, so the parser can answer Short instead of the
        // read failing.
        const uint64_t available = size < kRawVideoHeaderSize ? size : kRawVideoHeaderSize;
        if (!RawVideoSourceDetail::ReadAt(file, header, available, 0)) {
            problem = "its header could not be read";
        } else if (const RawVideoError error = ParseRawVideoHeader(header, static_cast<size_t>(available), size, &info);
                   error != RawVideoError::None) {
            problem = DescribeRawVideoError(error);
        }
    }
    if (problem != nullptr) {
        ZKKR::Trace("[DShow] \"%s\" is not playable: %s", path.c_str(), problem);
        // A refused file is closed here; an accepted one is closed by the filter's destructor.
        close(file);
        *result = VFW_E_UNKNOWN_FILE_TYPE;
        return nullptr;
    }
    *result = S_OK;
    return new RawVideoSource(file, info, name);
}

RawVideoSource::RawVideoSource(int file, const RawVideoInfo& info, const std::u16string& name)
    : m_file(file), m_info(info), m_name(name), m_pin(this) {
    m_format.rcSource = {0, 0, static_cast<LONG>(info.width), static_cast<LONG>(info.height)};
    m_format.rcTarget = m_format.rcSource;
    // Frame 0 starts at 0, so the start of frame 1 is the frame duration: 400000 at 25 frames per
    // second.
    m_format.AvgTimePerFrame = RawVideoFrameTime(info, 1);
    m_format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    m_format.bmiHeader.biWidth = static_cast<LONG>(info.width);
    // A positive height means bottom-up rows in a BITMAPINFOHEADER, which is the order the file
    // stores them in.
    m_format.bmiHeader.biHeight = static_cast<LONG>(info.height);
    m_format.bmiHeader.biPlanes = 1;
    m_format.bmiHeader.biBitCount = 24;
    m_format.bmiHeader.biCompression = BI_RGB;
    // The parser caps a frame at 64 MiB, so narrowing to 32 bits loses nothing.
    m_format.bmiHeader.biSizeImage = static_cast<DWORD>(info.frameSize);
    m_type.majortype = MEDIATYPE_Video;
    m_type.subtype = MEDIASUBTYPE_RGB24;
    m_type.bFixedSizeSamples = 1;
    m_type.lSampleSize = static_cast<ULONG>(info.frameSize);
    m_type.formattype = FORMAT_VideoInfo;
    m_type.cbFormat = sizeof(VIDEOINFOHEADER);
    // Points into this object, so the format block lives only as long as the filter.
    m_type.pbFormat = reinterpret_cast<BYTE*>(&m_format);
    plat::com::NoteObjectCreated();
}

RawVideoSource::~RawVideoSource() {
    close(m_file);
    plat::com::NoteObjectDestroyed();
}

HRESULT RawVideoSource::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IBaseFilter) {
        AddRef();
        *object = static_cast<IBaseFilter*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG RawVideoSource::AddRef() { return static_cast<ULONG>(m_references.fetch_add(1) + 1); }

ULONG RawVideoSource::Release() {
    // fetch_sub returns the count before the decrement, so just one caller sees 0 and deletes.
    // Only the local is used after that.
    const int32_t left = m_references.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return static_cast<ULONG>(left < 0 ? 0 : left);
}

HRESULT RawVideoSource::EnumPins(IEnumPins** pins) {
    if (pins == nullptr) return E_POINTER;
    // This reference passes to the enumerator, whose destructor releases it.
    m_pin.AddRef();
    *pins = new PinEnumerator({&m_pin});
    return S_OK;
}

HRESULT RawVideoSource::FindPin(LPCWSTR id, IPin** pin) {
    if (id == nullptr || pin == nullptr) return E_POINTER;
    *pin = nullptr;
    if (ToU16(id) != RawVideoSourceDetail::kOutputPinName) return VFW_E_NOT_FOUND;
    m_pin.AddRef();
    *pin = &m_pin;
    return S_OK;
}

// Frames lie back to back after the header: with 1200-byte frames, frame 2 starts at 24 + 2 x 1200
// = 2424. The caller's buffer must hold frameSize bytes.
bool RawVideoSource::ReadFrame(uint64_t frame, BYTE* out) const {
    if (frame >= m_info.frameCount) return false;
    return RawVideoSourceDetail::ReadAt(m_file, out, m_info.frameSize,
                                        kRawVideoHeaderSize + frame * m_info.frameSize);
}

// ---- The output pin ---------------------------------------------------------------------------

HRESULT SourcePin::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPin) {
        AddRef();
        *object = static_cast<IPin*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG SourcePin::AddRef() { return m_owner->AddRef(); }
ULONG SourcePin::Release() { return m_owner->Release(); }

HRESULT SourcePin::QueryPinInfo(PIN_INFO* info) {
    if (info == nullptr) return E_POINTER;
    // The caller receives this reference with pFilter and has to release it.
    m_owner->AddRef();
    info->pFilter = m_owner;
    info->dir = PINDIR_OUTPUT;
    CopyName(info->achName, RawVideoSourceDetail::kOutputPinName);
    return S_OK;
}

HRESULT SourcePin::QueryDirection(PIN_DIRECTION* direction) {
    if (direction == nullptr) return E_POINTER;
    *direction = PINDIR_OUTPUT;
    return S_OK;
}

HRESULT SourcePin::QueryId(WCHAR* id, UINT capacity) {
    if (id == nullptr) return E_POINTER;
    const std::u16string name = RawVideoSourceDetail::kOutputPinName;
    // The capacity counts the terminator as well: the six letters of the name need room for seven.
    if (capacity <= name.size()) return E_INVALIDARG;
    name.copy(id, name.size());
    id[name.size()] = 0;
    return S_OK;
}

HRESULT SourcePin::ConnectedTo(IPin** pin) {
    if (pin == nullptr) return E_POINTER;
    *pin = nullptr;
    if (m_peer == nullptr) return VFW_E_NOT_CONNECTED;
    *pin = m_peer->GetPin(0);
    (*pin)->AddRef();
    return S_OK;
}

HRESULT SourcePin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
    if (type == nullptr) return E_POINTER;
    if (m_peer == nullptr) return VFW_E_NOT_CONNECTED;
    *type = m_owner->MediaType();
    return S_OK;
}

// ---- Pin enumeration --------------------------------------------------------------------------

PinEnumerator::PinEnumerator(std::vector<IPin*> pins) : m_pins(std::move(pins)) { plat::com::NoteObjectCreated(); }

PinEnumerator::~PinEnumerator() {
    for (IPin* pin : m_pins) pin->Release();
    plat::com::NoteObjectDestroyed();
}

HRESULT PinEnumerator::QueryInterface(REFIID iid, void** object) { return IUnknown::QueryInterface(iid, object); }

ULONG PinEnumerator::AddRef() { return static_cast<ULONG>(m_references.fetch_add(1) + 1); }

ULONG PinEnumerator::Release() {
    const int32_t left = m_references.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return static_cast<ULONG>(left < 0 ? 0 : left);
}

// Continues where the last call stopped and gives the caller a reference to each pin returned.
// Asking for 2 when 1 is left stores 1, leaves the second slot untouched and returns S_FALSE.
HRESULT PinEnumerator::Next(ULONG count, IPin** pins, ULONG* fetched) {
    if (pins == nullptr) return E_POINTER;
    ULONG given = 0;
    while (given < count && m_next < m_pins.size()) {
        m_pins[m_next]->AddRef();
        pins[given++] = m_pins[m_next++];
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
}

HRESULT PinEnumerator::Reset() {
    m_next = 0;
    return S_OK;
}

}  // namespace plat::dshow::internal
