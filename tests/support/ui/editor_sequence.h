#pragma once

// Drives an editor with a sequence of operations decoded from bytes (typing, selections,
// every command, undo/redo, pastes, native deletions) and checks after each step that what the
// editor reports is a valid body that loads back to itself, and before every command that its
// dry run agrees with the run and changes nothing. Used by the fuzz target and by a
// test over generated sequences.

#include <cstddef>
#include <cstdint>
#include <string>

namespace nivora::testing_support {

// Empty when every step held; otherwise what failed, with the body.
std::string runEditorSequence(const std::uint8_t* data, std::size_t size);

} // namespace nivora::testing_support
