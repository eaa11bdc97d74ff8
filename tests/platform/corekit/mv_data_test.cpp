/*
 * Exercises the typed record IMVData and the array IMVArray through their public calls: setting,
 * typed reading, removal, copying, comparison and the saved byte form. A field is found by its
 * exact key and answers only to the type it was stored with; a mismatch fails the read, leaves the
 * caller's variable alone and, for records in debug builds, logs a slip line. Such a line fails
 * the test that caused it, so cases that misread on purpose hold a support::ExpectedSlips first.
 * Nested records and arrays are shared by plain copies and duplicated by Clone.
 */
#include "platform/corekit/mv_data.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/mv_log.h"
#include "support/slips/logged_slips.h"

namespace {

// Sets a value of each type under one key and reads it back under every type:
// only its own type answers, and a failed read leaves the default.
TEST(MVData, EachTypeReadsBackOnlyAsItself) {
  auto rec = Util::Data::CreateMVData();
  rec->SetAs(u"b", true);
  // The numbers sit where a signed or narrower reading would change them: 200 does not fit a
  // signed byte, 65000 a signed word, nor 4000000000 a signed 32-bit integer.
  rec->SetAs(u"c", BYTE{200});
  rec->SetAs(u"sc", static_cast<signed char>(-5));
  rec->SetAs(u"w", WORD{65000});
  rec->SetAs(u"s", SHORT{-300});
  rec->SetAs(u"dw", DWORD{4000000000u});
  rec->SetAs(u"n", INT{-7});
  rec->SetAs(u"i64", INT64{-1} << 40);
  rec->SetAs(u"ddw", UINT64{0xFEDCBA9876543210ull});
  rec->SetAs(u"str", std::u16string(u"text"));
  rec->SetAs(u"buf", MVBuffer{1, 2, 3});

  bool b = false;
  EXPECT_TRUE(rec->GetAs(u"b", &b) && b);
  BYTE c = 0;
  EXPECT_TRUE(rec->GetAs(u"c", &c) && c == 200);
  signed char sc = 0;
  EXPECT_TRUE(rec->GetAs(u"sc", &sc) && sc == -5);
  WORD w = 0;
  EXPECT_TRUE(rec->GetAs(u"w", &w) && w == 65000);
  SHORT s = 0;
  EXPECT_TRUE(rec->GetAs(u"s", &s) && s == -300);
  DWORD dw = 0;
  EXPECT_TRUE(rec->GetAs(u"dw", &dw) && dw == 4000000000u);
  INT n = 0;
  EXPECT_TRUE(rec->GetAs(u"n", &n) && n == -7);
  INT64 i64 = 0;
  EXPECT_TRUE(rec->GetAs(u"i64", &i64) && i64 == INT64{-1} << 40);
  UINT64 ddw = 0;
  EXPECT_TRUE(rec->GetAs(u"ddw", &ddw) && ddw == 0xFEDCBA9876543210ull);
  std::u16string str;
  EXPECT_TRUE(rec->GetAs(u"str", &str) && str == u"text");
  MVBuffer buf;
  EXPECT_TRUE(rec->GetAs(u"buf", &buf) && buf == (MVBuffer{1, 2, 3}));

  // Every key read as a DWORD: only "dw" answers; the default survives the rest.
  support::ExpectedSlips slips;
  std::u16string keys[] = {u"b", u"c", u"sc", u"w", u"s", u"n", u"i64", u"ddw", u"str", u"buf", u"absent"};
  for (const auto& key : keys) {
    DWORD v = 12345;
    EXPECT_FALSE(rec->GetAs(key, &v)) << std::string(key.begin(), key.end());
    EXPECT_EQ(v, 12345u);
  }
  // The two failures have different codes, absent field against wrong type, and a null output
  // pointer is accepted for both.
  EXPECT_EQ(rec->Read(u"absent", MVT_DWORD, nullptr), E_FAIL);
  EXPECT_EQ(rec->Read(u"str", MVT_DWORD, nullptr), E_INVALIDARG);
  EXPECT_TRUE(rec->HasField(u"str", MVT_STRING));
  EXPECT_FALSE(rec->HasField(u"str", MVT_BUFFER));
  // Ten lines come from the loop and one from the Read of "str" above; the absent key and the
  // HasField calls add none.
  EXPECT_EQ(slips.count(), 11u) << "each read of another type logged";
}

#ifndef NDEBUG
TEST(MVData, DebugBuildsLogAReadOfTheWrongTypeBelowTheDefaultLevel) {
  MVLogRecord heard;
  // A lambda without captures can be passed as a plain function pointer, so the place to write to
  // travels as the void pointer given with it. Only the record is kept; the two text views are
  // ignored.
  Util::Log::SetWatcher([](void* out, const MVLogRecord& record, std::u16string_view,
                           std::u16string_view) { *static_cast<MVLogRecord*>(out) = record; },
                        &heard);
  support::ExpectedSlips slips;
  auto rec = Util::Data::CreateMVData();
  rec->SetAs(u"wImgType", DWORD{3});
  WORD w = 0;
  EXPECT_FALSE(rec->GetAs(u"wImgType", &w));
  // Taken off before the checks because the watcher writes into a local variable, which must not
  // be reached after the test returns.
  Util::Log::SetWatcher(nullptr, nullptr);
  EXPECT_GT(heard.level, 2) << "a host at its release level keeps no such line";
  EXPECT_TRUE(slips.lines().empty()) << "the test's own watcher heard it";
}

// The read of another type fails the test that made it, unless the test takes such lines for itself.
IMVData* Mistyped() {
  // Built on the first call and held by the static for the rest of the process, so callers get a
  // raw pointer that stays valid and must not release it.
  static ComPtr<IMVData> rec = [] {
    auto r = Util::Data::CreateMVData();
    r->SetAs(u"wImgType", DWORD{3});
    return r;
  }();
  return rec.get();
}
bool ReadAsWord() {
  WORD w = 0;
  return Mistyped()->GetAs(u"wImgType", &w);
}

TEST(MVData, AReadOfTheWrongTypeFailsTheTestThatMetItUnlessTheTestExpectsIt) {
  // The line names types by number: 4 is the WORD that was asked for, 6 the DWORD that is stored.
  EXPECT_NONFATAL_FAILURE(ReadAsWord(), "logged [Corekit|MVData] field \"wImgType\" read as type 4 holds type 6");
  // While this object lives it collects the slip lines, so the same read that failed the test
  // above now only returns false.
  support::ExpectedSlips slips;
  EXPECT_FALSE(ReadAsWord());
  EXPECT_TRUE(slips.Saw(u"[Corekit|MVData] field \"wImgType\" read as type 4 holds type 6")) << slips.count();
}
#endif

TEST(MVData, KeysMatchExactlyAndThePrefixDecidesNothing) {
  auto rec = Util::Data::CreateMVData();
  rec->SetAs(u"wImgType", DWORD{3});  // a DWORD despite its prefix
  rec->SetAs(u"key", INT{1});
  // The trailing space makes this a key of its own; nothing is trimmed and case counts, hence four
  // fields.
  rec->SetAs(u"key ", INT{2});
  rec->SetAs(u"Key", INT{3});
  EXPECT_EQ(rec->GetCount(), 4u);
  DWORD img = 0;
  EXPECT_TRUE(rec->GetAs(u"wImgType", &img));
  WORD as_word = 0;
  // Must stand before the next read, whose type mismatch would otherwise fail the test.
  support::ExpectedSlips slips;
  EXPECT_FALSE(rec->GetAs(u"wImgType", &as_word));
  INT v = 0;
  EXPECT_TRUE(rec->GetAs(u"key ", &v) && v == 2);
  EXPECT_FALSE(rec->HasField(u"ke"));
  EXPECT_FALSE(rec->HasField(u"key  "));
}

TEST(MVData, KeepsInsertionOrderThroughReplaceAndRemove) {
  auto rec = Util::Data::CreateMVData();
  for (auto key : {u"z", u"a", u"m", u"b"}) rec->SetAs(key, INT{1});
  rec->SetAs(u"a", std::u16string(u"now text"));  // replaced in place, type changes
  EXPECT_EQ(rec->Remove(u"m"), S_OK);
  // S_FALSE is still a success code, so SUCCEEDED cannot tell a field that was removed from one
  // that was never there.
  EXPECT_EQ(rec->Remove(u"m"), S_FALSE);
  std::u16string order;
  std::u16string key;
  for (DWORD i = 0; i < rec->GetCount(); ++i) {
    ASSERT_EQ(rec->GetAt(i, &key, nullptr), S_OK);
    order += key;
  }
  EXPECT_EQ(order, u"zab");
  // Three fields are left, at places 0 to 2, so 3 is the first place past the end.
  EXPECT_EQ(rec->GetAt(3, &key, nullptr), E_INVALIDARG);
  INT b = 0;
  EXPECT_TRUE(rec->GetAs(u"b", &b));  // the index still finds fields after the removal
  rec->Clear();
  EXPECT_EQ(rec->GetCount(), 0u);
}

// Big records look their fields up another way than small ones; both must agree as a
// record grows past the point and shrinks back below it.
TEST(MVData, ManyFieldsAreFoundWhileTheRecordGrowsAndShrinks) {
  auto rec = Util::Data::CreateMVData();
  auto key = [](int i) { return u"dwField" + std::u16string(1, static_cast<char16_t>(u'A' + i)); };
  constexpr int kFields = 50;
  for (int i = 0; i < kFields; ++i) rec->SetAs(key(i), DWORD(i));
  rec->SetAs(key(7), DWORD{700});  // replaced in place, not added
  ASSERT_EQ(rec->GetCount(), static_cast<DWORD>(kFields));
  // Goes from 49 down to 1 in steps of two: the odd keys leave, 25 even ones stay, and key(2)
  // moves up to place 1.
  for (int i = kFields - 1; i >= 0; i -= 2) ASSERT_EQ(rec->Remove(key(i)), S_OK);
  EXPECT_EQ(rec->GetCount(), static_cast<DWORD>(kFields / 2));
  for (int i = 0; i < kFields; ++i) {
    DWORD value = 9999;
    const bool kept = i % 2 == 0;
    EXPECT_EQ(rec->GetAs(key(i), &value), kept) << i;
    if (kept) {
      EXPECT_EQ(value, i == 7 ? 700u : static_cast<DWORD>(i));
    }
  }
  std::u16string first;
  ASSERT_EQ(rec->GetAt(1, &first, nullptr), S_OK);
  EXPECT_EQ(first, key(2)) << "order kept through the removals";
  rec->SetAs(key(48), DWORD{4800});  // after the shrink: replaced, not added again
  EXPECT_EQ(rec->GetCount(), static_cast<DWORD>(kFields / 2));
  // Removing the first field shifts the rest down, key(48) from place 24 to 23, so a lookup that
  // kept the old places would miss it.
  ASSERT_EQ(rec->Remove(key(0)), S_OK);
  DWORD last = 0;
  EXPECT_TRUE(rec->GetAs(key(48), &last) && last == 4800u);
}

// A copy or a saved and loaded form of a record past the size where it is indexed finds
// each field, and a field set again is replaced in place, not added twice.
TEST(MVData, ACopyOrALoadOfManyFieldsFindsEachAndReplacesInPlace) {
  auto rec = Util::Data::CreateMVData();
  auto key = [](int i) {
    // The remainder varies the key's length and the last character makes it unique: key(8) is
    // "strKeyxI".
    return u"strKey" + std::u16string(static_cast<std::size_t>(i % 7), u'x') + char16_t(u'A' + i);
  };
  constexpr int kFields = 45;
  for (int i = 0; i < kFields; ++i) rec->SetAs(key(i), std::u16string(key(i)) + u" value");
  ComPtr<IMVData> cloned;
  ASSERT_EQ(rec->Clone(cloned.Put()), S_OK);
  MVBuffer saved;
  ASSERT_EQ(rec->SaveToBuffer(&saved), S_OK);
  auto loaded = Util::Data::CreateMVData();
  // Present before the load so that the check below can tell replacing the content from merging
  // into it.
  loaded->SetAs(u"strKeyGone", std::u16string(u"replaced by the load"));
  ASSERT_EQ(loaded->LoadFromBuffer(saved.data(), saved.size()), S_OK);
  for (IMVData* copy : {cloned.get(), loaded.get()}) {
    // All 45 fields and no more, which for the loaded record also means the earlier one has gone.
    ASSERT_EQ(copy->GetCount(), static_cast<DWORD>(kFields));
    EXPECT_FALSE(copy->HasField(u"strKeyGone"));
    for (int i = 0; i < kFields; ++i) {
      std::u16string_view k;
      ASSERT_EQ(copy->FieldAt(static_cast<DWORD>(i), &k, nullptr), S_OK);
      EXPECT_EQ(k, key(i)) << i;
      EXPECT_EQ(copy->Value(Key<std::u16string>(key(i).c_str())), std::u16string(key(i)) + u" value") << i;
    }
    // Both fields turn from text to number, one late and one early in the order, and the count
    // must stay 45.
    copy->SetAs(key(40), DWORD{40});
    copy->SetAs(key(3), DWORD{3});
    EXPECT_EQ(copy->GetCount(), static_cast<DWORD>(kFields));
    EXPECT_EQ(copy->Value(Key<DWORD>(key(40).c_str())), 40u);
    EXPECT_EQ(copy->Value(Key<DWORD>(key(3).c_str())), 3u);
  }
}

// Keys of every length, short and long, stay whole as fields are removed, added
// again and the record is emptied and filled once more.
TEST(MVData, KeysOfEveryLengthSurviveRemovalsAndRegrowth) {
  auto rec = Util::Data::CreateMVData();
  std::vector<std::u16string> keys;
  // The lengths run from 1 to 41 characters, and as each length occurs once, no two keys are
  // equal.
  for (std::size_t n = 0; n <= 40; ++n) keys.push_back(std::u16string(n, static_cast<char16_t>(u'a' + n % 26)) + u"#");
  // The second round fills a record that has been cleared, so anything left over from the first
  // would upset its order or count.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < keys.size(); ++i) rec->SetAs(keys[i], DWORD(i));
    // Takes out 14 of the 41 keys; the next line brings 7 of them back, leaving 34.
    for (std::size_t i = 0; i < keys.size(); i += 3) ASSERT_EQ(rec->Remove(keys[i]), S_OK);
    for (std::size_t i = 0; i < keys.size(); i += 6) rec->SetAs(keys[i], DWORD(i + 1000));  // back, now last
    std::vector<std::u16string> expected;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (i % 3 != 0) expected.push_back(keys[i]);
    // Keys that were removed and set again lose their old place and follow the untouched ones, in
    // the order they came back.
    for (std::size_t i = 0; i < keys.size(); i += 6) expected.push_back(keys[i]);
    ASSERT_EQ(rec->GetCount(), expected.size());
    for (DWORD i = 0; i < rec->GetCount(); ++i) {
      std::u16string key;
      ASSERT_EQ(rec->GetAt(i, &key, nullptr), S_OK);
      EXPECT_EQ(key, expected[i]) << i;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
      DWORD v = 0;
      // For example, key 3 stays absent, key 4 still holds 4 and key 6 holds 1006.
      EXPECT_EQ(rec->GetAs(keys[i], &v), i % 3 != 0 || i % 6 == 0) << i;
      if (i % 6 == 0) {
        EXPECT_EQ(v, i + 1000);
      } else if (i % 3 != 0) {
        EXPECT_EQ(v, i);
      }
    }
    rec->Clear();
    EXPECT_EQ(rec->GetCount(), 0u);
  }
}

