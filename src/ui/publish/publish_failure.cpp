#include "ui/publish/publish_failure.h"

#include "core/api/code_texts.h"
#include "core/api/log.h"
#include "core/api/strings.h"
#include "ui/publish/send_mode.h"

namespace publish {
namespace {
inline constexpr Key<BYTE> kResult{u"cResult"};
constexpr BYTE kFailRefused = 0, kFailTopics = 1;
constexpr CodeText<BYTE> kResultTexts[] = {
    {0, u"Skrib_SendFailure_NetWork"},           {4, u"Skrib_PublishFailure_LawLess"},
    {6, u"Skrib_PublishFailure_Block"},          {9, u"Skrib_SendFailure_SafeProblem"},
    {10, u"Skrib_PublishFailure_HighFrequency"}, {11, u"Skrib_PublishFailure_RootDelete"},
};
}  // namespace

const char16_t* PublishFailureText(BYTE kind, IMVData* reply) {
  if (kind == kFailRefused) return u"Skrib_SendFailure_NetWork";
  if (kind == kFailTopics) return u"Skrib_SendFailure_TooMuchTopic";
  const BYTE result = reply ? reply->Value(kResult) : BYTE{0};
  SKLOG(3, u"SKMsg", u"发送消息收到server的错误提示码为：%u", unsigned{result});
  return PublishResultText(result);
}

const char16_t* PublishResultText(BYTE result) {
  return TextOfCode(kResultTexts, result, u"Skrib_PublishFailure_Other");
}

std::u16string PublishSendTip(DWORD mode) {
  return LoadPluginString(mode == kSendByEnter ? u"Skrib_InputWnd_EnterPublishMsgTip"
                                               : u"Skrib_InputWnd_PublishMsgTip");
}

HRESULT PublishSendModeTexts(BSTR* enter, BSTR* ctrl_enter) {
  if (!enter || !ctrl_enter) return E_INVALIDARG;
  *enter = CMVBSTR(LoadPluginString(u"Skrib_CF_ENTER_PUBLISHMSG")).Detach();
  *ctrl_enter = CMVBSTR(LoadPluginString(u"Skrib_CF_CTRLENTER_PUBLISHMSG")).Detach();
  return S_OK;
}

}  // namespace publish
