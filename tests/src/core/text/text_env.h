#pragma once
// What the text functions meet in a running host: the plug-in's strings from the
// skin and the host's face service, behind a fake core.

#include "platform/corekit/string_bundle.h"
#include "platform/services/face_service.h"
#include "src/core/fake_core.h"
#include "support/test_world.h"
#include "zimo/services/face_service.h"

namespace skrib_test {

class TextEnv {
 public:
  explicit TextEnv(bool with_faces = true) {
    MVStringBundle::Clear();
    MVStringBundle::LoadFolder((support::BuildBin() / "skin" / "strings").u16string());
    if (with_faces) scope.core->services[IFaceService::kIid] = zimo::MakeFaceService();
  }
  ~TextEnv() { MVStringBundle::Clear(); }

  CoreScope scope;
};

}  // namespace skrib_test
