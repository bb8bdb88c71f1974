#pragma once

namespace nivora {

// Whether this process runs with the system administrator's user id (root). Windows answers
// false: its sandboxes work for administrators too.
bool processRunsAsRoot();

} // namespace nivora
