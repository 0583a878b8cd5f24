/*
 * Supplies fakes and sample data for the invoice tests: a printer and file dialogs that record
 * what they were asked, an issuer, authorised vouchers, and sales built from items.
 * ImpresoraQueGraba and DialogosQueGraban stand in for DocumentPrinter and FileDialogs, so a test
 * inspects their public lists after the code under test runs. comprobante starts from the fixed
 * voucher JSON of comprobanteJson and overlays caller keys before parsing, so each test changes
 * only the fields it cares about. hayHerramientas lets PDF and QR read-back checks be skipped when
 * the external tools are not installed.
 */
#pragma once
// Vouchers, issuers and sales for the invoice tests, and the poppler/zbar
// tools that read the PDFs back.

#include "core/platform/platform.h"
#include "models/arca_model.h"
#include "models/venta_model.h"
#include "support/pdf_leido.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace factura_test {

// A print dialog that records the files and job names it was given.
class ImpresoraQueGraba final : public DocumentPrinter {
public:
    // Path and job name are appended together, so for prints alone entries at the same index
    // belong to one job; success is always reported.
    QCoro::Task<bool> print(QString pdfPath, QString jobName) override
    {
        impresos << pdfPath;
        trabajos << jobName;
        co_return true;
    }
    // Opening a file also lands in impresos but adds nothing to trabajos, so after an open the two
    // lists no longer line up by index.
    QCoro::Task<bool> open(QString path) override
    {
        impresos << path;
        co_return true;
    }
    QStringList impresos;
    QStringList trabajos;
};

// Save dialogs that record the suggested names and answer from a list.
class DialogosQueGraban final : public FileDialogs {
public:
    explicit DialogosQueGraban(QString temporal) : temporal_(std::move(temporal)) {}
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override { co_return std::nullopt; }
    // Every suggested name is recorded before answering; queued replies are consumed first-in
    // first-out, and an empty queue or a queued nullopt both answer as a cancelled dialog.
    QCoro::Task<std::optional<QString>> saveFile(QString, QString sugerido, QString) override
    {
        sugeridos << sugerido;
        if (respuestas.isEmpty()) co_return std::nullopt;
        co_return respuestas.takeFirst();
    }
    // Both folders are the same temporary directory, so anything the code under test writes stays
    // inside the test's scratch space.
    QString documentsDir() const override { return temporal_; }
    QString tempDir() const override { return temporal_; }
    QStringList sugeridos;
    QList<std::optional<QString>> respuestas;

private:
    QString temporal_;
};

// Defaults to the test environment and a registered VAT issuer; passing true or another condition
// such as "monotributista" varies only those two fields.
inline ArcaEstado emisor(bool produccion = false, QString condicion = QStringLiteral("responsable_inscripto"))
{
    ArcaEstado e;
    e.activo = true;
    e.ambiente = produccion ? QStringLiteral("produccion") : QStringLiteral("homologacion");
    e.condicionIva = std::move(condicion);
    e.razonSocial = QStringLiteral("Gimnasio Atlas SRL");
    e.cuit = QStringLiteral("20287654325");
    e.domicilio = QStringLiteral("Av. Corrientes 1234, CABA");
    e.ingresosBrutos = QStringLiteral("901-123456-7");
    e.inicioActividades = QStringLiteral("2019-03-01");
    return e;
}

// An authorised voucher of letter (A, B or C) with its QR text.
inline QJsonObject comprobanteJson(const QString& letra, qint64 total, qint64 neto, qint64 iva)
{
    // Letter maps to voucher type: "A" gives 1, "B" gives 6, and any other letter, "C" included,
    // gives 11.
    const int tipo = letra == QLatin1String("A") ? 1 : letra == QLatin1String("B") ? 6 : 11;
    return QJsonObject{{"id", "c-1"},
                       {"estado", "autorizado"},
                       {"letra", letra},
                       {"tipo", tipo},
                       {"punto_venta", 2},
                       {"importe_total", total},
                       {"importe_neto", neto},
                       {"importe_iva", iva},
                       {"numero", 123},
                       {"numero_completo", "00002-00000123"},
                       {"fecha", "2025-07-05"},
                       {"cae", "75123456789012"},
                       {"cae_vence", "2025-07-15T00:00:00"},
                       {"ambiente", "homologacion"},
                       {"qr_url",
                        "https://www.afip.gob.ar/fe/qr/?p=eyJ2ZXIiOjEsImZlY2hhIjoiMjAyNS0wNy0wNSIsImN1aXQiOjIwMj"
                        "g3NjU0MzI1LCJwdG9WdGEiOjIsInRpcG9DbXAiOjEsIm5yb0NtcCI6MTIzLCJpbXBvcnRlIjoxMjEuMCwi"
                        "bW9uZWRhIjoiUEVTIiwiY3R6IjoxLCJ0aXBvRG9jUmVjIjo4MCwibnJvRG9jUmVjIjoyMDI4NzY1NDMyNS"
                        "widGlwb0NvZENhdXQiOiJFIiwiY29kQXV0Ijo3NTEyMzQ1Njc4OTAxMn0="}};
}

inline ComprobanteArcaModel comprobante(const QString& letra, qint64 total, qint64 neto, qint64 iva,
                                        const QJsonObject& extra = {})
{
    QJsonObject o = comprobanteJson(letra, total, neto, iva);
    // insert replaces existing keys, so extra {"estado": "rechazado"} overrides the base
    // "autorizado" while all other fields stay.
    for (auto it = extra.begin(); it != extra.end(); ++it) o.insert(it.key(), it.value());
    return ComprobanteArcaModel::fromJson(o);
}

inline VentaItemModel item(const QString& descripcion, qint64 cantidad, qint64 precio, double alicuota = 21)
{
    VentaItemModel i;
    i.id = QStringLiteral("i-") + descripcion;
    i.descripcion = descripcion;
    i.cantidad = cantidad;
    i.precioUnitario = precio;
    // Subtotal is quantity times unit price, e.g. 3 × 1500 = 4500; the VAT rate is stored but
    // plays no part in it.
    i.subtotal = cantidad * precio;
    i.alicuotaIva = alicuota;
    return i;
}

inline VentaModel venta(QList<VentaItemModel> items, std::optional<QString> cliente = std::nullopt)
{
    VentaModel v;
    v.id = QStringLiteral("v-1");
    v.numero = 41;
    v.formaPago = QStringLiteral("efectivo");
    v.items = std::move(items);
    // Each item's subtotal is added onto total, e.g. 4500 and 2000 give 6500, and subtotal is then
    // set equal to it.
    for (const auto& i : v.items) v.total += i.subtotal;
    v.subtotal = v.total;
    v.cliente = std::move(cliente);
    return v;
}

inline bool hayHerramientas()
{
    // True only when the PDF tools are present and zbarimg is found on the executable search path.
    return hayHerramientasPdf() && !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

}  // namespace factura_test
