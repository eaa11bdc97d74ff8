#pragma once
// The data of the landing page that a user without an account of his own sees:
// twelve people (his host friends who have accounts, then famous accounts drawn at
// random from the server's landing configuration) and the hot topics. The logic
// hands its sink two kinds of record, each with (CALLBACK_RESULT_SUCCEED, record):
// the users ("cFlag" 1, "arrUsers" of {"dwUin", "strAccountID", "strNick"}, friends
// first, at least 8 of them) and the topics ("cFlag" 2, "arrTopics" of
// {"strTopicName"}). A fetch that fails delivers nothing and is tried again at the
// next Refresh; one that succeeded waits the configured interval. UI thread only.

#include <string>
#include <vector>

#include "core/api/export.h"
#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"

namespace AdPageKey {
inline constexpr Key<BYTE> kFlag{u"cFlag"};
inline constexpr BYTE kUsers = 1, kTopics = 2;
inline constexpr Key<ComPtr<IMVArray>> kUserList{u"arrUsers"};
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kAccountId{u"strAccountID"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<ComPtr<IMVArray>> kTopicList{u"arrTopics"};
inline constexpr Key<std::u16string> kTopicName{u"strTopicName"};
}  // namespace AdPageKey

/// The landing configuration (the server's common configuration file 4).
struct AdPageConfig {
  static constexpr DWORD kMinUpdateMs = 600000;
  std::vector<std::u16string> famous;  // account ids, in the file's order, none empty
  DWORD update_ms = kMinUpdateMs;
  /// The interval in force: never below kMinUpdateMs.
  DWORD GetUpdateFreq() const {
    return static_cast<LONG>(update_ms) <= static_cast<LONG>(kMinUpdateMs) ? kMinUpdateMs : update_ms;
  }
};

/// Reads the configuration; the defaults stay for what the file lacks or cannot give.
SKRIB_EXPORT AdPageConfig ReadAdPageConfig();

struct IAdPageLogic : IUnknown {
  static constexpr GUID kIid = "04A24A48-8D04-411C-A815-6D9427F00B4B"_guid;

  /// Reads the configuration, keeps `sink` and runs Refresh once.
  virtual HRESULT Init(IMVCallbackKey* sink) = 0;
  /// Starts the users and the topics fetch that are due. Always S_OK.
  virtual HRESULT Refresh() = 0;

 protected:
  ~IAdPageLogic() = default;
};

inline constexpr CLSID CLSID_AdPageLogic = "7E53506B-BD89-4382-94FC-AD54BFB5C896"_guid;
