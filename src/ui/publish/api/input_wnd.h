#pragma once
// The publishing windows that the input manager opens. Each is an input window of
// the framework (ILWInputWindow) that reads its creation record in OnCreate and
// tells its destroy listeners when it has closed. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/input_window.h"

/// Fields of a window's creation record.
namespace InputWndKey {
inline constexpr Key<DWORD> kIndex{u"dwIndex"};
/// Screen place of the top-left corner; both -1 for the window's default place.
inline constexpr Key<int> kLeft{u"nLeft"};
inline constexpr Key<int> kTop{u"nTop"};
inline constexpr Key<std::u16string> kInitContent{u"strInitContent"};
inline constexpr Key<ComPtr<IMVArray>> kImageList{u"arrImageList"};
inline constexpr Key<UINT64> kMsgId{u"ddwMsgId"};
inline constexpr Key<BOOL> kEnableEdit{u"bEnableEdit"};
inline constexpr Key<DWORD> kWndType{u"dwWndType"};
inline constexpr Key<BOOL> kFromTips{u"bFromTips"};
inline constexpr Key<std::u16string> kScene{u"strSence"};
inline constexpr Key<std::u16string> kAccount{u"strAccount"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kAccountId{u"strAccountID"};
}  // namespace InputWndKey

/// The window's report types for comments and answers to private messages.
inline constexpr DWORD kInputWndTypeComment = 62;
inline constexpr DWORD kInputWndTypePrivate = 64;

inline constexpr CLSID CLSID_BroadcastWnd = "58E73D01-45D6-449E-8319-C0DAEB067FCC"_guid;
inline constexpr CLSID CLSID_ReBroadcastWnd = "98D6DC22-F27C-4601-8FD7-B014259EE8E1"_guid;
inline constexpr CLSID CLSID_ReplyWnd = "9D4482C2-5FE1-46F8-BB31-A9165D0E9649"_guid;
inline constexpr CLSID CLSID_CommentWnd = "D6921890-E4C4-43FB-BA07-DC347D419C73"_guid;
inline constexpr CLSID CLSID_EmptyReplyWnd = "1159948B-9549-42D2-A12F-F036490DDFEB"_guid;
inline constexpr CLSID CLSID_PrivateReplyWnd = "4A59D10D-735D-4786-A34D-19FC82BE2457"_guid;
inline constexpr CLSID CLSID_PrivateWnd = "7E831313-DFC1-4F6E-9FAC-F5E8641F27B7"_guid;
