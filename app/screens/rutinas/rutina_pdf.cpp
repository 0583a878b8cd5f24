/*
 * Builds an A4 PDF of a member's routine: the business name and date at the top of each page, the
 * member and routine details, then one table per day with a row per exercise and its picture.
 * rutinaPdf fills a Documento and awaits reunirImagenes, which gathers each picture's bytes once
 * per key. It then runs pdf on a worker thread; pdf points a writer at a memory buffer and calls
 * pintar. pintar decodes the pictures, has Composicion turn the routine into a list of pieces,
 * places those pieces on pages, and then paints every page, adding "Página n de m" footers when
 * there is more than one.
 */
#include "screens/rutinas/rutina_pdf.h"

#include "core/catalogo/ejercicios.h"
#include "core/documento/bloques.h"
#include "core/nombre_archivo.h"
#include "core/theme/colores_documento.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <vector>

using documento::Bloque;
using documento::Bloques;
using documento::Lienzo;

namespace {

// Sizes are in points; the page layout has no margins of its own, so kMargen is the only margin on
// each side.
constexpr qreal kMargen = 32;
constexpr qreal kAnchoImagen = 96;  // the picture column
constexpr qreal kAltoImagen = 44;  // the box a picture fits in
constexpr qreal kAireImagen = 4;  // around the picture
constexpr qreal kRellenoX = 4;  // cells, left and right
constexpr qreal kRellenoY = 6;  // cells, above and below
constexpr qreal kGrosorLinea = 1;  // the line under every row
// Pictures are kept at about twice their printed size (in pixels per point).
constexpr qreal kDetalleImagen = 2;

QColor apagado()
{
    return colores_documento::kApagado;
}

// A picture fitted in the box, or nothing drawn (an empty cell) without one.
Bloque imagen(std::shared_ptr<const QImage> img)
{
    // A zero-high gap leaves the cell empty, so the row's height comes from the other cells.
    if (!img) return Lienzo::hueco(0);
    // The height ignores the width: always 44 + 2·4 = 52 points.
    return {[](qreal) { return kAltoImagen + 2 * kAireImagen; },
            [img](QPainter& p, const QRectF& r) {
                const QRectF caja = r.adjusted(kAireImagen, kAireImagen, -kAireImagen, -kAireImagen);
                // Scaled to fit the box, then centred. For example, the cell is 96 − 2·4 = 88
                // wide, so the box is 80×44; a 200×100 picture becomes 80×40 and sits 2 points
                // below the box top.
                QSizeF tam = QSizeF(img->size()).scaled(caja.size(), Qt::KeepAspectRatio);
                const QRectF destino(caja.left() + (caja.width() - tam.width()) / 2,
                                     caja.top() + (caja.height() - tam.height()) / 2, tam.width(), tam.height());
                p.save();
                p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                p.drawImage(destino, *img);
                p.restore();
            }};
}

// One row of a day's table: the cells side by side (the picture fixed, the
// rest by relative widths), each vertically centred with its padding, and a
// light line under the row.
Bloque filaTabla(std::vector<Bloque> celdas, std::optional<QColor> fondo)
{
    // Negated relative weights for the five columns after the picture, which sum to 7.3. The row's
    // cells must number at most six, because the width list has six entries.
    static const std::vector<qreal> kAnchos{-3, -1.1, -1.2, -1, -1};
    auto c = std::make_shared<std::vector<Bloque>>(std::move(celdas));
    auto anchos = [](qreal ancho) {
        qreal flex = 0;
        for (const qreal w : kAnchos) flex += -w;
        std::vector<qreal> out{kAnchoImagen};
        // Clamped so that a row narrower than the picture column gives zero-width columns, not
        // negative ones.
        const qreal libre = std::max<qreal>(0, ancho - kAnchoImagen);
        // Example for a width of 500: the free width is 404, one share is about 55.3, and the
        // exercise column gets about 166.
        for (const qreal w : kAnchos) out.push_back(libre * -w / flex);
        return out;
    };
    auto alto = [c, anchos](qreal ancho) {
        const auto ws = anchos(ancho);
        qreal contenido = 0;
        for (size_t i = 0; i < c->size(); ++i)
            contenido = std::max(contenido, (*c)[i].alto(std::max<qreal>(0, ws[i] - 2 * kRellenoX)));
        // The tallest cell plus padding and the line; a row whose picture cell is 52 is 52 + 12 +
        // 1 = 65 high.
        return contenido + 2 * kRellenoY + kGrosorLinea;
    };
    return {alto, [c, anchos, alto, fondo](QPainter& p, const QRectF& r) {
                const auto ws = anchos(r.width());
                const qreal h = alto(r.width());
                // The background stops above the bottom line so the line stays visible.
                if (fondo) p.fillRect(QRectF(r.left(), r.top(), r.width(), h - kGrosorLinea), *fondo);
                qreal x = r.left();
                for (size_t i = 0; i < c->size(); ++i) {
                    const qreal w = std::max<qreal>(0, ws[i] - 2 * kRellenoX);
                    const qreal hc = (*c)[i].alto(w);
                    // Centres each cell in the row's height minus the line.
                    const qreal y = r.top() + (h - kGrosorLinea - hc) / 2;
                    (*c)[i].pintar(p, QRectF(x + kRellenoX, y, w, hc));
                    x += ws[i];
                }
                p.setPen(QPen(colores_documento::kLinea, kGrosorLinea, Qt::SolidLine, Qt::FlatCap));
                // Drawn half a line's thickness above the bottom, so the whole line stays inside
                // the row.
                const qreal y = r.top() + h - kGrosorLinea / 2;
                p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
            }};
}

// A missing value prints as "-".
QString valor(const std::optional<QString>& v)
{
    return v ? *v : QStringLiteral("-");
}

// How a piece of the body goes with the pages.
enum class Tipo { Suelto, TituloDia, Cabecera, Fila };

// A Suelto piece is placed on its own. A day title and a heading row must fit together with the
// first row under them. A row that opens a page brings its table's heading row.
struct Pieza {
    Bloque bloque;
    Tipo tipo = Tipo::Suelto;
    // The day's position in r.dias(), not its day number; it indexes the per-table heading rows in
    // pintar.
    int tabla = -1;  // the day's table a heading row or a row belongs to
};

// A piece placed on a page. bloque points into locals of pintar, which stay alive until painting
// ends.
struct Colocada {
    const Bloque* bloque;
    qreal y;
    qreal alto;
};

class Composicion {
public:
    // Keeps references only, so it must not outlive the document or the canvas.
    Composicion(const rutina_pdf::Documento& d, const Lienzo& l) : d_(d), l_(l) {}

