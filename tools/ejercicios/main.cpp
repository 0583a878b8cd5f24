// generar-ejercicios: draws the pictures of the built-in exercise catalogue
// (one JPEG per code) and a contact sheet to look them over.
//
//   generar-ejercicios --salida app/assets/ejercicios [--hoja hoja.png] [--solo code,code]
//
// With --salida it writes <code>.jpg for every catalogue code and the
// resource list ejercicios.qrc. Without it only the contact sheet is written.
// Every catalogue code needs a scene; a missing one is an error.
#include "escenas.h"
#include "figura.h"

#include "core/catalogo/ejercicios.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>

namespace {

// Passed to QImageWriter::setQuality in comoJpeg, on its 0 to 100 scale, so every picture is
// encoded at the same quality.
constexpr int kLado = 256;  // pixels of each picture
constexpr int kCalidad = 90;

QImage pintar(const figura::Escena& escena, int lado)
{
    // Format_RGB32 has no alpha channel, so nothing transparent can reach the JPEG, which could
    // not hold it anyway.
    QImage imagen(lado, lado, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    // Scenes are drawn in a 200-unit square that is stretched to the requested size; with lado 256
    // the factor is 1.28, so a point at (100, 100) lands at pixel (128, 128).
    p.scale(lado / 200.0, lado / 200.0);
    figura::dibujar(p, escena);
    p.end();
    return imagen;
}

// Encodes in memory rather than straight to disk, so main can decode the same bytes for the
// contact sheet and write them out unchanged.
QByteArray comoJpeg(const QImage& imagen)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kCalidad);
    writer.setOptimizedWrite(true);
    // An empty array is the failure signal; main stops with exit code 1 when it sees one.
    if (!writer.write(imagen)) return {};
    return bytes;
}