// Texts and buffers are shared by copies of a value but never changed through one:
// a value taken out of a record, or a record copied from it, keeps what it had when
// the record's field is replaced or removed.
TEST(MVData, ACopiedValueKeepsItsTextWhenTheFieldChanges) {
  auto rec = Util::Data::CreateMVData();
  rec->SetAs(u"strText", std::u16string(u"first text, long enough to live apart"));
  rec->SetAs(u"bufRaw", MVBuffer{1, 2, 3});
  // Find points at the value inside the record; the copy made here is what has to stay unchanged
  // when the field is replaced.
  const MVValue taken = *rec->Find(u"strText");
  auto copied = Util::Data::CreateMVData();
  ASSERT_EQ(copied->CopyFrom(rec.get()), S_OK);
  ComPtr<IMVData> cloned;
  ASSERT_EQ(rec->Clone(cloned.Put()), S_OK);

  rec->SetAs(u"strText", std::u16string(u"second"));
  rec->Remove(u"bufRaw");
  EXPECT_EQ(taken.str.view(), u"first text, long enough to live apart");
  for (IMVData* other : {copied.get(), cloned.get()}) {
    EXPECT_EQ(other->Value(Key<std::u16string>(u"strText")), u"first text, long enough to live apart");
    EXPECT_EQ(other->Value(Key<MVBuffer>(u"bufRaw")), (MVBuffer{1, 2, 3}));
  }
  EXPECT_EQ(rec->Value(Key<std::u16string>(u"strText")), u"second");

  // An empty text is a field that holds nothing, not an absent one.
  rec->SetAs(u"strEmpty", std::u16string());
  ASSERT_TRUE(rec->HasField(u"strEmpty", MVT_STRING));
  EXPECT_TRUE(rec->Find(u"strEmpty")->str.empty());
  // Even an empty text ends in a zero character, so a caller may pass c_str() on without testing
  // for emptiness.
  EXPECT_EQ(rec->Find(u"strEmpty")->str.c_str()[0], u'\0');
}

