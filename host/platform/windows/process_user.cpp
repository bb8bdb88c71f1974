/*
 * Answers false whatever account or elevation the process has.
 */
#include "host/platform/process_user.h"

namespace nivora {

bool processRunsAsRoot()
{
    return false;
}

} // namespace nivora
