// The host's message counts: taken from stored records, kept for the messages used last.

#include "zimo/services/msg_count_store.h"

#include <gtest/gtest.h>

#include "platform/corekit/mv_data.h"

namespace {

constexpr Key<UINT64> kTweetId{u"ddwTweetID"};

ComPtr<IMVArray> Records(UINT64 first, std::size_t count, DWORD comments) {
  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  for (UINT64 id = first; id < first + count; ++id) {
    ComPtr<IMVData> m = Util::Data::CreateMVData();
    m->Set(kTweetId, id);
    m->Set(MsgCountKey::kComment, comments);
    records->Append(m);
  }
  return records;
}

DWORD Comments(IMsgCountStore* store, UINT64 id) {
  DWORD transfers = 0, comments = 0;
  return SUCCEEDED(store->GetTransferAndCommentCount(id, &transfers, &comments)) ? comments : DWORD{999};
}

TEST(MsgCountStoreTest, KeepsTheCountsUsedLastWithoutGrowingForEver) {
  ComPtr<IMsgCountStore> store = zimo::MakeMsgCountStore();
  constexpr UINT64 kOld = 1, kRead = 2;
  ASSERT_EQ(store->UpdateCountInfo(Records(kOld, 2, 5).get()), S_OK);
  // A record without a count keeps the one stored before.
  ComPtr<IMVArray> bare = Util::Data::CreateMVArray();
  ComPtr<IMVData> m = Util::Data::CreateMVData();
  m->Set(kTweetId, kRead);
  bare->Append(m);
  store->UpdateCountInfo(bare.get());
  EXPECT_EQ(Comments(store.get(), kRead), 5u);

  // Many more messages than the store keeps, a row reading one of the first all along.
  constexpr std::size_t kBatch = 512;
  UINT64 next = 100;
  for (std::size_t stored = 0; stored < 3 * zimo::kMsgCountCapacity; stored += kBatch, next += kBatch) {
    store->UpdateCountInfo(Records(next, kBatch, 7).get());
    EXPECT_EQ(Comments(store.get(), kRead), 5u);
  }
  EXPECT_EQ(Comments(store.get(), kOld), 999u) << "the counts no row used are given up";
  EXPECT_EQ(Comments(store.get(), next - 1), 7u);
  EXPECT_EQ(Comments(store.get(), next - zimo::kMsgCountCapacity / 2), 7u);
  std::size_t kept = 0;
  for (UINT64 id = 100; id < next; ++id) kept += Comments(store.get(), id) == 7u ? 1 : 0;
  EXPECT_GE(kept, zimo::kMsgCountCapacity - 1);
  EXPECT_LE(kept, zimo::kMsgCountCapacity + zimo::kMsgCountCapacity / 4);
}

// One batch of more messages than the store holds before it prunes: each is found while
// the batch is stored, and the newest as many as the store keeps are kept after it.
TEST(MsgCountStoreTest, TakesABatchLargerThanItHolds) {
  ComPtr<IMsgCountStore> store = zimo::MakeMsgCountStore();
  constexpr UINT64 kFirst = 1;
  constexpr std::size_t kCount = 3 * zimo::kMsgCountCapacity;
  ASSERT_EQ(store->UpdateCountInfo(Records(kFirst, kCount, 4).get()), S_OK);
  std::size_t kept = 0;
  for (UINT64 id = kFirst + kCount; id-- > kFirst;) kept += Comments(store.get(), id) == 4u ? 1 : 0;
  EXPECT_EQ(kept, zimo::kMsgCountCapacity);
  EXPECT_EQ(Comments(store.get(), kFirst + kCount - 1), 4u);
  EXPECT_EQ(Comments(store.get(), kFirst + kCount - zimo::kMsgCountCapacity - 1), 999u);
  // Stored again, the batch's counts replace the kept ones; the oldest are given up again.
  ASSERT_EQ(store->UpdateCountInfo(Records(kFirst, kCount, 6).get()), S_OK);
  EXPECT_EQ(Comments(store.get(), kFirst + kCount - 1), 6u);
  EXPECT_EQ(Comments(store.get(), kFirst + kCount - zimo::kMsgCountCapacity - 1), 999u);
  EXPECT_EQ(Comments(store.get(), kFirst), 999u);
}

}  // namespace
