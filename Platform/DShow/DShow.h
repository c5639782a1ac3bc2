// Movie playback, headless. The filter graph (CLSID_FilterGraph, created through CoCreateInstance;
// the layer registers the class itself) opens files by their content: the one source it knows reads
// our raw video format (RawVideoFormat.h) under any name; anything else fails. Render connects a
// source pin to a renderer of the graph that accepts its media type. While the graph runs, a
// streaming thread hands frame k to the renderer once the graph clock (the shared clock, running
// only while the graph runs) reaches k / rate, and queues EC_COMPLETE when it reaches the end.
// Run, Pause and Stop take effect before they return: nothing is delivered after Pause or Stop.
// Positions are in 100-ns units. Game code names the interface's own calls; DShowTesting.h lets
// tests wait for delivery.
#pragma once

#include <cstdint>
#include <mutex>

#include "Platform/Com/Com.h"
#include "Platform/Win32Ui/WinTypes.h"

typedef int64_t REFERENCE_TIME;
typedef int64_t LONGLONG;
typedef intptr_t LONG_PTR;
typedef LONG OAFilterState;

enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };
enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022Au);
// The layer's own failures (values of our choosing).
inline constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = static_cast<HRESULT>(0x8004F001u);  // content not recognised
inline constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x8004F002u);      // no renderer takes the type
inline constexpr HRESULT VFW_E_ALREADY_CONNECTED = static_cast<HRESULT>(0x8004F003u);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x8004F004u);
inline constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x8004F005u);
inline constexpr HRESULT VFW_E_FILE_NOT_FOUND = static_cast<HRESULT>(0x8004F006u);

// Events.
inline constexpr LONG EC_COMPLETE = 0x01;
inline constexpr LONG EC_ERRORABORT = 0x03;  // a frame could not be read; the stream ended (EC_COMPLETE follows)

// Seeking flags.
inline constexpr DWORD AM_SEEKING_NoPositioning = 0x0;
inline constexpr DWORD AM_SEEKING_AbsolutePositioning = 0x1;
inline constexpr DWORD AM_SEEKING_RelativePositioning = 0x2;
inline constexpr DWORD AM_SEEKING_PositioningBitsMask = 0x3;
inline constexpr DWORD AM_SEEKING_SeekToKeyFrame = 0x4;

inline constexpr DWORD BI_RGB = 0;

extern const CLSID CLSID_FilterGraph;
extern const IID IID_IGraphBuilder;
extern const IID IID_IMediaControl;
extern const IID IID_IMediaSeeking;
extern const IID IID_IMediaEvent;
extern const IID IID_IBasicAudio;
extern const IID IID_IBaseFilter;
extern const IID IID_IPin;
extern const GUID MEDIATYPE_Video;
extern const GUID MEDIASUBTYPE_RGB24;
extern const GUID MEDIASUBTYPE_RGB32;
extern const GUID FORMAT_VideoInfo;
extern const GUID FORMAT_None;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: bottom-up rows
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    BITMAPINFOHEADER bmiHeader;
};

struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat;  // cbFormat bytes; a VIDEOINFOHEADER for FORMAT_VideoInfo
};

class IBaseFilter;
class IPin;

struct PIN_INFO {
    IBaseFilter* pFilter;  // with a reference the caller releases
    PIN_DIRECTION dir;
    WCHAR achName[128];
};

class IPin : public IUnknown {
public:
    virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
    // The pin's name with a terminator, copied into id (capacity characters).
    virtual HRESULT QueryId(WCHAR* id, UINT capacity) = 0;
    // The pin it is connected to, with a reference; VFW_E_NOT_CONNECTED when none.
    virtual HRESULT ConnectedTo(IPin** pin) = 0;
    // A copy of the connection's media type (format bytes stay owned by the pin and live as long as
    // the connection); VFW_E_NOT_CONNECTED when none.
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) = 0;
};

