#pragma once
// The manifest in a plug-in's folder: which library to load, its entry class, and
// which of its classes serve the host's service ids and extension points.
//
// Every "*.json" file of the folder "<library stem>.manifest" beside the library is
// read, in file-name order, so that each area of the plug-in lists its own classes:
//
//   { "name": "Skrib", "version": "1.0", "library": "libskrib.so",
//     "entry": "E19839A4-F6C6-460F-B5BA-4B82F5AA8631",
//     "services": [ { "id": "1FE2FA4F-...", "class": "9935FBB2-...", "exit": "last" } ],
//     "extensions": [ { "point": "712E2C31-...", "provider": "8F5191F9-...", "class": "A8C84F26-..." } ],
//     "managers": [ { "class": "B22057B6-...", "frame": "main" } ] }
//
// "name", "version", "library" and "entry" may appear in one file only.

#include <string>
#include <vector>

#include "platform/com/guid.h"

namespace zimo {

struct ManifestService {
  GUID id;
  CLSID clsid;
  bool exit_last = false;  // OnExit after the other services (the data center)
};

struct ManifestExtension {
  GUID point;
  CLSID provider;
  CLSID clsid;
  GUID filter;  // what the entry is registered for ("filter"), GUID_NULL when not given
};

/// The kinds of host window that create their own extension managers. A window
/// asks only the managers made for its kind; a manager given no "frame" serves
/// every window.
enum class HostFrame { kAny, kMain, kGroup };

struct ManifestManager {
  CLSID clsid;
  HostFrame frame = HostFrame::kAny;
};

struct Manifest {
  std::u16string name;
  std::u16string version;
  std::string library;  // file name beside the manifest folder
  CLSID entry{};
  std::vector<ManifestService> services;
  std::vector<ManifestExtension> extensions;  // in file order, then order within a file
  std::vector<ManifestManager> managers;      // the host windows' extension managers, in the same order
};

/// Reads the manifest folder `dir`. False with `*error` naming the file and the
/// fault when a file is not valid or the entry, name or library is missing.
bool LoadManifest(const std::string& dir, Manifest* out, std::string* error);

}  // namespace zimo
