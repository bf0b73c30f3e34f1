// Renders the application's SVG icon, when the program is built, into a C++ source that holds its
// pixels at the sizes a window icon is given: the window then shows them as they are, and no SVG or
// image file is read, parsed or drawn at every start.
//
// render-icon SVG OUTPUT.cpp SIZE...

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SVG OUTPUT.cpp SIZE...\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QIcon icon(QString::fromLocal8Bit(argv[1]));
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    QTextStream out(&file);
    out << "// Made by render-icon from " << argv[1] << " when the program was built.\n"
        << "#include \"app/WindowIconPixels.h\"\n\nnamespace rq {\nnamespace {\n";
    QStringList entries;
    for (int i = 3; i < argc; ++i) {
        const int size = static_cast<int>(std::strtol(argv[i], nullptr, 10));
        const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.size() != QSize(size, size)) {
            std::fprintf(stderr, "%s: cannot render %s at %d pixels\n", argv[0], argv[1], size);
            return 1;
        }
        out << "const std::uint32_t kPixels" << size << "[] = {";
        for (int y = 0; y < size; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            out << "\n   ";
            for (int x = 0; x < size; ++x)
                out << " 0x" << QString::number(line[x], 16).rightJustified(8, u'0') << ",";
        }
        out << "\n};\n";
        entries << QStringLiteral("{%1, kPixels%1}").arg(size);
    }
    out << "}  // namespace\n\nconst IconPixels kWindowIconPixels[] = {" << entries.join(u", ") << "};\n"
        << "const int kWindowIconSizes = " << entries.size() << ";\n\n}  // namespace rq\n";
    return out.status() == QTextStream::Ok && file.flush() ? 0 : 1;
}
