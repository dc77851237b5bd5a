// Writes the program's icon as PNG files, one per size desktops ask for, into the folder given
// as the only argument: stelvar-16.png ... stelvar-256.png. The installed icons are these
// files (scripts/icons.sh writes them to packaging/icons); the running program draws the same
// picture for its windows.

#include "pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: stelvar-icon FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "stelvar-icon: cannot make %s\n", argv[1]);
        return 1;
    }
    for (const int size : stelvar::IconSizes) {
        const QString path = folder.filePath(QStringLiteral("stelvar-%1.png").arg(size));
        if (!stelvar::iconImage(size).save(path)) {
            std::fprintf(stderr, "stelvar-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
