#pragma once
// The task library's lock: re-entrant, like a critical section.
//
//   Taskline::AutoLock hold(lock_);

#include <mutex>

namespace Taskline {

class Lock {
 public:
  void Acquire() { mu_.lock(); }
  void Release() { mu_.unlock(); }
  bool Try() { return mu_.try_lock(); }

  // For std::lock_guard and friends.
  void lock() { Acquire(); }
  void unlock() { Release(); }
  bool try_lock() { return Try(); }

 private:
  std::recursive_mutex mu_;
};

class AutoLock {
 public:
  explicit AutoLock(Lock& lock) : lock_(lock) { lock_.Acquire(); }
  ~AutoLock() { lock_.Release(); }
  AutoLock(const AutoLock&) = delete;
  AutoLock& operator=(const AutoLock&) = delete;

 private:
  Lock& lock_;
};

}  // namespace Taskline
