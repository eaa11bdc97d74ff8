#include "core/api/callback_key_str_table.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/com/bstr.h"
#include "platform/com/object.h"

namespace {

class CKey final : public com::Object<IMVCallbackKey> {
 public:
  CKey(std::vector<std::u16string>* log, std::u16string name) : log_(log), name_(std::move(name)) {}
  HRESULT OnCallback(LONG result, UINT_PTR key, IMVData*) override {
    BSTR text = reinterpret_cast<BSTR>(key);
    log_->push_back(name_ + u":" + std::u16string(text, SysStringLen(text)) + u":" +
                    (result == CALLBACK_RESULT_SUCCEED ? u"ok" : u"fail"));
    if (during) during();
    return S_OK;
  }
  std::function<void()> during;

 private:
  std::vector<std::u16string>* log_;
  std::u16string name_;
};

class CallbackKeyStrTableTest : public ::testing::Test {
 protected:
  std::vector<std::u16string> log_;
  ComPtr<CKey> a_ = com::Make<CKey>(&log_, u"a");
  ComPtr<CKey> b_ = com::Make<CKey>(&log_, u"b");
  CCallbackKeyStrTable table_;
};

TEST_F(CallbackKeyStrTableTest, EachCallbackWaitsOnceAndFiringChangesNothing) {
  table_.Add(u"http://x/1", a_.get());
  table_.Add(u"http://x/1", a_.get());
  table_.Add(u"http://x/1", b_.get());
  EXPECT_TRUE(table_.IsPending(u"http://x/1"));
  EXPECT_FALSE(table_.IsPending(u"http://x/1 "));  // whole strings only
  table_.Fire(CALLBACK_RESULT_SUCCEED, u"http://x/1", nullptr);
  table_.Fire(CALLBACK_RESULT_FAILED, u"http://x/1", nullptr);
  EXPECT_EQ(log_, (std::vector<std::u16string>{u"a:http://x/1:ok", u"b:http://x/1:ok", u"a:http://x/1:fail",
                                               u"b:http://x/1:fail"}));
  table_.Remove(u"http://x/1");
  EXPECT_FALSE(table_.IsPending(u"http://x/1"));
  table_.Fire(CALLBACK_RESULT_SUCCEED, u"http://x/1", nullptr);
  EXPECT_EQ(log_.size(), 4u);
}

TEST_F(CallbackKeyStrTableTest, ANullCallbackOnlyMarksTheKey) {
  table_.Add(u"tag", nullptr);
  EXPECT_TRUE(table_.IsPending(u"tag"));
  table_.Fire(CALLBACK_RESULT_SUCCEED, u"tag", nullptr);
  EXPECT_TRUE(log_.empty());
}

TEST_F(CallbackKeyStrTableTest, WithdrawingLeavesKeysPendingAndDropsEmptyLists) {
  for (const char16_t* key : {u"k1", u"k2", u"k3"}) table_.Add(key, a_.get());
  table_.Add(u"k2", b_.get());
  table_.RemoveCallback(a_.get());
  for (const char16_t* key : {u"k1", u"k2", u"k3"}) {
    EXPECT_TRUE(table_.IsPending(key));
    table_.Fire(CALLBACK_RESULT_SUCCEED, key, nullptr);
  }
  EXPECT_EQ(log_, std::vector<std::u16string>{u"b:k2:ok"});
}

TEST_F(CallbackKeyStrTableTest, WithdrawingFromOneKeyLeavesTheOthers) {
  for (const char16_t* key : {u"k1", u"k2"}) table_.Add(key, a_.get());
  table_.RemoveSink(u"k1", a_.get());
  table_.RemoveSink(u"none", a_.get());
  EXPECT_TRUE(table_.Has(u"k1"));
  for (const char16_t* key : {u"k1", u"k2"}) table_.Fire(CALLBACK_RESULT_SUCCEED, key, nullptr);
  EXPECT_EQ(log_, std::vector<std::u16string>{u"a:k2:ok"});
}

TEST_F(CallbackKeyStrTableTest, ACallbackThatWithdrawsWhileCalledIsCalledOnceAndOthersStillAre) {
  table_.Add(u"v", a_.get());
  table_.Add(u"v", b_.get());
  a_->during = [&] {
    table_.RemoveCallback(a_.get());
    a_.Reset();  // its owner lets go as well
  };
  table_.Fire(CALLBACK_RESULT_SUCCEED, u"v", nullptr);
  EXPECT_EQ(log_, (std::vector<std::u16string>{u"a:v:ok", u"b:v:ok"}));
  table_.Fire(CALLBACK_RESULT_SUCCEED, u"v", nullptr);
  EXPECT_EQ(log_.back(), u"b:v:ok");
  EXPECT_EQ(log_.size(), 3u);
}

}  // namespace
