// The thin layer between the online managers and the client library's player client: it holds
// only the place of the client and takes the player client from it for each call. Status and
// character-data uploads go to the client's synchroniser; the two request jobs read a player's
// login character and update the own login character.
//
// Contract: main thread only. Every operation answers false or null when there is no client.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AppPlayerCharacterInfo.h"

namespace Marn2ClientLib {
class Marn2Client;
class Marn2Player;
class PlayerStatusRecord;
}  // namespace Marn2ClientLib
class INetSvrJob;

// What the login-character read fills: the response's first and second values (the owner's
// player id, then the character id), then the character read from its blob.
struct NetSvrLoginPlayerCharacter {
    zk_uint32 words[2] = {0, 0};
    App_PlayerCharacterInfo info;
};

class NetSvrPlayerInterface : public ZKUT::ZKNonCopyable {
public:
    explicit NetSvrPlayerInterface(Marn2ClientLib::Marn2Client* const* client) : m_client(client) {}
    ~NetSvrPlayerInterface() override {}

    Marn2ClientLib::Marn2Client* GetClient() const { return m_client != nullptr ? *m_client : nullptr; }

    // True when the player client accepted the record.
    virtual bool UploadStatus(const Marn2ClientLib::PlayerStatusRecord& status);
    // Serialises the record (version 7) and hands it to the character-data upload.
    virtual bool UploadCharacterData(zk_uint32 characterId, const App_PlayerCharacterInfo& info);
    // A job reading the login character of a player into destination (kept by the caller until
    // the job is gone); a blob that cannot be read fails the job with code 1.
    virtual INetSvrJob* GetLoginPlayerCharacter(zk_uint32 playerId, NetSvrLoginPlayerCharacter* destination);
    // A job updating the login character with the value and the ids; output (optional) receives
    // the answer's value. Refused when both the value and the output are empty.
    INetSvrJob* UpdateLoginPlayerCharacter(zk_uint32 value, const zk_uint32* ids, zk_size_t count, zk_uint32* output);

private:
    Marn2ClientLib::Marn2Player* PlayerClient() const;

    Marn2ClientLib::Marn2Client* const* m_client;
};
