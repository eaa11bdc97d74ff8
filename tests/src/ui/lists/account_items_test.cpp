// The account rows of the member windows, seen as another component sees them: a
// container told of every row it adds and removes, and rows that keep objects.

#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "core/api/core.h"
#include "core/users/api/user_api.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "ui/lists/members/account_items.h"
#include "ui/lists/members/member_pages.h"
#include "ui/lists/members/member_panels.h"

namespace {

constexpr DWORD kAnn = 20001, kBob = 20002, kNoNick = 20003, kUnknown = 20009;

class Ears final : public com::Object<IAccountItemContainerSink> {
 public:
  HRESULT OnItemsAdded(IMVArray* keys) override {
    added.push_back(lists_ui::ReadKeys(keys, 0));
    return S_OK;
  }
  HRESULT OnItemsRemoved(IMVArray* keys) override {
    removed.push_back(lists_ui::ReadKeys(keys, 0));
    return S_OK;
  }
  std::vector<std::vector<UINT64>> added, removed;
};

ComPtr<IMVArray> Keys(std::initializer_list<UINT64> keys) {
  ComPtr<IMVArray> array = Util::Data::CreateMVArray();
  for (UINT64 key : keys) array->Append(key);
  return array;
}

class AccountItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    Account(kAnn, u"ann", u"Ann");
    Account(kBob, u"bob", u"Bob");
    Account(kNoNick, u"quiet", u"");
    world_.StartHost();
    // The host holds the records before rows are made, as the member pages see to.
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    for (DWORD uin : {kAnn, kBob, kNoNick}) uins->Append(uin);
    ComPtr<IAccountDataLogic> data = lists_ui::MakeAccountDataLogic();
    ASSERT_TRUE(data);
    DWORD cookie = 0;
    ASSERT_TRUE(SUCCEEDED(data->RequestAccounts(uins.get(), nullptr, &cookie)));
    ASSERT_TRUE(world_.RunUntil([] {
      ComPtr<IMVData> a, b;
      return SKUser::API::QueryAccountInfo(kAnn, a.Put()) && SKUser::API::QueryAccountInfo(kBob, b.Put());
    }));
    frame_ = lists_ui::MakeMemberFrame(nullptr, nullptr, false);
    factory_ = lists_ui::MakeAccountItemFactory();
    panel_ = lists_ui::MakeDefaultLayout();
    container_ = lists_ui::MakeAccountItemContainer();
    ASSERT_TRUE(frame_ && factory_ && panel_ && container_);
    factory_->SetInitData(Util::Data::CreateMVData().get());
  }
  void TearDown() override {
    container_.Reset();
    if (frame_) frame_->Destroy();
  }

  void Account(DWORD uin, const std::u16string& account, const std::u16string& nick) {
    server::Statement s =
        world_.server().db().Prepare("INSERT OR REPLACE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
    s.Bind(1, uin).Bind(2, QString::fromStdU16String(account)).Bind(3, QString::fromStdU16String(nick));
    ASSERT_TRUE(s.Run());
  }

  support::TestWorld world_;
  ComPtr<ISKFrame> frame_;
  ComPtr<IAccountItemFactory> factory_;
  ComPtr<IDefaultLayout> panel_;
  ComPtr<IAccountItemContainer> container_;
};

TEST_F(AccountItemsTest, AListenerHearsOfEachRowMadeAndRemovedByItsKey) {
  auto ears = com::Make<Ears>();
  ASSERT_EQ(container_->Init(frame_.get(), factory_.get(), panel_.get(), ears.get()), S_OK);

  // A user without a nick gets no row, and nobody hears of one.
  ASSERT_EQ(container_->AddItems(Keys({kAnn, kNoNick, kBob}).get(), 0, TRUE), S_OK);
  EXPECT_EQ(ears->added, (std::vector<std::vector<UINT64>>{{kAnn}, {kBob}}));
  DWORD count = 0;
  container_->GetCount(&count);
  EXPECT_EQ(count, 2u);

  // Keys that hold no row are passed over.
  container_->RemoveItems(Keys({kUnknown, kBob}).get(), 0);
  EXPECT_EQ(ears->removed, (std::vector<std::vector<UINT64>>{{kBob}}));

  // Removing them all is one call with every key, and one with none when nothing is left.
  container_->RemoveAll();
  container_->RemoveAll();
  EXPECT_EQ(ears->removed, (std::vector<std::vector<UINT64>>{{kBob}, {kAnn}, {}}));
}

TEST_F(AccountItemsTest, ARowKeepsAnObjectUnderANameAndRefusesAnEmptyName) {
  ASSERT_EQ(container_->Init(frame_.get(), factory_.get(), panel_.get(), nullptr), S_OK);
  ASSERT_EQ(container_->AddItems(Keys({kAnn}).get(), 0, TRUE), S_OK);
  ComPtr<IAccountItem> row;
  ASSERT_EQ(container_->GetItem(kAnn, row.Put()), S_OK);
  ComPtr<IMVData> kept = Util::Data::CreateMVData();
  EXPECT_EQ(row->SetObjectProperty(u"", kept.get()), E_FAIL);
  EXPECT_EQ(row->SetObjectProperty(u"Owner", kept.get()), S_OK);
  // The row holds a reference of its own: the object outlives the caller's.
  IMVData* raw = kept.get();
  raw->AddRef();
  kept.Reset();
  EXPECT_GE(raw->Release(), 1u);
  // The row's other properties are as before: a selection still takes.
  EXPECT_EQ(row->SetSelected(TRUE), S_OK);
  BOOL selected = FALSE;
  row->IsSelected(&selected);
  EXPECT_TRUE(selected);
}

