/*
 * Runs each input of up to 4096 bytes as one editor sequence under a single offscreen Qt
 * application, and turns a returned failure text into an abort, which the fuzzer records as a
 * crash.
 */
#include "tests/support/ui/editor_sequence.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // QGuiApplication keeps using argc and argv after its constructor, so all three are static and
    // outlive it.
    static int argc = 1;
    static char name[] = "editor_commands_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        // Must be set before the constructor below, which picks the platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    if (size > 4096) return 0;
    const std::string failure = nivora::testing_support::runEditorSequence(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
