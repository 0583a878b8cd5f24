#pragma once
// The layout of printed documents (invoices, routines): small blocks that
// measure their height at a width and then paint themselves, laid out in
// points with PT Sans. A document measures its blocks first (to place whole
// rows on pages and count the pages) and paints them afterwards.
//
//   documento::asegurarFuentes();
//   auto w = documento::escritorPdf(buffer, QPageSize(QPageSize::A4).size(QPageSize::Point), titulo);
//   const documento::Lienzo l(w.get(), 1);
//   const documento::Bloque b = documento::Lienzo::columna({l.texto(nombre, 16, true), l.divisor(color)});
//   QPainter p(w.get());
//   b.pintar(p, QRectF(32, 32, ancho, b.alto(ancho)));
//
// Texts are drawn as plain text (never rich text), so names and notes print
// as typed.

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPaintDevice;
class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QRectF;

namespace documento {

// Registers the bundled PT Sans faces once; call it on the UI thread before
// a document is laid out on a worker thread.
void asegurarFuentes();

// A piece of the page: how tall it is at a width, and how it paints itself.
struct Bloque {
    std::function<qreal(qreal ancho)> alto;
    std::function<void(QPainter& p, const QRectF& r)> pintar;
};
using Bloques = std::vector<Bloque>;

// The drawing context: the device (for metrics) and the scale of sizes.
// Units are points whatever the device's resolution: on a device finer than
// 72 dpi the painter is scaled by escalaDePuntos(device) and the fonts are
// sized for it, so a printer and a PDF writer get the same page.
class Lienzo {
public:
    Lienzo(QPaintDevice* device, qreal escala);

    qreal s() const { return s_; }

    QFont fuente(qreal tamano, bool negrita = false, bool cursiva = false) const;
    // Metrics of a font of fuente() on the device, in points.
    QFontMetricsF metricas(const QFont& f) const;

    // A text over the width, wrapped at words.
    Bloque texto(QString t, qreal tamano, bool negrita = false, Qt::Alignment alin = Qt::AlignLeft,
                 QColor color = Qt::black) const;
    // The same with a font of fuente().
    Bloque texto(QString t, const QFont& f, Qt::Alignment alin, QColor color) const;

    // A blank of h points (already scaled by the caller when it should be).
    static Bloque hueco(qreal h);

    // A thin horizontal line with a little air above and below.
    Bloque divisor(QColor color) const;

    // Blocks one under the other.
    static Bloque columna(Bloques hijos);

    // Blocks side by side: fixed widths (> 0) or shares of the free width (flex, as a negative number).
    static Bloque fila(std::vector<std::pair<qreal, Bloque>> hijos);

    // A block inside padding, with an optional background and border.
    static Bloque caja(Bloque hijo, qreal relleno, std::optional<QColor> fondo, std::optional<QPen> borde);

    // A label at the left and a text at the right on one line.
    Bloque par(QString izquierda, QString derecha, qreal tamano, bool negrita = false,
               QColor colorIzquierda = Qt::black, qreal tamanoIzquierda = 0) const;

private:
    QPaintDevice* device_;
    qreal s_;
    qreal ajuste_;  // 72 / the device's dpi: font sizes on a painter scaled to points
};

// How much a painter on device must be scaled so that one unit is one point.
qreal escalaDePuntos(const QPaintDevice& device);

// A PDF writer on buffer at 72 dpi (one unit, one point) with a page of
// tamano points and no margins.
std::unique_ptr<QPdfWriter> escritorPdf(QBuffer& buffer, const QSizeF& tamano, const QString& titulo);

}  // namespace documento
