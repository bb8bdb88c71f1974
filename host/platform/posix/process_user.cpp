/*
 * Tells root by the effective user id, not the real one.
 */
#include "host/platform/process_user.h"

#include <unistd.h>

namespace nivora {

bool processRunsAsRoot()
{
    return geteuid() == 0;
}

} // namespace nivora
