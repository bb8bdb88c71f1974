#pragma once

#include "ui/shell/color_scheme_source.h"

class QEvent;

namespace nivora {

// The preference as the platform's own look shows it: the colour scheme Qt reports (Qt 6.5 on),
// else whether the application palette is dark. Follows palette and theme changes. A palette
// that is one of the window's own is ignored, so applying the window's colours never feeds back
// into the system preference.
class PaletteColorSchemeSource : public ColorSchemeSource {
    Q_OBJECT
public:
    explicit PaletteColorSchemeSource(QObject* parent = nullptr);

    bool prefersDark() const override { return m_prefersDark; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // What the platform shows now; `previous` where it cannot tell.
    static bool current(bool previous);
    bool m_prefersDark = false;
};

} // namespace nivora
