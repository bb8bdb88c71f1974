#pragma once

#include <QObject>

namespace nivora {

// The operating system's light/dark preference, followed live. The platform layer supplies the
// real one (systemColorSchemeSource); tests use a settable fake.
class ColorSchemeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ColorSchemeSource() override;

    virtual bool prefersDark() const = 0;

signals:
    // Emitted only when the preference actually flips.
    void changed(bool prefersDark);
};

} // namespace nivora
