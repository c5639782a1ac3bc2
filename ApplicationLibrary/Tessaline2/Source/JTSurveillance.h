// The surveillance: watches the user's connection to the platform's servers, reports the LAN
// connection, sets up the local player and turns the servers' connection notifications into
// EVENT_SIGN_IN and EVENT_SIGN_OUT. It owns the "Tessaline Surveillance" thread, which does no
// work of its own.
#pragma once

#include <atomic>

#include "ApplicationLibrary/Tessaline2/Source/JTTaskManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTThread.h"
#include "Platform/Steam/SteamApi.h"

namespace ZKJTD {

// The platform-neutral part: the thread and the once-per-instance LAN connection.
class SurveillanceBase : public Thread {
public:
    SurveillanceBase();
    ~SurveillanceBase() override;

    // The first call marks the LAN connected and posts EVENT_LAN_CONNECT; later calls do nothing.
    void SetLanConnected();
    bool IsLanConnected() const;

private:
    bool m_lanConnected;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lanLock;
};

// The Steam surveillance. Its connection callbacks are live from construction to destruction,
// independently of Initialize: every notification posts its event. Initialize, Finalize and the
// callbacks run on the application's main thread.
class SteamSurveillance : public SurveillanceBase, public TaskManager {
public:
    SteamSurveillance();
    ~SteamSurveillance() override;

    // The process's instance, created on first use.
    static SteamSurveillance* GetInstance();
    // The process's instance when one exists, else null; never creates one.
    static SteamSurveillance* FindInstance();
    static void DestroyInstance();

    // False when the platform does not run or the thread cannot be started; true at once when
    // already initialised.
    bool Initialize();
    void Finalize();
    // Written under its lock, read without it (one byte).
    bool IsSignedIn() const { return m_signedIn.load(std::memory_order_relaxed); }
    bool IsInitialized() const { return m_initialised; }

    void OnServersConnected(SteamServersConnected_t* param);
    void OnServersDisconnected(SteamServersDisconnected_t* param);

protected:
    void Update() override {}

private:
    // Creates the local player's data from the user's id and persona name.
    void SetUpLocalPlayer();

    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_taskLock;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_signInLock;
    bool m_initialised;
    std::atomic<bool> m_signedIn;
    CCallback<SteamSurveillance, SteamServersConnected_t> m_serversConnected;
    CCallback<SteamSurveillance, SteamServersDisconnected_t> m_serversDisconnected;
};

}  // namespace ZKJTD
