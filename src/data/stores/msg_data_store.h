#pragma once
// The store "Msg": every fetched message once, under its id, whatever page shows
// it. Records are shared, never copied. Between runs the store lives in two files
// of the user's folder: the recent messages, and each buddy's newest message. The
// table is guarded by its own lock, since the buddies' refresh may load the
// friends' file on the logic thread.

#include <map>
#include <set>

#include "core/api/events.h"
#include "data/center/data_store_base.h"
#include "platform/taskline/lock.h"

class CMsgDeleteSink;

class CMVMsgDataStore final : public CMVDataStoreBase {
 public:
  /// The main file keeps this many records, the newest.
  static constexpr std::size_t kMainFileLimit = 600;
  /// The friends' file stops taking buddies once it holds more than this many.
  static constexpr std::size_t kFriendFileLimit = 100;

  CMVMsgDataStore();
  ~CMVMsgDataStore() override;

  HRESULT SetData(UINT64 id, IMVData* record) override;
  HRESULT QueryData(UINT64 id, IMVData** out) override;
  HRESULT SetArray(IMVArray* records) override;
  HRESULT SetArrayWithoutCount(IMVArray* records) override;
  HRESULT QueryArray(IMVArray* ids, IMVArray** out) override;
  HRESULT RemoveData(UINT64 id) override;
  /// Reads the main file, once for the store's life.
  HRESULT LoadData() override;
  /// Writes both files; E_FAIL when one of them could not be written. A file this
  /// store has not read yet is read first, so that a run which never loaded (an
  /// offline start) keeps what the last run saved; the table's records win.
  HRESULT SaveData() override;

  /// Marks the listed messages deleted ("cStatus" 3); flag 0 changes nothing.
  HRESULT OnDeleteMsg(int flag, IMVArray* ids);

 private:
  using RecordList = std::vector<ComPtr<IMVData>>;

  void StoreEach(IMVArray* records);
  /// Moves each buddy's newest message from `main` to `friends`. E_FAIL, both
  /// untouched, while the buddies' display does not run.
  HRESULT GatSaveData(RecordList* friends, RecordList* main);
  HRESULT WriteFile(const char16_t* name, const RecordList& list);
  /// WriteFile of the friends' file, which then holds the ids of `list`.
  HRESULT WriteFriendFile(const RecordList& list);
  /// Files the records of file `name` that the table lacks, and puts the ids it read
  /// into `ids`. E_FAIL when the file cannot be opened, S_FALSE when it holds nothing sound.
  HRESULT MergeFile(const char16_t* name, std::set<UINT64>* ids = nullptr);
  /// Merges the friends' file once for the store's life.
  void MergeFriendFile();

  Taskline::Lock lock_;
  std::map<UINT64, ComPtr<IMVData>> records_;  // guarded by lock_
  std::set<DWORD> friends_taken_;
  bool main_file_loaded_ = false;
  // The friends' file is read once, by the first load or the first save; the buddies'
  // refresh reads it too, through the data center.
  bool friend_file_merged_ = false;
  // The messages the friends' file holds, as last read or written.
  std::set<UINT64> in_friend_file_;
  ComPtr<CMsgDeleteSink> sink_;
  Subscription deletions_;
};
