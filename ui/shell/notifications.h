#pragma once

#include "ui/images/image_conversion.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nivora {

// The small records the interface's parts send each other through the state owner. Sender and
// receiver never know each other; every current listener gets a notification at once.

// nivora-node-link: a node link in note text or on an image was clicked.
struct NodeLinkNotice {
    QString targetNodeId;
    QString targetAnchorId;
    QString legacyTargetText;
};

// nivora-image-preview: an image without a link was clicked.
struct ImagePreviewNotice {
    QString src;
    std::optional<int> width;
    std::optional<int> height;
};

// nivora-image-contextmenu: an image was right-clicked.
struct ImageContextMenuNotice {
    QPoint position; // window coordinates of the pointer
    int documentPosition = 0; // the image's place in the note
    int nodeSize = 1;
    QString linkHref;
    QString targetNodeId;
    QString targetAnchorId;
};

// nivora-image-file-drop: image files were dropped on note text.
struct ImageFileDropNotice {
    std::vector<ImageFile> files; // read, named by their paths' last components
    QPoint position; // window coordinates of the drop
};

} // namespace nivora
