#pragma once
// A list item for one topic of a topic search: its name, a line of its
// properties and its followed state. Hosts create it by its class id.

#include "platform/lw/api/control.h"

inline constexpr CLSID CLSID_SearchTopicItemCtrl = "086DEE5A-9F1B-44B2-801C-52DFFC30E90C"_guid;

struct ISkribSearchTopicItemCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "90A6F139-481A-443F-BD92-A2A61CEE4D5D"_guid;

 protected:
  ~ISkribSearchTopicItemCtrl() = default;
};
