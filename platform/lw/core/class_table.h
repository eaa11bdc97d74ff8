#pragma once
// Look-ups in the factory's table, for the layout loader.

#include <QString>

#include "platform/lw/api/factory.h"

namespace lw {

const Util::LW::ClassCreator* FindClassByName(const QString& name);
const Util::LW::ClassCreator* FindClassById(const GUID& id);

}  // namespace lw
