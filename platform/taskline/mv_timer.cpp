/*
 * Maps (callback, id) pairs to queued dispatcher work, in one table for timers and one for
 * deferred calls. Set and Post store an entry and queue a lambda that carries the key; when the
 * dispatcher runs it, Fire or RunCall looks the key up again, and a missing entry means there is
 * nothing left to call. The table's lock may be held while calling the dispatcher, not the
 * reverse, and is released before a callback runs.
 */
#include "platform/taskline/mv_timer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/os/clock.h"
#include "platform/taskline/detail/ui_dispatcher.h"

namespace MVTimer {
namespace {

using Taskline::detail::UiDispatcher;

template <class Callback>
using Key = std::pair<Callback*, DWORD>;

struct ArmedTimer {
  ComPtr<IMVTimerCallback> callback;
  UINT64 work = 0;
  UINT64 period = 0;  // 0 for a one-shot
  UINT64 due = 0;
  // Tells a re-armed timer from its earlier setting. If the old work was already taken off the
  // queue, Cancel comes too late; Fire then compares, say, its 4 with the entry's 5 and returns.
  UINT64 generation = 0;
};

struct PendingCall {
  ComPtr<IMVAsyncCallback> callback;
  UINT64 work = 0;
};

class TimerTable {
 public:
  static TimerTable& Get() {
    alignas(TimerTable) static unsigned char storage[sizeof(TimerTable)];
    static TimerTable* table = ::new (storage) TimerTable();
    return *table;
  }

  TimerTable() {
    UiDispatcher::Get().AddResetHook([this] { Clear(); });
  }

  HRESULT Set(DWORD ms, IMVTimerCallback* callback, DWORD id, bool repeat) {
    if (!callback) return E_POINTER;
    ArmedTimer replaced;
    {
      std::lock_guard lock(mu_);
      Key<IMVTimerCallback> key{callback, id};
      ArmedTimer& t = timers_[key];
      replaced = std::exchange(t, ArmedTimer{});
      if (replaced.work) UiDispatcher::Get().Cancel(replaced.work);
      t.callback = callback;
      // A period of 0 marks a one-shot, so an interval of 0 ms is raised to 1.
      t.period = repeat ? std::max<UINT64>(ms, 1) : 0;
      t.due = os::MonotonicMs() + ms;
      t.generation = ++generation_;
      t.work = Schedule(key, t);
    }
    return S_OK;
  }

  HRESULT Erase(IMVTimerCallback* callback, DWORD id) {
    if (!callback) return E_POINTER;
    // Holds the references until the lock is released: the last release may destroy an object
    // whose destructor erases timers, which would lock mu_ again.
    std::vector<ArmedTimer> erased;
    {
      std::lock_guard lock(mu_);
      auto first = id ? timers_.lower_bound({callback, id}) : timers_.lower_bound({callback, 0});
      // Keys sort by callback and then id, so the range from 0 to the largest DWORD spans that
      // callback's entries.
      auto last = id ? timers_.upper_bound({callback, id}) : timers_.upper_bound({callback, ~DWORD{0}});
      for (auto it = first; it != last; ++it) {
        UiDispatcher::Get().Cancel(it->second.work);
        erased.push_back(std::move(it->second));
      }
      timers_.erase(first, last);
    }
    return erased.empty() ? S_FALSE : S_OK;
  }

  HRESULT Post(IMVAsyncCallback* callback, DWORD id) {
    if (!callback) return E_POINTER;
    if (!UiDispatcher::Get().HasLoop()) return E_FAIL;
    std::lock_guard lock(mu_);
    Key<IMVAsyncCallback> key{callback, id};
    if (calls_.count(key)) return S_FALSE;
    PendingCall& call = calls_[key];
    call.callback = callback;
    // Queued under the lock, so RunCall cannot look for the entry before its work id is stored.
    call.work = UiDispatcher::Get().Post(0, [this, key] { RunCall(key); });
    return S_OK;
  }

  HRESULT EraseCalls(IMVAsyncCallback* callback, DWORD id) {
    if (!callback) return E_POINTER;
    std::vector<PendingCall> erased;
    {
      std::lock_guard lock(mu_);
      auto first = calls_.lower_bound({callback, id});
      auto last = calls_.upper_bound({callback, id ? id : ~DWORD{0}});
      for (auto it = first; it != last; ++it) {
        UiDispatcher::Get().Cancel(it->second.work);
        erased.push_back(std::move(it->second));
      }
      calls_.erase(first, last);
    }
    return erased.empty() ? S_FALSE : S_OK;
  }

 private:
  void Clear() {
    // Declared before the lock, so that the references are released after it. DropAll has already
    // taken the queued work, so nothing is cancelled here.
    std::map<Key<IMVTimerCallback>, ArmedTimer> timers;
    std::map<Key<IMVAsyncCallback>, PendingCall> calls;
    std::lock_guard lock(mu_);
    timers.swap(timers_);
    calls.swap(calls_);
  }

  UINT64 Schedule(Key<IMVTimerCallback> key, const ArmedTimer& t) {
    UINT64 generation = t.generation;
    return UiDispatcher::Get().PostAt(t.due, [this, key, generation] { Fire(key, generation); });
  }

  void Fire(Key<IMVTimerCallback> key, UINT64 generation) {
    ComPtr<IMVTimerCallback> callback;
    ArmedTimer done;
    {
      std::lock_guard lock(mu_);
      auto it = timers_.find(key);
      if (it == timers_.end() || it->second.generation != generation) return;
      ArmedTimer& t = it->second;
      callback = t.callback;
      if (t.period) {
        UINT64 now = os::MonotonicMs();
        t.due += t.period;
        // A timer due at 1000 with period 100 that runs at 1005 is next due at 1100, without
        // drift. If it runs at 1350, 1100 has passed and the next is 1450.
        if (t.due <= now) t.due = now + t.period;
        // Queued again before the callback runs, so OnTimer can erase or re-arm its own interval.
        t.work = Schedule(key, t);
      } else {
        done = std::move(t);
        timers_.erase(it);
      }
    }
    callback->OnTimer(key.second);
  }

  void RunCall(Key<IMVAsyncCallback> key) {
    ComPtr<IMVAsyncCallback> callback;
    {
      std::lock_guard lock(mu_);
      auto it = calls_.find(key);
      if (it == calls_.end()) return;
      callback = std::move(it->second.callback);
      // Removed before the call, so the callback can post the same pair again without getting
      // S_FALSE.
      calls_.erase(it);
    }
    callback->OnAsyncCallback(key.second);
  }

  std::mutex mu_;
  std::map<Key<IMVTimerCallback>, ArmedTimer> timers_;
  std::map<Key<IMVAsyncCallback>, PendingCall> calls_;
  UINT64 generation_ = 0;
};

}  // namespace

HRESULT SetTimeout(DWORD ms, IMVTimerCallback* callback, DWORD id) {
  return TimerTable::Get().Set(ms, callback, id, false);
}
HRESULT SetInterval(DWORD ms, IMVTimerCallback* callback, DWORD id) {
  return TimerTable::Get().Set(ms, callback, id, true);
}
HRESULT EraseTimerCallback(IMVTimerCallback* callback, DWORD id) { return TimerTable::Get().Erase(callback, id); }
HRESULT SetAsyncCallback(IMVAsyncCallback* callback, DWORD id) { return TimerTable::Get().Post(callback, id); }
HRESULT EraseAsyncCallback(IMVAsyncCallback* callback, DWORD id) { return TimerTable::Get().EraseCalls(callback, id); }

}  // namespace MVTimer
