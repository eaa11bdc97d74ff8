#pragma once
// The pictures behind the head registry: one image per head file, shared by every
// (uin, size) that maps to it and dropped with the last of them; the requests that
// wait for a batch, per size and kind; and the listeners of arriving heads.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/api/events.h"
#include "platform/lw/api/graphics.h"

struct IMVData;
struct IMVArray;

namespace heads {

struct HeadKey {
  DWORD uin;
  DWORD size;
  // NOLINTNEXTLINE(modernize-use-nullptr): the checker takes the defaulted comparison's zero for a pointer
  friend auto operator<=>(const HeadKey&, const HeadKey&) = default;
};

enum class RequestKind { kStaleCheck, kForced, kPlain };

class CSkribHeadImageStore {
 public:
  /// Told when the picture of one head changed (a record with "cType" 0, "dwUin",
  /// "dwSize") or when users' relations changed ("cType" 1, "arrUin").
  using Changed = std::function<void(IMVData*)>;

  explicit CSkribHeadImageStore(Changed changed);
  ~CSkribHeadImageStore();
  CSkribHeadImageStore(const CSkribHeadImageStore&) = delete;
  CSkribHeadImageStore& operator=(const CSkribHeadImageStore&) = delete;

  /// Sets the head to what is at hand and asks the custom-head manager, now or in a batch.
  void Request(RequestKind kind, DWORD uin, DWORD size, bool batch);
  /// Sends every waiting queue: sizes ascending, stale-check, forced, then plain.
  void FlushAll();
  /// Maps the head to `path`; an empty path does nothing, the same file repaints nothing.
  void SetHead(const HeadKey& key, const std::u16string& path);
  /// The head's picture, the default one of its size when its file holds none.
  ComPtr<ILWImage> GetImage(const HeadKey& key);
  /// The file or skin picture that GetImage would give.
  bool GetPicturePath(const HeadKey& key, std::u16string* path);
  /// Forgets the head; its file's picture goes when no other head uses it.
  void Clear(const HeadKey& key);
  void ClearAll();

  // What the custom-head manager tells.
  void OnCustomHeadUpdate(DWORD uin, BYTE size);
  void OnFetchCustomHead(DWORD uin, BYTE size, const std::u16string& path);
  void OnRelationsChanged(IMVArray* uins);

 private:
  struct Queues {
    std::vector<DWORD> stale, forced, plain;
  };
  void Flush(RequestKind kind, DWORD size, std::vector<DWORD>& queue);
  void Enqueue(RequestKind kind, DWORD uin, DWORD size);

  Changed changed_;
  std::map<HeadKey, ComPtr<ILWImage>> image_by_key_;
  std::map<std::u16string, ComPtr<ILWImage>> image_by_file_;
  std::map<std::u16string, DWORD> file_uses_;
  std::map<HeadKey, std::u16string> file_by_key_;
  std::map<DWORD, Queues> pending_;
  ComPtr<IUnknown> listener_;
  Subscription head_events_;
  ComPtr<IUnknown> relations_;
  Subscription relation_events_;
};

/// The local file of the user's stored head at `size`; empty when there is none.
std::u16string LocalHeadFile(DWORD uin, DWORD size);
/// The picture shown for users without a head of their own.
std::u16string DefaultHeadPicture(DWORD size);

}  // namespace heads