TEST(MVData, NestedRecordsAndArraysAreSharedAndNullIsAbsent) {
  auto outer = Util::Data::CreateMVData();
  auto inner = Util::Data::CreateMVData();
  auto list = Util::Data::CreateMVArray();
  outer->SetAs(u"dataInner", inner);
  outer->SetAs(u"arrList", list);
  // Changed only after both were stored: the new field and element must show through the outer
  // record, which holds the same objects and not copies.
  inner->SetAs(u"dwLater", DWORD{9});
  list->Append(DWORD{1});

  ComPtr<IMVData> got;
  ASSERT_TRUE(outer->GetAs(u"dataInner", &got));
  EXPECT_EQ(got.get(), inner.get());
  DWORD later = 0;
  EXPECT_TRUE(got->GetAs(u"dwLater", &later) && later == 9);
  ComPtr<IMVArray> got_list;
  ASSERT_TRUE(outer->GetAs(u"arrList", &got_list));
  EXPECT_EQ(got_list->GetCount(), 1u);

  // Setting a null record removes the field that was there instead of storing a null.
  outer->SetAs(u"dataInner", ComPtr<IMVData>());
  EXPECT_FALSE(outer->HasField(u"dataInner"));
  EXPECT_FALSE(outer->GetAs(u"dataInner", &got) && !got);

  // A record cannot hold itself: it would never be freed.
  EXPECT_EQ(outer->SetAs(u"self", outer), E_INVALIDARG);
}