class Answers final : public com::Object<IMVCallbackKey> {
 public:
  HRESULT OnCallback(LONG result, UINT_PTR cookie, IMVData*) override {
    heard.emplace_back(result, static_cast<DWORD>(cookie));
    return S_OK;
  }
  std::vector<std::pair<LONG, DWORD>> heard;
};

// Another component makes the data logic by its class id, gives it an owner first and asks it for a batch through
// the operation that follows: the batch is fetched once and its waiter hears the fetch's end under its cookie.
TEST_F(AccountItemsTest, TheDataLogicKeepsAnOwnerAndAnswersABatchUnderItsCookie) {
  constexpr DWORD kCarl = 20004;
  Account(kCarl, u"carl", u"Carl");
  ComPtr<IAccountDataLogic> data;
  ASSERT_TRUE(CreateObjectByIid("4C03FA63-F4F6-4F5E-9FD1-4606E3948F46"_guid, IAccountDataLogic::kIid, data.PutVoid()));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->SetOwner(frame_.get()), S_OK);

  auto answers = com::Make<Answers>();
  DWORD cookie = 0;
  EXPECT_EQ(data->RequestAccounts(Keys({}).get(), answers.get(), &cookie), E_FAIL);
  EXPECT_EQ(data->RequestAccounts(nullptr, answers.get(), &cookie), E_FAIL);
  ComPtr<IMVArray> carl = Util::Data::CreateMVArray();
  carl->Append(kCarl);
  ASSERT_EQ(data->RequestAccounts(carl.get(), answers.get(), &cookie), S_OK);
  EXPECT_NE(cookie, 0u);
  ASSERT_TRUE(world_.RunUntil([&] { return !answers->heard.empty(); }));
  EXPECT_EQ(answers->heard, (std::vector<std::pair<LONG, DWORD>>{{CALLBACK_RESULT_SUCCEED, cookie}}));

  // Held now: no fetch, and nobody is called again.
  EXPECT_EQ(data->RequestAccounts(carl.get(), answers.get(), &cookie), S_FALSE);
  world_.Settle();
  EXPECT_EQ(answers->heard.size(), 1u);
}

// Another component makes a member page by its class id and hands it its data logic and rows through the page's own
// operations, after those the frame calls; a page over given members lends them out as its own array, which a
// change in place reaches, and a page that shows what it finds has none.
TEST_F(AccountItemsTest, AMemberPageTakesItsLogicAndRowsThroughItsOwnOperations) {
  ComPtr<ISKFramePage> relation;
  ASSERT_TRUE(CreateObjectByIid("0F97AFD4-940C-41FD-BCD7-3F2AE45718B8"_guid, ISKFramePage::kIid, relation.PutVoid()));
  ASSERT_TRUE(relation);
  ComPtr<IAccountDataLogic> data = lists_ui::MakeAccountDataLogic(), data_out;
  ComPtr<IAccountItemContainer> container_out;
  EXPECT_EQ(relation->GetDataLogic(data_out.Put()), E_FAIL);
  EXPECT_EQ(relation->GetContainer(container_out.Put()), E_FAIL);
  EXPECT_EQ(relation->SetDataLogic(data.get()), S_OK);
  EXPECT_EQ(relation->SetContainer(container_.get()), S_OK);
  ASSERT_EQ(relation->GetDataLogic(data_out.Put()), S_OK);
  ASSERT_EQ(relation->GetContainer(container_out.Put()), S_OK);
  EXPECT_EQ(data_out.get(), data.get());
  EXPECT_EQ(container_out.get(), container_.get());
  ComPtr<IMVArray> none;
  EXPECT_EQ(relation->GetMemberArray(none.Put()), E_NOTIMPL);
  EXPECT_EQ(relation->ShowNext(TRUE, Keys({}).get()), E_NOTIMPL);

  ComPtr<IMVData> init = Util::Data::CreateMVData();
  ComPtr<IMVArray> given = Util::Data::CreateMVArray();
  for (DWORD uin : {kAnn, kBob}) given->Append(uin);
  init->Set(lists_ui::MemberPageKey::kUins, given);
  ComPtr<ISKFrame> frame = lists_ui::MakeMemberFrame(nullptr, init.get(), false);
  ComPtr<ISKFramePage> right = lists_ui::MakeListWndRightSubPage();
  ASSERT_TRUE(frame && right);
  ASSERT_EQ(right->Attach(frame.get()), S_OK);
  ComPtr<IMVArray> members, again;
  ASSERT_EQ(right->GetMemberArray(members.Put()), S_OK);
  ASSERT_TRUE(members);
  EXPECT_EQ(lists_ui::ReadKeys(members.get(), 1), (std::vector<UINT64>{kAnn, kBob}));
  members->RemoveAt(0);
  ASSERT_EQ(right->GetMemberArray(again.Put()), S_OK);
  EXPECT_EQ(lists_ui::ReadKeys(again.get(), 1), (std::vector<UINT64>{kBob}));
  EXPECT_EQ(right->ShowNext(FALSE, given.get()), S_OK);
  right->Detach();
  frame->Destroy();
}

}  // namespace
