#pragma once

// A body as the editor's history keeps it: its top-level elements, each shared with the
// neighbouring snapshots that hold the same element. A keystroke in a long note then costs the
// history one changed block, not another copy of the whole note.

#include "host/records.h"

#include <boost/json/value.hpp>

#include <memory>
#include <vector>

namespace nivora {

struct BodySnapshot {
    std::vector<Body> elements; // top-level elements of the `doc`
};

using Snapshot = std::shared_ptr<const BodySnapshot>;

// A stored body as a snapshot without copying it (the elements point into the body).
Snapshot snapshotSharing(const Body& body);
// The snapshot of `body`, sharing with `previous` the elements equal at the start and at the end
// of the two (an edit changes one region); the others are copied out of `body`.
Snapshot snapshotOf(const boost::json::value& body, const Snapshot& previous);
// The whole body again.
Body bodyOf(const Snapshot& snapshot);

// Deep equality without copying (Boost.JSON's own comparison of objects copies every member).
bool sameJson(const boost::json::value& a, const boost::json::value& b);

} // namespace nivora
