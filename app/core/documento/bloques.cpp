/*
 * Builds page layouts out of Bloque pairs of closures: one measures the height at a given width,
 * the other paints into a rectangle. Lienzo makes the leaf blocks (text, blank, divider), whose
 * fonts are sized against its device. The static combinators columna, fila and caja keep their
 * children in a shared_ptr, so every copy of the closures shares one child list. Painting calls
 * alto again to size each child's rectangle, so alto must give the same height for the same width.
 * escritorPdf prepares a 72 dpi QPdfWriter with an exact page size and no margins.
 */
#include "core/documento/bloques.h"

#include "core/theme/app_theme.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace documento {

void asegurarFuentes()
{
    // A function-local static runs the lambda once, even when first calls race, by C++ thread-safe
    // static initialisation.
    static const bool listas = [] {
        for (const char* f : {":/fonts/PTSans-Regular.ttf", ":/fonts/PTSans-Bold.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLatin1(f));
        return true;
    }();
    Q_UNUSED(listas);
}

qreal escalaDePuntos(const QPaintDevice& device)
{
    // Example: a 300 dpi printer gives 300/72 ≈ 4.17, and the 72 dpi PDF writer gives 1.
    return device.logicalDpiY() / 72.0;
}

Lienzo::Lienzo(QPaintDevice* device, qreal escala) : device_(device), s_(escala), ajuste_(1 / escalaDePuntos(*device))
{
}

QFont Lienzo::fuente(qreal tamano, bool negrita, bool cursiva) const
{
    QFont f(app_theme::kFamilia);
    // The size is multiplied by s_ and then by ajuste_ because the painter is itself scaled to
    // points. On a 300 dpi device, size 10 at s_ 1 becomes 2.4, and the ×4.17 painter brings it
    // back to 10 points.
    f.setPointSizeF(tamano * s_ * ajuste_);
    f.setBold(negrita);
    f.setItalic(cursiva);
    f.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: the PDF's text reads (and searches) as typed, "fi" and not "ﬁ".
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QFontMetricsF Lienzo::metricas(const QFont& f) const
{
    return QFontMetricsF(f, device_);
}

Bloque Lienzo::texto(QString t, qreal tamano, bool negrita, Qt::Alignment alin, QColor color) const
{
    return texto(std::move(t), fuente(tamano, negrita), alin, color);
}

Bloque Lienzo::texto(QString t, const QFont& f, Qt::Alignment alin, QColor color) const
{
    QPaintDevice* device = device_;
    // Measuring and painting use the same flags (top-aligned, word-wrapped), so the drawn text
    // fits the measured height.
    const int flags = int(alin) | Qt::AlignTop | Qt::TextWordWrap;
    return {[f, t, flags, device](qreal ancho) {
                const QFontMetricsF fm(f, device);
                // An empty text still takes one line's height, so a blank field keeps its row.
                if (t.isEmpty()) return fm.height();
                // The 1e6 height leaves room for any amount of wrapped text, so only the width
                // constrains the bounding rect.
                return fm.boundingRect(QRectF(0, 0, ancho, 1e6), flags, t).height();
            },
            [f, t, flags, color](QPainter& p, const QRectF& r) {
                p.setFont(f);
                p.setPen(color);
                p.drawText(r, flags, t);
            }};
}

Bloque Lienzo::hueco(qreal h)
{
    return {[h](qreal) { return h; }, [](QPainter&, const QRectF&) {}};
}

Bloque Lienzo::divisor(QColor color) const
{
    const qreal aire = 5 * s_;
    // The height is the air above, the 0.6-point line and the air below: 10.6 points at s_ 1, with
    // the line's centre at 5.3.
    return {[aire](qreal) { return 2 * aire + 0.6; },
            [aire, color](QPainter& p, const QRectF& r) {
                p.setPen(QPen(color, 0.6));
                const qreal y = r.top() + aire + 0.3;
                p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
            }};
}

Bloque Lienzo::columna(Bloques hijos)
{
    // Both closures and every copy of the returned Bloque share this one vector, so the children
    // are not copied.
    auto h = std::make_shared<Bloques>(std::move(hijos));
    return {[h](qreal ancho) {
                qreal total = 0;
                for (const Bloque& b : *h) total += b.alto(ancho);
                return total;
            },
            [h](QPainter& p, const QRectF& r) {
                // Each child gets exactly the height it measures at the full width, stacked from
                // the top. Any extra height in r stays blank below.
                qreal y = r.top();
                for (const Bloque& b : *h) {
                    const qreal alto = b.alto(r.width());
                    b.pintar(p, QRectF(r.left(), y, r.width(), alto));
                    y += alto;
                }
            }};
}

Bloque Lienzo::fila(std::vector<std::pair<qreal, Bloque>> hijos)
{
    auto h = std::make_shared<std::vector<std::pair<qreal, Bloque>>>(std::move(hijos));
    // Example: widths {100, -1, -2} in 400 give fijo 100, flex 3 and widths 100, 100, 200. Flex
    // children get 0 when the fixed widths exceed the row.
    auto anchos = [h](qreal ancho) {
        qreal fijo = 0, flex = 0;
        for (const auto& [w, b] : *h) (w > 0 ? fijo : flex) += std::abs(w);
        std::vector<qreal> out;
        for (const auto& [w, b] : *h)
            out.push_back(w > 0 ? w : (flex > 0 ? std::max<qreal>(0, ancho - fijo) * (-w) / flex : 0));
        return out;
    };
    return {[h, anchos](qreal ancho) {
                const auto ws = anchos(ancho);
                qreal alto = 0;
                // A row is as tall as its tallest child.
                for (size_t i = 0; i < h->size(); ++i) alto = std::max(alto, (*h)[i].second.alto(ws[i]));
                return alto;
            },
            [h, anchos](QPainter& p, const QRectF& r) {
                const auto ws = anchos(r.width());
                qreal x = r.left();
                for (size_t i = 0; i < h->size(); ++i) {
                    const Bloque& b = (*h)[i].second;
                    // Each child is painted at its own measured height from the row's top, so
                    // shorter children sit at the top.
                    b.pintar(p, QRectF(x, r.top(), ws[i], b.alto(ws[i])));
                    x += ws[i];
                }
            }};
}

Bloque Lienzo::caja(Bloque hijo, qreal relleno, std::optional<QColor> fondo, std::optional<QPen> borde)
{
    auto h = std::make_shared<Bloque>(std::move(hijo));
    // The child is measured inside the padding on both sides: padding 8 on a width of 200 measures
    // it at 184 and adds 16.
    return {[h, relleno](qreal ancho) { return h->alto(ancho - 2 * relleno) + 2 * relleno; },
            [h, relleno, fondo, borde](QPainter& p, const QRectF& r) {
                if (fondo) p.fillRect(r, *fondo);
                if (borde) {
                    p.setPen(*borde);
                    p.setBrush(Qt::NoBrush);
                    // The border is inset by half its pen width because the stroke is centred on
                    // the path; this keeps it inside r.
                    const qreal m = borde->widthF() / 2;
                    p.drawRect(r.adjusted(m, m, -m, -m));
                }
                h->pintar(p, r.adjusted(relleno, relleno, -relleno, -relleno));
            }};
}

Bloque Lienzo::par(QString izquierda, QString derecha, qreal tamano, bool negrita, QColor colorIzquierda,
                   qreal tamanoIzquierda) const
{
    // Both sides take equal halves of the width (flex -1 each). A tamanoIzquierda of 0 makes the
    // label use tamano.
    return fila({{-1,
                  texto(std::move(izquierda), tamanoIzquierda > 0 ? tamanoIzquierda : tamano, negrita, Qt::AlignLeft,
                        colorIzquierda)},
                 {-1, texto(std::move(derecha), tamano, negrita, Qt::AlignRight)}});
}

std::unique_ptr<QPdfWriter> escritorPdf(QBuffer& buffer, const QSizeF& tamano, const QString& titulo)
{
    auto w = std::make_unique<QPdfWriter>(&buffer);
    // At 72 dpi one device unit is one point, so escalaDePuntos is 1 on this writer.
    w->setResolution(72);
    w->setCreator(QStringLiteral("Korvale"));
    w->setTitle(titulo);
    // ExactMatch keeps the given size instead of snapping it to the nearest standard page.
    w->setPageLayout(QPageLayout(QPageSize(tamano, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                 QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    return w;
}

}  // namespace documento
