/*
 * Draws an authorised sale voucher as a PDF held in memory, either as an 80 mm ticket or on A4
 * pages. Documento turns the voucher, the issuer's state and the sale into layout blocks (header,
 * receiver, items, totals, footer with the CAE and QR). ticketPdf stacks those blocks in one
 * column, measures them with a throwaway writer and then paints them on a single page sized to
 * fit. a4Pdf paints a fixed header and footer on every page and lays the body between them piece
 * by piece. facturaPdf loads the fonts first and then picks one of the two layouts.
 */
#include "screens/facturas/factura_pdf.h"

#include "core/documento/bloques.h"
#include "core/formato.h"
#include "core/theme/app_theme.h"
#include "core/theme/colores_documento.h"
#include "core/widgets/codigo_qr.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Ticket margin in points on every side; it is taken off the 226.77 pt ticket width, leaving
// 210.77 pt for content.
constexpr qreal kMargenTicket = 8;
constexpr qreal kMargenA4 = 32;

using documento::Bloque;
using documento::Bloques;
using documento::Lienzo;

// The QR of text as one filled path of dark modules, with the quiet zone of
// four white modules around them, lado points square.
Bloque codigoQr(const QString& texto, qreal lado)
{
    // The image has one pixel per module, with a four-module border. A pixel index of 1 is drawn
    // as a dark module and any other index stays white.
    const QImage modulos = imagenCodigoQr(texto, 4);
    auto camino = std::make_shared<QPainterPath>();
    if (!modulos.isNull()) {
        // Points per module: an image 40 pixels wide drawn at lado 80 gives m = 2.
        const qreal m = lado / modulos.width();
        for (int y = 0; y < modulos.height(); ++y) {
            int x = 0;
            while (x < modulos.width()) {
                // Walks each row in runs: a light pixel is skipped, and a dark run becomes one
                // rectangle. For example, dark pixels at x = 5..7 give a single rect at 5m that is
                // 3m wide, not three rects.
                if (modulos.pixelIndex(x, y) != 1) {
                    ++x;
                    continue;
                }
                int fin = x;
                while (fin < modulos.width() && modulos.pixelIndex(fin, y) == 1) ++fin;
                camino->addRect(QRectF(x * m, y * m, (fin - x) * m, m));
                x = fin;
            }
        }
        // The runs never overlap, so the non-zero rule fills exactly their union.
        camino->setFillRule(Qt::WindingFill);
    }
    // The block is always lado tall at any width. When the QR image could not be made, the path
    // stays empty and only the white square is painted.
    return {[lado](qreal) { return lado; },
            [camino, lado](QPainter& p, const QRectF& r) {
                p.save();
                // Antialiasing is turned off so that the edges of touching rectangles are not
                // blended into grey seams between modules.
                p.setRenderHint(QPainter::Antialiasing, false);
                p.fillRect(QRectF(r.topLeft(), QSizeF(lado, lado)), Qt::white);
                p.translate(r.topLeft());
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                p.drawPath(*camino);
                p.restore();
            }};
}

QString cantidad(qint64 c)
{
    return QString::number(c);
}

// A view over the voucher, issuer, sale and canvas that builds each part of the document as a
// Bloque. ticket only records which layout is in use; both layouts call the same builders.
struct Documento {
    const ComprobanteArcaModel& c;
    const ArcaEstado& emisor;
    const VentaModel& venta;
    const Lienzo& l;
    bool ticket;

    bool letraA() const { return c.letra == QLatin1String("A"); }
    bool letraB() const { return c.letra == QLatin1String("B"); }
    QColor apagado() const { return colores_documento::kApagado; }

    Bloque banda() const
    {
        return Lienzo::caja(l.texto(QStringLiteral("COMPROBANTE DE PRUEBA (homologación) - SIN VALIDEZ FISCAL"), 9,
                                    true, Qt::AlignHCenter),
                            4 * l.s(), colores_documento::kBandaPrueba, std::nullopt);
    }

