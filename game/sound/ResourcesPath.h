#pragma once

namespace templates {

// Kept as a name only; nothing lives here.
class ResourcesPath {};

}  // namespace templates
