#pragma once

#include "host/records.h"

#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace nivora {

inline constexpr const char* kDeleteConfirmTitle = "子ノードが残っています";
inline constexpr const char* kDeleteConfirmQuestion = "とその子ノードを削除しますか?";
inline constexpr const char* kDeleteConfirmAccept = "削除する";
inline constexpr const char* kDeleteConfirmCancel = "キャンセル";

// The open delete confirmation: the node and its title when it was asked.
struct DeleteConfirmation {
    std::string nodeId;
    std::string title;
};

struct DeleteRefused {};
struct DeleteAtOnce {
    std::string nodeId;
};

// What a delete request leads to: nothing, a confirmation (the node has children), or
// deleteSubtree at once.
using DeleteDecision = std::variant<DeleteRefused, DeleteConfirmation, DeleteAtOnce>;

DeleteDecision requestDelete(const Project& project, const std::string& nodeId);

// "「title」" followed by the translated question, without spaces.
std::string deleteConfirmationMessage(const DeleteConfirmation& confirmation,
                                      const std::function<std::string(std::string_view)>& translate);

} // namespace nivora
