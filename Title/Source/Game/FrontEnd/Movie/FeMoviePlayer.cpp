/*
 * Turns play, stop and close calls into commands queued on the movie object and submitted to the
 * draw host, or run at once when there is none. Each update first finishes a requested close, then
 * records a step of the open stream, moves the subtitles to the movie's time and draws the frame.
 * The host records the waiting commands last. The stream pointer is set and cleared on the calling
 * side at once, while the opening and destroying happen when the commands run.
 */
#include "Title/Source/Game/FrontEnd/Movie/FeMoviePlayer.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Framework/Source/Draw/Context/SimpleShaderSet.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

namespace FeMoviePlayerDetail {

// Render states set for the quad: alpha blending, culling, alpha test and Z test all off.
constexpr zk_uint32 kQuadStates[8] = {25, 0, 0, 0, 3, 0, 6, 0};

void StepStream(ZKGR::ZKDrawDevice* device, void* value) {
    (void)device;
    // The step is a fixed sixtieth of a second per update, whatever the real frame time was.
    static_cast<FeMovieStream*>(value)->Step(FeMoviePlayer::kFrameStep);
}

void BindStreamTexture(ZKGR::ZKDrawDevice* device, void* value) {
    static_cast<FeMovieStream*>(value)->BindTexture(device, 0);
}

}  // namespace FeMoviePlayerDetail

void FeMovieCommand::Run() const {
    if (stream == nullptr) return;
    switch (action) {
        case kOpen:
            stream->Open(path.c_str(), flag);
            break;
        case kControl:
            stream->SetControl(word);
            break;
        case kDestroy:
            if (service != nullptr) service->Destroy(stream, allocator);
            break;
    }
}

std::vector<FeMovieCommand> FeMovieCommandBuffer::Take() {
    std::vector<FeMovieCommand> taken;
    taken.swap(m_pending);
    m_open = false;
    return taken;
}

FeMoviePlayer::FeMoviePlayer(FeMovieService* service, FeMovieDrawHost* host, FeMovieFrontEnd* frontEnd)
    : m_service(service), m_host(host), m_frontEnd(frontEnd) {}

// The host and service must still exist here. The destroy command carries its own stream, service
// and allocator pointers, so it can run after the movie object is freed.
FeMoviePlayer::~FeMoviePlayer() {
    m_cursor.reset();
    if (m_movie != nullptr && m_movie->stream != nullptr) {
        m_movie->commands.Open();
        CloseMovie();
        Submit();
    }
    m_movie.reset();
}

// A second call keeps the existing objects, so the allocator of the first call stays in use.
bool FeMoviePlayer::Initialize(ZKKR::ZKAllocator* allocator) {
    if (m_movie == nullptr) {
        m_movie = std::make_unique<MovieObject>();
        m_movie->allocator = allocator != nullptr ? allocator : GetHeapAllocator(kHeapId);
    }
    if (m_cursor == nullptr) m_cursor = std::make_unique<FeMovieSubtitleCursor>();
    return true;
}

bool FeMoviePlayer::Play() {
    if (m_movie == nullptr || m_cursor == nullptr) return false;
    m_movie->commands.Open();
    // If a stream is already open this does nothing; the run word then goes to that stream, and
    // the subtitles start again from the first row.
    OpenMovie(kProloguePath, kOpenFlag);
    QueueControl(FeMovieStream::kControlRun);
    Submit();
    m_cursor->Start(m_frontEnd != nullptr ? m_frontEnd->GetLanguageIndex() : 0);
    return true;
}

// Ends the subtitles at once but leaves the stream open; only Close gives it up.
void FeMoviePlayer::Stop() {
    if (m_movie == nullptr || m_cursor == nullptr) return;
    m_cursor->Stop(m_frontEnd);
    m_movie->commands.Open();
    QueueControl(FeMovieStream::kControlStop);
    Submit();
}

void FeMoviePlayer::StopAndClose() {
    Stop();
    // Update watches this flag and closes the movie once the stream reports its end.
    m_stopRequested = 1;
}

void FeMoviePlayer::Close() {
    if (m_movie == nullptr) return;
    m_movie->commands.Open();
    CloseMovie();
    Submit();
}

bool FeMoviePlayer::IsOpen() const {
    return m_movie != nullptr && m_movie->stream != nullptr;
}

// Having no movie object counts as ended, but a movie object without an open stream does not.
bool FeMoviePlayer::IsEnded() const {
    if (m_movie == nullptr) return true;
    if (m_movie->stream == nullptr) return false;
    return m_movie->stream->IsEnded();
}

void FeMoviePlayer::Update(IDrawContext& context) {
    if (m_movie == nullptr) return;
    if (m_stopRequested != 0 && IsEnded()) {
        // Close clears the stream pointer, so the block below neither steps nor draws the movie in
        // this update.
        Close();
        m_stopRequested = 0;
    }
    if (FeMovieStream* stream = m_movie->stream) {
        context.CallWithDevice(&FeMoviePlayerDetail::StepStream, stream);
        // The step above is only recorded and may not have run yet, so this time can lag behind
        // it.
        const zk_float32 time = stream->GetTime();
        if (m_cursor != nullptr && m_frontEnd != nullptr && m_textTable != nullptr)
            m_cursor->Advance(time, *m_textTable, *m_frontEnd);
        DrawFrame(context);
    }
    // This runs even with no stream open, since a close made above has just left its destroy
    // command waiting. It comes last because callbacks recorded earlier still use the stream.
    if (m_host != nullptr) m_host->RecordSubmitted(context);
}