    // The business name on the left and the date on the right, on one
    // baseline, and the divider under them.
    Bloque encabezado() const
    {
        const QFont fNegocio = l_.fuente(18, true);
        const QFont fFecha = l_.fuente(10);
        const QString negocio = d_.negocio;
        const QString fecha = d_.fecha.toString(QStringLiteral("dd/MM/yyyy"));
        const QFontMetricsF mN = l_.metricas(fNegocio), mF = l_.metricas(fFecha);
        auto alto
            = [mN, mF](qreal) { return std::max(mN.ascent(), mF.ascent()) + std::max(mN.descent(), mF.descent()); };
        Bloque linea{alto, [fNegocio, fFecha, mN, mF, negocio, fecha](QPainter& p, const QRectF& r) {
                         const qreal base = r.top() + std::max(mN.ascent(), mF.ascent());
                         const qreal anchoFecha = mF.horizontalAdvance(fecha);
                         p.setFont(fFecha);
                         p.setPen(apagado());
                         p.drawText(QPointF(r.right() - anchoFecha, base), fecha);
                         p.setFont(fNegocio);
                         p.setPen(Qt::black);
                         // The business name is cut with an ellipsis so that it leaves 12 points
                         // before the date.
                         const qreal libre = std::max<qreal>(0, r.width() - anchoFecha - 12);
                         p.drawText(QPointF(r.left(), base), mN.elidedText(negocio, Qt::ElideRight, libre));
                     }};
        return Lienzo::columna({std::move(linea), l_.divisor(apagado()), Lienzo::hueco(6)});
    }

