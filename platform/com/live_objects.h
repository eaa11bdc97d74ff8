#pragma once
// Which counted objects are alive, for checks that a shut-down let go of everything.
// Off until turned on; from then every object made in any module is noted until it
// is destroyed, so that a check can name the objects that should have gone.

#include <string>

#include "platform/com/unknown.h"
#include "platform/corekit/export.h"

namespace com {

/// Starts noting objects made from now on, or stops and forgets them.
COREKIT_EXPORT void TrackLiveObjects(bool on);
/// The noted objects alive now, as "count type" items joined by ", " in the order of
/// their type names; empty when none.
COREKIT_EXPORT std::string LiveObjectSummary();

/// Notes objects while it lives.
class ScopedObjectTracking {
 public:
  ScopedObjectTracking() { TrackLiveObjects(true); }
  ~ScopedObjectTracking() { TrackLiveObjects(false); }
  ScopedObjectTracking(const ScopedObjectTracking&) = delete;
  ScopedObjectTracking& operator=(const ScopedObjectTracking&) = delete;
};

namespace detail {
COREKIT_EXPORT void NoteObjectMade(IUnknown* object);
COREKIT_EXPORT void NoteObjectGone(IUnknown* object);
}  // namespace detail

}  // namespace com
