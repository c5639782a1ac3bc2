/*
 * Keeps a process-wide manager of network sockets, in which a remote player holds one index that
 * selects that player's channel on whatever socket a data type's port leads to. Calls name a data
 * type and a player; the manager finds the index and the socket under its locks and hands the work
 * to the socket, which checks its channel slot before it touches the bound network object. Startup
 * must come before Update does any work, and Update has to run regularly: it drives the sockets,
 * deletes those waiting for disconnection and frees indices no longer in use. Socket events travel
 * the other way, through listeners registered by port. A multi-target output stream and the
 * release of two kinds of reference-counted handle complete the code.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSocketManager.h"

#include <new>

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTThread.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/Network/ZKSocket.h"

namespace ZKJTD {

namespace SocketManagerDetail {

// Both values are widened to double before the division, so fractions of a second survive: a
// counter of 25,000,000 at a frequency of 10,000,000 gives 2.5, where integer division would give
// 2.
zk_float32 PerformanceSeconds() {
    return static_cast<zk_float32>(static_cast<zk_float64>(ZKKR::GetPerformanceCounter()) /
                                   static_cast<zk_float64>(ZKKR::GetPerformanceFrequency()));
}

// The one manager lives in static storage: built on first use, destroyed (not freed) when its
// last reference goes or at process end.
struct Storage {
    // Raw bytes with the manager's size and alignment, so the manager is constructed here by
    // placement new and ended by an explicit destructor call. The pointer below tells whether a
    // live object occupies them.
    alignas(SocketManager) unsigned char bytes[sizeof(SocketManager)];
    SocketManager* instance = nullptr;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> lock;

    // Handles a manager that still has references at process end. The lock member is still alive
    // while this body runs, because members are destroyed after it.
    ~Storage() {
        if (instance != nullptr) {
            instance->~SocketManager();
            instance = nullptr;
        }
    }
};

// A function-local static is constructed on the first call, and C++ guarantees that concurrent
// first calls construct it once.
Storage& GetStorage() {
    static Storage storage;
    return storage;
}

// The string is returned by value, so a caller may use c_str() on the result inside a log call:
// the temporary lives until that full expression ends.
ZKTX::ZKWString UserTagOf(const ZKJT::JTPlayerDataHandle& player) {
    ZKTX::ZKWString tag;
    player.GetUserTag(&tag);
    return tag;
}

// The pointer must have been a ZKReferenceCountObject pointer before it became void, since the
// cast back does no adjustment. Null arrives here when a stream turns out not to be reference
// counted.
void ReleaseStreamReference(void* object) {
    if (object != nullptr) static_cast<ZKUT::ZKReferenceCountObject*>(object)->Unref();
}

}  // namespace SocketManagerDetail

// ---- Socket ----------------------------------------------------------------------------------------

Socket::Socket(zk_uint32 socketType, zk_uint32 optionFlags, zk_uint16 port, SocketListener* listener)
    : m_socketType(socketType),
      m_optionFlags(optionFlags),
      m_bound(nullptr),
      m_port(port),
      m_listener(listener),
      m_awaitingDisconnection(false),
      m_updateFailed(false) {
    // An id of -1 marks a slot without a channel, and the other methods test the id before they
    // use a slot. The three arrays describe the same slot and are set together.
    for (zk_int32 i = 0; i < kIndexCount; ++i) {
        m_channelIds[i] = -1;
        m_channelStates[i] = CHANNEL_CLOSED;
        m_channelReferences[i] = 0;
    }
}

// The socket owns its bound network object, so streams obtained from that object depend on this
// socket's lifetime unless they hold a reference of their own.
Socket::~Socket() {
    delete m_bound;
    m_bound = nullptr;
}

// Overwrites the slot's id, state and reference count in one step, so they stay consistent.
// Passing -1 with the closed state and no references empties the slot; an index out of range
// changes nothing.
void Socket::SetChannel(zk_int32 index, zk_int32 channelId, zk_uint8 state, zk_int32 references) {
    if (index < 0 || index >= kIndexCount) return;
    m_channelIds[index] = channelId;
    m_channelStates[index] = state;
    m_channelReferences[index] = references;
}

// An index out of range gives the same -1 as an empty slot, so a caller cannot tell the two apart
// from the result.
zk_int32 Socket::GetChannelId(zk_int32 index) const {
    return index >= 0 && index < kIndexCount ? m_channelIds[index] : -1;
}

zk_uint8 Socket::GetChannelState(zk_int32 index) const {
    return index >= 0 && index < kIndexCount ? m_channelStates[index] : static_cast<zk_uint8>(CHANNEL_CLOSED);
}

zk_int32 Socket::GetChannelReferences(zk_int32 index) const {
    return index >= 0 && index < kIndexCount ? m_channelReferences[index] : 0;
}

// Reports a slot whose id says empty while its state says otherwise. The index is used unchecked,
// so the caller must have tested its range first.
bool Socket::LogStateNotClosed(zk_int32 index) const {
    if (m_channelStates[index] == CHANNEL_CLOSED) return false;
    Log(ZKJT::LOG_LEVEL_ERROR, u"ステータスの状態が[切断]ではありません");
    Log(ZKJT::LOG_LEVEL_ERROR, u" : Port=%d, ID=%d, Index=%d", m_port, m_channelIds[index], index);
    return true;
}

// Busy means in transition, that is opening or closing; a channel that is fully open is not busy.
// To learn that a slot is really finished, callers also ask IsChannelDisconnected.
bool Socket::IsChannelBusy(zk_int32 index) const {
    if (m_bound == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"バインドしていないため空き扱いにします : Index=%d", index);
        return false;
    }
    if (index < 0 || index >= kIndexCount) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"インデックスが範囲外のため切断確認できません : Index=%d", index);
        return false;
    }
    if (m_channelIds[index] == -1) {
        LogStateNotClosed(index);
        return false;
    }
    return m_channelStates[index] == CHANNEL_OPENING || m_channelStates[index] == CHANNEL_CLOSING;
}

// A socket that is not bound, a bad index and an empty slot count as disconnected, so that waiting
// code does not wait for a channel that cannot exist.
bool Socket::IsChannelDisconnected(zk_int32 index) const {
    if (m_bound == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"バインドしていないため切断扱いにします : Index=%d", index);
        return true;
    }
    if (index < 0 || index >= kIndexCount) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"インデックスが範囲外のため切断確認できません : Index=%d", index);
        return true;
    }
    if (m_channelIds[index] == -1) {
        LogStateNotClosed(index);
        return true;
    }
    // Opening, open and closing are decided from the recorded state alone. For a closed state
    // whose id is still stored, the network object has the last word, so the slot is not reported
    // as disconnected while the connection still exists there.
    const zk_uint8 state = m_channelStates[index];
    if (state == CHANNEL_OPENING || state == CHANNEL_OPEN || state == CHANNEL_CLOSING) return false;
    return !m_bound->IsConnected(m_channelIds[index]);
}

// One slot that is still in use decides the answer. An unbound socket answers true, which lets
// Update delete a waiting socket that has no network object.
bool Socket::AreAllChannelsDisconnected() const {
    if (m_bound == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"バインドしていないため全て切断扱いにします");
        return true;
    }
    for (zk_int32 i = 0; i < kIndexCount; ++i)
        if (!IsChannelDisconnected(i)) return false;
    return true;
}

// Starts the disconnection that the slot's state calls for. The caller must have checked that the
// socket is bound and the index in range. The slot stays in the closing state afterwards, with its
// id kept, because Disconnect only begins the process from this code's point of view.
void Socket::CloseByState(zk_int32 index) {
    switch (m_channelStates[index]) {
        case CHANNEL_CLOSED:
            Log(ZKJT::LOG_LEVEL_WARNING, u"既に切断されています");
            break;
        case CHANNEL_OPENING:
            Log(ZKJT::LOG_LEVEL_DEBUG, u"ZKSocketチャンネルIDの強制クローズ(オープン中) : Port=%d", m_port);
            Log(ZKJT::LOG_LEVEL_DEBUG, u"クローズチャンネルID : ID=%d, Index=%d", m_channelIds[index], index);
            // The state changes before Disconnect is called, so code that reads the slot during
            // that call already sees it closing. It also keeps a repeated close from calling
            // Disconnect again.
            m_channelStates[index] = CHANNEL_CLOSING;
            m_bound->Disconnect(m_channelIds[index]);
            break;
        case CHANNEL_OPEN:
            Log(ZKJT::LOG_LEVEL_DEBUG, u"ZKSocketチャンネルIDのクローズ : Port=%d", m_port);
            Log(ZKJT::LOG_LEVEL_DEBUG, u"クローズチャンネルID : ID=%d, Index=%d", m_channelIds[index], index);
            m_channelStates[index] = CHANNEL_CLOSING;
            m_bound->Disconnect(m_channelIds[index]);
            break;
        case CHANNEL_CLOSING:
            Log(ZKJT::LOG_LEVEL_DEBUG, u"切断中に切断処理が呼び出されました : Port=%d, ID=%d, Index=%d", m_port,
                m_channelIds[index], index);
            Log(ZKJT::LOG_LEVEL_DEBUG, u"問題ないので続行します");
            break;
        default:
            Log(ZKJT::LOG_LEVEL_ERROR, u"Socketが不明なステータスになっています : State=%d", m_channelStates[index]);
            break;
    }
}

// Gives back one reference and disconnects when no other user remains. With a count of 2, the
// first call only lowers it to 1; the second starts the disconnection and lowers it to 0. A
// further call while the slot is closing only logs.
void Socket::CloseChannel(zk_int32 index) {
    if (m_bound == nullptr) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"バインドしていないため切断しませんでした");
        return;
    }
    if (index < 0 || index >= kIndexCount) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"インデックスが範囲外のため開放できません : Index=%d", index);
        return;
    }
    if (m_channelIds[index] == -1) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"指定されたインデックスは既に開放されています : Index=%d", index);
        return;
    }
    // A count of 0 also goes to CloseByState, so a channel that was opened without a counted
    // reference can still be closed.
    if (m_channelReferences[index] >= 2)
        Log(ZKJT::LOG_LEVEL_DEBUG, u"現在の参照カウント：PORT=%u, INDEX=%d, CH=%u, REF=%d", m_port, index,
            m_channelIds[index], m_channelReferences[index]);
    else
        CloseByState(index);
    // The test keeps the count from going below zero when a channel is closed more often than it
    // was referenced.
    if (m_channelReferences[index] >= 1) {
        --m_channelReferences[index];
        Log(ZKJT::LOG_LEVEL_DEBUG, u"参照カウントを−１しました：PORT=%u, INDEX=%d, CH=%u, REF=%d", m_port, index,
            m_channelIds[index], m_channelReferences[index]);
    }
}

// Disconnects regardless of how many users share a channel. The ids remain stored, so the slots
// can still be watched until their disconnection is complete.
void Socket::CloseAllChannels() {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"全てのチャネルをクローズ : Port=%d", m_port);
    if (m_bound == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"バインドしていないため全ての接続を切断しませんでした");
        return;
    }
    for (zk_int32 i = 0; i < kIndexCount; ++i) {
        if (m_channelIds[i] == -1) continue;
        // The count is cleared first because the remaining users lose the channel together; a
        // later CloseChannel then has nothing to subtract.
        m_channelReferences[i] = 0;
        CloseByState(i);
    }
}

// The network object is updated on every call while bound, even after an earlier failure, since it
// stands first in the condition. Only the first failure closes the channels; the flag keeps later
// failures from logging and closing again on each pass.
void Socket::Update() {
    if (m_bound == nullptr) return;
    if (m_bound->Update() || m_updateFailed) return;
    Log(ZKJT::LOG_LEVEL_ERROR, u"ZKSocketの更新に失敗しました");
    Log(ZKJT::LOG_LEVEL_ERROR, u"全ての接続を切断します");
    CloseAllChannels();
    m_updateFailed = true;
}

// The locked flag selects the network object's Acquire call over its plain Get call. An empty slot
// gives null without a log line, while a null from the network object itself is logged as an
// error.
ZKIO::ZKInputStream* Socket::GetInputStream(zk_int32 index, bool locked) {
    if (m_bound == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"バインドしていないため受信ストリームを取得できません");
        return nullptr;
    }
    if (index < 0 || index >= kIndexCount) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"インデックスが範囲外のため受信ストリームを取得できません : Index=%d", index);
        return nullptr;
    }
    if (m_channelIds[index] == -1) return nullptr;
    ZKIO::ZKInputStream* stream =
        locked ? m_bound->AcquireInputStream(m_channelIds[index]) : m_bound->GetInputStream(m_channelIds[index]);
    if (stream == nullptr) Log(ZKJT::LOG_LEVEL_ERROR, u"ZKSocket::GetInputStreamがNULLを返しました");
    return stream;
}

// Follows the same path as the input side, except that asking to send on an empty slot leaves a
// debug line.
ZKIO::ZKOutputStream* Socket::GetOutputStream(zk_int32 index, bool locked) {
    if (m_bound == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"バインドしていないため送信ストリームを取得できません");
        return nullptr;
    }
    if (index < 0 || index >= kIndexCount) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"インデックスが範囲外のため送信ストリームを取得できません : Index=%d", index);
        return nullptr;
    }
    if (m_channelIds[index] == -1) {
        Log(ZKJT::LOG_LEVEL_DEBUG, u"チャンネルをオープンしていないため送信ストリームを取得できません");
        return nullptr;
    }
    ZKIO::ZKOutputStream* stream =
        locked ? m_bound->AcquireOutputStream(m_channelIds[index]) : m_bound->GetOutputStream(m_channelIds[index]);
    if (stream == nullptr) Log(ZKJT::LOG_LEVEL_ERROR, u"ZKSocket::GetOutputStreamがNULLを返しました");
    return stream;
}

// Voice needs a socket of the VDP type with none of the kReliableDatagramFlags bits set; a single
// one of those bits is enough to refuse. The output argument only chooses the wording of the log
// line.
bool Socket::IsVoiceCapable(bool output) const {
    if (m_socketType != kTypeVdp) {
        Log(ZKJT::LOG_LEVEL_ERROR,
            output ? u"VDPではないソケットに対して送信用の音声ストリームを要求しました：PORT=%u"
                   : u"VDPではないソケットに対して受信用の音声ストリームを要求しました：PORT=%u",
            m_port);
        return false;
    }
    if ((m_optionFlags & kReliableDatagramFlags) != 0) {
        Log(ZKJT::LOG_LEVEL_ERROR,
            output ? u"KWDP、KWLPソケットに対して送信用の音声ストリームを要求しました：PORT=%u"
                   : u"KWDP、KWLPソケットに対して受信用の音声ストリームを要求しました：PORT=%u",
            m_port);
        return false;
    }
    return true;
}

ZKIO::ZKInputStream* Socket::GetVoiceInputStream(zk_int32 index) {
    if (!IsVoiceCapable(false)) return nullptr;
    if (m_bound == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"バインドしていないため受信ストリーム(音声)を取得できません");
        return nullptr;
    }
    if (index < 0 || index >= kIndexCount) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"インデックスが範囲外のため受信ストリーム(音声)を取得できません : Index=%d", index);
        return nullptr;
    }
    if (m_channelIds[index] == -1) return nullptr;
    // The voice channel number is built from the low 16 bits of the slot's id plus 0x20000: id 0x5
    // gives 0x20005, and id 0x10003 gives 0x20003. Without the narrowing cast, the upper bits of
    // the second id would be added in as well and give 0x30003.
    const zk_int32 channel = static_cast<zk_int32>(static_cast<zk_uint16>(m_channelIds[index]) + 0x20000);
    // Voice streams are taken through the Acquire call in both directions; there is no plain
    // variant to choose.
    ZKIO::ZKInputStream* stream = m_bound->AcquireInputStream(channel);
    if (stream == nullptr) Log(ZKJT::LOG_LEVEL_ERROR, u"ZKSocket::GetLockedInputStream(音声)がNULLを返しました");
    return stream;
}

ZKIO::ZKOutputStream* Socket::GetVoiceOutputStream(zk_int32 index) {
    if (!IsVoiceCapable(true)) return nullptr;
    if (m_bound == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"バインドしていないため送信ストリーム(音声)を取得できません");
        return nullptr;
    }
    if (index < 0 || index >= kIndexCount) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"インデックスが範囲外のため送信ストリーム(音声)を取得できません : Index=%d", index);
        return nullptr;
    }
    if (m_channelIds[index] == -1) {
        Log(ZKJT::LOG_LEVEL_DEBUG, u"チャンネルをオープンしていないため送信ストリーム(音声)を取得できません");
        return nullptr;
    }
    // This must derive the number exactly as GetVoiceInputStream does, or sending and receiving
    // would use different channels for the same slot.
    const zk_int32 channel = static_cast<zk_int32>(static_cast<zk_uint16>(m_channelIds[index]) + 0x20000);
    ZKIO::ZKOutputStream* stream = m_bound->AcquireOutputStream(channel);
    if (stream == nullptr) Log(ZKJT::LOG_LEVEL_ERROR, u"ZKSocket::GetLockedOutputStream(音声)がNULLを返しました");
    return stream;
}

// The untyped pointer must refer to a ZKSocketChannelStatistics, because the cast checks nothing.
// When the method fails before the final call, that structure is left as it was.
bool Socket::GetQoSInfo(zk_int32 index, void* info) {
    if (m_bound == nullptr) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"バインドしていないためZKSocketQoSInfoを取得できません");
        return false;
    }
    if (index < 0 || index >= kIndexCount) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"インデックスが範囲外のためZKSocketQoSInfoを取得できません : Index=%d", index);
        return false;
    }
    if (m_channelIds[index] == -1) {
        Log(ZKJT::LOG_LEVEL_DEBUG, u"チャンネルをオープンしていないためZKSocketQoSInfoを取得できません");
        return false;
    }
    return m_bound->GetChannelStatistics(m_channelIds[index], static_cast<ZKNW::ZKSocketChannelStatistics*>(info));
}

// The size is passed on as the address of this method's own parameter, so the caller's variable is
// not changed and only the value buffer carries a result back.
bool Socket::GetOption(zk_int32 option, void* value, zk_uint32 size) {
    if (m_bound == nullptr) {
        Log(ZKJT::LOG_LEVEL_DEBUG, u"バインドしていないためZKSocketオプションを設定できません");
        return false;
    }
    return m_bound->GetOption(static_cast<zk_uint32>(option), value, &size);
}

bool Socket::SetOption(zk_int32 option, const void* value, zk_uint32 size) {
    if (m_bound == nullptr) {
        Log(ZKJT::LOG_LEVEL_DEBUG, u"バインドしていないためZKSocketオプションを設定できません");
        return false;
    }
    return m_bound->SetOption(static_cast<zk_uint32>(option), value, &size);
}

// The pointers are cut to their low 32 bits to fit the format, so they serve to tell objects apart
// in a log and not as addresses: 0x100002000 is printed as 2000.
ZKTX::ZKWString Socket::Describe() const {
    ZKTX::ZKWString text;
    text.format(u"Port=%u, Type=%d, Option=%u, ZKSocket=%x, Listener=%x, AwatingDisconnection=%d",
                static_cast<zk_uint32>(m_port), m_socketType, m_optionFlags,
                static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(m_bound)),
                static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(m_listener)), m_awaitingDisconnection ? 1 : 0);
    return text;
}

// ---- SocketManager ---------------------------------------------------------------------------------

SocketManager::SocketManager()
    : m_sockets(ZKStdAllocator<Socket*>(GetLibraryAllocator())),
      m_listeners(std::less<ListenerEntry>(), ZKStdAllocator<ListenerEntry>(GetLibraryAllocator())),
      m_nextDumpTime(0.0f),
      m_started(false) {
    // The raw player pointers carry references counted by hand, and null is what tells the later
    // code that there is nothing to release.
    for (zk_int32 i = 0; i < kIndexCount; ++i) m_playerData[i] = nullptr;
}

// Gives back the player references, then deletes the sockets. Listeners are only dropped from the
// set, since the manager does not own them. ReleaseSocketIndex takes the index lock again on this
// thread, so that lock has to be recursive.
SocketManager::~SocketManager() {
    ZKKR::ScopedLock lock(m_indexLock);
    for (zk_int32 i = 0; i < kIndexCount; ++i) ReleaseSocketIndex(i);
    for (Socket* socket : m_sockets) {
        ZKKR::DeleteObject(socket, GetLibraryAllocator());
    }
    m_sockets.clear();
    m_listeners.clear();
}

// Builds the manager if none exists but takes no reference for the caller, so the pointer stays
// good only while some reference is held. After a last shutdown, the next call constructs a new
// manager in the same bytes.
SocketManager* SocketManager::GetInstance() {
    SocketManagerDetail::Storage& storage = SocketManagerDetail::GetStorage();
    ZKKR::ScopedLock lock(storage.lock);
    if (storage.instance == nullptr) storage.instance = new (storage.bytes) SocketManager();
    return storage.instance;
}

// Both hold the storage lock throughout, so a start cannot take a reference on a manager that a
// concurrent last shutdown is destroying.
void SocketManager::Startup() {
    SocketManagerDetail::Storage& storage = SocketManagerDetail::GetStorage();
    ZKKR::ScopedLock lock(storage.lock);
    // GetInstance locks the storage again on the same thread, which works only because that lock
    // is recursive.
    SocketManager* manager = GetInstance();
    // A reference is added on each start and not just on the first, so several users can start the
    // manager independently and each gives its own reference back through Shutdown.
    manager->AddRef();
    ZKKR::ScopedLock managerLock(manager->m_managerLock);
    manager->m_started = true;
}

void SocketManager::Shutdown() {
    SocketManagerDetail::Storage& storage = SocketManagerDetail::GetStorage();
    ZKKR::ScopedLock lock(storage.lock);
    SocketManager* manager = storage.instance;
    if (manager == nullptr) return;
    bool started = false;
    {
        // The inner scope ends before the release below. The last release destroys the manager
        // together with this lock, so the lock must not be held by then.
        ZKKR::ScopedLock managerLock(manager->m_managerLock);
        started = manager->m_started;
    }
    if (started) manager->Release();
}

// Reads the stored pointer instead of calling GetInstance, so that merely asking does not
// construct a manager.
bool SocketManager::IsStarted() {
    SocketManagerDetail::Storage& storage = SocketManagerDetail::GetStorage();
    ZKKR::ScopedLock lock(storage.lock);
    if (storage.instance == nullptr) return false;
    ZKKR::ScopedLock managerLock(storage.instance->m_managerLock);
    return storage.instance->m_started;
}

// Ends the manager in place when its last reference goes. The lock held here belongs to the
// storage and not to the manager, so it can still be released after the destructor has run.
void SocketManager::OnLastRelease() {
    Log(ZKJT::LOG_LEVEL_INFO, u"参照者がなくなったのでSocketManagerをShutdownします。");
    SocketManagerDetail::Storage& storage = SocketManagerDetail::GetStorage();
    ZKKR::ScopedLock lock(storage.lock);
    // Only the current instance may clear the storage; an object that is no longer the registered
    // one is left alone.
    if (storage.instance != this) return;
    m_started = false;
    // The pointer is cleared before the destructor runs, so neither a later GetInstance nor the
    // storage's own destructor can reach the ended object.
    storage.instance = nullptr;
    this->~SocketManager();
}

// Returns the player's slot, or -1 for an invalid handle, a handle without data or an unknown
// player. It takes no lock itself, so the caller must hold one.
zk_int32 SocketManager::FindSocketIndex(const ZKJT::JTPlayerDataHandle& player) const {
    if (!player.IsValid()) {
        Log(ZKJT::LOG_LEVEL_WARNING, u"無効なプレイヤーハンドルです。ソケットインデックスを取得できません。");
        return -1;
    }
    // The copy holds the player data for the walk.
    const ZKJT::JTPlayerDataHandle held(player);
    PlayerData* data = held.GetData();
    if (data == nullptr) return -1;
    for (zk_int32 i = 0; i < kIndexCount; ++i) {
        PlayerData* stored = m_playerData[i];
        // The pointer comparison settles the common case. IsSame then catches the same player
        // represented by a different data object, which would otherwise be given a second slot.
        if (stored == data || (stored != nullptr && m_players[i].IsValid() && stored->IsSame(data))) return i;
    }
    return -1;
}

// Returns the slot a player already has, or fills the first free one; -1 means an invalid handle
// or that no slot is free. The lock covers both the search and the assignment, so two threads
// cannot give one player two slots.
zk_int32 SocketManager::AssignSocketIndex(const ZKJT::JTPlayerDataHandle& player) {
    if (!player.IsValid()) return -1;
    ZKKR::ScopedLock lock(m_indexLock);
    const zk_int32 existing = FindSocketIndex(player);
    if (existing >= 0) return existing;
    for (zk_int32 i = 0; i < kIndexCount; ++i) {
        if (m_players[i].IsValid()) continue;
        m_players[i] = player;
        PlayerData* data = m_players[i].GetData();
        // The new reference is taken before the old one is dropped. If both were the same object,
        // the opposite order could destroy it in between.
        if (data != nullptr) data->AddRef();
        if (m_playerData[i] != nullptr) m_playerData[i]->Release();
        m_playerData[i] = data;
        Log(ZKJT::LOG_LEVEL_DEBUG, u"プレイヤー<%s>にインデックス%dを割り当てました。",
            SocketManagerDetail::UserTagOf(player).c_str(), i);
        return i;
    }
    return -1;
}

// The log line comes first because it needs the player's tag, which is gone once the handle is
// reset. Calling this on an empty slot has no effect.
void SocketManager::ReleaseSocketIndex(zk_int32 index) {
    if (index < 0 || index >= kIndexCount) return;
    if (m_players[index].IsValid())
        Log(ZKJT::LOG_LEVEL_DEBUG, u"インデックス%dの割り当てを解除しました。PLAYER=<%s>", index,
            SocketManagerDetail::UserTagOf(m_players[index]).c_str());
    ZKKR::ScopedLock lock(m_indexLock);
    m_players[index] = ZKJT::JTPlayerDataHandle();
    PlayerData* data = m_playerData[index];
    // The slot is cleared before the reference is dropped, so it does not point to data that the
    // release may just have destroyed.
    m_playerData[index] = nullptr;
    if (data != nullptr) data->Release();
}

// Searches without a lock and returns a pointer the manager still owns. The caller must hold a
// lock for as long as it uses the result, because Update may delete the socket.
Socket* SocketManager::FindSocket(zk_uint16 port) const {
    for (Socket* socket : m_sockets)
        if (socket->GetPort() == port) return socket;
    return nullptr;
}

// Answers whether the player has no connection left on the ports of these types. A player without
// an index and a port without a socket both count as closed, so an empty list gives true for a
// remote player. If the first port has no socket and the second has an open channel, the first is
// skipped and the second gives false.
bool SocketManager::AreAllChannelsClosed(const LibraryVector<JTDataType>& types,
                                         const ZKJT::JTPlayerDataHandle& player) {
    if (player.IsLocalPlayer()) return false;
    ZKKR::ScopedLock lock(m_managerLock);
    const zk_int32 index = FindSocketIndex(player);
    if (index == -1) {
        Log(ZKJT::LOG_LEVEL_INFO, u"ソケットのインデックスが不正です[%d]", index);
        return true;
    }
    for (const JTDataType& type : types) {
        Socket* socket = FindSocket(type.port);
        if (socket == nullptr) {
            Log(ZKJT::LOG_LEVEL_INFO, u"ソケットがすでに存在しません:port=[%d]:dataType=[%d]", type.port, type.kind);
            continue;
        }
        if (socket->IsChannelBusy(index)) return false;
        if (!socket->IsChannelDisconnected(index)) return false;
        Log(ZKJT::LOG_LEVEL_INFO, u"切断されているソケットがありました:port=[%d]:dataType=[%d]", type.port, type.kind);
    }
    Log(ZKJT::LOG_LEVEL_INFO, u"すべてのソケットが切断されています。num=[%d]", static_cast<zk_int32>(types.size()));
    return true;
}

// The local player is answered here with false, so the port overload's own answer for that case is
// not reached from this one.
bool SocketManager::IsChannelClosed(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player) {
    if (player.IsLocalPlayer()) return false;
    return IsChannelClosed(type.port, player);
}

// For a remote player, closed is the answer when the index or the socket is missing; otherwise the
// slot must be neither in transition nor connected.
bool SocketManager::IsChannelClosed(zk_uint16 port, const ZKJT::JTPlayerDataHandle& player) {
    if (player.IsLocalPlayer()) return true;
    ZKKR::ScopedLock lock(m_managerLock);
    const zk_int32 index = FindSocketIndex(player);
    if (index == -1) return true;
    Socket* socket = FindSocket(port);
    if (socket == nullptr) return true;
    if (socket->IsChannelBusy(index)) return false;
    return socket->IsChannelDisconnected(index);
}

// Takes the index lock and not the manager lock, so fetching a stream does not wait for a running
// Update as a whole. Update holds the same index lock while it deletes a socket, so the socket
// found here cannot vanish during the lookup. When voice is set, the locked flag has no influence.
ZKIO::ZKInputStream* SocketManager::GetInputStream(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player,
                                                   bool locked, bool voice) {
    if (player.IsLocalPlayer()) return nullptr;
    ZKKR::ScopedLock lock(m_indexLock);
    const zk_int32 index = FindSocketIndex(player);
    if (index == -1) return nullptr;
    Socket* socket = FindSocket(type.port);
    if (socket == nullptr) return nullptr;
    return voice ? socket->GetVoiceInputStream(index) : socket->GetInputStream(index, locked);
}

ZKIO::ZKOutputStream* SocketManager::GetOutputStream(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player,
                                                     bool locked, bool voice) {
    if (player.IsLocalPlayer()) return nullptr;
    ZKKR::ScopedLock lock(m_indexLock);
    const zk_int32 index = FindSocketIndex(player);
    if (index == -1) return nullptr;
    Socket* socket = FindSocket(type.port);
    if (socket == nullptr) return nullptr;
    return voice ? socket->GetVoiceOutputStream(index) : socket->GetOutputStream(index, locked);
}

// The cast finds the reference count behind the stream interface at run time. For a stream without
// one it yields null, and the call then does nothing.
void SocketManager::ReleaseInputStream(ZKIO::ZKInputStream* stream) {
    if (stream == nullptr) return;
    SocketManagerDetail::ReleaseStreamReference(dynamic_cast<ZKUT::ZKReferenceCountObject*>(stream));
}

void SocketManager::ReleaseOutputStream(ZKIO::ZKOutputStream* stream) {
    if (stream == nullptr) return;
    // Flushing has to come before the reference is dropped, since the stream may no longer exist
    // afterwards.
    stream->Flush();
    SocketManagerDetail::ReleaseStreamReference(dynamic_cast<ZKUT::ZKReferenceCountObject*>(stream));
}

bool SocketManager::GetQoSInfo(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player, void* info) {
    ZKKR::ScopedLock lock(m_indexLock);
    // Testing the handle first avoids the warning that FindSocketIndex logs for an invalid player.
    const zk_int32 index = player.IsValid() ? FindSocketIndex(player) : -1;
    if (index == -1) return false;
    Socket* socket = FindSocket(type.port);
    return socket != nullptr && socket->GetQoSInfo(index, info);
}

// Options belong to the whole socket and not to one channel, so no player is needed and the
// setting is shared by the players on that port.
bool SocketManager::GetSocketOption(const JTDataType& type, zk_int32 option, void* value, zk_uint32 size) {
    ZKKR::ScopedLock lock(m_managerLock);
    Socket* socket = FindSocket(type.port);
    if (socket == nullptr) {
        Log(ZKJT::LOG_LEVEL_DEBUG, u"ソケットが見つからないのでソケットオプションをいじれない");
        return false;
    }
    return socket->GetOption(option, value, size);
}

bool SocketManager::SetSocketOption(const JTDataType& type, zk_int32 option, const void* value, zk_uint32 size) {
    ZKKR::ScopedLock lock(m_managerLock);
    Socket* socket = FindSocket(type.port);
    if (socket == nullptr) {
        Log(ZKJT::LOG_LEVEL_DEBUG, u"ソケットが見つからないのでソケットオプションをいじれない");
        return false;
    }
    return socket->SetOption(option, value, size);
}

// Gives back one channel reference per list entry. Two data types on the same port therefore lower
// that channel's count twice, which matches a channel that both types had referenced. Ports
// without a socket are skipped and the rest are still processed.
void SocketManager::CloseChannels(const LibraryVector<JTDataType>& types, const ZKJT::JTPlayerDataHandle& player) {
    if (player.IsLocalPlayer()) return;
    Log(ZKJT::LOG_LEVEL_INFO, u"チャンネルのクローズ : ID=%s", SocketManagerDetail::UserTagOf(player).c_str());
    ZKKR::ScopedLock lock(m_managerLock);
    const zk_int32 index = FindSocketIndex(player);
    Log(ZKJT::LOG_LEVEL_INFO, u"インデックス : %d", index);
    if (index == -1) return;
    for (const JTDataType& type : types) {
        Socket* socket = FindSocket(type.port);
        if (socket == nullptr) {
            Log(ZKJT::LOG_LEVEL_INFO, u"切断対象のSocketがありませんでした。");
            continue;
        }
        Log(ZKJT::LOG_LEVEL_INFO, u"切断 : Port=%d", type.port);
        socket->CloseChannel(index);
    }
}

// Wraps the type in a list of one so that both forms share the same path. If memory runs out while
// building the list, the channel is not closed and only the log tells of it.
void SocketManager::CloseChannel(const JTDataType& type, const ZKJT::JTPlayerDataHandle& player) {
    LibraryVector<JTDataType> one(GetLibraryAllocator());
    if (!ZKKR::TransactionPoint([&] { one.push_back(type); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        return;
    }
    CloseChannels(one, player);
}

void SocketManager::RemoveListener(const JTDataType& type, ManagerListener* listener) {
    ZKKR::ScopedLock lock(m_managerLock);
    // The entry is matched by port and listener together, so the same listener stays registered
    // for its other ports. A pair that is not registered erases nothing and logs 0.
    const zk_uint32 erased = static_cast<zk_uint32>(m_listeners.erase(ListenerEntry(type.port, listener)));
    Log(ZKJT::LOG_LEVEL_DEBUG, u"ソケットリスナーを解除しました：PORT=%u, LISTENER=%x, 削除=%u", type.port,
        static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(listener)), erased != 0 ? 1u : 0u);
}

// Runs one pass in a fixed order: drive the sockets, delete those that have finished
// disconnecting, free player indices, then dump. The manager lock is held throughout, and nothing
// happens until the manager is started.
void SocketManager::Update() {
    ZKKR::ScopedLock lock(m_managerLock);
    if (!m_started) return;
    // The sockets are driven first, so that disconnections completed in this pass are already
    // visible to the checks below.
    for (Socket* socket : m_sockets) socket->Update();

    for (auto it = m_sockets.begin(); it != m_sockets.end();) {
        Socket* socket = *it;
        if (!socket->IsAwaitingDisconnection()) {
            ++it;
            continue;
        }
        // Deletion waits until the last channel is down. Until then the socket stays in the list
        // and keeps being updated, which its disconnections need in order to progress.
        if (!socket->AreAllChannelsDisconnected()) {
            Log(ZKJT::LOG_LEVEL_DEBUG, u"ソケットは削除対象になっていますが、まだすべて切断されていません：PORT=%u",
                socket->GetPort());
            ++it;
            continue;
        }
        const zk_uint16 port = socket->GetPort();
        // Listeners registered for the port go together with its socket; left behind, they would
        // be called for a later socket on the same port. The iterator advances only past entries
        // that are kept, since erase already returns the next one.
        for (auto entry = m_listeners.begin(); entry != m_listeners.end();) {
            if (entry->first != port) {
                ++entry;
                continue;
            }
            Log(ZKJT::LOG_LEVEL_DEBUG, u"ソケットリスナーを解除しました：PORT=%u, LISTENER=%x", port,
                static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(entry->second)));
            entry = m_listeners.erase(entry);
        }
        Log(ZKJT::LOG_LEVEL_INFO, u"ソケットを削除しました。ソケットのストリームも開放されます：PORT=%u", port);
        // Stream lookups hold only this lock. It covers both the deletion and the erase, so no
        // lookup can find the pointer between the two, when it no longer leads to a socket.
        ZKKR::ScopedLock indexLock(m_indexLock);
        ZKKR::DeleteObject(socket, GetLibraryAllocator());
        it = m_sockets.erase(it);
    }

    // A player keeps an index as long as one socket still has a live or changing channel for it.
    // With two sockets of which one is connected, the index stays; once both are down, it is
    // released. With no sockets left, the inner loop does not run and the index is released too.
    for (zk_int32 i = 0; i < kIndexCount; ++i) {
        if (m_playerData[i] == nullptr) continue;
        bool free = true;
        for (Socket* socket : m_sockets) {
            if (socket->IsChannelBusy(i) || !socket->IsChannelDisconnected(i)) {
                free = false;
                break;
            }
        }
        if (!free) continue;
        Log(ZKJT::LOG_LEVEL_DEBUG, u"インデックスを開放 : %d", i);
        // Without this the slots would fill up as players come and go, and AssignSocketIndex would
        // end up returning -1.
        ReleaseSocketIndex(i);
    }

    DumpIfDue();
}

// Reads the sockets and listeners without locking, so it relies on Update holding the manager
// lock. The due time starts at zero, which makes the first call write a dump.
void SocketManager::DumpIfDue() {
    if (SocketManagerDetail::PerformanceSeconds() < m_nextDumpTime) return;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"ソケット情報のダンプ表示");
    for (Socket* socket : m_sockets) Log(ZKJT::LOG_LEVEL_DEBUG, u"　Socket：%s", socket->Describe().c_str());
    for (const ListenerEntry& entry : m_listeners)
        Log(ZKJT::LOG_LEVEL_DEBUG, u"  Listener：PORT=%u, LISTENER=0x%x", entry.first,
            static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(entry.second)));
    // The clock is read again here, so the interval is counted from the end of the dump and not
    // from its start.
    m_nextDumpTime = SocketManagerDetail::PerformanceSeconds() + kDumpInterval;
}

// Turns a channel event's index into a player slot. A valid index is returned unchanged and one
// that is too large gives -1; a negative one makes the listeners identify the player by address.
zk_int32 SocketManager::ResolvePlayerIndex(Socket* socket, zk_int32 index, const Address& address) {
    if (socket == nullptr || index >= kIndexCount) return -1;
    if (index >= 0) return index;
    ZKKR::ScopedLock lock(m_managerLock);
    const zk_uint16 port = socket->GetPort();
    // Entries are ordered by port and then by listener pointer, so a null listener leads to the
    // first entry of the port. With entries (10,A), (20,B) and (20,C), port 20 starts at B and
    // stops after C.
    for (auto entry = m_listeners.lower_bound(ListenerEntry(port, nullptr));
         entry != m_listeners.end() && entry->first == port; ++entry) {
        ZKJT::JTPlayerDataHandle player;
        entry->second->IdentifyAddress(socket, address, &player);
        // The first listener that recognises the address decides. The result can still be -1 if no
        // slot is free.
        if (player.IsValid()) return AssignSocketIndex(player);
    }
    return index;
}

// Listeners are called with the manager lock held. They must not remove their own entry during the
// call, because the loop still needs it to advance. The slot is not tested for a player here, so a
// listener may receive an empty handle.
void SocketManager::NotifyPlayer(Socket* socket, zk_int32 index) {
    if (socket == nullptr || index < 0 || index >= kIndexCount) return;
    ZKKR::ScopedLock lock(m_managerLock);
    const zk_uint16 port = socket->GetPort();
    for (auto entry = m_listeners.lower_bound(ListenerEntry(port, nullptr));
         entry != m_listeners.end() && entry->first == port; ++entry)
        entry->second->OnNotifyPlayer(m_players[index]);
}

// Unlike NotifyPlayer, an empty slot ends the call here, so listeners receive the three values
// only together with a valid player.
void SocketManager::NotifyPlayerData(Socket* socket, zk_int32 index, zk_uint32 first, zk_uint32 second,
                                     zk_uint32 third) {
    if (socket == nullptr || index < 0 || index >= kIndexCount || !m_players[index].IsValid()) return;
    ZKKR::ScopedLock lock(m_managerLock);
    const zk_uint16 port = socket->GetPort();
    for (auto entry = m_listeners.lower_bound(ListenerEntry(port, nullptr));
         entry != m_listeners.end() && entry->first == port; ++entry)
        entry->second->OnNotifyPlayerData(m_players[index], port, first, second, third);
}

// One accepting listener is enough, and those after it are not asked. With no listener on the
// port, or with a zero address, the connection is refused.
bool SocketManager::AcceptAddress(Socket* socket, const Address& address) {
    if (socket == nullptr || address.address == 0) return false;
    ZKKR::ScopedLock lock(m_managerLock);
    const zk_uint16 port = socket->GetPort();
    for (auto entry = m_listeners.lower_bound(ListenerEntry(port, nullptr));
         entry != m_listeners.end() && entry->first == port; ++entry)
        if (entry->second->AcceptAddress(socket, address)) return true;
    return false;
}

// Only tells the listeners; the slot itself is kept, so they still receive a usable handle. Update
// frees the index later, when no socket has a channel left for it.
void SocketManager::NotifyPlayerGone(Socket* socket, zk_int32 index) {
    if (socket == nullptr || index < 0 || index >= kIndexCount || !m_players[index].IsValid()) return;
    ZKKR::ScopedLock lock(m_managerLock);
    const zk_uint16 port = socket->GetPort();
    for (auto entry = m_listeners.lower_bound(ListenerEntry(port, nullptr));
         entry != m_listeners.end() && entry->first == port; ++entry)
        entry->second->OnPlayerGone(m_players[index]);
}

zk_uint32 SocketManager::GetSocketCount() const {
    ZKKR::ScopedLock lock(m_managerLock);
    return static_cast<zk_uint32>(m_sockets.size());
}

zk_uint32 SocketManager::GetListenerCount() const {
    ZKKR::ScopedLock lock(m_managerLock);
    return static_cast<zk_uint32>(m_listeners.size());
}

// ---- OutputMultiStream -----------------------------------------------------------------------------

OutputMultiStream::OutputMultiStream() : m_targets(GetLibraryAllocator()) {}

// Does not give back the targets' references; that is the work of ReleaseTargets, which has to be
// called before the stream goes.
OutputMultiStream::~OutputMultiStream() = default;

// The object must have been created on the library allocator, since that is where its memory is
// returned.
void OutputMultiStream::DeleteSelf() {
    ZKKR::DeleteObject(this, GetLibraryAllocator());
}

// Returns the room of the fullest target, because a write goes to all of them: rooms of 300, 120
// and 500 give 120. The caller must hold the lock. Null entries are skipped, and without a usable
// target the result is 0.
zk_uint32 OutputMultiStream::WritableSizeLocked() {
    bool any = false;
    zk_uint32 smallest = 0;
    for (ZKIO::ZKOutputStream* target : m_targets) {
        if (target == nullptr) {
            Log(ZKJT::LOG_LEVEL_ERROR, u"マルチストリーム内にNULLがあります");
            continue;
        }
        const zk_uint32 room = target->GetWritableSize();
        // The flag marks the first real target. Comparing against the initial 0 alone would never
        // accept a room, as none is smaller than 0.
        if (!any || room < smallest) smallest = room;
        any = true;
    }
    return smallest;
}

zk_uint32 OutputMultiStream::GetWritableSize() {
    ZKKR::ScopedLock lock(m_lock);
    return WritableSizeLocked();
}

// Sends the same bytes to the targets and returns the smallest amount that one of them took. If
// three targets have room for 120 bytes and 100 are written, the result is 100; if one of them
// takes only 60, it is 60, although the others have the whole block.
zk_uint32 OutputMultiStream::Write(const void* data, zk_uint32 size) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_targets.empty()) return 0;
    const zk_uint32 writable = WritableSizeLocked();
    // Room is checked before the first byte goes out, so that a full target does not leave the
    // others ahead of it with data it lacks.
    if (writable < size) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"バッファサイズが不足しているストリームがあるため書き込みませんでした : Size=%d",
            writable);
        return 0;
    }
    // Starts at the common room, which is at least the requested size here, so the targets' own
    // results can only lower it.
    zk_uint32 result = writable;
    for (ZKIO::ZKOutputStream* target : m_targets) {
        if (target == nullptr) {
            Log(ZKJT::LOG_LEVEL_ERROR, u"マルチストリーム内にNULLがあります");
            continue;
        }
        const zk_uint32 written = target->Write(data, size);
        if (written < size)
            Log(ZKJT::LOG_LEVEL_ERROR,
                u"バッファサイズが不足しているため全て書き込むことができなかったストリームがありました : Size=%d, "
                u"nWriteSize=%d",
                size, written);
        if (written < result) result = written;
    }
    return result;
}

void OutputMultiStream::Flush() {
    for (ZKIO::ZKOutputStream* target : m_targets) {
        if (target == nullptr)
            Log(ZKJT::LOG_LEVEL_ERROR, u"マルチストリーム内にNULLがあります");
        else
            target->Flush();
    }
}

// A single closed target makes the whole stream count as closed. Null entries are only logged, and
// a stream without targets counts as open.
bool OutputMultiStream::IsOpen() {
    bool open = true;
    for (ZKIO::ZKOutputStream* target : m_targets) {
        if (target == nullptr)
            Log(ZKJT::LOG_LEVEL_ERROR, u"マルチストリーム内にNULLがあります");
        else if (!target->IsOpen())
            open = false;
    }
    return open;
}

// Takes no reference of its own, yet ReleaseTargets drops one per target, so the caller hands its
// reference over. On false, the target was not added and the reference stays with the caller.
bool OutputMultiStream::AddTarget(ZKIO::ZKOutputStream* target) {
    ZKKR::ScopedLock lock(m_lock);
    if (!ZKKR::TransactionPoint([&] { m_targets.push_back(target); })) {
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    return true;
}

// Gathers the players' streams in a list of its own and then appends them under the lock in one
// step. The manager's lock is therefore not taken while this stream's lock is held. Players
// without a stream, such as the local one, are left out.
void OutputMultiStream::AddStreamsOf(const JTDataType& type, const LibraryVector<ZKJT::JTPlayerDataHandle>& players,
                                     bool locked) {
    LibraryVector<ZKIO::ZKOutputStream*> found(GetLibraryAllocator());
    SocketManager* manager = SocketManager::GetInstance();
    bool ok = ZKKR::TransactionPoint([&] {
        for (const ZKJT::JTPlayerDataHandle& player : players) {
            ZKIO::ZKOutputStream* stream = manager->GetOutputStream(type, player, locked, false);
            if (stream == nullptr) continue;
            found.push_back(stream);
        }
    });
    if (ok) {
        ZKKR::ScopedLock lock(m_lock);
        ok = ZKKR::TransactionPoint([&] { m_targets.insert(m_targets.end(), found.begin(), found.end()); });
    }
    if (!ok) {
        LogOutOfMemory(__FILE__, __LINE__);
        // The gathered streams did not become targets, so ReleaseTargets will not see them and
        // they are given back here.
        for (ZKIO::ZKOutputStream* stream : found) SocketManager::ReleaseOutputStream(stream);
    }
}

// The release flushes each target before dropping its reference and ignores null entries. Clearing
// the list keeps a second call from dropping the same references again.
void OutputMultiStream::ReleaseTargets() {
    ZKKR::ScopedLock lock(m_lock);
    for (ZKIO::ZKOutputStream* target : m_targets) SocketManager::ReleaseOutputStream(target);
    m_targets.clear();
}

}  // namespace ZKJTD

// ---- Handles ---------------------------------------------------------------------------------------

namespace ZKJT {

// Quiet for an empty handle: the log line belongs to an explicit release.
JTP2PConnectionHandle::~JTP2PConnectionHandle() {
    if (IsValid()) Release();
}

void JTP2PConnectionHandle::Release() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_object == nullptr) {
        ZKJTD::Log(LOG_LEVEL_DEBUG, u"コネクションが作成されていないのでハンドルを開放しない");
        return;
    }
    ZKJTD::ReferenceCountObject* object = m_object;
    // The handle is emptied before the object is released, so a repeated call finds nothing to
    // release.
    m_object = nullptr;
    // The count has to be read while this handle's reference still keeps the object alive. A count
    // of 2 means another holder remains and a line is logged; at 1 this was the last one. The log
    // line uses only the pointer's value and does not access the object.
    const bool others = object->GetReferenceCount() > 1;
    object->Release();
    if (others)
        ZKJTD::Log(LOG_LEVEL_DEBUG, u"セッション外P2Pコネクションの参照カウンタを-1[0x%x]",
                   static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(object)));
}

JTLobbyHandle::~JTLobbyHandle() {
    if (IsValid()) Release();
}

// Follows the same order as the connection handle: empty the handle, read what the log needs, then
// release. Here the log needs the lobby's identifier, which only the object can supply.
void JTLobbyHandle::Release() {
    ZKKR::ScopedLock lock(m_lock);
    if (m_object == nullptr) {
        ZKJTD::Log(LOG_LEVEL_DEBUG, u"ロビーが作成されていないのでハンドルを開放しない");
        return;
    }
    JTLobbyObject* object = m_object;
    m_object = nullptr;
    const bool others = object->GetReferenceCount() > 1;
    // The identifier is read before the release: the object may be gone after it.
    const zk_uint64 lobbyId = others ? object->GetLobbyId() : 0;
    object->Release();
    if (others) ZKJTD::Log(LOG_LEVEL_DEBUG, u"ロビーの参照カウンタを-1[%llu]", static_cast<unsigned long long>(lobbyId));
}

}  // namespace ZKJT