    Bloque emisorLineas(Qt::Alignment alin) const
    {
        Bloques b;
        b.push_back(l.texto(emisor.razonSocial.value_or(QString()), 13, true, alin));
        if (emisor.domicilio && !emisor.domicilio->isEmpty()) b.push_back(l.texto(*emisor.domicilio, 9, false, alin));
        b.push_back(l.texto(arca::condicionEmisor(emisor.condicionIva), 9, false, alin));
        return Lienzo::columna(std::move(b));
    }

    Bloque cajaLetra() const
    {
        Bloques b;
        b.push_back(l.texto(c.letra, 24, true, Qt::AlignHCenter));
        // The voucher type code is padded to three digits with zeros, so type 6 prints as "COD.
        // 006".
        b.push_back(l.texto(QStringLiteral("COD. ") + QStringLiteral("%1").arg(c.tipo, 3, 10, QLatin1Char('0')), 7,
                            false, Qt::AlignHCenter));
        return Lienzo::caja(Lienzo::columna(std::move(b)), 3 * l.s(), std::nullopt, QPen(Qt::black, 1.2));
    }

    Bloque comprobanteLineas(Qt::Alignment alin) const
    {
        Bloques b;
        b.push_back(l.texto(c.nombreTipo.toUpper(), 13, true, alin));
        b.push_back(l.texto(QStringLiteral("N° ") + c.numeroCompleto.value_or(QStringLiteral("-")), 11, true, alin));
        b.push_back(l.texto(QStringLiteral("Fecha: ") + arca::fechaImpresa(c.fecha), 9, false, alin));
        b.push_back(l.texto(QStringLiteral("CUIT: ") + emisor.cuit.value_or(QString()), 9, false, alin));
        if (emisor.ingresosBrutos && !emisor.ingresosBrutos->isEmpty())
            b.push_back(l.texto(QStringLiteral("Ingresos Brutos: ") + *emisor.ingresosBrutos, 9, false, alin));
        if (emisor.inicioActividades && !emisor.inicioActividades->isEmpty())
            b.push_back(l.texto(QStringLiteral("Inicio de actividades: ")
                                    + arca::fechaImpresa(arca::fechaComprobante(emisor.inicioActividades)),
                                9, false, alin));
        return Lienzo::columna(std::move(b));
    }

    Bloque receptor() const
    {
        QStringList segunda;
        // docTipo 99 adds no document part. Code 80 prints "CUIT" and 96 prints "DNI" before the
        // number, and any other code prints "Consumidor final". The receiver's VAT condition
        // always follows, joined with " · ".
        if (c.docTipo != 99) {
            if (c.docTipo == 80) segunda << QStringLiteral("CUIT ") + c.docNro;
            else if (c.docTipo == 96) segunda << QStringLiteral("DNI ") + c.docNro;
            else segunda << QStringLiteral("Consumidor final");
        }
        segunda << arca::condicionReceptor(c.condicionIvaReceptor);
        Bloques b;
        b.push_back(l.texto(venta.cliente.value_or(QStringLiteral("Consumidor final")), 10, true));
        b.push_back(l.texto(segunda.join(QStringLiteral(" · ")), 9, false, Qt::AlignLeft, apagado()));
        return Lienzo::caja(Lienzo::columna(std::move(b)), 6 * l.s(), std::nullopt, QPen(apagado(), 0.5));
    }

    qint64 precioMostrado(const VentaItemModel& i) const
    {
        // Letter A shows prices with VAT removed by arca::netoSinIva. Every other letter shows the
        // sale's price as stored.
        return letraA() ? arca::netoSinIva(i.precioUnitario, i.alicuotaIva) : i.precioUnitario;
    }
    qint64 subtotalMostrado(const VentaItemModel& i) const
    {
        return letraA() ? arca::netoSinIva(i.subtotal, i.alicuotaIva) : i.subtotal;
    }

