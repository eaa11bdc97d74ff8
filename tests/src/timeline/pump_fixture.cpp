/*
 * Turns the events of the pump and the page logics into plain vectors that tests can compare, and
 * sets up the accounts, messages and id records they start from. Both pump events go through Note,
 * which appends one entry per event, even an empty one, so tests can count batches. The loops read
 * a null array as empty.
 */
#include "pump_fixture.h"

#include "timeline/api/msg_record_keys.h"

namespace timeline_test {

namespace {

void Note(IMVArray* msgs, IMVArray* failed, bool failed_are_ids, std::vector<CPumpEvents::Event>& into) {
  CPumpEvents::Event e;
  for (DWORD i = 0; msgs && i < msgs->GetCount(); ++i) {
    ComPtr<IMVData> rec;
    // Empty slots are skipped for both vectors together, so ids[i] and records[i] belong to the
    // same message.
    if (msgs->GetAt(i, &rec) && rec) {
      e.ids.push_back(rec->Value(MsgRecKey::kTweetId));
      e.records.push_back(rec);
    }
  }
  // The raw stage reports failures as records and the ready stage as bare ids, so the two handlers
  // pass different flags.
  e.failed = failed_are_ids ? Ids(failed) : TweetIds(failed);
  into.push_back(std::move(e));
}

}  // namespace

HRESULT CPumpEvents::OnRawMsgListUpdate(IMVArray* msgs, IMVArray* failed, IMVData*) {
  Note(msgs, failed, false, raw);
  return S_OK;
}

HRESULT CPumpEvents::OnReadyMsgListUpdate(IMVArray* msgs, IMVArray* failed, IMVData*) {
  Note(msgs, failed, true, ready);
  return S_OK;
}

HRESULT CPageEvents::OnNewMsgUpdae(ESKPAGE_TYPE page, IMVArray* msgs, DWORD block, DWORD fault_operation) {
  news.push_back({page, TweetIds(msgs), block, fault_operation});
  return S_OK;
}

HRESULT CPageEvents::OnScattedMsgUpdae(ESKPAGE_TYPE, IMVArray* msgs) {
  scattered.push_back(TweetIds(msgs));
  return S_OK;
}

HRESULT CPageEvents::OnMsgsDropped(ESKPAGE_TYPE page, IMVArray* ids) {
  std::vector<UINT64> out;
  UINT64 id = 0;
  for (DWORD i = 0; ids && i < ids->GetCount(); ++i) {
    if (ids->GetAt(i, &id)) out.push_back(id);
  }
  dropped.push_back({page, std::move(out)});
  return S_OK;
}

std::vector<UINT64> TweetIds(IMVArrayRead* records) {
  std::vector<UINT64> out;
  for (DWORD i = 0; records && i < records->GetCount(); ++i) {
    ComPtr<IMVData> rec;
    if (records->GetAt(i, &rec) && rec) out.push_back(rec->Value(MsgRecKey::kTweetId));
  }
  return out;
}

std::vector<UINT64> TweetIds(const std::vector<ComPtr<IMVData>>& records) {
  std::vector<UINT64> out;
  for (const auto& rec : records) out.push_back(rec->Value(MsgRecKey::kTweetId));
  return out;
}

ComPtr<IMVArray> IdRecords(const std::vector<UINT64>& ids, bool with_sig) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (UINT64 id : ids) {
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(PumpKey::kTweetId, id);
    // The field is present but holds an empty buffer.
    if (with_sig) rec->Set(PumpKey::kSignature, MVBuffer{});
    out->Append(rec);
  }
  return out;
}

std::vector<UINT64> Countdown(UINT64 from, std::size_t n) {
  std::vector<UINT64> out;
  // Countdown(5, 3) gives 5, 4, 3. The ids are unsigned, so n may be at most from + 1 before the
  // values wrap.
  for (std::size_t i = 0; i < n; ++i) out.push_back(from - i);
  return out;
}

// kNoAccount gets no account here, which lets a test post from a sender the server does not know.
PumpTest::PumpTest() {
  AddAccount(subcmd_test::kSelf, QStringLiteral("me"), QStringLiteral("Me"));
  AddAccount(kBob, QStringLiteral("bob"), QStringLiteral("Bob"));
  AddAccount(kCarol, QStringLiteral("carol"), QStringLiteral("Carol"));
}

uint64_t PumpTest::Post(uint32_t time, const QString& text, uint32_t sender) {
  return AddMessage({.sender_uin = sender, .time = time, .text = text});
}

std::vector<UINT64> PumpTest::PostAt(const std::vector<uint32_t>& times) {
  std::vector<UINT64> ids;
  for (uint32_t t : times) ids.push_back(Post(t));
  return ids;
}

}  // namespace timeline_test
