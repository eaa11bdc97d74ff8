#pragma once
// What the tag tests share: the real host and server, tags and users' tag lists
// put straight into the server's tables, and callers and listeners that note
// what they hear in one log, so that tests see their order.

#include <functional>
#include <string>
#include <vector>

#include "discover/api/tag_codec.h"
#include "discover/api/tag_mgr.h"
#include "net/api/reply_callback.h"
#include "src/net/sub_cmd_fixture.h"

namespace tag_test {

using subcmd_test::kSelf;

/// One thing heard: by a callback key, a reply callback or a tag listener.
struct Note {
  std::string who;
  LONG result = 0;
  ComPtr<IMVData> data;
  UINT64 tag = 0;
};

class CReplyLog final : public com::Object<ISkribReplyCallback> {
 public:
  CReplyLog(std::string who, std::vector<Note>* log) : who_(std::move(who)), log_(log) {}
  HRESULT OnReply(LONG result, IMVData* data) override {
    log_->push_back({who_, result, ComPtr<IMVData>(data), 0});
    if (then) then();
    return S_OK;
  }
  std::function<void()> then;

 private:
  std::string who_;
  std::vector<Note>* log_;
};

class CKeyNote final : public com::Object<IMVCallbackKey> {
 public:
  CKeyNote(std::string who, std::vector<Note>* log) : who_(std::move(who)), log_(log) {}
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData* data) override {
    log_->push_back({who_, result, ComPtr<IMVData>(data), 0});
    return S_OK;
  }

 private:
  std::string who_;
  std::vector<Note>* log_;
};

class CTagEvtLog final : public com::Object<ISkribTagEvt> {
 public:
  explicit CTagEvtLog(std::vector<Note>* log) : log_(log) {}
  HRESULT OnTagContentListUpdate_Internal(IMVArray*) override {
    log_->push_back({"contents", 0, nullptr, 0});
    return S_OK;
  }
  HRESULT OnTagDeleted(UINT64 id) override {
    log_->push_back({"deleted", 0, nullptr, id});
    return S_OK;
  }
  HRESULT OnTagAdded(UINT64 id) override {
    log_->push_back({"added", 0, nullptr, id});
    return S_OK;
  }

 private:
  std::vector<Note>* log_;
};

class TagTest : public subcmd_test::SubCmdTest {
 protected:
  /// A tag row; the server's store gives later tags the next ids.
  void PutTag(int64_t id, const char* text, int status = 0, int64_t refs = 0) {
    server::Statement insert = world_.server().db().Prepare(
        "INSERT INTO tags (id, text, creator, created, status, refs) VALUES (?1, ?2, 1, 1, ?3, ?4)");
    insert.Bind(1, id).Bind(2, QString::fromUtf8(text)).Bind(3, int64_t{status}).Bind(4, refs);
    ASSERT_TRUE(insert.Run());
  }
  /// Tags `first` .. `first + count - 1` ("tag <id>") on the user's list, in that order.
  void GiveTags(uint32_t uin, int64_t first, int count) {
    for (int i = 0; i < count; ++i) {
      const int64_t id = first + i;
      Exec("INSERT OR IGNORE INTO tags (id, text, creator, created) VALUES (?1, 'tag ' || ?1, 1, 1)", {id});
      Exec("INSERT INTO user_tags (uin, tag_id, added, seq) VALUES (?1, ?2, 1, ?3)", {uin, id, id});
    }
  }
  ComPtr<CKeyNote> Key(std::string who) { return com::Make<CKeyNote>(std::move(who), &notes_); }
  ComPtr<CReplyLog> Replies(std::string who) { return com::Make<CReplyLog>(std::move(who), &notes_); }
  bool Noted(std::size_t n) {
    const bool heard = world_.RunUntil([&] { return notes_.size() >= n; });
    world_.Settle();
    return heard;
  }
  static std::vector<std::u16string> Texts(IMVArray* tags) {
    std::vector<std::u16string> out;
    for (DWORD i = 0; tags && i < tags->GetCount(); ++i) {
      ComPtr<IMVData> tag;
      if (tags->GetAt(i, &tag) && tag) out.push_back(tag->Value(TagKey::kContent));
    }
    return out;
  }

  std::vector<Note> notes_;
};

}  // namespace tag_test
