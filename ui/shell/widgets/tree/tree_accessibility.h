#pragma once

namespace nivora {

// Makes the tree's rows readable by assistive tools: the rows view answers as a tree whose items
// carry the node's title and its states (selected, expanded or collapsed, locked), and each item
// holds its buttons (fold, icon, lock, add) under their own names, each pressable. Installed
// once per process; later calls do nothing.
void installTreeAccessibility();

} // namespace nivora
