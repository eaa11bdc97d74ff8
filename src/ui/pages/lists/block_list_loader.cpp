/*
 * Turns one paging step into two chained requests, first for uins and then for their records, and
 * tells the sink once both the page and the count of blocked users are in. The paging methods set
 * requested_; Load then serves a finished page at once or goes through Request, OnFetchReply and
 * OnRecordsReply to Commit. Complete is where page and count meet, by way of arrived_ and
 * count_state_. While busy_ is set the paging methods refuse further steps, so a reply can still
 * rely on requested_. Init comes before the first paging, because page numbers and request sizes
 * follow from count_.
 */
#include "ui/pages/lists/block_list_loader.h"

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/settings.h"
#include "core/users/api/user_info_evt.h"
#include "platform/com/object.h"
#include "platform/services/host_counts_service.h"
#include "platform/services/user_record_service.h"
#include "social/api/reminders/remind_evt.h"

namespace {

constexpr BYTE kCountNone = 0, kCountAsked = 1, kCountKnown = 2;

}  // namespace

// Users whose records changed, and users added to or taken from the reminders.
class CBlockListLoader::Ears final : public com::Object<ISkribUserInfoEvt, ISkribRemindEvt> {
 public:
  explicit Ears(CBlockListLoader* owner) : owner_(owner) {}
  // Ears is reference counted and can outlive the loader; after this, events that still come find
  // no owner and do nothing.
  void Drop() { owner_ = nullptr; }

  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
    if (!owner_ || !owner_->sink_) return S_OK;
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    for (const auto& [uin, bits] : changes) uins->Append(uin);
    owner_->sink_->OnAccountInfoUpdate(uins.get());
    return S_OK;
  }
  // The loader hears of its own count request through that request.
  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }

  HRESULT OnAddReminderSucceed(IMVArray* uins) override { return RelationsChanged(uins); }
  HRESULT OnDeleteReminderSucceed(IMVArray* removed) override { return RelationsChanged(removed); }

 private:
  HRESULT RelationsChanged(IMVArray* uins) {
    // A handler may release the last outside reference to this object, so one is held for the
    // length of the loop. The cast picks one of the two interface bases, as IUnknown alone would
    // be ambiguous.
    ComPtr<IUnknown> hold(static_cast<ISkribRemindEvt*>(this));
    for (DWORD i = 0; uins && i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      // Checked anew for each uin, since the call before may have dropped the owner or cleared its
      // sink.
      if (!owner_ || !owner_->sink_) break;
      if (uins->GetAt(i, &uin)) owner_->sink_->OnRelationChanged(uin);
    }
    return S_OK;
  }

  CBlockListLoader* owner_;
  Subscription users_ = Listen<ISkribUserInfoEvt>(this);
  Subscription reminders_ = Listen<ISkribRemindEvt>(this);
};

CBlockListLoader::CBlockListLoader() : ears_(com::Make<Ears>(this)) {
  fetch_sink_->SetHandler(&CBlockListLoader::OnFetchReply);
  records_sink_->SetHandler(&CBlockListLoader::OnRecordsReply);
  count_sink_->SetHandler(&CBlockListLoader::OnCountReply);
}

CBlockListLoader::~CBlockListLoader() {
  ears_->Drop();
  fetch_sink_.Reset();
  records_sink_.Reset();
  count_sink_.Reset();
}

void CBlockListLoader::Init() {
  RefreshCount();
  count_ = SKCommon::API::GetSettingDWord(kBlockCountSetting, 0);
}

void CBlockListLoader::RefreshCount() {
  if (count_state_ != kCountNone) return;
  // Set before the call, so that a reply delivered during the call itself is still accepted by
  // OnCountReply.
  count_state_ = kCountAsked;
  auto counts = Util::Core::GetService<IHostCountsService>();
  if (!counts || FAILED(counts->RefreshBlockCount(count_sink_.get()))) count_state_ = kCountNone;
}

// A count that did not come fails the page that waits for it; the next paging asks again.
HRESULT CBlockListLoader::OnCountReply(LONG result, UINT_PTR, IMVData*) {
  // A reply that nobody waits for any more, as after Reset, is ignored.
  if (count_state_ != kCountAsked) return S_OK;
  count_state_ = result == CALLBACK_RESULT_SUCCEED ? kCountKnown : kCountNone;
  Complete();
  return S_OK;
}

// Rounds up: 30 users make 2 pages, 31 make 3 and none make 0.
DWORD CBlockListLoader::GetTotalPages() const { return (count_ + kBlockPageSize - 1) / kBlockPageSize; }

DWORD CBlockListLoader::FirstPage() {
  RefreshCount();
  if (busy_) return kPageLoading;
  requested_ = 0;
  return Load();
}

DWORD CBlockListLoader::NextPage() {
  if (busy_) return kPageLoading;
  // With no pages the last index is -1, which equals current_ before anything is shown, so an
  // empty list also ends here.
  if (current_ == static_cast<int>(GetTotalPages()) - 1) return kPageBeyond;
  requested_ = current_ + 1;
  return Load();
}