    Bloques itemsTicket() const
    {
        Bloques b;
        for (const VentaItemModel& i : venta.items) {
            b.push_back(l.texto(i.descripcion, 10));
            b.push_back(l.par(cantidad(i.cantidad) + QStringLiteral(" x ") + pesosDeCentavos(precioMostrado(i)),
                              pesosDeCentavos(subtotalMostrado(i)), 10, false, apagado(), 9));
        }
        return b;
    }

    // One row of the A4 table: quantity (40 wide), description (flex 4), unit price and subtotal (flex 1.4).
    Bloque filaTabla(const QStringList& celdas, qreal tamano, bool negrita, QColor color,
                     std::optional<QColor> fondo) const
    {
        const qreal r = 4;
        auto celda = [&](int i, Qt::Alignment a) {
            return Lienzo::caja(l.texto(celdas.at(i), tamano, negrita, a, color), r, std::nullopt, std::nullopt);
        };
        // Negative widths are the flex shares: after the fixed 40 pt quantity column, the rest is
        // split 4 : 1.4 : 1.4.
        Bloque f = Lienzo::fila({{40, celda(0, Qt::AlignRight)},
                                 {-4, celda(1, Qt::AlignLeft)},
                                 {-1.4, celda(2, Qt::AlignRight)},
                                 {-1.4, celda(3, Qt::AlignRight)}});
        return Lienzo::caja(std::move(f), 0, fondo, std::nullopt);
    }

    Bloque cabeceraTabla() const
    {
        const QStringList t{QStringLiteral("CANT."), QStringLiteral("DESCRIPCIÓN"),
                            letraA() ? QStringLiteral("P. UNIT. S/IVA") : QStringLiteral("P. UNIT."),
                            letraA() ? QStringLiteral("SUBTOTAL S/IVA") : QStringLiteral("SUBTOTAL")};
        return filaTabla(t, 8, true, apagado(), colores_documento::kCabeceraTabla);
    }

    Bloques filasTabla() const
    {
        Bloques b;
        for (const VentaItemModel& i : venta.items)
            b.push_back(filaTabla({cantidad(i.cantidad), i.descripcion, pesosDeCentavos(precioMostrado(i)),
                                   pesosDeCentavos(subtotalMostrado(i))},
                                  10, false, Qt::black, std::nullopt));
        return b;
    }

    Bloque totales() const
    {
        Bloques b;
        if (letraA()) {
            qint64 neto = 0;
            for (const VentaItemModel& i : venta.items) neto += arca::netoSinIva(i.subtotal, i.alicuotaIva);
            // When the items' own net total is larger than the voucher's net, the difference is
            // shown as a negative Bonificación. For example, items 10000 and voucher 9000 give a
            // line of -1000.
            if (neto > c.importeNeto)
                b.push_back(l.par(QStringLiteral("Bonificación"), pesosDeCentavos(c.importeNeto - neto), 10));
            b.push_back(l.par(QStringLiteral("Importe neto gravado"), pesosDeCentavos(c.importeNeto), 10));
            for (const IvaDetalle& d : c.ivaDetalle)
                b.push_back(l.par(QStringLiteral("IVA ") + arca::alicuotaImpresa(d.alicuota) + QLatin1Char('%'),
                                  pesosDeCentavos(d.importe), 10));
        } else if (venta.descuento.value_or(0) > 0) {
            // Only for letters other than A: the sale's discount is printed negated, so it reads
            // as a deduction above the total.
            b.push_back(l.par(QStringLiteral("Descuento"), pesosDeCentavos(-*venta.descuento), 10));
        }
        b.push_back(l.par(QStringLiteral("TOTAL"), pesosDeCentavos(c.importeTotal), 13, true));
        if (letraB())
            b.push_back(l.texto(QStringLiteral("Régimen de Transparencia Fiscal al Consumidor (Ley 27.743) - IVA "
                                               "contenido: ")
                                    + pesosDeCentavos(c.importeIva),
                                8, false, Qt::AlignRight, apagado()));
        return Lienzo::columna(std::move(b));
    }

