// Draws the program's icon (the shapes of k5830-sfp.svg, on a 64-unit grid)
// as PNG files of the fixed hicolor sizes: icon_png OUTDIR SIZE...
// writes OUTDIR/<size>x<size>/k5830-sfp.png.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "app/program_icon.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_png OUTDIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString folder = QString("%1/%2x%2").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (size < 8 || !QDir().mkpath(folder) ||
            !DrawProgramIcon(size).save(folder + "/k5830-sfp.png", "PNG")) {
            std::fprintf(stderr, "icon_png: cannot write the %s pixel icon\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
