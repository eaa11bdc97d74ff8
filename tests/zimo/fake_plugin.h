#pragma once
// A small plug-in made in the test: an entry, services and an extension provider,
// each writing what the host does to them into one journal.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "zimo/core/plugin_library.h"

namespace fake {

inline constexpr CLSID kEntry = "0F000001-0000-0000-0000-000000000001"_guid;
inline constexpr CLSID kServiceA = "0F000001-0000-0000-0000-0000000000A0"_guid;
inline constexpr CLSID kServiceB = "0F000001-0000-0000-0000-0000000000B0"_guid;
inline constexpr CLSID kCenter = "0F000001-0000-0000-0000-0000000000C0"_guid;
inline constexpr CLSID kProvider = "0F000001-0000-0000-0000-0000000000D0"_guid;
inline constexpr CLSID kReporter = "0F000001-0000-0000-0000-0000000000E0"_guid;
inline constexpr GUID kSidA = "0F000002-0000-0000-0000-0000000000A0"_guid;
inline constexpr GUID kSidB = "0F000002-0000-0000-0000-0000000000B0"_guid;
inline constexpr GUID kSidCenter = "0F000002-0000-0000-0000-0000000000C0"_guid;

/// Every call the host made, in order ("OnInit A", "Stop", ...).
std::vector<std::string>& Journal();
/// The four entry points of the fake library.
zimo::PluginExports Exports();
/// Plug-in objects alive now.
long LiveObjects();

/// A temporary folder, removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Writes the fake plug-in's manifest into `<dir>/skrib.manifest/`.
void WriteManifest(const std::filesystem::path& dir);

}  // namespace fake
