/*
 * Keeps a set of live object addresses, fed as objects are constructed and destroyed, and sums it
 * up as a count per class name. An atomic flag lets both hooks return without locking while
 * tracking is off; the set itself is touched only under its mutex. It holds bare pointers, so
 * noting an object does not prolong its life.
 */
#include "platform/com/live_objects.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unordered_set>

namespace com {

namespace {

std::atomic<bool> g_tracking{false};

struct Noted {
  std::mutex lock;
  std::unordered_set<IUnknown*> objects;
};

Noted& Objects() {
  static Noted noted;
  return noted;
}

std::string Demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

}  // namespace

void TrackLiveObjects(bool on) {
  Noted& noted = Objects();
  std::lock_guard guard(noted.lock);
  g_tracking.store(on, std::memory_order_relaxed);
  // Destructions go unnoticed while tracking is off, so entries kept here would dangle.
  if (!on) noted.objects.clear();
}

std::string LiveObjectSummary() {
  Noted& noted = Objects();
  std::map<std::string, int> counts;
  {
    std::lock_guard guard(noted.lock);
    // Each object is whole while it is noted, so its type is the final class's.
    for (IUnknown* object : noted.objects) ++counts[Demangled(typeid(*object).name())];
  }
  std::string out;
  for (const auto& [type, count] : counts) {
    if (!out.empty()) out += ", ";
    out += std::to_string(count) + " " + type;
  }
  return out;
}

namespace detail {

void NoteObjectMade(IUnknown* object) {
  if (!g_tracking.load(std::memory_order_relaxed)) return;
  Noted& noted = Objects();
  std::lock_guard guard(noted.lock);
  // Tracking may have stopped while this thread waited for the lock; inserting then would leave a
  // pointer that its destruction does not remove.
  if (g_tracking.load(std::memory_order_relaxed)) noted.objects.insert(object);
}

void NoteObjectGone(IUnknown* object) {
  if (!g_tracking.load(std::memory_order_relaxed)) return;
  Noted& noted = Objects();
  std::lock_guard guard(noted.lock);
  noted.objects.erase(object);
}

}  // namespace detail

}  // namespace com
