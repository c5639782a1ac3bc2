// The component of every character that decides which manipulator produces its requests and that
// owns its network data. The character initialises it once its other components exist, runs it at
// the start and at the end of its update, shuts its manipulators down when it stops being driven
// and releases them when it is torn down.
//
// A plain operator has no manipulator of its own, so its initialisation fails: the derived
// operators (player, remote player, player AI, enemy, null) make their manipulators first and then
// call this one's, which creates the network data once on the character's allocator. The control
// mode picks the manipulator: 0 the network manipulator (driven by another machine), 1 and 2 the
// AI manipulator (driven here; 1 also authoritative). Switching never releases a manipulator: the
// derived operators own both of theirs.
//
// Every operation is O(1) apart from what the manipulator and the network data do. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKRF {
class ZKRuntimeClass;
}
class CharacterCtrl;
class ChrManipulator;
class ChrNetworkDataCtrl;
struct ChrNetActionRecord;
struct GameFrameRecord;

// The four AI values a creator hands an AI-driven operator.
struct ChrAiValues {
    zk_int32 values[4] = {0, 0, 0, 0};
};

class CharacterOperator {
public:
    explicit CharacterOperator(CharacterCtrl* owner = nullptr) : m_owner(owner) {}
    CharacterOperator(const CharacterOperator&) = delete;
    CharacterOperator& operator=(const CharacterOperator&) = delete;

    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    // Releases the manipulators and the network data.
    virtual ~CharacterOperator();
    // The network data's ReceiveSync, then the manipulator's update.
    virtual void Update(const GameFrameRecord& frame);
    // The network data's SendUpdate.
    virtual void PostUpdate(const GameFrameRecord& frame);
    // False without a manipulator or while it is not attached; true when the network data exists;
    // otherwise creates it on the character's allocator and binds it to the character (false when
    // either fails, with nothing left behind). The result byte is the character's, cleared by it.
    virtual bool Initialize(zk_uint8* result);
    // The manipulator's shutdown operation (its Activate slot), when there is one.
    virtual void ShutdownManipulators();
    // ShutdownManipulators; then the network data is detached, destroyed and freed, and the
    // manipulator detached, destroyed and freed to the character's allocator.
    virtual void ReleaseManipulators();
    // 0: the network manipulator, not locally driven, not authoritative; 1: the AI manipulator,
    // locally driven and authoritative; 2: the AI manipulator, locally driven only. Any other mode
    // changes nothing.
    virtual void SetControlMode(zk_int32 mode);
    // Into the manipulator's input record (its AI values and flag), or its input block switch;
    // nothing without a manipulator.
    virtual void SetInputValues(zk_int32 firstValue, zk_int32 secondValue);
    virtual void SetInputFlags(zk_uint8 flags);
    virtual void SetInputSwitch(zk_int32 id, bool on);
    virtual ChrManipulator* GetAiManipulator() const { return nullptr; }
    virtual ChrManipulator* GetNetworkManipulator() const { return nullptr; }

    // Received network data for the network manipulator: packet types 55 and 56 from the character
    // motion packet receiver, and the records of other receivers. False (nothing done) without a
    // network manipulator.
    bool ForwardActionPacket(const void* data, zk_uint32 size);
    bool ForwardShortActionPacket(const void* data, zk_uint32 size);
    bool ForwardNetworkData(const void* record);
    bool ForwardAttackRecord(const void* record);

    CharacterCtrl* GetOwner() const { return m_owner; }
    // The character sets itself before it initialises the operator.
    void SetOwner(CharacterCtrl* owner) { m_owner = owner; }
    ChrManipulator* GetManipulator() const { return m_manipulator; }
    // The current manipulator, which the operator releases with the others; derived operators (and
    // tests) hand over one made on the character's allocator. The previous one is not released.
    void SetManipulator(ChrManipulator* manipulator) { m_manipulator = manipulator; }
    ChrNetworkDataCtrl* GetNetworkData() const { return m_networkData; }
    // Driven on this machine (modes 1 and 2); authoritative (mode 1 only).
    bool IsLocallyDriven() const { return m_locallyDriven != 0; }
    bool IsAuthoritative() const { return m_authoritative != 0; }

    // The input record of the operator's four animation channels (1 to 4; index channel - 1): set
    // flags and values that the action controller hands to the status record each frame unless
    // the disable byte is set.
    zk_uint8 channelPresent[4] = {0, 0, 0, 0};
    zk_int32 channelValue[4] = {0, 0, 0, 0};
    zk_uint8 disableByte = 0;

protected:
    // For derived operators that start remote (the remote player's).
    void SetModeFlags(bool locallyDriven, bool authoritative) {
        m_locallyDriven = locallyDriven ? 1 : 0;
        m_authoritative = authoritative ? 1 : 0;
    }
    // Detaches, destroys and frees a manipulator to the character's allocator (or its own when the
    // operator has no character); clears the pointer.
    void ReleaseManipulator(ChrManipulator*& manipulator);

private:
    CharacterCtrl* m_owner;
    ChrManipulator* m_manipulator = nullptr;
    ChrNetworkDataCtrl* m_networkData = nullptr;
    zk_uint8 m_locallyDriven = 1;
    zk_uint8 m_authoritative = 1;
};
