#pragma once
// The page manager of the plug-in's panel, which turns page events into pages.
// Reached through the service look-up; absent until the panel runs.

#include "core/api/page_type.h"
#include "platform/services/skrib_service.h"

/// Which page: its type and its key.
struct SkribPageId {
  ESKPAGE_TYPE type{};
  UINT64 key = 0;
};

struct ISkribPageMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "DB9B21FC-85EE-4591-A88D-6B980992B88C"_guid;

  /// The page shown now; S_OK.
  virtual HRESULT GetCurPage(SkribPageId* out) = 0;

 protected:
  ~ISkribPageMgr() = default;
};
