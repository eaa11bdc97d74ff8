/*
 * Pins down the byte layout and the failure rules of CMVCommPack, a byte buffer that is written at
 * its end and read from a separate position that starts at zero. Adds append, gets move the
 * position forward, and Data, Size, Position and Remaining show the state between them. The cases
 * cover a full round trip, reads that ask for too much, views over a caller's bytes, and limits on
 * texts with a length head.
 */
#include "platform/corekit/codec/mv_comm_pack.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<BYTE>;

TEST(MVCommPack, WritesInEitherOrderAndReadsBack) {
  CMVCommPack p;
  p.AddByte(0x01);
  p.AddWord(0x0203);
  p.AddDWord(0x04050607);
  p.AddUInt64(0x08090A0B0C0D0E0F);
  // The calls without an order store the high byte first; kMemory gives 44 33 22 11 here, so the
  // reader must ask for the same order.
  p.AddDWord(0x11223344, PackOrder::kMemory);
  ASSERT_TRUE(p.AddStrALenByte("ab"));
  ASSERT_TRUE(p.AddStrALenWord("c"));
  EXPECT_EQ(p.Data(),
            (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0x44, 0x33, 0x22, 0x11, 2, 'a', 'b', 0, 1, 'c'}));
  BYTE b;
  WORD w;
  DWORD d, m;
  UINT64 q;
  std::string s1, s2;
  ASSERT_TRUE(p.GetByte(&b) && p.GetWord(&w) && p.GetDWord(&d) && p.GetUInt64(&q) &&
              p.GetDWord(&m, PackOrder::kMemory) && p.GetStrALenByte(&s1) && p.GetStrALenWord(&s2));
  EXPECT_EQ(b, 1);
  EXPECT_EQ(w, 0x0203);
  EXPECT_EQ(d, 0x04050607u);
  EXPECT_EQ(q, 0x08090A0B0C0D0E0Full);
  EXPECT_EQ(m, 0x11223344u);
  EXPECT_EQ(s1, "ab");
  EXPECT_EQ(s2, "c");
  EXPECT_EQ(p.Remaining(), 0u);
}

TEST(MVCommPack, AReadPastTheEndChangesNothing) {
  CMVCommPack p(Bytes{0x00, 0x05, 'a', 'b', 0x07});
  WORD w = 0;
  std::string s = "keep";
  // Leaves the position at 2 with three bytes unread, so each request for four or more below has
  // to fail.
  ASSERT_TRUE(p.GetWord(&w));
  DWORD d = 42;
  UINT64 q = 42;
  MVBuffer buf{9};
  EXPECT_FALSE(p.GetDWord(&d));
  EXPECT_FALSE(p.GetUInt64(&q));
  EXPECT_FALSE(p.GetBuf(&buf, 4));
  EXPECT_FALSE(p.Skip(4));
  EXPECT_EQ(d, 42u);
  EXPECT_EQ(q, 42u);
  EXPECT_EQ(buf, MVBuffer{9});
  EXPECT_EQ(p.Position(), 2u);
  // A length head that claims more than is there leaves the head unread too.
  CMVCommPack headed(Bytes{0x05, 'a'});
  EXPECT_FALSE(headed.GetStrALenByte(&s));
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(headed.Position(), 0u);
  CMVCommPack inner;
  EXPECT_FALSE(p.GetPack(&inner, 4));
  // Exactly what is left, the largest request that can succeed.
  ASSERT_TRUE(p.GetPack(&inner, 3));
  EXPECT_EQ(inner.Data(), (Bytes{'a', 'b', 7}));
  EXPECT_EQ(p.Remaining(), 0u);
}

TEST(MVCommPack, AViewReadsTheCallersBytesAndCopiesThemBeforeAWrite) {
  const Bytes bytes{0x00, 0x02, 'h', 'i', 0x09};
  CMVCommPack view = CMVCommPack::View(bytes.data(), bytes.size());
  std::string s;
  ASSERT_TRUE(view.GetStrALenWord(&s));
  EXPECT_EQ(s, "hi");
  EXPECT_EQ(view.Remaining(), 1u);
  BYTE b = 0;
  WORD w = 7;
  EXPECT_FALSE(view.GetWord(&w)) << "the view ends where the caller's bytes end";
  EXPECT_EQ(w, 7);
  // The read position, 4, survives the switch to a copy: the next reads give 0x09, then the new
  // 0x0A.
  view.AddByte(0x0A);
  EXPECT_EQ(bytes, (Bytes{0x00, 0x02, 'h', 'i', 0x09})) << "a write goes to a copy";
  ASSERT_TRUE(view.GetByte(&b) && b == 0x09 && view.GetByte(&b));
  EXPECT_EQ(b, 0x0A);
  EXPECT_EQ(view.Data(), (Bytes{0x00, 0x02, 'h', 'i', 0x09, 0x0A}));

  CMVCommPack read = CMVCommPack::View(bytes.data(), bytes.size());
  read.Skip(2);
  EXPECT_EQ(read.Data(), bytes) << "its data are the bytes it reads";
  EXPECT_EQ(read.Remaining(), 3u);
  EXPECT_EQ(CMVCommPack::View(nullptr, 0).Remaining(), 0u);
}

TEST(MVCommPack, RefusesTextsOverTheirHeadAndPatchesCounts) {
  CMVCommPack p;
  // One over what each head can count, 255 and 65535; a refused text must not leave its head
  // behind either.
  EXPECT_FALSE(p.AddStrALenByte(std::string(256, 'x')));
  EXPECT_FALSE(p.AddStrALenWord(std::string(65536, 'x')));
  EXPECT_EQ(p.Size(), 0u);
  p.AddWord(0);
  p.AddByte(9);
  EXPECT_TRUE(p.SetWordAt(0, 0x0102));
  // Offset 2 lies inside the three bytes, but a word there would need a fourth.
  EXPECT_FALSE(p.SetWordAt(2, 1));
  EXPECT_EQ(p.Data(), (Bytes{1, 2, 9}));
}

}  // namespace
