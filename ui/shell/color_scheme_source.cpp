/*
 * Holds the out-of-line destructor, which does nothing beyond the default.
 */
#include "ui/shell/color_scheme_source.h"

namespace nivora {

ColorSchemeSource::~ColorSchemeSource() = default;

} // namespace nivora