struct ISink : IUnknown {
  static constexpr GUID kIid = "D0000001-0000-0000-0000-000000000001"_guid;
  virtual int Id() = 0;
};
struct IOther : IUnknown {
  static constexpr GUID kIid = "D0000001-0000-0000-0000-000000000002"_guid;
  virtual int Other() = 0;
};
// One object with two interfaces; the different return values, 11 and 22, prove that a query
// reached the right one.
class CSink final : public com::Object<ISink, IOther> {
 public:
  int Id() override { return 11; }
  int Other() override { return 22; }
};

TEST(MVData, InterfaceFieldsKeepTheirIdAndQueryForOthers) {
  auto rec = Util::Data::CreateMVData();
  ComPtr<CSink> sink = com::Make<CSink>();
  rec->SetObject<ISink>(u"pCallback", sink.get());

  auto same = rec->GetObject<ISink>(u"pCallback");
  ASSERT_TRUE(same);
  EXPECT_EQ(same->Id(), 11);
  // The field was stored as ISink, so this answer comes from querying the stored object for the
  // other interface.
  auto other = rec->GetObject<IOther>(u"pCallback");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Other(), 22);
  EXPECT_FALSE(rec->GetObject<IMVData>(u"pCallback"));
  void* out = nullptr;
  EXPECT_EQ(rec->GetInterface(u"absent", ISink::kIid, &out), E_FAIL);

  // Nested records answer too, under their read-only view.
  auto inner = Util::Data::CreateMVData();
  rec->SetAs(u"stInfo", inner);
  auto view = rec->GetObject<IMVDataRead>(u"stInfo");
  ASSERT_TRUE(view);
  EXPECT_EQ(QueryAs<IMVData>(view.get()).get(), inner.get());  // the view turns back into the record

  // As with nested records, a null pointer takes the field away.
  rec->SetObject<ISink>(u"pCallback", nullptr);
  EXPECT_FALSE(rec->HasField(u"pCallback"));
}