DWORD CBlockListLoader::PrevPage() {
  if (busy_) return kPageLoading;
  if (current_ == 0) return kPageBeyond;
  requested_ = current_ - 1;
  return Load();
}

DWORD CBlockListLoader::LastPage() {
  if (busy_) return kPageLoading;
  const int last = static_cast<int>(GetTotalPages()) - 1;
  if (current_ == last) return kPageBeyond;
  requested_ = last;
  return Load();
}

DWORD CBlockListLoader::GoToPage(DWORD page) {
  RefreshCount();
  if (busy_) return kPageLoading;
  if (page >= GetTotalPages()) return kPageBeyond;
  requested_ = static_cast<int>(page);
  return Load();
}

void CBlockListLoader::Search(const std::u16string&) {}

DWORD CBlockListLoader::Load() {
  // The count() test comes before loaded_[...], so that asking about an unknown page adds no entry
  // for it.
  const bool present =
      mode_ != 0 || (requested_ == 0 && count_ == 0) || (loaded_.count(requested_) && loaded_[requested_]);
  if (!present) return Request();
  previous_ = current_;
  current_ = requested_;
  arrived_ = true;
  Complete();
  return kPageOk;
}

DWORD CBlockListLoader::Request() {
  if (count_ <= kBlockPageSize * fetched_.size()) return kPageError;
  if (fetched_.empty() && sink_) sink_->OnLoadingStart();
  busy_ = true;
  // With 32 users, page index 2 starts at 30 and asks for 2 uins; page index 1 starts at 15 and
  // asks for the full 15.
  const DWORD start = static_cast<DWORD>(requested_) * kBlockPageSize;
  WORD wanted = kBlockPageSize;
  if (requested_ == static_cast<int>(GetTotalPages()) - 1 && count_ % kBlockPageSize != 0)
    wanted = static_cast<WORD>(count_ % kBlockPageSize);
  // A request still on its way is dropped with its job.
  if (!job_ || job_->IsWorking()) job_ = std::make_unique<Cs0xf709::CCsJob>(nullptr);
  DWORD cookie = 0;
  if (FAILED(job_->FetchUin(Cs0xf709::kSortNewest, start, wanted, fetch_sink_.get(), &cookie))) {
    busy_ = false;
    return kPageError;
  }
  return kPageOk;
}

HRESULT CBlockListLoader::OnFetchReply(LONG result, UINT_PTR, IMVData* reply) {
  ComPtr<IMVArray> uins = reply ? reply->GetObject<IMVArray>(u"arrUin") : nullptr;
  if (result != CALLBACK_RESULT_SUCCEED || !uins) {
    Fail();
    return S_OK;
  }
  fetched_[requested_] = uins;
  // The uins alone do not make a page present; Commit sets this to true once the records are in.
  loaded_[requested_] = false;
  auto records = Util::Core::GetService<IUserRecordService>();
  const HRESULT hr = records ? records->FetchUserRecords(uins.get(), records_sink_.get(), nullptr, 0) : E_FAIL;
  // S_FALSE is taken as no reply to wait for, so the page is finished here; other successes finish
  // in OnRecordsReply.
  if (hr == S_FALSE) {
    Commit();
  } else if (FAILED(hr)) {
    Fail();
  }
  return S_OK;
}

HRESULT CBlockListLoader::OnRecordsReply(LONG result, UINT_PTR, IMVData*) {
  if (result == CALLBACK_RESULT_SUCCEED) {
    Commit();
  } else {
    Fail();
  }
  return S_OK;
}

void CBlockListLoader::Commit() {
  previous_ = current_;
  current_ = requested_;
  loaded_[current_] = true;
  arrived_ = true;
  Complete();
}

void CBlockListLoader::Complete() {
  // Called from both sides, by page and by count; whichever comes last finishes the step. While
  // the count is still asked for, neither branch below runs.
  if (!arrived_) return;
  if (count_state_ == kCountKnown) {
    busy_ = false;
    if (sink_) sink_->OnPageReady();
  } else if (count_state_ == kCountNone) {
    busy_ = false;
    arrived_ = false;
    if (sink_) sink_->OnPageError(kPageError);
  }
}

void CBlockListLoader::Fail() {
  busy_ = false;
  arrived_ = false;
  if (sink_) sink_->OnPageError(kPageError);
}

void CBlockListLoader::Reset() {
  current_ = requested_ = previous_ = -1;
  busy_ = false;
  fetched_.clear();
  loaded_.clear();
  search_pages_.clear();
  // The count stays 0 until Init reads the setting again, so Init has to run before the next
  // paging.
  count_ = 0;
  count_state_ = kCountNone;
  arrived_ = false;
  mode_ = 0;
  search_text_.clear();
}

ComPtr<IMVArray> CBlockListLoader::GetPageUins() const {
  const auto& pages = mode_ == 0 ? fetched_ : search_pages_;
  // An empty list has page 0 as current_ but nothing fetched for it, which gives null.
  auto found = pages.find(current_);
  return found == pages.end() ? nullptr : found->second;
}