// Each picture at 128 px, with 64 px in colour and in grey beside it, and its name.
QImage hoja(const QList<EjercicioBase>& lista, const QHash<QString, QImage>& imagenes)
{
    constexpr int kColumnas = 6;
    constexpr int kAncho = 214;
    constexpr int kAlto = 170;
    // Rounds the row count up: 13 exercises in 6 columns give (13 + 5) / 6 = 3 rows, the last
    // holding a single cell.
    const int filas = int((lista.size() + kColumnas - 1) / kColumnas);
    // The extra 10 px matches the left and top margin that each cell's position adds, e.g. 6
    // columns give a width of 6 * 214 + 10 = 1294.
    QImage h(kColumnas * kAncho + 10, filas * kAlto + 10, QImage::Format_RGB32);
    h.fill(QColor(0xF4, 0xF5, 0xFA));
    QPainter p(&h);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont fuente(QStringLiteral("PT Sans"));
    fuente.setPixelSize(11);
    p.setFont(fuente);
    for (int i = 0; i < lista.size(); ++i) {
        const int x = 10 + (i % kColumnas) * kAncho;
        const int y = 10 + (i / kColumnas) * kAlto;
        // Codes without a scene were never inserted, so value() returns a null image and the cell
        // falls to the "falta" branch.
        const QImage imagen = imagenes.value(lista[i].codigo);
        if (!imagen.isNull()) {
            p.drawImage(QRect(x, y, 128, 128), imagen);
            p.drawImage(QRect(x + 136, y, 64, 64), imagen);
            // The grey copy is only for viewing; the saved JPEG stays in colour.
            p.drawImage(QRect(x + 136, y + 64, 64, 64), imagen.convertToFormat(QImage::Format_Grayscale8));
        } else {
            p.drawText(QRect(x, y, 128, 128), Qt::AlignCenter, QStringLiteral("falta"));
        }
        p.setPen(QColor(0x14, 0x1A, 0x33));
        // The name sits in a 36 px box below the 128 px picture, wrapped to the cell width minus 8
        // px so long names stay inside their column.
        p.drawText(QRect(x, y + 130, kAncho - 8, 36), Qt::TextWordWrap,
                   QStringLiteral("%1. %2").arg(i + 1).arg(lista[i].nombre));
    }
    p.end();
    return h;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Dibuja las imágenes del catálogo de ejercicios."));
    parser.addHelpOption();
    const QCommandLineOption salida(QStringLiteral("salida"), QStringLiteral("Carpeta de las imágenes."),
                                    QStringLiteral("carpeta"));
    const QCommandLineOption hojaOpcion(QStringLiteral("hoja"), QStringLiteral("Hoja de contactos (PNG)."),
                                        QStringLiteral("archivo"));
    const QCommandLineOption solo(QStringLiteral("solo"), QStringLiteral("Solo estos códigos (separados por coma)."),
                                  QStringLiteral("codigos"));
    parser.addOptions({salida, hojaOpcion, solo});
    // Handles --help and rejects unknown options before any catalogue work starts.
    parser.process(app);

    QList<EjercicioBase> lista;
    // SkipEmptyParts makes an absent or empty --solo yield an empty list, which selects the whole
    // catalogue; codes that match no entry are silently dropped.
    const QStringList elegidos = parser.value(solo).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const EjercicioBase& e : ejercicios())
        if (elegidos.isEmpty() || elegidos.contains(e.codigo)) lista.append(e);

    const QString carpeta = parser.value(salida);
    // mkpath also succeeds when the folder already exists, so reruns overwrite pictures in place.
    if (!carpeta.isEmpty() && !QDir().mkpath(carpeta)) {
        std::fprintf(stderr, "No se pudo crear %s\n", qPrintable(carpeta));
        return 1;
    }

    QHash<QString, QImage> imagenes;
    int faltan = 0;
    // A missing scene is reported and counted, not fatal, so the other pictures are still
    // produced; it only changes the exit code.
    for (const EjercicioBase& e : lista) {
        const auto escena = escenas::escena(e.codigo);
        if (!escena) {
            std::fprintf(stderr, "Sin dibujo: %s\n", qPrintable(e.codigo));
            ++faltan;
            continue;
        }
        const QByteArray jpeg = comoJpeg(pintar(*escena, kLado));
        if (jpeg.isEmpty()) {
            std::fprintf(stderr, "No se pudo codificar %s\n", qPrintable(e.codigo));
            return 1;
        }
        // The sheet shows the pictures as the JPEG files hold them.
        imagenes.insert(e.codigo, QImage::fromData(jpeg, "JPEG"));
        if (!carpeta.isEmpty()) {
            QFile archivo(QDir(carpeta).filePath(e.codigo + QStringLiteral(".jpg")));
            // A short write counts as a failure, not just an open error.
            if (!archivo.open(QIODevice::WriteOnly) || archivo.write(jpeg) != jpeg.size()) {
                std::fprintf(stderr, "No se pudo escribir %s\n", qPrintable(archivo.fileName()));
                return 1;
            }
        }
    }

    // The resource list of the whole set, for the application.
    if (!carpeta.isEmpty() && elegidos.isEmpty() && faltan == 0) {
        // Written only for the full catalogue with no missing scene, so every listed file was just
        // written by this run.
        QString qrc = QStringLiteral("<RCC>\n  <qresource prefix=\"/assets/ejercicios\">\n");
        for (const EjercicioBase& e : lista) qrc += QStringLiteral("    <file>%1.jpg</file>\n").arg(e.codigo);
        qrc += QStringLiteral("  </qresource>\n</RCC>\n");
        QFile archivo(QDir(carpeta).filePath(QStringLiteral("ejercicios.qrc")));
        if (!archivo.open(QIODevice::WriteOnly) || archivo.write(qrc.toUtf8()) < 0) {
            std::fprintf(stderr, "No se pudo escribir %s\n", qPrintable(archivo.fileName()));
            return 1;
        }
    }

    const QString archivoHoja = parser.value(hojaOpcion);
    // The sheet does not depend on --salida, so pictures can be reviewed without touching the
    // asset folder.
    if (!archivoHoja.isEmpty() && !hoja(lista, imagenes).save(archivoHoja, "PNG")) {
        std::fprintf(stderr, "No se pudo escribir %s\n", qPrintable(archivoHoja));
        return 1;
    }
    // Exit codes: 0 when everything was drawn, 1 on any write or encode failure, 2 when some codes
    // had no scene.
    return faltan == 0 ? 0 : 2;
}