TEST(MVData, CopiesLetTheSourceWin) {
  auto to = Util::Data::CreateMVData();
  auto from = Util::Data::CreateMVData();
  auto shared = Util::Data::CreateMVData();
  to->SetAs(u"keep", INT{1});
  to->SetAs(u"both", INT{2});
  from->SetAs(u"both", std::u16string(u"source"));
  from->SetAs(u"dataShared", shared);
  ASSERT_EQ(to->CopyFrom(from.get()), S_OK);
  // "keep", "both" and "dataShared": the common key is overwritten in place and fields missing
  // from the source are left alone.
  EXPECT_EQ(to->GetCount(), 3u);
  std::u16string both;
  EXPECT_TRUE(to->GetAs(u"both", &both) && both == u"source");
  ComPtr<IMVData> got;
  // Equal pointers, not just equal content: CopyFrom shares the nested record.
  EXPECT_TRUE(to->GetAs(u"dataShared", &got) && got == shared);

  EXPECT_EQ(to->CopyField(from.get(), u"absent"), S_FALSE);
  EXPECT_EQ(Util::Data::CopyMVDataField(to.get(), u"renamed", from.get(), u"both"), S_OK);
  EXPECT_TRUE(to->GetAs(u"renamed", &both) && both == u"source");
  // A field absent from the source does not erase the target's field; S_FALSE only says that
  // nothing was copied.
  EXPECT_EQ(Util::Data::CopyMVDataField(to.get(), u"keep", from.get(), u"absent"), S_FALSE);
  EXPECT_TRUE(to->HasField(u"keep", MVT_INT));
  EXPECT_EQ(Util::Data::CopyMVDataField(nullptr, u"a", from.get(), u"b"), E_INVALIDARG);

  auto third = Util::Data::CreateMVData();
  ASSERT_EQ(from->CopyTo(third.get()), S_OK);
  EXPECT_TRUE(third->IsEqual(from.get()));
  std::u16string text = u"untouched";
  // A null record counts as one without the field: the call returns false and leaves the text
  // alone.
  EXPECT_FALSE(Util::Data::GetMVDataStr(nullptr, u"both", &text));
  support::ExpectedSlips slips;
  EXPECT_FALSE(Util::Data::GetMVDataStr(to.get(), u"keep", &text));  // an INT, not a string
  EXPECT_EQ(text, u"untouched");
  EXPECT_TRUE(Util::Data::GetMVDataStr(to.get(), u"both", &text) && text == u"source");
}