    Bloque pie() const
    {
        Bloques lineas;
        lineas.push_back(l.texto(QStringLiteral("Comprobante autorizado por ARCA"), 9, true));
        lineas.push_back(l.texto(QStringLiteral("CAE: ") + c.cae.value_or(QString()), 10, true));
        lineas.push_back(l.texto(QStringLiteral("Vencimiento del CAE: ") + arca::fechaImpresa(c.caeVence), 9));
        Bloque col = Lienzo::columna(std::move(lineas));
        // A voucher without a QR link gets only the text column. With a link, the QR (80 scaled
        // points square) sits left of the text with a 10 pt gap.
        if (!c.qrUrl) return col;
        const qreal lado = 80 * l.s();
        return Lienzo::fila({{lado, codigoQr(*c.qrUrl, lado)}, {10, Lienzo::hueco(0)}, {-1, std::move(col)}});
    }
};

QByteArray ticketPdf(const ComprobanteArcaModel& c, const ArcaEstado& emisor, const VentaModel& venta)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A first writer only for metrics: the page size comes from the content.
    const qreal ancho = factura_pdf::kAnchoTicket - 2 * kMargenTicket;
    QBuffer medida;
    medida.open(QIODevice::WriteOnly);
    // This writer only provides font metrics for measuring. Its 400 pt height is never used for
    // layout, and its buffer is thrown away.
    auto medidor = documento::escritorPdf(medida, QSizeF(factura_pdf::kAnchoTicket, 400), QString());
    const Lienzo l(medidor.get(), 0.82);
    const Documento d{c, emisor, venta, l, true};

    Bloques b;
    if (c.esPrueba()) b.push_back(d.banda());
    b.push_back(d.emisorLineas(Qt::AlignLeft));
    b.push_back(Lienzo::hueco(4));
    // Here cajaLetra is fixed at 46 scaled points and the voucher lines take the rest of the
    // width. On A4, the letter box sits between the issuer and voucher columns instead.
    b.push_back(
        Lienzo::fila({{46 * l.s(), d.cajaLetra()}, {8, Lienzo::hueco(0)}, {-1, d.comprobanteLineas(Qt::AlignLeft)}}));
    b.push_back(l.divisor(d.apagado()));
    b.push_back(d.receptor());
    b.push_back(l.divisor(d.apagado()));
    for (Bloque& i : d.itemsTicket()) b.push_back(std::move(i));
    b.push_back(l.divisor(d.apagado()));
    b.push_back(d.totales());
    b.push_back(Lienzo::hueco(8));
    b.push_back(d.pie());
    const Bloque todo = Lienzo::columna(std::move(b));

    // PDF pages are whole points: round the content's height up so nothing is cut.
    const qreal alto = std::ceil(todo.alto(ancho) + 2 * kMargenTicket);
    // The real writer is only created once the height is known, because the page size is set when
    // the writer is made.
    auto w = documento::escritorPdf(buffer, QSizeF(factura_pdf::kAnchoTicket, alto), c._archivo());
    QPainter p(w.get());
    todo.pintar(p, QRectF(kMargenTicket, kMargenTicket, ancho, alto - 2 * kMargenTicket));
    p.end();
    return buffer.data();
}

