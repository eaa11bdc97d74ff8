#include "platform/corekit/mv_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_msg_pack.h"

namespace {

std::u16string Numbered(const char16_t* stem, int i) {
  return stem + std::u16string(1, char16_t(u'a' + i % 26)) + std::u16string(static_cast<std::size_t>(i / 26), u'z');
}

// What a decoder makes of a reply: a reply record holding an array of messages, each
// with texts and a nested array of picture records.
ComPtr<IMVData> MakeReply(int messages) {
  ComPtr<IMVData> reply = Util::Data::CreateMVData();
  ComPtr<IMVArray> list = Util::Data::CreateMVArray();
  reply->SetAs(u"arrMsg", list);
  for (int m = 0; m < messages; ++m) {
    ComPtr<IMVData> msg = Util::Data::CreateMVData();
    msg->SetAs(u"ddwTweetID", UINT64(1000 + m));
    msg->SetAs(u"strText", Numbered(u"text of message ", m));
    ComPtr<IMVArray> pictures = Util::Data::CreateMVArray();
    for (int p = 0; p < 3; ++p) {
      ComPtr<IMVData> picture = Util::Data::CreateMVData();
      picture->SetAs(u"strUrl", Numbered(u"http://127.0.0.1/files/", m * 3 + p));
      pictures->Append(picture);
    }
    msg->SetAs(u"arrPic", pictures);
    list->Append(msg);
  }
  return reply;
}

ComPtr<IMVData> MessageAt(IMVData* reply, DWORD index) {
  ComPtr<IMVArray> list;
  ComPtr<IMVData> msg;
  if (reply->GetAs(u"arrMsg", &list) && list) list->GetAt(index, &msg);
  return msg;
}

std::u16string TextOf(IMVDataRead* rec, std::u16string_view key) {
  std::u16string out;
  rec->GetAs(key, &out);
  return out;
}

// The records and arrays made in a scope are placed in its arena and outlive the scope
// and each other, in whatever order they go.
TEST(MVArena, ValuesOutliveTheirScopeAndOneAnother) {
  ComPtr<IMVData> reply, kept_message;
  {
    MVArena::Scope scope(1024);
    reply = MakeReply(20);
    EXPECT_TRUE(MVArena::Current()->Owns(reply.get()));
    EXPECT_TRUE(MVArena::Current()->Owns(MessageAt(reply.get(), 19).get()));
  }
  EXPECT_EQ(MVArena::Current(), nullptr);
  kept_message = MessageAt(reply.get(), 7);
  reply.Reset();  // the reply, its list and the other messages go
  ASSERT_TRUE(kept_message);
  EXPECT_EQ(TextOf(kept_message.get(), u"strText"), Numbered(u"text of message ", 7));
  ComPtr<IMVArray> pictures;
  ComPtr<IMVData> picture;
  ASSERT_TRUE(kept_message->GetAs(u"arrPic", &pictures) && pictures && pictures->GetAt(2, &picture) && picture);
  EXPECT_EQ(TextOf(picture.get(), u"strUrl"), Numbered(u"http://127.0.0.1/files/", 23));
  kept_message.Reset();
}

// Texts and buffers made in a scope lie in its arena too; a copy of one, or a record made
// outside that shares them, keeps the arena after every record of it has gone.
TEST(MVArena, TextsAndBuffersLieInTheArenaAndKeepIt) {
  MVText kept_text;
  MVBytes kept_bytes;
  ComPtr<IMVData> copied = Util::Data::CreateMVData();
  {
    MVArena::Scope scope(256);
    ComPtr<IMVData> reply = MakeReply(4);
    ComPtr<IMVData> message = MessageAt(reply.get(), 2);
    message->SetAs(u"bufSig", MVBuffer{1, 2, 3});
    kept_text = message->Find(u"strText")->str;
    kept_bytes = message->Find(u"bufSig")->buf;
    EXPECT_TRUE(MVArena::Current()->Owns(kept_text.data()));
    EXPECT_TRUE(MVArena::Current()->Owns(kept_bytes.data()));
    copied->CopyFrom(MessageAt(reply.get(), 3).get());
  }
  EXPECT_EQ(kept_text.view(), Numbered(u"text of message ", 2));
  EXPECT_EQ(kept_bytes.ToBuffer(), (MVBuffer{1, 2, 3}));
  EXPECT_EQ(TextOf(copied.get(), u"strText"), Numbered(u"text of message ", 3));
  kept_text = MVText();
  EXPECT_EQ(TextOf(copied.get(), u"strText"), Numbered(u"text of message ", 3));
}

// A record of an arena that changes after its scope has closed (many new fields, so that
// its lists move and it builds an index, then removals) and a record or array loaded
// from a saved form across arenas keep every field.
TEST(MVArena, RecordsChangedOrLoadedAfterTheirScopeKeepTheirFields) {
  ComPtr<IMVData> grown, loaded_outside, loaded_inside;
  ComPtr<IMVArray> array_loaded_inside;
  MVBuffer saved, saved_array;
  ComPtr<IMVData> source = MakeReply(3);
  source->SaveToBuffer(&saved);
  MessageAt(source.get(), 0)->GetObject<IMVArray>(u"arrPic")->SaveToBuffer(&saved_array);
  loaded_inside = Util::Data::CreateMVData();  // on the heap, loaded while an arena is open
  array_loaded_inside = Util::Data::CreateMVArray();
  {
    MVArena::Scope scope(64);
    grown = MakeReply(1);
    loaded_outside = Util::Data::CreateMVData();  // in the arena, loaded once it has closed
    ASSERT_EQ(loaded_inside->LoadFromBuffer(saved.data(), saved.size()), S_OK);
    ASSERT_EQ(array_loaded_inside->LoadFromBuffer(saved_array.data(), saved_array.size()), S_OK);
    {
      MVArena::Scope inner(64);  // a record of the outer arena grows in no other arena
      for (int i = 0; i < 40; ++i) grown->SetAs(Numbered(u"inner", i), DWORD(i));
    }
  }
  for (int i = 0; i < 100; ++i) grown->SetAs(Numbered(u"field", i), std::u16string(Numbered(u"value", i)));
  for (int i = 0; i < 100; i += 2) grown->Remove(Numbered(u"field", i));
  ASSERT_EQ(loaded_outside->LoadFromBuffer(saved.data(), saved.size()), S_OK);

  for (int i = 0; i < 40; ++i) EXPECT_EQ(grown->Value(Key<DWORD>(Numbered(u"inner", i).c_str()), 999u), DWORD(i));
  for (int i = 1; i < 100; i += 2) EXPECT_EQ(TextOf(grown.get(), Numbered(u"field", i)), Numbered(u"value", i));
  EXPECT_FALSE(grown->HasField(Numbered(u"field", 10)));
  EXPECT_TRUE(loaded_outside->IsEqual(source.get()));
  EXPECT_TRUE(loaded_inside->IsEqual(source.get()));
  EXPECT_TRUE(array_loaded_inside->IsEqual(MessageAt(source.get(), 0)->GetObject<IMVArray>(u"arrPic").get()));
}

std::u16string PackText(IMVMsgPack* pack) {
  ComPtr<IMVMsgElement> element;
  std::u16string text;
  if (pack && pack->GetElementCount() == 1 && SUCCEEDED(pack->GetElement(0, element.Put())))
    element.As<IMVMsgTextElement>()->GetText(&text);
  return text;
}

// A record kept long after its reply copies the reply's message into memory of its own:
// no text, buffer, nested record, array or message pack of the copy lies in the reply's
// arena, and the copy reads the same once the reply and its arena have gone.
TEST(MVArena, AnOwnedCopyKeepsNothingOfTheArena) {
  ComPtr<IMVData> reply;
  MVArena* arena = nullptr;
  {
    MVArena::Scope scope(256);
    arena = MVArena::Current();
    reply = MakeReply(2);
    ComPtr<IMVData> message = MessageAt(reply.get(), 1);
    message->SetAs(u"bufSig", MVBuffer{1, 2, 3});
    message->SetObject<IMVMsgPack>(u"iMsgPack", Util::Msg::CreateTextMsgPack(MVText(u"what was said")).get());
  }
  ComPtr<IMVData> kept = Util::Data::CreateMVData();
  kept->SetAs(u"strNick", std::u16string(u"kept before"));
  ASSERT_EQ(Util::Data::CopyMVDataOwned(kept.get(), MessageAt(reply.get(), 1).get()), S_OK);

  ComPtr<IMVArray> pictures = kept->GetObject<IMVArray>(u"arrPic");
  ComPtr<IMVData> picture;
  ASSERT_TRUE(pictures && pictures->GetAt(2, &picture) && picture);
  ComPtr<IMVMsgPack> pack = kept->GetObject<IMVMsgPack>(u"iMsgPack");
  ComPtr<IMVMsgElement> element;
  ASSERT_TRUE(pack && SUCCEEDED(pack->GetElement(0, element.Put())));
  for (const void* p :
       {static_cast<const void*>(kept->Find(u"strText")->str.data()),
        static_cast<const void*>(kept->Find(u"bufSig")->buf.data()), static_cast<const void*>(pictures.get()),
        static_cast<const void*>(picture.get()), static_cast<const void*>(picture->Find(u"strUrl")->str.data()),
        static_cast<const void*>(pack.get()), static_cast<const void*>(element.get())})
    EXPECT_FALSE(arena->Owns(p));

  reply.Reset();
  EXPECT_EQ(TextOf(kept.get(), u"strText"), Numbered(u"text of message ", 1));
  EXPECT_EQ(kept->Value(Key<UINT64>(u"ddwTweetID")), 1001u);
  EXPECT_EQ(TextOf(kept.get(), u"strNick"), u"kept before");
  EXPECT_EQ(kept->Find(u"bufSig")->buf.ToBuffer(), (MVBuffer{1, 2, 3}));
  EXPECT_EQ(TextOf(picture.get(), u"strUrl"), Numbered(u"http://127.0.0.1/files/", 5));
  EXPECT_EQ(PackText(pack.get()), u"what was said");
}

// The last value of an arena may go on another thread than the one that made it.
TEST(MVArena, TheLastValueMayGoOnAnotherThread) {
  ComPtr<IMVData> reply;
  {
    MVArena::Scope scope(256);
    reply = MakeReply(5);
  }
  std::thread([moved = std::move(reply)]() mutable {
    EXPECT_EQ(TextOf(MessageAt(moved.get(), 4).get(), u"strText"), Numbered(u"text of message ", 4));
    moved.Reset();
  }).join();
  EXPECT_FALSE(reply);
}

// Values of an arena whose scope is still open may go on another thread, and values made
// and dropped inside the scope give the arena back: what is left keeps it, and nothing
// else does once that has gone too.
TEST(MVArena, ValuesGoneOnAnotherThreadWhileTheScopeIsOpenLeaveTheRestWhole) {
  ComPtr<IMVData> kept;
  {
    MVArena::Scope scope(256);
    ComPtr<IMVData> dropped_here = MakeReply(3);
    ComPtr<IMVData> dropped_there = MakeReply(3);
    kept = MakeReply(4);
    dropped_here.Reset();
    std::thread([moved = std::move(dropped_there)]() mutable { moved.Reset(); }).join();
    {
      MVArena::Scope inner(64);  // while another arena is current, values of this one go too
      MessageAt(kept.get(), 0)->Remove(u"strText");
    }
    EXPECT_EQ(TextOf(MessageAt(kept.get(), 3).get(), u"strText"), Numbered(u"text of message ", 3));
  }
  EXPECT_FALSE(MessageAt(kept.get(), 0)->HasField(u"strText"));
  EXPECT_EQ(TextOf(MessageAt(kept.get(), 2).get(), u"strText"), Numbered(u"text of message ", 2));
  std::thread([moved = std::move(kept)]() mutable { moved.Reset(); }).join();
  {
    MVArena::Scope empty(64);  // an arena nothing was placed in goes with its scope
  }
}

}  // namespace
