#pragma once

#include "host/records.h"

#include <functional>

namespace nivora {

// Where a streamed export takes each node from when its walk reaches it. The project walked
// then holds only each node's place in the tree; the supply answers the node's whole form, kept
// alive until it is asked again, or null to end the export there.
using NodeSupply = std::function<const OutlineNode*(const OutlineNode& place)>;

} // namespace nivora
