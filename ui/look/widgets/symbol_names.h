#pragma once

#include <array>
#include <string_view>

namespace nivora {

// The Lucide symbols compiled into the program (lucide-static 1.87 names). The build reads this
// list to pick the SVG files, so a name added here is all it takes to make a symbol available.
inline constexpr std::array kSymbolNames = {
    std::string_view("file-plus"),      std::string_view("file"),
    std::string_view("folder-open"),    std::string_view("arrow-up-from-line"),
    std::string_view("upload"),         std::string_view("download"),
    std::string_view("save"),           std::string_view("file-text"),
    std::string_view("images"),         std::string_view("image"),
    std::string_view("book-open"),      std::string_view("check"),
    std::string_view("chevron-down"),   std::string_view("chevron-right"),
    std::string_view("chevron-up"),     std::string_view("minus"),
    std::string_view("plus"),           std::string_view("zoom-in"),
    std::string_view("zoom-out"),       std::string_view("settings"),
    std::string_view("monitor"),        std::string_view("sun"),
    std::string_view("moon"),           std::string_view("x"),
    std::string_view("search"),         std::string_view("pin"),
    std::string_view("trash-2"),        std::string_view("undo-2"),
    std::string_view("redo-2"),         std::string_view("lock"),
    std::string_view("lock-open"),      std::string_view("list-tree"),
    std::string_view("triangle-alert"), std::string_view("info"),
    std::string_view("log-out"),        std::string_view("arrow-left"),
    std::string_view("circle-help"),    std::string_view("ellipsis"),
    std::string_view("bold"),           std::string_view("italic"),
    std::string_view("code"),           std::string_view("heading-1"),
    std::string_view("heading-2"),      std::string_view("list"),
    std::string_view("list-ordered"),   std::string_view("square-code"),
    std::string_view("link-2"),         std::string_view("external-link"),
    std::string_view("hash"),           std::string_view("tag"),
};

} // namespace nivora
