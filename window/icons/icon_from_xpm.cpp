// Draws the desktop's icons from an XPM picture of the window's icon (the 32 x 32 one, or one
// drawn for a smaller size), to the same design:
//   icon_from_xpm ICON.xpm OUT.png [SIZE]   the icon as a PNG, SIZE pixels square (a multiple
//                                           of the picture's size, each pixel an even square;
//                                           default the picture's own size)
//   icon_from_xpm ICON.xpm OUT.svg          the icon as scalable vector graphics, one
//                                           rectangle per run of equal pixels in a row
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

namespace {

bool WritePng(const QImage& icon, const QString& path, int size) {
    if (size <= 0 || size % icon.width() != 0) return false;
    return icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path, "PNG");
}

bool WriteSvg(const QImage& icon, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream svg(&file);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << icon.width()
        << "\" height=\"" << icon.height() << "\" viewBox=\"0 0 " << icon.width() << ' '
        << icon.height() << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width();) {
            const QRgb colour = icon.pixel(x, y);
            int end = x + 1;
            while (end < icon.width() && icon.pixel(end, y) == colour) ++end;
            if (qAlpha(colour) != 0) {
                svg << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x
                    << "\" height=\"1\" fill=\"" << QColor(colour).name() << "\"/>\n";
            }
            x = end;
        }
    }
    svg << "</svg>\n";
    return svg.status() == QTextStream::Ok && file.flush();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 && argc != 4) return 2;
    const QImage icon =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (icon.isNull()) return 1;
    const QString out = QString::fromLocal8Bit(argv[2]);
    if (out.endsWith(QStringLiteral(".svg"))) return WriteSvg(icon, out) ? 0 : 1;
    return WritePng(icon, out, argc == 4 ? QString::fromLocal8Bit(argv[3]).toInt() : icon.width())
               ? 0
               : 1;
}