    Bloque pie(int pagina, int paginas) const
    {
        return l_.texto(QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas), 9, false, Qt::AlignRight,
                        apagado());
    }

    // The footer's height is measured on a sample text, plus 8 points of space above it. The space
    // is kept free even when a single page shows no footer.
    qreal altoPie(qreal ancho) const { return 8 + pie(1, 1).alto(ancho); }

    Bloque cabecera() const
    {
        const QFont f = l_.fuente(9, true);
        const auto titulo
            = [&](const char* t, Qt::Alignment a) { return l_.texto(QString::fromUtf8(t), f, a, apagado()); };
        // The empty first cell sits over the picture column.
        return filaTabla({Lienzo::hueco(0), titulo("EJERCICIO", Qt::AlignLeft), titulo("SERIES", Qt::AlignHCenter),
                          titulo("REPETICIONES", Qt::AlignHCenter), titulo("PESO", Qt::AlignHCenter),
                          titulo("DESCANSO", Qt::AlignHCenter)},
                         colores_documento::kCabeceraTabla);
    }

    Bloque fila(const RutinaItemModel& i, const QHash<QString, std::shared_ptr<const QImage>>& imagenes) const
    {
        std::shared_ptr<const QImage> img;
        // Uses the same key as reunirImagenes; an item with no key or no decoded picture gets an
        // empty cell.
        if (const auto clave = rutina_pdf::claveImagen(i)) img = imagenes.value(*clave);
        Bloques ejercicio;
        ejercicio.push_back(l_.texto(i.nombre, 11, true));
        if (i.grupo && !i.grupo->isEmpty()) ejercicio.push_back(l_.texto(*i.grupo, 9, false, Qt::AlignLeft, apagado()));
        if (i.notas && !i.notas->trimmed().isEmpty())
            ejercicio.push_back(l_.texto(*i.notas, l_.fuente(9, false, true), Qt::AlignLeft, Qt::black));
        const auto centrado = [&](const QString& t) { return l_.texto(t, 11, false, Qt::AlignHCenter); };
        return filaTabla({imagen(img), Lienzo::columna(std::move(ejercicio)),
                          centrado(i.series ? QString::number(*i.series) : QStringLiteral("-")),
                          centrado(valor(i.repeticiones)), centrado(valor(i.peso)), centrado(valor(i.descanso))},
                         std::nullopt);
    }

    std::vector<Pieza> cuerpo(const QHash<QString, std::shared_ptr<const QImage>>& imagenes) const
    {
        std::vector<Pieza> out;
        const RutinaModel& r = d_.rutina;
        // Pieces without a type are Suelto and belong to no table.
        out.push_back({l_.texto(d_.socio, 16, true)});
        out.push_back({l_.texto(r.nombre, 13, false, Qt::AlignLeft, apagado())});
        if (r.objetivo && !r.objetivo->trimmed().isEmpty())
            out.push_back({l_.texto(QStringLiteral("Objetivo: ") + *r.objetivo, 11)});
        if (r.notas && !r.notas->trimmed().isEmpty()) out.push_back({l_.texto(*r.notas, 11)});
        // This 12-point gap, and the 10-point gap after each table, are at most 12 high, so pintar
        // drops them when they would open a page.
        out.push_back({Lienzo::hueco(12)});
        const QList<int> dias = r.dias();
        for (int t = 0; t < dias.size(); ++t) {
            // A routine with a single day gets no day title.
            if (dias.size() > 1)
                out.push_back(
                    {Lienzo::columna({l_.texto(QStringLiteral("Día %1").arg(dias[t]), 14, true), Lienzo::hueco(4)}),
                     Tipo::TituloDia, t});
            out.push_back({cabecera(), Tipo::Cabecera, t});
            for (const RutinaItemModel& i : r.delDia(dias[t])) out.push_back({fila(i, imagenes), Tipo::Fila, t});
            out.push_back({Lienzo::hueco(10)});
        }
        return out;
    }

private:
    const rutina_pdf::Documento& d_;
    const Lienzo& l_;
};