// Makes everything anew on each call, so two samples are equal in content but share no nested
// object, and changing one cannot alter the other.
ComPtr<IMVData> Sample() {
  auto rec = Util::Data::CreateMVData();
  rec->SetAs(u"dwUin", DWORD{10001});
  rec->SetAs(u"strNick", std::u16string(u"\u4E2D\u6587 nick"));
  auto inner = Util::Data::CreateMVData();
  inner->SetAs(u"ddwTweetID", UINT64{1} << 60);
  auto list = Util::Data::CreateMVArray();
  list->Append(inner);
  list->Append(std::u16string(u"x"));
  rec->SetAs(u"arrItems", list);
  rec->SetAs(u"bufRaw", MVBuffer{0, 255});
  return rec;
}

TEST(MVData, EqualityComparesContentNotOrderOrIdentity) {
  auto a = Sample(), b = Sample();
  EXPECT_TRUE(a->IsEqual(b.get()));
  b->Remove(u"dwUin");
  EXPECT_FALSE(a->IsEqual(b.get()));
  b->SetAs(u"dwUin", DWORD{10001});  // now last, still equal
  EXPECT_TRUE(a->IsEqual(b.get()));
  b->SetAs(u"dwUin", INT{10001});  // same bits, other type
  EXPECT_FALSE(a->IsEqual(b.get()));

  auto clone = Sample();
  ComPtr<IMVData> copy;
  ASSERT_EQ(clone->Clone(copy.Put()), S_OK);
  EXPECT_TRUE(copy->IsEqual(clone.get()));
  ComPtr<IMVArray> original_list, copied_list;
  clone->GetAs(u"arrItems", &original_list);
  copy->GetAs(u"arrItems", &copied_list);
  // Clone copies nested arrays too, so the removal below reaches only the original and the two
  // records stop being equal.
  EXPECT_NE(original_list.get(), copied_list.get());
  original_list->RemoveAt(0);
  EXPECT_FALSE(copy->IsEqual(clone.get()));
}

