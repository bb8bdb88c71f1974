#include "app/command_line.h"
#include "app/window_application.h"

#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv)
{
    // No arguments start the window; anything else is the command line, which needs no display.
    if (argc <= 1) return nivora::runWindowApplication(argc, argv);

#ifdef _WIN32
    // JSON goes in and out byte for byte.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // QCoreApplication gives the arguments as Unicode on every platform.
    QCoreApplication app(argc, argv);
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());
    nivora::CliStreams io{std::cin, std::cout, std::cerr};
    return nivora::runCommandLine(arguments, io);
}
