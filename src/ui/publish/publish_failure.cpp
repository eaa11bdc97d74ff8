#include "ui/publish/publish_failure.h"

#include "core/api/log.h"
#include "core/api/strings.h"
#include "ui/publish/send_mode.h"

namespace publish {
namespace {
inline constexpr Key<BYTE> kResult{u"cResult"};
constexpr BYTE kFailRefused = 0, kFailTopics = 1;
}  // namespace

const char16_t* PublishFailureText(BYTE kind, IMVData* reply) {
  if (kind == kFailRefused) return u"Skrib_SendFailure_NetWork";
  if (kind == kFailTopics) return u"Skrib_SendFailure_TooMuchTopic";
  const BYTE result = reply ? reply->Value(kResult) : BYTE{0};
  SKLOG(3, u"SKMsg", u"发送消息收到server的错误提示码为：%u", unsigned{result});
  return PublishResultText(result);
}

const char16_t* PublishResultText(BYTE result) {
  switch (result) {
    case 0:
      return u"Skrib_SendFailure_NetWork";
    case 4:
      return u"Skrib_PublishFailure_LawLess";
    case 6:
      return u"Skrib_PublishFailure_Block";
    case 9:
      return u"Skrib_SendFailure_SafeProblem";
    case 10:
      return u"Skrib_PublishFailure_HighFrequency";
    case 11:
      return u"Skrib_PublishFailure_RootDelete";
    default:
      return u"Skrib_PublishFailure_Other";
  }
}

std::u16string PublishSendTip(DWORD mode) {
  return LoadPluginString(mode == kSendByEnter ? u"Skrib_InputWnd_EnterPublishMsgTip"
                                               : u"Skrib_InputWnd_PublishMsgTip");
}

}  // namespace publish
