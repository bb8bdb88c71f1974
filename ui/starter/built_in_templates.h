#pragma once

#include "host/records.h"
#include "ui/model/workspace.h"

#include <string_view>

namespace nivora {

// The starter project in `language` without its user guide: welcome, usage, ideas and, under
// ideas, today; fresh ids, in a new unsaved project "無題のアウトライン", the welcome node selected.
Project starterTabProject(std::string_view language);

// A new unsaved project whose one node is the user guide in `language`, selected.
Project guideTabProject(std::string_view language);

// The two built-in entries of the template menu: each appends its project as a new tab and
// activates it. The tab that was active is left as it was.
void openStarterTab(Workspace& workspace, std::string_view language);
void openGuideTab(Workspace& workspace, std::string_view language);

} // namespace nivora
