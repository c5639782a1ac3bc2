/*
 * Passes player uploads and login-character requests to the client library's player client.
 * Uploads are handed over at once and answer whether they were accepted. The two requests instead
 * return a job bound to the client: its StartRequest sends the request, and its OnSucceeded
 * fetches the answer and writes it to the caller's memory. The library answers 0 for success,
 * which becomes true for uploads and is passed on as the code for jobs.
 */
#include "Title/Source/Network/Server/NetSvrPlayerInterface.h"

#include <new>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2/Marn2PlayerStatusRecord.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Network/Server/NetSvrJob.h"

// The job of GetLoginPlayerCharacter: on success the two words and the character are written
// into the destination; a character blob that does not read fails the job with code 1.
class NetSvrGetLoginPlayerCharacter : public NetSvrJob {
public:
    // Keeps the destination pointer and copies nothing, so the pointed-to memory has to outlive
    // the job.
    NetSvrGetLoginPlayerCharacter(zk_uint32 playerId, NetSvrLoginPlayerCharacter* destination)
        : m_playerId(playerId), m_destination(destination) {}
    // The context is cast without a check, so the job has to be bound to a Marn2Client, as
    // GetLoginPlayerCharacter does through BindJob. Without a player client the answer is 1, the
    // same kind of nonzero code a refused request gives.
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        Marn2ClientLib::Marn2Player* player = static_cast<Marn2ClientLib::Marn2Client*>(context)->GetPlayerClient();
        return player != nullptr ? player->GetLoginPlayerCharacter(&status, m_playerId) : 1;
    }
    zk_int32 OnSucceeded(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        Marn2ClientLib::Marn2Player* player = static_cast<Marn2ClientLib::Marn2Client*>(context)->GetPlayerClient();
        // The player client is looked up again, as it may have gone since the request started. A
        // null destination is noticed only here, after the request has been made.
        if (player == nullptr || m_destination == nullptr) return 1;
        Marn2ClientLib::Marn2Vector<zk_uint8> blob;
        zk_uint32 first = 0, second = 0;
        if (player->GetLoginPlayerCharacterResult(status, &first, &second, &blob) != 0) return 1;
        // The words are stored before the blob is read, so a job that fails on its blob has
        // already changed them. The destination is meaningful only after success.
        m_destination->words[0] = first;
        m_destination->words[1] = second;
        const AppPlayerCharacterBlob::ReadResult read =
            AppPlayerCharacterBlob::Read(blob.data(), blob.size(), m_destination->info);
        if (read != AppPlayerCharacterBlob::kReadOk) {
            // Every failure in this method ends as code 1, so the trace is what tells why the blob
            // could not be read.
            ZKKR::TraceWithCategory("Online", "login character of player %u: a blob of %u bytes %s", m_playerId,
                                    zk_uint32(blob.size()), AppPlayerCharacterBlob::DescribeReadResult(read));
            return 1;
        }
        return 0;
    }

private:
    zk_uint32 m_playerId;
    NetSvrLoginPlayerCharacter* m_destination;
};

// The job of UpdateLoginPlayerCharacter; the answer's value goes to the output when one is given.
class NetSvrUpdateLoginPlayerCharacterJob : public NetSvrJob {
public:
    NetSvrUpdateLoginPlayerCharacterJob(zk_uint32 value, const zk_uint32* ids, zk_size_t count, zk_uint32* output)
        : m_value(value), m_output(output) {
        // The ids are copied, so the caller's array is needed only during construction. A null
        // array gives an empty list whatever the count.
        for (zk_size_t i = 0; ids != nullptr && i < count; ++i) m_ids.push_back(ids[i]);
    }
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        Marn2ClientLib::Marn2Player* player = static_cast<Marn2ClientLib::Marn2Client*>(context)->GetPlayerClient();
        return player != nullptr ? player->UpdateLoginPlayerCharacter(&status, m_value, m_ids) : 1;
    }
    zk_int32 OnSucceeded(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        // Without an output the answer is not fetched at all, and the job succeeds with the
        // request.
        if (m_output == nullptr) return 0;
        Marn2ClientLib::Marn2Player* player = static_cast<Marn2ClientLib::Marn2Client*>(context)->GetPlayerClient();
        zk_uint32 value = 0;
        // The answer goes to a local first, so a failed fetch leaves the caller's output
        // unchanged.
        if (player == nullptr || player->UpdateLoginPlayerCharacterResult(status, &value) != 0) return 1;
        *m_output = value;
        return 0;
    }

private:
    zk_uint32 m_value;
    zk_uint32* m_output;
    Marn2ClientLib::Marn2Vector<zk_uint32> m_ids;
};

Marn2ClientLib::Marn2Player* NetSvrPlayerInterface::PlayerClient() const {
    // Both the client and its player client may be missing; callers test this one result for null.
    Marn2ClientLib::Marn2Client* client = GetClient();
    return client != nullptr ? client->GetPlayerClient() : nullptr;
}

bool NetSvrPlayerInterface::UploadStatus(const Marn2ClientLib::PlayerStatusRecord& status) {
    Marn2ClientLib::Marn2Player* player = PlayerClient();
    return player != nullptr && player->UpdatePlayerStatus(status) == 0;
}

bool NetSvrPlayerInterface::UploadCharacterData(zk_uint32 characterId, const App_PlayerCharacterInfo& info) {
    Marn2ClientLib::Marn2Player* player = PlayerClient();
    if (player == nullptr) return false;
    zk_uint8 blob[AppPlayerCharacterBlob::kSize];
    AppPlayerCharacterBlob::Write(info, blob);
    Marn2ClientLib::Marn2Vector<zk_uint8> data;
    // A failed allocation while copying the blob becomes a refused upload instead of an exception
    // passing through the caller.
    try {
        data.assign(blob, blob + sizeof blob);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return player->UpdatePlayerCharacter(characterId, data) == 0;
}

INetSvrJob* NetSvrPlayerInterface::GetLoginPlayerCharacter(zk_uint32 playerId, NetSvrLoginPlayerCharacter* destination) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    // Checked before the job is created, so no job is left over that could not be bound.
    if (client == nullptr) return nullptr;
    NetSvrGetLoginPlayerCharacter* job = NetSvrNewJob<NetSvrGetLoginPlayerCharacter>(playerId, destination);
    return job != nullptr ? BindJob(client, job) : nullptr;
}

INetSvrJob* NetSvrPlayerInterface::UpdateLoginPlayerCharacter(zk_uint32 value, const zk_uint32* ids, zk_size_t count,
                                                              zk_uint32* output) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    // A missing client and a refused pair of arguments both give null, so the caller cannot tell
    // them apart. A value of 0 is accepted as long as an output asks for the answer.
    if (client == nullptr || (value == 0 && output == nullptr)) return nullptr;
    NetSvrUpdateLoginPlayerCharacterJob* job = NetSvrNewJob<NetSvrUpdateLoginPlayerCharacterJob>(value, ids, count, output);
    return job != nullptr ? BindJob(client, job) : nullptr;
}
