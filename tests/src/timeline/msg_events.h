/*
 * Listens for message events from construction on and keeps what each noted event carried, in
 * order of arrival, for a test to read after the requests have run. The helpers unpack the arrays
 * that events and answers carry, so that both can be compared with plain vectors.
 */
#pragma once
// What the timeline tests share: a listener that notes the message events, and small record helpers.

#include <string>
#include <vector>

#include "core/api/events.h"
#include "platform/com/object.h"
#include "timeline/api/msg_mgr_evt.h"

namespace timeline_test {

std::vector<UINT64> Ids(IMVArrayRead* ids);
ComPtr<IMVArray> IdArray(std::initializer_list<UINT64> ids);
/// The records of `key` in `record`; empty when it has none.
std::vector<ComPtr<IMVData>> RecordsOf(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key);

class CMsgEvents final : public com::Object<ISkribMsgMgrEvt> {
 public:
  struct Published {
    UINT64 id;
    DWORD time;
    // Holds a reference to the record that was sent, not a copy of its fields.
    ComPtr<IMVData> sent;
  };
  struct Deleted {
    int flag;
    std::vector<UINT64> ids;
  };
  struct UsersIds {
    WORD per_user;
    DWORD type;
    std::vector<DWORD> uins;
  };

  HRESULT OnPublishMsg(UINT64 id, DWORD time, IMVData* sent) override {
    published.push_back({id, time, ComPtr<IMVData>(sent)});
    return S_OK;
  }
  HRESULT OnDeleteMsg(int flag, IMVArray* ids) override {
    deleted.push_back({flag, Ids(ids)});
    return S_OK;
  }
  HRESULT OnCollectMsg(IMVArray* ids) override {
    collected.push_back(Ids(ids));
    return S_OK;
  }
  HRESULT OnRemoveCollectedMsg(IMVArray* ids) override {
    uncollected.push_back(Ids(ids));
    return S_OK;
  }
  // Accepted but not noted.
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return S_OK; }
  HRESULT OnGetTweetIdXForUsers(WORD per_user, DWORD type, IMVArray* users) override;

  std::vector<Published> published;
  std::vector<Deleted> deleted;
  std::vector<std::vector<UINT64>> collected;
  std::vector<std::vector<UINT64>> uncollected;
  std::vector<UsersIds> users_ids;

 private:
  // Declared last: the vectors exist before listening starts, and they are destroyed only after
  // the subscription.
  Subscription subscription_ = Listen<ISkribMsgMgrEvt>(this);
};

}  // namespace timeline_test
