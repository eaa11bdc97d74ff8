#pragma once
// The server configuration files that a new profile starts with, as the servers
// would push them to a new client: 1 common settings, 2 schools, 3 occupations,
// 5 recommended tags, 6 message sources.

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/types.h"

namespace zimo {

struct DefaultServerConfigFile {
  DWORD id;
  std::string xml;  // UTF-8
};

/// The files of the common category. `file_server` ("http://127.0.0.1:PORT") is
/// where the upload addresses of file 1 point.
std::vector<DefaultServerConfigFile> DefaultServerConfigFiles(std::string_view file_server);

}  // namespace zimo
