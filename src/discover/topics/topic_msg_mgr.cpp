// The topic pages' messages, one logic a topic text, and collecting the topic for
// the own user.

#include <map>
#include <memory>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/api/account_query.h"
#include "discover/api/topic_mgr.h"
#include "discover/topics/topic_msg_logic.h"
#include "platform/services/contact.h"

namespace {

// The level sent with a collected topic: 1 for a famous account, 2 for any other.
constexpr BYTE kFamousLevel = 1;
constexpr BYTE kOtherLevel = 2;

// Takes the length from the BSTR itself, so text with embedded null characters stays whole; a null
// BSTR gives an empty string, which callers treat as no topic.
std::u16string TextOf(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }

// Finds or makes the logic for a topic text and passes the call on; collecting and removing for
// the own user need no logic and go to the topic manager directly.
class CMVSkribTopicMsgUpdateLogicMgr final : public com::Containable<Service<ITopicMsgUpdateLogicMgr>> {
 public:
  static constexpr CLSID kClsid = "C0D589BC-2506-4C1F-9877-0C1838A5E6CF"_guid;

  HRESULT FetchTopicInfoByText(BSTR topic, IMVCallbackKey* callback) override {
    topics::CTopicMsgUpdateLogic* logic = GetOrCreateTopicLogic(topic);
    if (!logic) return E_FAIL;
    logic->StartTopicInfo(callback);
    return S_OK;
  }
  HRESULT UpdateTopicMsgs(BSTR topic, IMVArray** msgs, IMVCallbackKey* callback) override {
    // Checked before the look-up, so a call without a callback leaves no new logic in the map.
    if (!callback) return E_INVALIDARG;
    topics::CTopicMsgUpdateLogic* logic = GetOrCreateTopicLogic(topic);
    if (!logic) return E_FAIL;
    return logic->StartUpdate(msgs, callback);
  }
  HRESULT CollectTopicForSelf(UINT64 topic, IMVCallbackKey* callback) override {
    ComPtr<ISkribTopicMgr> mgr;
    GetTopicMgr(mgr.Put());
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    if (!mgr || !ids) return E_FAIL;
    ids->Append(topic);
    const DWORD self = Util::Contact::GetSelfUin();
    int famous = FALSE;
    UtilSkrib::Account::QueryAccountIsFamous(self, &famous);
    // Nothing sent means no answer will come: the caller hears that now.
    const HRESULT hr = mgr->CollectTopic(self, famous ? kFamousLevel : kOtherLevel, ids.get(), callback);
    // Success codes other than S_OK are flattened to S_OK; failures pass through as they are.
    return FAILED(hr) ? hr : S_OK;
  }
  HRESULT RemoveCollectedTopicForSelf(UINT64 topic, IMVCallbackKey* callback) override {
    ComPtr<ISkribTopicMgr> mgr;
    GetTopicMgr(mgr.Put());
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    if (!mgr || !ids) return E_FAIL;
    ids->Append(topic);
    const HRESULT hr = mgr->RemoveCollectedTopic(Util::Contact::GetSelfUin(), ids.get(), callback);
    return FAILED(hr) ? hr : S_OK;
  }
  // Destroys the logic with its timer and sinks, so a batch still running is never answered. A
  // text that has no logic also gives S_OK.
  HRESULT ReleaseTopicLogic(BSTR topic) override {
    const std::u16string text = TextOf(topic);
    if (text.empty()) return E_FAIL;
    logics_.erase(text);
    return S_OK;
  }

 private:
  topics::CTopicMsgUpdateLogic* GetOrCreateTopicLogic(BSTR topic) {
    const std::u16string text = TextOf(topic);
    if (text.empty()) return nullptr;
    // The look-up itself adds an empty slot for a new text, which the next line fills. The text is
    // compared exactly, so "abc" and "ABC" get separate logics. The pointer handed back is valid
    // only until ReleaseTopicLogic erases that text.
    std::unique_ptr<topics::CTopicMsgUpdateLogic>& logic = logics_[text];
    if (!logic) logic = std::make_unique<topics::CTopicMsgUpdateLogic>(text);
    return logic.get();
  }

  std::map<std::u16string, std::unique_ptr<topics::CTopicMsgUpdateLogic>> logics_;
};

SKRIB_OBJECT_ENTRY(CMVSkribTopicMsgUpdateLogicMgr);

}  // namespace