QHash<QString, std::shared_ptr<const QImage>> decodificar(const QHash<QString, QByteArray>& bytes)
{
    // The picture column's inner box at twice its size: (96 − 8 − 8)·2 = 160 by 44·2 = 88 pixels;
    // larger pictures are shrunk to fit.
    const QSize maximo(qRound((kAnchoImagen - 2 * kRellenoX - 2 * kAireImagen) * kDetalleImagen),
                       qRound(kAltoImagen * kDetalleImagen));
    QHash<QString, std::shared_ptr<const QImage>> out;
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it) {
        QImage img = QImage::fromData(it.value());
        // Bytes that do not decode are skipped, which leaves the cell empty.
        if (img.isNull()) continue;
        if (img.width() > maximo.width() || img.height() > maximo.height())
            img = img.scaled(maximo, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Photos without transparency are stored flat (and compressed as JPEG by the writer).
        if (!img.hasAlphaChannel()) img = img.convertToFormat(QImage::Format_RGB32);
        out.insert(it.key(), std::make_shared<const QImage>(std::move(img)));
    }
    return out;
}

}  // namespace

namespace rutina_pdf {

QString archivo(const QString& socio, const QString& rutina)
{
    return nombreArchivoSeguro(QStringLiteral("Rutina ") + socio.trimmed() + QStringLiteral(" - ") + rutina.trimmed()
                               + QStringLiteral(".pdf"));
}

std::optional<QString> claveImagen(const RutinaItemModel& item)
{
    // A catalogue code comes first; own exercises get a "propio:" prefix on their id. An item with
    // neither has no picture.
    if (item.ejercicioCodigo) return *item.ejercicioCodigo;
    if (item.ejercicioId) return QStringLiteral("propio:") + *item.ejercicioId;
    return std::nullopt;
}

QCoro::Task<QHash<QString, QByteArray>> reunirImagenes(RutinaModel rutina, CargadorImagenEjercicio cargador)
{
    QHash<QString, QByteArray> out;
    QSet<QString> vistas;
    for (const RutinaItemModel& i : rutina.items) {
        const std::optional<QString> clave = claveImagen(i);
        // Each key is fetched once, even when the routine repeats an exercise.
        if (!clave || vistas.contains(*clave)) continue;
        vistas.insert(*clave);
        const EjercicioBase* base = i.ejercicioCodigo ? ejercicioBase(*i.ejercicioCodigo) : nullptr;
        // A catalogue exercise is read from its resource only. If that file cannot be opened, it
        // has no picture and the loader is not tried.
        if (base) {
            QFile f(base->recursoImagen());
            if (f.open(QIODevice::ReadOnly)) out.insert(*clave, f.readAll());
            continue;
        }
        if (!i.ejercicioId || !cargador) continue;
        try {
            // Pictures are loaded one after another, in item order.
            QByteArray bytes = co_await cargador(*i.ejercicioId);
            if (!bytes.isEmpty()) out.insert(*clave, std::move(bytes));
        } catch (const std::exception&) {
            // Remembered as none: the cell stays empty and the document is still made.
        }
    }
    co_return out;
}

void pintar(QPagedPaintDevice& device, const Documento& d)
{
    // Coordinates are in points with no page margins; painting scales them to the device later.
    device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    const QSizeF hoja = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const Lienzo l(&device, 1);
    const Composicion c(d, l);
    const qreal ancho = hoja.width() - 2 * kMargen;
    const Bloque encabezado = c.encabezado();
    // The body runs between the bottom of the header and the top of the space kept for the footer.
    const qreal arriba = kMargen + encabezado.alto(ancho);
    const qreal abajo = hoja.height() - kMargen - c.altoPie(ancho);

    const auto imagenes = decodificar(d.imagenes);
    const std::vector<Pieza> cuerpo = c.cuerpo(imagenes);
    std::vector<Bloque> cabeceras;  // the heading row of each day's table, to repeat
    for (const Pieza& p : cuerpo)
        if (p.tipo == Tipo::Cabecera) cabeceras.push_back(p.bloque);

    // Pages first (so the footer knows their count): a piece that does not
    // fit starts a new page; a day's title and heading row go together with
    // the first row under them; a row that starts a page brings its heading row.
    std::vector<std::vector<Colocada>> paginas(1);
    qreal y = arriba;
    for (size_t k = 0; k < cuerpo.size(); ++k) {
        const Pieza& pieza = cuerpo[k];
        const qreal alto = pieza.bloque.alto(ancho);
        qreal necesita = alto;
        // For a day title or a heading row, the pieces that follow are added up to and including
        // the first row of the table.
        for (size_t j = k + 1; j < cuerpo.size() && pieza.tipo != Tipo::Fila && pieza.tipo != Tipo::Suelto; ++j) {
            necesita += cuerpo[j].bloque.alto(ancho);
            if (cuerpo[j].tipo == Tipo::Fila) break;
        }
        if (!paginas.back().empty() && y + necesita > abajo) {
            paginas.emplace_back();
            y = arriba;
            // The new page is already open; the gap itself is dropped.
            if (pieza.tipo == Tipo::Suelto && alto <= 12) continue;  // no gap at the top of a page
            if (pieza.tipo == Tipo::Fila) {
                // The row's table heading row, repeated from the copies gathered above; that
                // vector is not changed afterwards, so the pointer stays valid.
                const Bloque& cab = cabeceras[size_t(pieza.tabla)];
                const qreal h = cab.alto(ancho);
                paginas.back().push_back({&cab, y, h});
                y += h;
            }
        }
        paginas.back().push_back({&pieza.bloque, y, alto});
        y += alto;
    }

    QPainter p(&device);
    // Converts the point coordinates into device units.
    const qreal k = documento::escalaDePuntos(device);
    p.scale(k, k);
    const int total = int(paginas.size());
    for (int n = 0; n < total; ++n) {
        if (n > 0) device.newPage();
        encabezado.pintar(p, QRectF(kMargen, kMargen, ancho, encabezado.alto(ancho)));
        for (const Colocada& col : paginas[size_t(n)]) col.bloque->pintar(p, QRectF(kMargen, col.y, ancho, col.alto));
        if (total > 1) {
            const Bloque pie = c.pie(n + 1, total);
            const qreal h = pie.alto(ancho);
            pie.pintar(p, QRectF(kMargen, hoja.height() - kMargen - h, ancho, h));
        }
    }
    p.end();
}

QByteArray pdf(const Documento& d)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    auto w = documento::escritorPdf(buffer, QPageSize(QPageSize::A4).size(QPageSize::Point),
                                    archivo(d.socio, d.rutina.nombre));
    pintar(*w, d);
    // The writer is released before the buffer's bytes are read, while the buffer is still alive.
    w.reset();
    return buffer.data();
}

}  // namespace rutina_pdf

QCoro::Task<QByteArray> rutinaPdf(QString negocio, CargadorImagenEjercicio cargador, RutinaModel rutina, QString socio)
{
    rutina_pdf::Documento d;
    // A blank business name prints as "Gimnasio".
    d.negocio = negocio.trimmed().isEmpty() ? QStringLiteral("Gimnasio") : negocio;
    d.socio = socio;
    // The routine's creation date when it has one, otherwise today.
    d.fecha = rutina.createdAt ? rutina.createdAt->date() : QDate::currentDate();
    // Pictures are gathered here, before the worker starts; the lambda below gets its own copy of
    // the finished document.
    d.imagenes = co_await rutina_pdf::reunirImagenes(rutina, std::move(cargador));
    d.rutina = std::move(rutina);
    documento::asegurarFuentes();
    auto trabajo = [d] { return rutina_pdf::pdf(d); };
    QFuture<QByteArray> futuro = QtConcurrent::run(trabajo);
    co_return co_await futuro;
}