TEST(MVDataSaved, RoundTripsEveryTypeAndLeavesInterfacesOut) {
  auto rec = Sample();
  rec->SetAs(u"b", true);
  rec->SetAs(u"sc", static_cast<signed char>(-1));
  rec->SetAs(u"s", SHORT{-2});
  rec->SetAs(u"n", INT{-3});
  rec->SetAs(u"i64", INT64{-4});
  rec->SetAs(u"w", WORD{5});
  rec->SetAs(u"c", BYTE{6});
  rec->SetAs(u"empty", std::u16string());
  rec->SetObject<ISink>(u"pCallback", com::Make<CSink>().get());

  MVBuffer bytes;
  ASSERT_EQ(rec->SaveToBuffer(&bytes), S_OK);
  auto back = Util::Data::CreateMVData();
  ASSERT_EQ(back->LoadFromBuffer(bytes.data(), bytes.size()), S_OK);
  EXPECT_FALSE(back->HasField(u"pCallback"));
  // The saved form leaves the interface out, so the original must drop it before the two can
  // compare equal.
  rec->Remove(u"pCallback");
  EXPECT_TRUE(back->IsEqual(rec.get()));
  std::u16string first;
  back->GetAt(0, &first, nullptr);
  EXPECT_EQ(first, u"dwUin");
}

TEST(MVDataSaved, DamagedInputIsRefusedAndChangesNothing) {
  MVBuffer bytes;
  ASSERT_EQ(Sample()->SaveToBuffer(&bytes), S_OK);
  auto target = Util::Data::CreateMVData();
  target->SetAs(u"before", INT{1});

  // Every cut short form, a wrong version, a wrong kind and trailing bytes.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_EQ(target->LoadFromBuffer(bytes.data(), n), E_INVALIDARG) << n;
  }
  MVBuffer bad = bytes;
  // The form opens with M, V, a kind letter and a version byte, which is 1 here.
  bad[3] = 2;
  EXPECT_EQ(target->LoadFromBuffer(bad.data(), bad.size()), E_INVALIDARG);
  bad = bytes;
  bad[2] = 'A';
  EXPECT_EQ(target->LoadFromBuffer(bad.data(), bad.size()), E_INVALIDARG);
  bad = bytes;
  bad.push_back(0);
  EXPECT_EQ(target->LoadFromBuffer(bad.data(), bad.size()), E_INVALIDARG);
  // A field count far beyond the bytes that follow.
  bad = bytes;
  // The count takes bytes 4 to 7, high byte first, so the sample's 4 fields become 0x7F000004,
  // over two thousand million.
  bad[4] = 0x7F;
  EXPECT_EQ(target->LoadFromBuffer(bad.data(), bad.size()), E_INVALIDARG);
  // An unknown value type.
  MVBuffer odd = {'M', 'V', 'D', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 'k', 99, 0};
  EXPECT_EQ(target->LoadFromBuffer(odd.data(), odd.size()), E_INVALIDARG);

  // Each refused load above ran on this same record, so a single partial change would show here.
  EXPECT_EQ(target->GetCount(), 1u);
  EXPECT_TRUE(target->HasField(u"before"));
}

