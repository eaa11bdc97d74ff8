#pragma once
// The host's big-data command object: one request at a time over command 0x6ff.
// Created by class id (the same GUID as the interface id). UI thread only.
//
// The outer record that Send takes:
//   "wServiceType" WORD, "dwCommand" DWORD, "pSkeyBuf" buffer (the login key),
//   "bsReqProtoMsgName" and "bsRspProtoMsgName" strings, and
//   "pReqProtoMsgData" record { "msg_subcmd_0xa_req_body" record { "bytes_request" buffer } }.
// The reply record holds "msg_subcmd_0xa_rsp_body" record { "bytes_reply" buffer }.

#include "platform/corekit/mv_data.h"

inline constexpr Key<WORD> kBigDataServiceType{u"wServiceType"};
inline constexpr Key<DWORD> kBigDataCommand{u"dwCommand"};
inline constexpr Key<MVBuffer> kBigDataSkey{u"pSkeyBuf"};
inline constexpr Key<std::u16string> kBigDataReqMsgName{u"bsReqProtoMsgName"};
inline constexpr Key<std::u16string> kBigDataRspMsgName{u"bsRspProtoMsgName"};
inline constexpr Key<ComPtr<IMVData>> kBigDataReqData{u"pReqProtoMsgData"};
inline constexpr Key<ComPtr<IMVData>> kBigDataReqBody{u"msg_subcmd_0xa_req_body"};
inline constexpr Key<MVBuffer> kBigDataRequestBytes{u"bytes_request"};
inline constexpr Key<ComPtr<IMVData>> kBigDataRspBody{u"msg_subcmd_0xa_rsp_body"};
inline constexpr Key<MVBuffer> kBigDataReplyBytes{u"bytes_reply"};

/// Receives the one answer to a big-data request.
struct IBigDataCallback : IUnknown {
  static constexpr GUID kIid = "E79CD4AE-BFFF-4C1F-9FEF-AD65422FA705"_guid;

  /// `reply` is never null: a request that failed (no server, no answer in time,
  /// a bad outer record) is answered with an empty record and a failed `result`.
  /// `request` is the outer record that was sent.
  virtual HRESULT OnRecvReply(IMVData* reply, IMVData* request, HRESULT result) = 0;

 protected:
  ~IBigDataCallback() = default;
};

struct IBigDataCmd : IUnknown {
  static constexpr GUID kIid = "D45EBFD0-6455-4B7E-9EC6-C61AB3BF751B"_guid;

  /// 0 or more: sent, and `callback` gets exactly one call later. Below 0: not
  /// sent (a request is in flight already, or the record lacks its request bytes).
  virtual HRESULT Send(IMVData* outer, IBigDataCallback* callback) = 0;
  /// Drops the request in flight; its callback hears nothing. S_FALSE when idle.
  virtual HRESULT Cancel() = 0;

 protected:
  ~IBigDataCmd() = default;
};

inline constexpr CLSID CLSID_BigDataCmd = IBigDataCmd::kIid;