void FeMoviePlayer::BuildQuad(zk_int32 width, zk_int32 height, Vertex (&vertices)[4]) {
    // Sizes below 1 count as 1 to avoid dividing by zero. The screen spans 2 units, so 1/w is half
    // a pixel: at 1280 x 720 the quad runs from -1.00078 to 0.99922 across and from 1.00139 down
    // to -0.99861.
    const zk_float32 w = static_cast<zk_float32>(width > 0 ? width : 1);
    const zk_float32 h = static_cast<zk_float32>(height > 0 ? height : 1);
    const zk_float32 left = -1.0f - 1.0f / w;
    const zk_float32 right = 1.0f - 1.0f / w;
    const zk_float32 top = 1.0f + 1.0f / h;
    const zk_float32 bottom = -1.0f + 1.0f / h;
    // The order top left, top right, bottom left, bottom right forms two triangles as a strip.
    // Each vertex is ten floats, the 40 bytes of kVertexStride.
    vertices[0] = Vertex{left, top, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    vertices[1] = Vertex{right, top, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
    vertices[2] = Vertex{left, bottom, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    vertices[3] = Vertex{right, bottom, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
}

void FeMoviePlayer::OpenMovie(const zk_wchar* path, zk_uint8 flag) {
    if (m_movie->stream != nullptr || path == nullptr || path[0] == 0 || m_service == nullptr) return;
    FeMovieStream* stream = m_service->Create(m_movie->allocator);
    if (stream == nullptr) return;
    // Stored before the open command has run, so that a control word queued right after it, as in
    // Play, finds its stream.
    m_movie->stream = stream;
    const zk_uint32 saved = m_host != nullptr ? m_host->GetFrameSetting() : 0;
    m_movie->savedFrameSetting = saved;
    // A saved setting of 2 becomes 1 while the movie is open and 2 again on closing; 0 stays 0
    // throughout, and 7 would come back as 4.
    if (m_host != nullptr) m_host->SetFrameSetting(FeMovieFrameSetting::WhileOpen(saved));
    FeMovieCommand command;
    command.action = FeMovieCommand::kOpen;
    command.stream = stream;
    command.path = path;
    command.flag = flag;
    m_movie->commands.Queue(std::move(command));
}

void FeMoviePlayer::QueueControl(zk_uint32 word) {
    if (m_movie->stream == nullptr) return;
    FeMovieCommand command;
    command.action = FeMovieCommand::kControl;
    command.stream = m_movie->stream;
    command.word = word;
    m_movie->commands.Queue(std::move(command));
}

void FeMoviePlayer::CloseMovie() {
    if (m_movie->stream == nullptr) return;
    FeMovieCommand command;
    command.action = FeMovieCommand::kDestroy;
    command.stream = m_movie->stream;
    command.service = m_service;
    command.allocator = m_movie->allocator;
    m_movie->commands.Queue(std::move(command));
    // Cleared as soon as the destroy command is queued, so nothing recorded later can refer to the
    // stream.
    m_movie->stream = nullptr;
    if (m_host != nullptr) m_host->SetFrameSetting(FeMovieFrameSetting::AfterClose(m_movie->savedFrameSetting));
}

void FeMoviePlayer::Submit() {
    if (m_host != nullptr) {
        m_host->Submit(m_movie->commands);
        return;
    }
    // Without a draw side the commands run at once, so a stream is never left behind.
    for (const FeMovieCommand& command : m_movie->commands.Take()) command.Run();
}

void FeMoviePlayer::DrawFrame(IDrawContext& context) {
    static const zk_float32 kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const SimpleShaderSet* shaders = m_host != nullptr ? m_host->GetShaderSet() : nullptr;
    // The white constant is set only when no shader set could be applied.
    if (shaders == nullptr || !shaders->Apply(&context, kShaderSet)) context.SetPixelShaderConstantF(0, 1, kWhite);
    context.CallWithDevice(&FeMoviePlayerDetail::BindStreamTexture, m_movie->stream);
    const SamplerStateDesc* const* presets = RenderUtilities::GetSamplerPresets();
    if (presets != nullptr) context.SetSamplerDesc(0, &presets[0]);
    context.SetRenderStates(FeMoviePlayerDetail::kQuadStates, 4);
    zk_int32 x = 0, y = 0, right = 0, bottom = 0;
    zk_float32 minDepth = 0.0f, maxDepth = 1.0f;
    context.GetViewport(&x, &y, &right, &bottom, &minDepth, &maxDepth);
    Vertex vertices[4];
    // The viewport comes back as edges, so the size is their difference.
    BuildQuad(right - x, bottom - y, vertices);
    context.DrawPrimitiveUP(kTriangleStrip, 4, vertices, kVertexStride);
}
