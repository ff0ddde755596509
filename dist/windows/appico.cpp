// Writes the application icon as a Windows icon file, drawn at the sizes Windows picks from for Explorer, the
// Start menu and the taskbar. Usage: tarrowby_ico OUT.ico

#include "artwork.h"
#include "icofile.h"

#include <QSaveFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        QTextStream(stderr) << "usage: tarrowby_ico OUT.ico\n";
        return 2;
    }
    QList<QImage> images;
    for (int size : {16, 20, 24, 32, 40, 48, 64, 128, 256})
        images << AppIconImage(size);
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(IcoFile(images)) < 0 || !file.commit()) {
        QTextStream(stderr) << "cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
