#pragma once
// Sends the permission queries and sets and answers their callers: one set per
// permission type, one own-user query per type mask and one batch of other users'
// gray permissions under way at a time; later callers of a query join it.

#include <map>

#include "net/api/callback_key_table.h"
#include "net/api/cs_job.h"

class CSkribPermissionQuery final : protected CSKCsJobChannel {
 public:
  /// The batch's cookie, the one that FetchPermissionList writes.
  static constexpr DWORD kBatchCookie = 1;

  HRESULT SetSelfPermission(BYTE type, IMVData* flags, IMVCallbackKey* callback);
  HRESULT FetchSelfPermission(BYTE mask, IMVCallbackKey* callback, IMVData* scene);
  HRESULT FetchPermissionList(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie);

 private:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT HandleReply(IMVData* reply, IMVData* request) override;
  HRESULT HandleTimeOut(IMVData* request) override;

  HRESULT SendQuery(IMVArray* uins, IMVArray* types, DWORD cookie, bool self, IMVData* scene);
  HRESULT SendBatch(DWORD cookie);
  HRESULT SendLogged(IMVData* request);
  HRESULT OnQueryReply(IMVData* reply, IMVData* request);
  HRESULT OnSetReply(IMVData* reply, IMVData* request);
  void EndSelf(DWORD cookie, LONG result, IMVData* flags);
  void EndBatch(DWORD cookie, LONG result);
  static void EndSet(CCallbackKeyTable& table, DWORD cookie, LONG result, IMVData* data);

  CCallbackKeyTable sets_;                       // by permission type
  CCallbackKeyTable selves_;                     // by type mask
  CCallbackKeyTable batches_;                    // by batch cookie
  std::map<DWORD, ComPtr<IMVArray>> remaining_;  // uins a batch still has to ask
  std::map<DWORD, ComPtr<IMVArray>> gathered_;   // entries its replies brought
};

/// The own user's switches of one permission type go to the data center's
/// permission store: type 1, 2 or 4 and a flag record.
void StoreSelfPermission(BYTE type, IMVData* flags);
