#include "app/command_line.h"
#include "app/window_application.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv)
{
    // No arguments start the window; so do outline files (how file managers and a file
    // association pass them). Anything else is the command line, which needs no display.
    if (argc <= 1) return nivora::runWindowApplication(argc, argv);
    if (nivora::namesOutlineFiles(argc, argv)) {
        QStringList files;
        for (int i = 1; i < argc; ++i) files.push_back(QFileInfo(QFile::decodeName(argv[i])).absoluteFilePath());
        // The window takes no further arguments of its own.
        int windowArgc = 1;
        return nivora::runWindowApplication(windowArgc, argv, files);
    }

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
