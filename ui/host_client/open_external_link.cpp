/*
 * Settles a link request by parsing: a failed parse answers before the call returns, a good one
 * leaves the answer to the host.
 */
#include "ui/host_client/open_external_link.h"

#include "ui/text/web_address.h"

namespace nivora {

void openExternalLink(std::string_view address, const HostApi& host, HostDone<void> done)
{
    const auto parsed = parseWebAddress(address);
    if (!parsed) {
        done(fail("外部リンクにはHTTPまたはHTTPSを指定してください。"));
        return;
    }
    host.openExternalUrl(QString::fromStdString(parsed->href()), std::move(done));
}

} // namespace nivora
