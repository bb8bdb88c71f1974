#include "ui/host_client/open_external_link.h"

#include "ui/text/web_address.h"

namespace nivora {

void openExternalLink(std::string_view address, const HostCommandSender& sendCommand,
                      std::function<void(Result<void>)> done)
{
    const auto parsed = parseWebAddress(address);
    if (!parsed) {
        done(fail("外部リンクにはHTTPまたはHTTPSを指定してください。"));
        return;
    }
    boost::json::object arguments;
    arguments["url"] = parsed->href();
    sendCommand("open_external_url", std::move(arguments), [done = std::move(done)](Result<boost::json::value> answer) {
        if (!answer) {
            done(fail(answer.error()));
            return;
        }
        done(Result<void>());
    });
}

} // namespace nivora
