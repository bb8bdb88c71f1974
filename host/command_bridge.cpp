/*
 * Supplies the command table with the real host functions. Both entry points pass the same shared
 * set of bodies to the table's dispatchers, which find the command, convert its JSON arguments and
 * call the matching body. They differ only in whether the answer comes back as a JSON value or
 * goes to a sink as text.
 */
#include "host/command_bridge.h"

#include "host/command_table.h"
#include "host/exit_drafts.h"
#include "host/outline_file_commands.h"
#include "host/utility_commands.h"

namespace nivora {

namespace {

const HostCommandBodies& hostCommandBodies()
{
    // Filled in on the first call and kept for the rest of the run; C++ runs this initialisation
    // once even when threads race to it.
    static const HostCommandBodies bodies = [] {
        HostCommandBodies b;
        b.saveNvx = saveNvx;
        b.loadNvx = loadNvx;
        b.saveExitDrafts = saveExitDrafts;
        b.loadExitDrafts = loadExitDrafts;
        b.clearExitDrafts = clearExitDrafts;
        b.writeExport = writeExport;
        b.readTextFile = readTextFile;
        b.readImageFile = readImageFile;
        b.openExternalUrl = openExternalUrl;
        b.getSystemLocale = getSystemLocale;
        return b;
    }();
    return bodies;
}

} // namespace

Result<boost::json::value> runHostCommand(const HostContext& context, std::string_view command,
                                          const boost::json::value& arguments)
{
    return dispatchHostCommand(hostCommandBodies(), context, command, arguments);
}

Result<void> runHostCommandAsText(const HostContext& context, std::string_view command,
                                  const boost::json::value& arguments,
                                  const std::function<void(std::string_view)>& sink)
{
    return dispatchHostCommandAsText(hostCommandBodies(), context, command, arguments, sink);
}

} // namespace nivora
