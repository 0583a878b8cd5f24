// Run: QT_QPA_PLATFORM=offscreen build/<dir>/bench/facturas/bench_facturas [iterations]
//
// Times facturaPdf from the voucher, issuer and sale models to the PDF bytes:
// an 80 mm ticket of 10 lines (printed right after a sale, so it must feel
// immediate) and an A4 of 200 lines (several pages). Each document is built
// once to warm fonts up, then timed; prints the median, the 95th percentile
// and the maximum in milliseconds, and the size of the last PDF.

#include "screens/facturas/factura_pdf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

ComprobanteArcaModel comprobante()
{
    return ComprobanteArcaModel::fromJson(QJsonObject{
        {"id", "c-1"},
        {"estado", "autorizado"},
        {"letra", "A"},
        {"tipo", 1},
        {"punto_venta", 2},
        {"importe_total", 2420000},
        {"importe_neto", 2000000},
        {"importe_iva", 420000},
        {"numero_completo", "00002-00000123"},
        {"fecha", "2025-07-05"},
        {"cae", "75123456789012"},
        {"cae_vence", "2025-07-15"},
        {"doc_tipo", 80},
        {"doc_nro", "30712345671"},
        {"condicion_iva_receptor", 1},
        {"iva_detalle", QJsonArray{QJsonObject{{"alicuota", 21}, {"base", 2000000}, {"importe", 420000}}}},
        {"qr_url",
         "https://www.afip.gob.ar/fe/qr/?p=eyJ2ZXIiOjEsImZlY2hhIjoiMjAyNS0wNy0wNSIsImN1aXQiOjIwMjg3NjU0"
         "MzI1LCJwdG9WdGEiOjIsInRpcG9DbXAiOjEsIm5yb0NtcCI6MTIzLCJpbXBvcnRlIjoxMjEuMCwibW9uZWRhIjoiUEVTIiwiY3R6"
         "IjoxLCJ0aXBvRG9jUmVjIjo4MCwibnJvRG9jUmVjIjoyMDI4NzY1NDMyNSwidGlwb0NvZENhdXQiOiJFIiwiY29kQXV0Ijo3NTEy"
         "MzQ1Njc4OTAxMn0="}});
}

ArcaEstado emisor()
{
    ArcaEstado e;
    e.activo = true;
    e.ambiente = QStringLiteral("produccion");
    e.condicionIva = QStringLiteral("responsable_inscripto");
    e.razonSocial = QStringLiteral("Gimnasio Atlas SRL");
    e.cuit = QStringLiteral("20287654325");
    e.domicilio = QStringLiteral("Av. Corrientes 1234, CABA");
    e.ingresosBrutos = QStringLiteral("901-123456-7");
    e.inicioActividades = QStringLiteral("2019-03-01");
    return e;
}

VentaModel venta(int lineas)
{
    VentaModel v;
    v.id = QStringLiteral("v-1");
    v.cliente = QStringLiteral("Gimnasios Unidos S.A.");
    for (int i = 0; i < lineas; ++i) {
        VentaItemModel it;
        it.id = QString::number(i);
        it.descripcion = QStringLiteral("Proteína de suero sabor vainilla 1 kg, lote %1").arg(i);
        it.cantidad = 1 + i % 3;
        it.precioUnitario = 12100;
        it.subtotal = it.cantidad * it.precioUnitario;
        v.items << it;
        v.total += it.subtotal;
    }
    return v;
}

void medir(const char* nombre, int lineas, bool ticket, int iteraciones)
{
    const ComprobanteArcaModel c = comprobante();
    const ArcaEstado e = emisor();
    const VentaModel v = venta(lineas);
    QByteArray pdf = facturaPdf(c, e, v, ticket);
    std::vector<double> ms;
    for (int i = 0; i < iteraciones; ++i) {
        QElapsedTimer t;
        t.start();
        pdf = facturaPdf(c, e, v, ticket);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const auto p95 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    std::printf("%-14s %4d lines: median %7.2f ms  p95 %7.2f ms  max %7.2f ms  (%lld bytes)\n", nombre, lineas,
                ms[ms.size() / 2], p95, ms.back(), static_cast<long long>(pdf.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int iteraciones = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    medir("ticket", 10, true, iteraciones);
    medir("A4", 200, false, iteraciones);
    return 0;
}
