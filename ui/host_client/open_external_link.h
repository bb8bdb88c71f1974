#pragma once

#include "host/result.h"
#include "ui/host_client/host_api.h"

#include <string_view>

namespace nivora {

// Opens an http or https address in the system's browser through `open_external_url`, sending the
// address's normalised text. Any other address is refused without reaching the host; a failure of
// the command is passed on as its text.
void openExternalLink(std::string_view address, const HostApi& host, HostDone<void> done);

} // namespace nivora
