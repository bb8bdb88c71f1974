// The one function the preview library exports; the program finds it by name.

#include "ui/export/widgets/preview/print_preview.h"

#include <QtGlobal>

#include <type_traits>

extern "C" Q_DECL_EXPORT nivora::PrintPreviewLayer* nivoraMakePrintPreview(QWidget* host,
                                                                             const nivora::PrintPreviewServices& services)
{
    return new nivora::PrintPreview(host, services);
}

static_assert(std::is_same_v<decltype(&nivoraMakePrintPreview), nivora::MakePrintPreview>);
