#pragma once

#include "ui/shell/color_scheme_source.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

#include <QAbstractNativeEventFilter>

namespace nivora {

// Windows' "apps use light theme" personalisation setting, re-read whenever the system
// announces a colour-set change to the program's windows.
class WindowsColorSchemeSource : public ColorSchemeSource, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit WindowsColorSchemeSource(QObject* parent = nullptr);
    ~WindowsColorSchemeSource() override;

    bool prefersDark() const override { return m_prefersDark; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void refresh();
    bool m_prefersDark = false;
};

} // namespace nivora

#endif
