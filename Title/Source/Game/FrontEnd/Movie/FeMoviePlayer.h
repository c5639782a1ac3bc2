// The front end's full-screen movie player: plays the prologue with its subtitles. The movie is
// decoded by the draw side's movie service; this player opens, starts, stops and closes it only
// through queued commands (kind 41, run where the draw side executes its command lists), steps it
// by a render-context callback each drawn frame, draws its texture as one screen quad, and times
// the subtitles against the movie's clock through the front-end manager's demo talk window.
//
// Contract: main thread only. The queued commands and the recorded callbacks run on the draw
// side; a movie object outlives every command it queued (the destructor closes and submits
// before it frees). Update is O(1) plus a subtitle rewind (O(rows passed)).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Movie/FeMovieSubtitles.h"

class IDrawContext;
class ParamTable;
class SimpleShaderSet;
namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKDrawDevice;
}

// One movie of the movie service, addressed only from queued commands and render callbacks.
class FeMovieStream {
public:
    static constexpr zk_uint32 kControlRun = 1;
    static constexpr zk_uint32 kControlStop = 256;

    virtual ~FeMovieStream() = default;
    virtual void Open(const zk_wchar* path, zk_uint8 flag) = 0;
    // The 32-bit control word: kControlRun or kControlStop.
    virtual void SetControl(zk_uint32 word) = 0;
    // Current movie time in seconds.
    virtual zk_float32 GetTime() = 0;
    virtual bool IsEnded() = 0;
    virtual void Step(zk_float32 seconds) = 0;
    // Binds the current frame's texture to the sampler stage.
    virtual void BindTexture(ZKGR::ZKDrawDevice* device, zk_int32 stage) = 0;
};

// Makes and destroys movie streams on an allocator.
class FeMovieService {
public:
    virtual ~FeMovieService() = default;
    // Null when the service cannot make one.
    virtual FeMovieStream* Create(ZKKR::ZKAllocator* allocator) = 0;
    virtual void Destroy(FeMovieStream* stream, ZKKR::ZKAllocator* allocator) = 0;
};

// A queued movie command; it carries its own copy of the path.
struct FeMovieCommand {
    static constexpr zk_uint32 kKind = 41;
    enum Action : zk_int32 { kOpen = 0, kControl = 1, kDestroy = 2 };

    zk_uint32 kind = kKind;
    Action action = kOpen;
    FeMovieStream* stream = nullptr;
    FeMovieService* service = nullptr;
    ZKKR::ZKAllocator* allocator = nullptr;
    std::u16string path;
    zk_uint8 flag = 0;
    zk_uint32 word = 0;

    void Run() const;
};

// The movie object's command buffer: opened, filled and submitted around each movie operation.
class FeMovieCommandBuffer {
public:
    void Open() { m_open = true; }
    bool IsOpen() const { return m_open; }
    void Queue(FeMovieCommand command) { m_pending.push_back(std::move(command)); }
    // The commands queued since the last take; the buffer is closed and empty afterwards.
    std::vector<FeMovieCommand> Take();
    const std::vector<FeMovieCommand>& GetPending() const { return m_pending; }

private:
    std::vector<FeMovieCommand> m_pending;
    bool m_open = false;
};

// The draw side the player works against: where command buffers go, the draw system's frame
// setting word and the shared simple shader sets.
class FeMovieDrawHost {
public:
    virtual ~FeMovieDrawHost() = default;
    // Hands the buffer's commands to the draw side's command execution.
    virtual void Submit(FeMovieCommandBuffer& buffer) = 0;
    virtual zk_uint32 GetFrameSetting() const = 0;
    virtual void SetFrameSetting(zk_uint32 value) = 0;
    // Null: no shaders are bound (the quad is still drawn).
    virtual const SimpleShaderSet* GetShaderSet() const { return nullptr; }
    // Called at the end of each player update with its draw context: a host that holds submitted
    // commands records them there, behind what the update recorded.
    virtual void RecordSubmitted(IDrawContext& context) { (void)context; }
};

// What the player needs of the front-end manager: its demo talk window and the message
// repository's language index.
class FeMovieFrontEnd : public FeMovieSubtitleCursor::Talk {
public:
    virtual zk_int32 GetLanguageIndex() const = 0;
};

class FeMoviePlayer {
public:
    static constexpr const zk_wchar* kProloguePath = u"title:/movie/prologue.wmv";
    static constexpr zk_uint8 kOpenFlag = 1;
    static constexpr zk_int32 kHeapId = 2;
    static constexpr zk_float32 kFrameStep = 0.0166666675f;
    static constexpr zk_uint32 kVertexStride = 40;
    static constexpr zk_int32 kTriangleStrip = 4;
    static constexpr zk_int32 kShaderSet = 2;

    struct Vertex {
        zk_float32 x, y, z, w;
        zk_float32 r, g, b, a;
        zk_float32 u, v;
    };

    // frontEnd null: no front-end manager (no subtitles, language 0).
    FeMoviePlayer(FeMovieService* service, FeMovieDrawHost* host, FeMovieFrontEnd* frontEnd);
    virtual ~FeMoviePlayer();
    FeMoviePlayer(const FeMoviePlayer&) = delete;
    FeMoviePlayer& operator=(const FeMoviePlayer&) = delete;

    // Makes the movie object and the subtitle cursor; allocator is where the movie streams are
    // made (null: heap kHeapId).
    bool Initialize(ZKKR::ZKAllocator* allocator = nullptr);
    bool Play();
    void Stop();
    void StopAndClose();
    void Close();
    bool IsOpen() const;
    bool IsEnded() const;
    void Update(IDrawContext& context);

    // Not owned; null: no subtitles.
    void SetMovieTextTable(const ParamTable* table) { m_textTable = table; }
    void SetFrontEnd(FeMovieFrontEnd* frontEnd) { m_frontEnd = frontEnd; }

    bool IsStopRequested() const { return m_stopRequested != 0; }
    const FeMovieSubtitleCursor* GetSubtitleCursor() const { return m_cursor.get(); }
    bool HasMovieObject() const { return m_movie != nullptr; }

    // The screen quad for a viewport of width x height (the half-pixel offset).
    static void BuildQuad(zk_int32 width, zk_int32 height, Vertex (&vertices)[4]);

private:
    struct MovieObject {
        ZKKR::ZKAllocator* allocator = nullptr;
        FeMovieCommandBuffer commands;
        FeMovieStream* stream = nullptr;
        zk_uint32 savedFrameSetting = 0;
    };

    void OpenMovie(const zk_wchar* path, zk_uint8 flag);
    void QueueControl(zk_uint32 word);
    void CloseMovie();
    void Submit();
    void DrawFrame(IDrawContext& context);

    FeMovieService* m_service;
    FeMovieDrawHost* m_host;
    FeMovieFrontEnd* m_frontEnd;
    std::unique_ptr<MovieObject> m_movie;
    std::unique_ptr<FeMovieSubtitleCursor> m_cursor;
    const ParamTable* m_textTable = nullptr;
    zk_uint8 m_stopRequested = 0;
};
