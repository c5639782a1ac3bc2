// What the movie player works against in the game: movie streams made of the draw side's movie
// controllers, a draw host that keeps the frame setting word and puts the submitted movie commands
// into the front end's draw list behind the callbacks already recorded (so a stream is destroyed
// only after every step recorded for it has run), and the front-end manager's demo talk window and
// language.
//
// Contract: main thread only, like the player; the streams' commands and steps run on the draw
// command thread, and what the main thread reads of a stream is atomic or under the controller's
// mutex.
#pragma once

#include <atomic>
#include <vector>

#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/FrontEnd/Movie/FeMoviePlayer.h"

class FeManager;
class MovieController;

// One movie controller. It reports its end when the movie has played out, when a stop was asked
// for, or when the file could not be opened, so that nothing waiting for the end hangs.
class FeMovieControllerStream : public FeMovieStream {
public:
    explicit FeMovieControllerStream(ZKKR::ZKAllocator* allocator);
    ~FeMovieControllerStream() override;

    void Open(const zk_wchar* path, zk_uint8 flag) override;
    void SetControl(zk_uint32 word) override;
    zk_float32 GetTime() override;
    bool IsEnded() override;
    void Step(zk_float32 seconds) override;
    void BindTexture(ZKGR::ZKDrawDevice* device, zk_int32 stage) override;

    MovieController& GetController() { return *m_controller; }

private:
    MovieController* m_controller;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_failed{false};
};

class FeMovieControllerService : public FeMovieService {
public:
    FeMovieStream* Create(ZKKR::ZKAllocator* allocator) override;
    void Destroy(FeMovieStream* stream, ZKKR::ZKAllocator* allocator) override;
};

class FeMovieGameHost : public FeMovieDrawHost {
public:
    static constexpr zk_uint32 kInitialFrameSetting = 2;
    FeMovieGameHost() = default;
    // Commands never recorded run here, so no stream outlives the host.
    ~FeMovieGameHost() override;
    FeMovieGameHost(const FeMovieGameHost&) = delete;
    FeMovieGameHost& operator=(const FeMovieGameHost&) = delete;

    void Submit(FeMovieCommandBuffer& buffer) override;
    zk_uint32 GetFrameSetting() const override { return m_frameSetting; }
    void SetFrameSetting(zk_uint32 value) override { m_frameSetting = value; }
    const SimpleShaderSet* GetShaderSet() const override;
    void RecordSubmitted(IDrawContext& context) override;

    size_t GetWaitingCount() const { return m_waiting.size(); }

private:
    std::vector<FeMovieCommand> m_waiting;
    zk_uint32 m_frameSetting = kInitialFrameSetting;
};

class FeMovieManagerFrontEnd : public FeMovieFrontEnd {
public:
    explicit FeMovieManagerFrontEnd(FeManager* manager) : m_manager(manager) {}
    bool IsIdle() const override;
    void Show(zk_int32 textId, zk_float32 seconds) override;
    void Close() override;
    zk_int32 GetLanguageIndex() const override;

private:
    FeManager* m_manager;
};

// The movie player the front-end manager keeps, with its game links.
class FeGameMoviePlayer {
public:
    explicit FeGameMoviePlayer(FeManager* manager);
    FeMoviePlayer& Get() { return m_player; }
    // The subtitle rows' table image (null: none); the image must outlive its use.
    void SetMovieText(const void* data, zk_size_t size);

private:
    ParamTable m_movieText;
    FeMovieControllerService m_service;
    FeMovieGameHost m_host;
    FeMovieManagerFrontEnd m_frontEnd;
    FeMoviePlayer m_player;
};
