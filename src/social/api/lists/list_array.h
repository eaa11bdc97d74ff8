#pragma once
// A paged collection of named lists that stand in one relation to one user: the lists
// a user created, follows or is a member of, or the recommended lists. Entries are
// list ids with the time of the relation. UI thread only.

#include "net/api/reply_callback.h"
#include "platform/corekit/mv_data.h"

struct ISkribListArray : IUnknown {
  static constexpr GUID kIid = "BB083390-78CA-46CC-B667-DD520304A20D"_guid;

  /// E_FAIL when `owner` is 0 or the collection has an owner already. The low 32 bits are the uin.
  virtual HRESULT Init(UINT64 owner, DWORD reserved) = 0;
  /// Forgets the fetched entries, except the own user's created and followed lists.
  virtual HRESULT Reset() = 0;
  /// Asks the server for the owner's number of lists; `sink` may be null.
  virtual HRESULT RequestCount(ISkribReplyCallback* sink) = 0;
  /// E_FAIL while the count is not known.
  virtual HRESULT GetCount(DWORD* count) = 0;
  /// Records {"ddwListId", "dwTime"} of the stored entries of one page, up to the first hole.
  virtual HRESULT GetPage(DWORD page_index, DWORD page_size, IMVArray** page) = 0;
  /// S_FALSE when the page is stored (the sink is never called); S_OK when it is asked
  /// for or already on its way (the sink is called once); E_FAIL when it cannot be sent.
  virtual HRESULT RequestPage(DWORD page_index, DWORD page_size, ISkribReplyCallback* sink) = 0;
  /// S_OK when an entry holds the list, else E_FAIL.
  virtual HRESULT Contains(UINT64 list_id) = 0;

 protected:
  ~ISkribListArray() = default;
};

/// The list manager's way to keep a collection in step with the own user's changes.
struct ISkribListArrayUpdate : IUnknown {
  static constexpr GUID kIid = "0D35476E-8EB6-4011-8536-F680047CAF85"_guid;

  /// Appends records {"ddwListId", "strListName"} whose ids are not stored yet.
  virtual HRESULT AddLists(IMVArray* lists) = 0;
  /// Erases the entries of these 64-bit ids.
  virtual HRESULT RemoveLists(IMVArray* ids) = 0;

 protected:
  ~ISkribListArrayUpdate() = default;
};
