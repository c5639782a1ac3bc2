// Owns the three sign-set controllers (blood messages, summon signs, bloodstains, in that order)
// and passes the sign manager's calls to the controller that owns a sign type.
//
// Contract: main thread only; Initialize creates the controllers once on the allocator.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Sign/SignParam.h"

class BloodMessageSetCtrl;
class BloodstainSetCtrl;
class SummonSignSetCtrl;
class SignSetCommonCtrl;
class SignWorld;
class SignSetHost;

class SignSetCtrlManager : public ZKUT::ZKNonCopyable {
public:
    SignSetCtrlManager(ZKKR::ZKAllocator* allocator, SignWorld* world, SignSetHost* host);
    ~SignSetCtrlManager() override;

    // Once only: the three controllers, each initialised as it is made; any failure finalises
    // everything and answers false.
    bool Initialize();
    void Finalize();
    void Update(zk_float32 dt);
    void OnBlockEnter(zk_int32 area, zk_uint32 group);
    // The origin-3 signs of the area and group go from every controller.
    void OnBlockLeave(zk_int32 area, zk_uint32 group);
    // The controller owning the handle's type uses it; false when none owns the type.
    bool UseSign(SignHandle handle);
    void EndUse(zk_uint32 type);
    SignParam* FindSign(SignHandle handle);
    void ResetAll();

    bool IsInitialized() const { return m_initialized; }
    BloodMessageSetCtrl* GetBloodMessageSetCtrl() const { return m_bloodMessages; }
    SummonSignSetCtrl* GetSummonSignSetCtrl() const { return m_summonSigns; }
    BloodstainSetCtrl* GetBloodstainSetCtrl() const { return m_bloodstains; }
    // The controller owning a sign type, blood messages first; null for none.
    SignSetCommonCtrl* GetOwner(zk_uint32 type) const;

private:
    template <typename Ctrl>
    Ctrl* MakeCtrl();
    template <typename Ctrl>
    void DestroyCtrl(Ctrl*& ctrl);

    ZKKR::ZKAllocator* m_allocator;
    bool m_initialized = false;
    BloodMessageSetCtrl* m_bloodMessages = nullptr;
    SummonSignSetCtrl* m_summonSigns = nullptr;
    BloodstainSetCtrl* m_bloodstains = nullptr;
    SignWorld* m_world;
    SignSetHost* m_host;
};
