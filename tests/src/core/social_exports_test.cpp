// Exports that read the named lists, the reminder users and the invitation window,
// over stand-ins registered with the host for the managers and the window.

#include "core/api/service.h"
#include "core/dialogs/api/host_dialogs.h"
#include "core/lookups/api/lookups.h"
#include "core/openers/api/web_openers.h"
#include "core/text/api/string_helpers.h"
#include "platform/lw/api/wrapper.h"
#include "social/api/lists/list.h"
#include "social/api/lists/list_mgr.h"
#include "social/api/reminders/remind_mgr.h"
#include "src/social/social_fixture.h"
#include "support/broadcast_recorder.h"
#include "ui/profile/api/invite_win.h"
#include "zimo/core/host_core.h"

namespace social_test {
namespace {

// Not the signed-in user: as a creator it marks a list as someone else's, and it is also the one
// user with a reminder.
constexpr DWORD kOther = 10002;
constexpr UINT64 kOwnList = 7001, kOtherList = 7002, kNoTags = 7003, kManyTags = 7004;

// ---- Stand-ins ----------------------------------------------------------------

class CReminders final : public Service<ISkribRemindMgr> {
 public:
  // Calls that the tests do not plan for answer E_NOTIMPL, so they cannot pass for a success.
  HRESULT AddRemindUins(IMVArray*) override { return E_NOTIMPL; }
  HRESULT AddRemindWords(IMVArray*) override { return E_NOTIMPL; }
  HRESULT DeleteRemindUins(IMVArray*) override { return E_NOTIMPL; }
  HRESULT DeleteRemindWords(IMVArray*) override { return E_NOTIMPL; }
  HRESULT IsRemindUin(DWORD uin, BOOL* out) override {
    // Fails without writing to out, which lets a test see how the export deals with a refusal.
    if (uin == 0 || !out) return E_FAIL;
    *out = uin == kOther;
    return S_OK;
  }
  HRESULT IsRemindWord(LPCWSTR, BOOL*) override { return E_NOTIMPL; }
  HRESULT GetRemindUinList(IMVArrayRead**) override { return E_NOTIMPL; }
  HRESULT GetRemindWordList(IMVArrayRead**) override { return E_NOTIMPL; }
};

// A list with a creator, a name and a tag string. Those three are what the share text is built
// from; the other getters fail.
class CList final : public com::Object<ISkribList> {
 public:
  CList(DWORD creator, std::u16string name, std::u16string tags)
      : creator_(creator), name_(std::move(name)), tags_(std::move(tags)) {}
  HRESULT SetListId(UINT64, DWORD) override { return S_OK; }
  HRESULT GetListId(UINT64*) override { return E_NOTIMPL; }
  HRESULT AddUsers(IMVArray*, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT DelUsers(IMVArray*, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT GetUserArray(ISkribListArray**) override { return E_NOTIMPL; }
  HRESULT GetFollowArray(ISkribListArray**) override { return E_NOTIMPL; }
  HRESULT GetMsgArray(ISkribListMsgArray**) override { return E_NOTIMPL; }
  HRESULT QueryListInfo(DWORD, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT ChangeShareCount(DWORD, BOOL, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT ModifyList(IMVData*, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT GetCreateUin(DWORD* out) override {
    if (out) *out = creator_;
    return S_OK;
  }
  HRESULT GetUserCount(DWORD*) override { return E_FAIL; }
  HRESULT GetFansCount(DWORD*) override { return E_FAIL; }
  HRESULT GetCreateTime(DWORD*) override { return E_FAIL; }
  HRESULT GetModifyTime(DWORD*) override { return E_FAIL; }
  HRESULT GetStatus(DWORD*) override { return E_FAIL; }
  HRESULT GetShareCount(DWORD*) override { return E_FAIL; }
  HRESULT GetMsgFilter(DWORD*) override { return E_FAIL; }
  // Copied out through a temporary BSTR, so the caller's string does not depend on the life of
  // this list.
  HRESULT GetListName(BSTR* out) override { return CMVBSTR(name_).CopyTo(out); }
  HRESULT GetListDesc(BSTR*) override { return E_FAIL; }
  HRESULT GetListTag(BSTR* out) override { return CMVBSTR(tags_).CopyTo(out); }
  HRESULT GetMissingInfoFlag(DWORD*) override { return E_NOTIMPL; }
  HRESULT LockRaiseInfoChangedExt() override { return E_NOTIMPL; }
  HRESULT UnLockRaiseInfoChangedExt() override { return E_NOTIMPL; }

 private:
  DWORD creator_;
  std::u16string name_, tags_;
};

class CLists final : public Service<ISkribListMgr> {
 public:
  // Filled directly by the tests, keyed by list id; GetList is the one method that reads it.
  std::map<UINT64, ComPtr<CList>> lists;
  HRESULT CreateList(BSTR, IMVData*, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT DeleteList(UINT64, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT FollowList(IMVArray*, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT UnFollowList(IMVArray*, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT QueryUserInLists(DWORD, IMVArray*, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT GetCreateListArray(DWORD, ISkribListArray**) override { return E_NOTIMPL; }
  HRESULT GetFollowListArray(DWORD, ISkribListArray**) override { return E_NOTIMPL; }
  HRESULT GetInListArray(DWORD, ISkribListArray**) override { return E_NOTIMPL; }
  HRESULT GetListMallArray(ISkribListArray**) override { return E_NOTIMPL; }
  HRESULT GetList(UINT64 id, BOOL, ISkribList** out) override {
    auto it = lists.find(id);
    // An unknown id fails and leaves out untouched.
    if (it == lists.end()) return E_FAIL;
    // By COM rules a pointer returned through out carries its own reference, which the caller
    // releases.
    it->second->AddRef();
    *out = reinterpret_cast<ISkribList*>(static_cast<IUnknown*>(it->second.get()));
    return S_OK;
  }
  HRESULT HasList(UINT64, BOOL*) override { return E_NOTIMPL; }
  HRESULT QueryListInfo(IMVArray*, DWORD, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT QueryUserListCount(IMVArray*, DWORD, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT GetUserCreateCount(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT GetUserFollowCount(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT GetUserInCount(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT ClearUserListCount(DWORD, DWORD) override { return E_NOTIMPL; }
};

// An invitation window that fills the opener's slot while it is open.
class CInviteWin final : public lw::CLWWindowImpl<ISkribInviteWin> {
 public:
  HRESULT SetHolder(InviteWinSlot* slot) override {
    // The slot belongs to the opener; this keeps a plain pointer to it, so the slot must outlive
    // the window. A null leaves an earlier slot in place.
    if (slot) slot_ = slot;
    return S_OK;
  }
  HRESULT Open(ILWFrame*, DWORD mode, IMVData*) override {
    // Returns before the slot is touched, so a window that could not be created is never left in
    // it.
    if (FAILED(Create(nullptr, RECT{40, 40, 360, 280}, kWindowNormal))) return E_FAIL;
    // Added before the slot is filled, so a filled slot already has a listener that will empty it
    // when the window goes.
    AddDestroyListener(gone_.get());
    // Mode 0 alone fills the slot, which is how the opener finds this window again on a later
    // call.
    if (mode == 0 && slot_) slot_->window = ComPtr<ILWWindow>(inner());
    return ShowWindow(kShowNormal);
  }
  HRESULT SetData(IMVData*) override { return S_OK; }

 private:
  class Gone final : public com::Object<ILWDestroyListener> {
   public:
    // A plain pointer back to the window: the window holds this listener by reference, and a
    // counted pointer in return would keep both alive for good.
    explicit Gone(CInviteWin* owner) : owner_(owner) {}
    HRESULT OnDestroy(ILWElement*) override {
      // The window may be destroyed without SetHolder ever having given it a slot.
      if (owner_->slot_) {
        // Both references in the slot are dropped, so the opener sees no window and makes a new
        // one next time.
        owner_->slot_->window.Reset();
        owner_->slot_->second.Reset();
      }
      return S_OK;
    }

   private:
    CInviteWin* owner_;
  };
  InviteWinSlot* slot_ = nullptr;
  ComPtr<Gone> gone_ = com::Make<Gone>(this);
};

struct Doubles {
  ComPtr<CReminders> reminders = com::Make<CReminders>();
  ComPtr<CLists> lists = com::Make<CLists>();
  ComPtr<support::CBroadcastRecorder> input = com::Make<support::CBroadcastRecorder>();
  std::vector<ComPtr<CInviteWin>> windows;
};

Doubles& Made() {
  // Static because the factories below capture nothing, and because the setup function is passed
  // to the base constructor, at a time when members of the derived fixture do not exist yet.
  static Doubles d;
  return d;
}

class SocialExportsTest : public SocialTest {
 protected:
  SocialExportsTest()
      : SocialTest([](zimo::CHostCore& core) {
          Made() = Doubles();
          // Looks up Made() when the service is asked for, so it returns the current test's
          // object.
          core.AddHostService(ISkribRemindMgr::kIid, [] { return ComPtr<IUnknown>(Made().reminders->Identity()); });
          core.AddHostService(ISkribListMgr::kIid, [] { return ComPtr<IUnknown>(Made().lists->Identity()); });
          core.AddHostService(ISkribInputMgr::kIid, [] { return ComPtr<IUnknown>(Made().input->Identity()); });
          core.AddHostClass(ISkribInviteWin::kIid, [](REFIID iid, void** out) {
            // Stored before the interface is handed out, so the size of windows equals the number
            // of creations.
            Made().windows.push_back(com::Make<CInviteWin>());
            return Made().windows.back()->QueryInterface(iid, out);
          });
        }) {}
  ~SocialExportsTest() override { Made() = Doubles(); }
};

TEST_F(SocialExportsTest, AReminderUserIsToldByTheRemindManager) {
  EXPECT_EQ(IsRemindUin(kOther), 1);
  EXPECT_EQ(IsRemindUin(kSelf), 0);
  EXPECT_EQ(IsRemindUin(0), 0) << "the manager refuses; no reminder";
}

TEST_F(SocialExportsTest, AListIsSharedWithItsNameIdAndTheTagsThatFit) {
  auto& lists = Made().lists->lists;
  lists[kOwnList] = com::Make<CList>(kSelf, u"Lakes", u"water;rivers");
  lists[kOtherList] = com::Make<CList>(kOther, u"Hills", u"walks");
  lists[kNoTags] = com::Make<CList>(kOther, u"Plain", u"");
  std::u16string many;
  // Forty entries of five characters, such as "taga;", make 200 characters, more than the 140
  // allowed. The letters start again after z, so entry 26 is "taga" once more.
  for (int i = 0; i < 40; ++i) many += u"tag" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u";";
  lists[kManyTags] = com::Make<CList>(kSelf, u"Many", many);

  FormatListShareText(kOwnList);
  FormatListShareText(kOtherList);
  FormatListShareText(kNoTags);
  FormatListShareText(kManyTags);
  FormatListShareText(99);  // unknown: nothing opens
  const auto& sent = Made().input->texts;
  // Five calls but four texts: the unknown id sends nothing. ASSERT, because the lines below index
  // into the vector.
  ASSERT_EQ(sent.size(), 4u);
  // Each tag stands in curly quotes, with a full-width comma between two tags.
  EXPECT_EQ(sent[0],
            u"I made the list \"Lakes\" about \u201cwater\u201d\uff0c\u201crivers\u201d. Follow it: list 7001");
  EXPECT_EQ(sent[1], u"I found the list \"Hills\" about \u201cwalks\u201d. Have a look: list 7002");
  // With no tags the whole "about" part is left out, not just its contents.
  EXPECT_EQ(sent[2], u"I found the list \"Plain\". Have a look: list 7003");
  // The first tags in their order, stopping before the one that would pass the width.
  std::vector<CMVStringW> tags;
  SplitWordList(CMVStringW(many), tags);
  std::u16string shown;
  size_t k = 0;
  // The sentence without any tag; its width is taken off the 140 to leave the room for tags.
  const std::u16string base = u"I made the list \"Many\" about . Follow it: list 7004";
  while (k < tags.size()) {
    // A comma follows each tag except the last of the full list. It therefore counts towards the
    // width, and stays behind the last tag shown when the list is cut short.
    std::u16string next = shown + u"\u201c" + tags[k] + u"\u201d" + (k + 1 < tags.size() ? u"\uff0c" : u"");
    // Tested before shown is updated, so a tag that would pass the limit is left out whole, and
    // the search ends even if a shorter one follows.
    if (GetTextByteWidth(CMVStringW(next)) > 140 - GetTextByteWidth(CMVStringW(base))) break;
    shown = next;
    ++k;
  }
  // These two checks make sure that the cut really happens: at least one tag fits and at least one
  // is left out. Otherwise the comparison below would prove nothing about it.
  ASSERT_GT(k, 0u);
  ASSERT_LT(k, tags.size());
  EXPECT_EQ(sent[3], u"I made the list \"Many\" about " + shown + u". Follow it: list 7004");
}

TEST_F(SocialExportsTest, TheInvitationWindowOpensOnceAndASecondCallBringsItBack) {
  using SkribSelectBuddyWin::SkribSelectBuddyWinType;
  SKCommon::API::ShowInviteWin(nullptr, static_cast<SkribSelectBuddyWinType>(1), nullptr);
  EXPECT_TRUE(Made().windows.empty()) << "only the ordinary picker opens it";
  SKCommon::API::ShowInviteWin(nullptr, static_cast<SkribSelectBuddyWinType>(0), nullptr);
  ASSERT_EQ(Made().windows.size(), 1u);
  // The test's own reference, so the window can still be checked whatever the slot does.
  ComPtr<CInviteWin> win = Made().windows[0];
  BOOL visible = FALSE;
  win->IsWindowVisible(&visible);
  EXPECT_TRUE(visible);
  // Hidden, not destroyed, so the slot stays filled and the next call must show this same window
  // again.
  win->ShowWindow(kShowHide);
  SKCommon::API::ShowInviteWin(nullptr, static_cast<SkribSelectBuddyWinType>(0), nullptr);
  EXPECT_EQ(Made().windows.size(), 1u);
  win->IsWindowVisible(&visible);
  EXPECT_TRUE(visible);

  // Closed, it lets go of the slot: the next call opens a new one.
  win->CloseWindow(FALSE);
  // Lets the closing finish, so the destroy listener has emptied the slot before the next call
  // looks at it.
  world.Settle();
  SKCommon::API::ShowInviteWin(nullptr, static_cast<SkribSelectBuddyWinType>(0), nullptr);
  ASSERT_EQ(Made().windows.size(), 2u);
  // Closed here so that the opener's slot is empty again when the test ends.
  Made().windows[1]->CloseWindow(FALSE);
  world.Settle();
}

}  // namespace
}  // namespace social_test
