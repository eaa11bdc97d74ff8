#pragma once
// The plug-in's page in the host's main panel.

#include "platform/com/guid.h"

namespace MainPanelPage::ID {

inline constexpr GUID guidSkrib = "131ACFD0-56D6-4BEE-BC2E-56ED3FB8F03A"_guid;

}  // namespace MainPanelPage::ID
