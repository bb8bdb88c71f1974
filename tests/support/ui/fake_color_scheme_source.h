#pragma once

#include "ui/shell/color_scheme_source.h"

namespace nivora::testing_support {

// A system colour preference the test sets; a flip is announced like the real source does.
class FakeColorSchemeSource : public ColorSchemeSource {
    Q_OBJECT
public:
    explicit FakeColorSchemeSource(bool prefersDark = false, QObject* parent = nullptr);

    bool prefersDark() const override { return m_prefersDark; }
    void setPrefersDark(bool prefersDark);

private:
    bool m_prefersDark;
};

} // namespace nivora::testing_support
