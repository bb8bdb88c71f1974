/*
 * Holds a colour preference and signals only real flips, storing the new value first so that slots
 * calling prefersDark() already see it.
 */
#include "tests/support/ui/fake_color_scheme_source.h"

namespace nivora::testing_support {

FakeColorSchemeSource::FakeColorSchemeSource(bool prefersDark, QObject* parent)
    : ColorSchemeSource(parent), m_prefersDark(prefersDark)
{}

void FakeColorSchemeSource::setPrefersDark(bool prefersDark)
{
    if (prefersDark == m_prefersDark) return;
    m_prefersDark = prefersDark;
    emit changed(prefersDark);
}

} // namespace nivora::testing_support