TEST(MVDataSaved, RefusesNestingTooDeepToWalk) {
  // Records nested 200 deep: too deep to save, and a hand-made form as deep is refused.
  auto top = Util::Data::CreateMVData();
  auto cur = top;
  for (int i = 0; i < 200; ++i) {
    auto next = Util::Data::CreateMVData();
    cur->SetAs(u"d", next);
    cur = next;
  }
  MVBuffer bytes;
  // Saving and cloning report a record that is too deep with E_FAIL, while loading calls the same
  // depth bad input, E_INVALIDARG.
  EXPECT_EQ(top->SaveToBuffer(&bytes), E_FAIL);
  ComPtr<IMVData> copy;
  EXPECT_EQ(top->Clone(copy.Put()), E_FAIL);

  MVBuffer deep = {'M', 'V', 'D', 1};
  // Each round adds 11 bytes: a count of one, a key length of one, the key "d" and the record
  // type, whose value is the next round.
  for (int i = 0; i < 200; ++i) deep.insert(deep.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0, 'd', MVT_DATA});
  // The innermost record has no fields. It makes the form complete, so that its depth and not a
  // missing end is the reason to refuse it.
  deep.insert(deep.end(), {0, 0, 0, 0});
  auto target = Util::Data::CreateMVData();
  EXPECT_EQ(target->LoadFromBuffer(deep.data(), deep.size()), E_INVALIDARG);
}

TEST(MVArray, HoldsNumbersStringsAndRecords) {
  auto arr = Util::Data::CreateMVArray();
  arr->Append(BYTE{1});
  arr->Append(WORD{2});
  arr->Append(DWORD{3});
  arr->Append(UINT64{4});
  arr->Append(std::u16string(u"five"));
  auto rec = Util::Data::CreateMVData();
  arr->Append(rec);
  // Unlike a record, where null means an absent field, an array has no key to leave out, so it
  // refuses null and keeps its six elements.
  EXPECT_EQ(arr->Append(ComPtr<IMVData>()), E_INVALIDARG);
  EXPECT_EQ(arr->GetCount(), 6u);

  DWORD d = 0;
  EXPECT_TRUE(arr->GetAt(2, &d) && d == 3);
  WORD not_word = 0;
  EXPECT_FALSE(arr->GetAt(2, &not_word));
  EXPECT_FALSE(arr->GetAt(6, &d));
  ComPtr<IMVData> got;
  EXPECT_TRUE(arr->GetAt(5, &got) && got == rec);

  EXPECT_EQ(arr->RemoveAt(0), S_OK);
  // Five elements remain at places 0 to 4, and "five" has moved from 4 to 3.
  EXPECT_EQ(arr->RemoveAt(5), E_INVALIDARG);
  std::u16string s;
  EXPECT_TRUE(arr->GetAt(3, &s) && s == u"five");

  // The source grows while it is being read, so the copy has to stop at the five elements it began
  // with.
  ASSERT_EQ(arr->AppendTo(arr.get()), S_OK);  // onto itself: doubles once
  EXPECT_EQ(arr->GetCount(), 10u);
  // Going to the read-only interface and back must return the same object, not a wrapper around
  // it.
  EXPECT_EQ(arr.As<IMVArrayRead>().As<IMVArray>().get(), arr.get());
  EXPECT_EQ(IMVArrayRead::kIid, "40CBD107-7733-4280-B059-19ED37D1AA20"_guid);

  MVBuffer bytes;
  ASSERT_EQ(arr->SaveToBuffer(&bytes), S_OK);
  auto back = Util::Data::CreateMVArray();
  ASSERT_EQ(back->LoadFromBuffer(bytes.data(), bytes.size()), S_OK);
  EXPECT_TRUE(back->IsEqual(arr.get()));
  // One byte short: the load fails and the ten elements loaded before stay.
  EXPECT_EQ(back->LoadFromBuffer(bytes.data(), bytes.size() - 1), E_INVALIDARG);
  EXPECT_EQ(back->GetCount(), 10u);
  arr->Clear();
  EXPECT_EQ(arr->GetCount(), 0u);
}

}  // namespace