QByteArray a4Pdf(const ComprobanteArcaModel& c, const ArcaEstado& emisor, const VentaModel& venta)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A4 in points (595 × 842). The body is 595 − 64 = 531 pt wide.
    const QSizeF hoja = QPageSize(QPageSize::A4).size(QPageSize::Point);
    auto w = documento::escritorPdf(buffer, hoja, c._archivo());
    const Lienzo l(w.get(), 1);
    const Documento d{c, emisor, venta, l, false};
    const qreal ancho = hoja.width() - 2 * kMargenA4;

    Bloques cab;
    if (c.esPrueba()) cab.push_back(d.banda());
    cab.push_back(Lienzo::fila({{-1, d.emisorLineas(Qt::AlignLeft)},
                                {12, Lienzo::hueco(0)},
                                {46, d.cajaLetra()},
                                {12, Lienzo::hueco(0)},
                                {-1, d.comprobanteLineas(Qt::AlignRight)}}));
    cab.push_back(l.divisor(d.apagado()));
    const Bloque cabecera = Lienzo::columna(std::move(cab));
    const Bloque pie = Lienzo::columna({l.divisor(d.apagado()), d.pie()});
    const qreal altoCabecera = cabecera.alto(ancho);
    const qreal altoPie = pie.alto(ancho);
    // The body runs from just below the header to just above the footer. These two limits are the
    // same on every page because the header and footer are painted again on each one.
    const qreal arriba = kMargenA4 + altoCabecera;
    const qreal abajo = hoja.height() - kMargenA4 - altoPie;

    // The body in pieces that are never split: a piece that does not fit
    // starts a new page (the table's header row comes again with it).
    struct Pieza {
        Bloque bloque;
        qreal x = 0, ancho = 0;
        bool fila = false;
    };
    // x and ancho place each piece inside the body. Only table rows set fila, which is what makes
    // a page break repeat the column headings.
    std::vector<Pieza> cuerpo;
    cuerpo.push_back({d.receptor(), 0, ancho});
    cuerpo.push_back({Lienzo::hueco(12), 0, ancho});
    const Bloque cabeceraTabla = d.cabeceraTabla();
    cuerpo.push_back({cabeceraTabla, 0, ancho});
    for (Bloque& f : d.filasTabla()) cuerpo.push_back({std::move(f), 0, ancho, true});
    cuerpo.push_back({Lienzo::hueco(12), 0, ancho});
    // The totals take the right-hand 260 pt of the body, starting at x = 531 − 260 = 271.
    cuerpo.push_back({d.totales(), ancho - 260, 260});

    QPainter p(w.get());
    // Both the header and the footer must be painted before any body piece on each page, including
    // the first.
    auto pintarMarco = [&] {
        cabecera.pintar(p, QRectF(kMargenA4, kMargenA4, ancho, altoCabecera));
        pie.pintar(p, QRectF(kMargenA4, abajo, ancho, altoPie));
    };
    pintarMarco();
    qreal y = arriba;
    bool primeraDeLaHoja = true;
    for (const Pieza& pieza : cuerpo) {
        const qreal alto = pieza.bloque.alto(pieza.ancho);
        // The first piece on a page is always painted, even if it overflows. Otherwise a piece
        // taller than the whole body area would start new pages forever.
        if (!primeraDeLaHoja && y + alto > abajo) {
            w->newPage();
            pintarMarco();
            y = arriba;
            // Only a table row carries the headings onto a new page. A break before the receiver
            // or the totals starts straight at the top.
            if (pieza.fila) {
                const qreal h = cabeceraTabla.alto(ancho);
                cabeceraTabla.pintar(p, QRectF(kMargenA4, y, ancho, h));
                y += h;
            }
        }
        pieza.bloque.pintar(p, QRectF(kMargenA4 + pieza.x, y, pieza.ancho, alto));
        y += alto;
        primeraDeLaHoja = false;
    }
    p.end();
    return buffer.data();
}

}  // namespace

QByteArray facturaPdf(const ComprobanteArcaModel& comprobante, const ArcaEstado& emisor, const VentaModel& venta,
                      bool ticket)
{
    // The fonts are loaded before any writer is created, so both measuring and painting use the
    // same faces.
    documento::asegurarFuentes();
    return ticket ? ticketPdf(comprobante, emisor, venta) : a4Pdf(comprobante, emisor, venta);
}