class IEnumPins : public IUnknown {
public:
    // Up to count pins, each with a reference; S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
    virtual HRESULT Reset() = 0;
};

class IBaseFilter : public IUnknown {
public:
    virtual HRESULT EnumPins(IEnumPins** pins) = 0;
    // The pin named id, with a reference; VFW_E_NOT_FOUND when none.
    virtual HRESULT FindPin(LPCWSTR id, IPin** pin) = 0;
};

class IGraphBuilder : public IUnknown {
public:
    // The graph keeps a reference of the filter until it is removed or the graph goes.
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    // Opens the file by its content and adds its source filter (returned with a reference).
    virtual HRESULT AddSourceFilter(LPCWSTR fileName, LPCWSTR filterName, IBaseFilter** filter) = 0;
    // Connects an unconnected output pin to the first renderer of the graph that takes its type.
    virtual HRESULT Render(IPin* pin) = 0;
};

class IMediaControl : public IUnknown {
public:
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(LONG msTimeout, OAFilterState* state) = 0;
};

class IMediaSeeking : public IUnknown {
public:
    virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;
    virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
    virtual HRESULT GetStopPosition(LONGLONG* stop) = 0;
    virtual HRESULT GetDuration(LONGLONG* duration) = 0;
};

class IMediaEvent : public IUnknown {
public:
    // Takes the oldest event; E_ABORT when none is queued. The call never waits: a time-out other
    // than 0 is refused with E_INVALIDARG (logged) and takes nothing.
    virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) = 0;
    virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};

class IBasicAudio : public IUnknown {
public:
    virtual HRESULT put_Volume(LONG volume) = 0;
    virtual HRESULT get_Volume(LONG* volume) = 0;
};

class IMediaSample : public IUnknown {
public:
    virtual HRESULT GetPointer(BYTE** buffer) = 0;
    virtual LONG GetSize() = 0;
    virtual LONG GetActualDataLength() = 0;
    virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
};

// A media type with its accessors.
class CMediaType : public AM_MEDIA_TYPE {
public:
    CMediaType();
    const GUID* Type() const { return &majortype; }
    const GUID* Subtype() const { return &subtype; }
    const GUID* FormatType() const { return &formattype; }
    BYTE* Format() const { return pbFormat; }
    ULONG FormatLength() const { return cbFormat; }
};

// A recursive lock shared by the streaming thread and the main thread.
class CCritSec {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class CAutoLock {
public:
    explicit CAutoLock(CCritSec* section) : m_section(section) { m_section->Lock(); }
    ~CAutoLock() { m_section->Unlock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CCritSec* m_section;
};

class CBaseVideoRendererPin;

// The base of a video renderer: a filter with one input pin "In". Connection asks CheckMediaType
// and then SetMediaType; the graph's streaming thread hands each due sample to DoRenderSample.
// Starts with no reference (the first AddRef is the creator's or the graph's).
class CBaseVideoRenderer : public IBaseFilter {
public:
    CBaseVideoRenderer(REFCLSID clsid, LPCWSTR name, IUnknown* outer, HRESULT* result);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT EnumPins(IEnumPins** pins) override;
    HRESULT FindPin(LPCWSTR id, IPin** pin) override;

    virtual HRESULT CheckMediaType(const CMediaType* type) = 0;
    virtual HRESULT SetMediaType(const CMediaType* type);
    virtual HRESULT DoRenderSample(IMediaSample* sample) = 0;

    const CLSID& GetClassId() const { return m_clsid; }
    // The input pin (no reference added).
    IPin* GetPin(int index);

protected:
    ~CBaseVideoRenderer() override;

private:
    CLSID m_clsid;
    int32_t m_references = 0;
    CBaseVideoRendererPin* m_pin;
};

// Makes CLSID_FilterGraph creatable through CoCreateInstance. The layer runs it itself when it is
// linked in (before main), so callers need not; tests may call it again (no effect).
void RegisterDShowClasses();
