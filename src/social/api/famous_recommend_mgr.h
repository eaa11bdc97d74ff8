#pragma once
// The directory of recommended famous accounts: the classes the server arranges
// them in (kept once fetched) and pages of the account names of one class. A
// service of the plug-in; UI thread only.

#include "net/api/reply_callback.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

namespace FamousKey {
/// A class: "wMainClassID" and "strName".
inline constexpr Key<WORD> kClassId{u"wMainClassID"};
inline constexpr Key<std::u16string> kName{u"strName"};
/// The class list's result record: the classes in the reply's order.
inline constexpr Key<ComPtr<IMVArray>> kClassInfo{u"arrClassInfo"};
/// A page: the account names, where the next page starts, and how many came.
inline constexpr Key<ComPtr<IMVArray>> kAccountNames{u"arrstrAccName"};
inline constexpr Key<WORD> kNextIndex{u"wNextIndex"};
inline constexpr Key<WORD> kNum{u"wNum"};
inline constexpr Key<WORD> kStartIndex{u"wStartIndex"};
}  // namespace FamousKey

/// The most account names one page asks for.
inline constexpr WORD kFamousPageMax = 50;

struct ISkribFamousRecommendMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "FBF37B67-D949-4DB6-B927-646457514DAB"_guid;

  /// A new copy of the class's name; E_FAIL for a class not known.
  virtual HRESULT GetClassName(WORD class_id, BSTR* out) = 0;
  /// The lowest id of a class with exactly that name; E_FAIL (*out 0) for none.
  virtual HRESULT GetClassId(BSTR name, WORD* out) = 0;
  /// The known classes by ascending id.
  virtual HRESULT GetClassList(IMVArray** out) = 0;
  /// Fetches the classes; the sink hears (-2, {"arrClassInfo"}), the server's
  /// "cResult" on a refusal, or -5. S_FALSE joined the request in flight.
  virtual HRESULT RequestClassList(ISkribReplyCallback* sink) = 0;
  /// A page of a class's account names, at most kFamousPageMax: S_FALSE when the
  /// count was cut or the same page was in flight. The key hears (-2, key, reply),
  /// the server's "cResult" with the request, or -5. A page whose class was
  /// renamed meanwhile is not answered; listeners hear of the new name instead.
  virtual HRESULT RequestClassAccounts(WORD class_id, WORD start, WORD count, IMVCallbackKey* callback) = 0;

 protected:
  ~ISkribFamousRecommendMgr() = default;
};

struct ISkribFamousClassEvt : IUnknown {
  static constexpr GUID kIid = "6792E1F2-F63D-4A23-BD83-491ADE4466D5"_guid;

  /// The server names the class otherwise than the list fetched before.
  virtual HRESULT OnClassInfoChange(WORD class_id, BSTR name) = 0;

 protected:
  ~ISkribFamousClassEvt() = default;
};
