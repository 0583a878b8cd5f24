/*
 * Seeds the sales side of two demo shops. For Gimnasio Atlas it sets up invoicing and Mercado
 * Pago, writes six months of random sales plus scripted cases, the last five days' cash shifts
 * with their movements and closings, credit notes and today's sales. Fuerza Norte gets its own
 * configuration and three weeks of invoiced sales. Sembrador::vender writes each sale with its
 * items, terminal charges, shift and account movements and invoice request, and the fixed seeds
 * make the random sales repeat. The meta table keeps the demo ids so completarVentasDeHoy can add
 * today's sales on a later run when the day has none.
 */
#include "seed_ventas.h"

#include "arca.h"
#include "common.h"
#include "db.h"
#include "mercadopago.h"
#include "ventas.h"

#include <SQLiteCpp/Transaction.h>

#include <QDate>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>

namespace devserver {

namespace {

// Device id stamped on every sale and shift.
constexpr auto kMostrador = "mostrador-demo";
// Terminal ids registered in sembrarVentasAtlas and sembrarVentasNorte; the sales and charges
// refer to them by this exact value.
constexpr auto kTerminalMostrador = "PAX_A910__SMARTPOS1495357742";
constexpr auto kTerminalSalon = "NEWLAND_N950__N950NCB801293324";
constexpr auto kTerminalSinIntegrar = "GERTEC_MP35P__8701012151321440";
constexpr auto kTerminalNorte = "PAX_A910__SMARTPOS1502298811";
// Opening cash of every seeded shift; cerrarCaja adds the cash movements to it.
constexpr qint64 kMontoInicialCaja = 2'000'000;

QString texto(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Wall-clock time in Argentina; isoUtc turns it into the stored UTC text.
QDateTime enArgentina(const QDate& day, int hour, int minute)
{
    return QDateTime(day, QTime(hour, minute), zonaArgentina());
}

// INSERT OR REPLACE, so seeding again overwrites the key instead of failing on it.
void guardarMeta(Db& db, const char* clave, const QString& valor)
{
    Query(db.sql(), "INSERT OR REPLACE INTO meta (clave, valor) VALUES (?, ?)", clave, valor).exec();
}

// Returns nullopt when the key was never stored.
std::optional<QString> leerMeta(Db& db, const char* clave)
{
    Query q(db.sql(), "SELECT valor FROM meta WHERE clave = ?", clave);
    if (!q.next()) return std::nullopt;
    return q.text(0);
}

// vender reads indice as a catalogue position, while notaDeCredito reads it as the line's orden in
// the sale.
struct Linea {
    int indice;  // in the catalogue
    qint64 cantidad;
};

// A sale to be written by Sembrador::vender; the defaults give an uninvoiced counter sale with no
// terminal charge.
struct VentaSemilla {
    QDateTime momento;
    QString forma;
    std::optional<ClienteRow> cliente;
    QList<Linea> lineas;
    bool factura = false;
    // false leaves the invoice request unanswered.
    bool arcaResponde = true;
    bool point = false;
    QString intentoPrevio;  // a declined ("REJECTED") or cancelled ("CANCELED") charge just before
    QString terminal = QString::fromLatin1(kTerminalMostrador);
    // When set, the sale is written as annulled 20 minutes after its moment.
    std::optional<QString> motivoAnulacion;
    QString vendedor;  // empty: one of the sellers
    QString etiqueta;  // to find the sale again (credit notes)
};

// Writes demo sales as they would have been recorded at their moment: the
// shift movements, the account movements, the Point charge and the invoice.
// Stock is left as seeded.
class Sembrador {
public:
    // The seed fixes the seller and other random choices that the callers draw through random().
    Sembrador(Db& db, const ComercioSemilla& comercio, quint32 semilla) : db_(db), comercio_(comercio), random_(semilla)
    {
    }

    QRandomGenerator& random() { return random_; }
    const ComercioSemilla& comercio() const { return comercio_; }

    // Exact match on the description. It returns 0 when nothing matches, so a renamed product
    // silently sells the first catalogue item.
    int indice(const char* descripcion) const
    {
        const QString buscada = texto(descripcion);
        for (int i = 0; i < comercio_.catalogo.size(); ++i)
            if (comercio_.catalogo[i].descripcion == buscada) return i;
        return 0;
    }

    // Writes one sale and returns its id. The number comes from the tenant's sequence, so the
    // order of calls decides the numbering.
    QString vender(const VentaSemilla& venta, const QString& cajaId)
    {
        const QString tenantId = comercio_.tenantId;
        const QString ventaId = newId();
        const qint64 numero = db_.nextNumber(tenantId, "ventas");
        const QString momento = isoUtc(venta.momento);
        const QString ahora = nowIso();
        const QString vendedor = !venta.vendedor.isEmpty()
            ? venta.vendedor
            : comercio_.vendedores[int(random_.bounded(comercio_.vendedores.size()))];
        const qint64 stamp = db_.stamp();
        qint64 subtotal = 0;
        int orden = 0;
        for (const Linea& linea : venta.lineas) {
            const ArticuloRow& articulo = comercio_.catalogo[linea.indice];
            // std::min on the two strings takes the lexically smaller one, which for timestamps in
            // the same UTC format is the earlier. A sale dated in the future is therefore priced
            // as of now.
            const qint64 precio = articulo.precioVigente(std::min(momento, ahora));
            subtotal += precio * linea.cantidad;
            Query(db_.sql(),
                  "INSERT INTO venta_items (id, tenant_id, venta_id, articulo_id, descripcion, alicuota_iva, cantidad, "
                  "precio_unitario, subtotal, orden, cambio) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  newId(), tenantId, ventaId, articulo.id, articulo.descripcion, articulo.alicuotaIva, linea.cantidad,
                  precio, precio * linea.cantidad, orden++, stamp)
                .exec();
        }
        // Only a sale with a customer gets that customer's discount.
        const qint64 descuento = venta.cliente ? percentOf(subtotal, venta.cliente->porcentajeDescuento) : 0;
        const qint64 total = subtotal - descuento;
        const bool anulada = venta.motivoAnulacion.has_value();
        const QDateTime anuladaAt = venta.momento.addSecs(20 * 60);

        std::optional<QString> mpOrderId;
        // A failed attempt is written 4 minutes before the sale and the successful charge 1 minute
        // before. The charge is marked refunded when the sale is annulled, and its order id is
        // linked to the sale.
        if (venta.point) {
            if (!venta.intentoPrevio.isEmpty()) {
                CobroTerminado previo;
                previo.terminalId = venta.terminal;
                previo.monto = total;
                previo.estado = venta.intentoPrevio;
                previo.usuarioId = vendedor;
                previo.momento = venta.momento.addSecs(-4 * 60);
                agregarCobroTerminado(db_, tenantId, previo);
            }
            CobroTerminado cobro;
            cobro.terminalId = venta.terminal;
            cobro.monto = total;
            cobro.estado = QStringLiteral("FINISHED");
            cobro.devuelto = anulada;
            cobro.usuarioId = vendedor;
            cobro.ventaId = ventaId;
            cobro.momento = venta.momento.addSecs(-60);
            mpOrderId = agregarCobroTerminado(db_, tenantId, cobro);
        }

        Query(db_.sql(),
              "INSERT INTO ventas (id, tenant_id, numero, cliente_id, usuario_id, forma_pago, tipo_comprobante, "
              "subtotal, descuento, total, estado, device_id, caja_id, mp_order_id, motivo_anulacion, anulada_at, "
              "created_at, cambio) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              ventaId, tenantId, numero, venta.cliente ? venta.cliente->id : QString(), vendedor, venta.forma,
              venta.factura ? QStringLiteral("F") : QStringLiteral("X"), subtotal, descuento, total,
              anulada ? QStringLiteral("anulada") : QStringLiteral("completada"), QString::fromLatin1(kMostrador),
              cajaId, mpOrderId, venta.motivoAnulacion, anulada ? isoUtc(anuladaAt) : QString(), momento, stamp)
            .exec();

        const QString nota = QStringLiteral("Venta #%1").arg(numero);
        // Shift movements are written only when a shift is given. An annulment adds the opposite
        // amount at the annulment time.
        if (!cajaId.isEmpty()) {
            movimientoCaja(cajaId, QStringLiteral("venta"), total, venta.forma, nota, ventaId, vendedor, momento);
            if (anulada)
                movimientoCaja(cajaId, QStringLiteral("anulacion"), -total, venta.forma,
                               QStringLiteral("Anulación de la venta #%1").arg(numero), ventaId, vendedor,
                               isoUtc(anuladaAt));
        }
        // Only an on-account sale with a customer adds to that customer's balance, and an
        // annulment takes the same amount back.
        if (venta.forma == QLatin1String("cuenta_corriente") && venta.cliente) {
            movimientoCuenta(venta.cliente->id, QStringLiteral("venta"), total, nota, ventaId, vendedor, momento);
            if (anulada)
                movimientoCuenta(venta.cliente->id, QStringLiteral("anulacion"), -total,
                                 QStringLiteral("Anulación de la venta #%1").arg(numero), ventaId, vendedor,
                                 isoUtc(anuladaAt));
        }
        // An annulled sale never asks for an invoice.
        if (venta.factura && !anulada) pedirComprobante(db_, tenantId, ventaId, venta.momento, venta.arcaResponde);
        return ventaId;
    }

    // A credit note returning units of the sale's lines (by their order).
    void notaDeCredito(const QString& ventaId, const QList<Linea>& lineas, const QString& motivo,
                       const QDateTime& momento, const QString& cajaId)
    {
        const QString tenantId = comercio_.tenantId;
        Query venta(db_.sql(),
                    "SELECT numero, subtotal, total, forma_pago, cliente_id, usuario_id FROM ventas WHERE id = ?",
                    ventaId);
        venta.next();
        Query anteriores(db_.sql(),
                         "SELECT COALESCE(SUM(subtotal), 0), COALESCE(SUM(total), 0) FROM notas_credito "
                         "WHERE venta_id = ?",
                         ventaId);
        anteriores.next();
        struct Item {
            QString id;
            qint64 cantidad;
            qint64 precio;
        };
        QList<Item> items;
        qint64 subtotal = 0;
        for (const Linea& linea : lineas) {
            // Looks the line up by its orden, so {1, 1} returns one unit of the sale's second
            // line.
            Query item(db_.sql(), "SELECT id, precio_unitario FROM venta_items WHERE venta_id = ? AND orden = ?",
                       ventaId, linea.indice);
            item.next();
            items.append({item.text(0), linea.cantidad, item.integer(1)});
            subtotal += linea.cantidad * item.integer(1);
        }
        const qint64 total = acreditableDeVenta(anteriores.integer(0) + subtotal, venta.integer(1), venta.integer(2))
            - anteriores.integer(1);
        const QString notaId = newId();
        const qint64 numero = db_.nextNumber(tenantId, "notas_credito");
        const QString usuario = venta.text(5);
        Query(db_.sql(),
              "INSERT INTO notas_credito (id, tenant_id, venta_id, numero, motivo, subtotal, total, usuario_id, "
              "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
              notaId, tenantId, ventaId, numero, motivo, subtotal, total, usuario, isoUtc(momento))
            .exec();
        for (const Item& item : items)
            Query(db_.sql(),
                  "INSERT INTO nota_credito_items (id, nota_credito_id, venta_item_id, cantidad, precio_unitario, "
                  "subtotal) VALUES (?, ?, ?, ?, ?, ?)",
                  newId(), notaId, item.id, item.cantidad, item.precio, item.cantidad * item.precio)
                .exec();
        const QString nota = QStringLiteral("NC #%1 de la venta #%2").arg(numero).arg(venta.integer(0));
        const QString forma = venta.text(3);
        if (forma == QLatin1String("cuenta_corriente") && !venta.isNull(4))
            movimientoCuenta(venta.text(4), QStringLiteral("nota_credito"), -total, nota, ventaId, usuario,
                             isoUtc(momento));
        else if (!cajaId.isEmpty())
            movimientoCaja(cajaId, QStringLiteral("devolucion"), -total, forma, nota, ventaId, usuario,
                           isoUtc(momento));
    }

    // Each movement gets its own change stamp.
    void movimientoCaja(const QString& cajaId, const QString& tipo, qint64 monto, const QString& forma,
                        const QString& nota, const QString& ventaId, const QString& usuario, const QString& momento)
    {
        Query(db_.sql(),
              "INSERT INTO caja_movimientos (id, tenant_id, caja_id, tipo, monto, forma_pago, nota, venta_id, "
              "usuario_id, created_at, cambio) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              newId(), comercio_.tenantId, cajaId, tipo, monto, forma, nota, ventaId, usuario, momento, db_.stamp())
            .exec();
    }

    void movimientoCuenta(const QString& clienteId, const QString& tipo, qint64 monto, const QString& nota,
                          const QString& ventaId, const QString& usuario, const QString& momento)
    {
        MovimientoCuentaCorriente movimiento;
        movimiento.clienteId = clienteId;
        movimiento.tipo = tipo;
        movimiento.monto = monto;
        movimiento.nota = nota;
        movimiento.ventaId = ventaId;
        movimiento.usuarioId = usuario;
        movimiento.createdAt = momento;
        agregarMovimientoCuentaCorriente(db_, comercio_.tenantId, movimiento);
    }

private:
    Db& db_;
    ComercioSemilla comercio_;
    QRandomGenerator random_;
};

// Today's sales, one per payment method and then some; moments that would
// fall later than now are spread over the part of the day already gone.
void venderHoy(Db& db, Sembrador& sembrador, const std::optional<ClienteRow>& cuenta,
               const std::optional<ClienteRow>& monotributo)
{
    const QDate hoy = hoyEnArgentina();
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    const QDateTime medianoche = enArgentina(hoy, 0, 0);
    // Today's sales ask for an invoice only while the tenant has invoicing active.
    const bool factura = facturacionActiva(db, sembrador.comercio().tenantId);
    struct Plan {
        int hora, minuto;
        const char* forma;
        // Points at the caller's optional, so a customer that could not be loaded is simply
        // absent.
        const std::optional<ClienteRow>* cliente;
        QList<std::pair<const char*, int>> lineas;
        bool factura;
        bool point;
    };
    const std::optional<ClienteRow> ninguno;
    const QList<Plan> planes{
        {9,
         10,
         "efectivo",
         &ninguno,
         {{"Agua mineral sin gas 500 ml", 2}, {"Barra proteica chocolate 46 g", 1}},
         false,
         false},
        {10, 25, "tarjeta", &ninguno, {{"Proteína whey 1 kg chocolate", 1}}, true, true},
        {11, 40, "transferencia", &monotributo, {{"Creatina monohidrato 300 g", 1}, {"Shaker 600 ml", 1}}, true, false},
        {12, 55, "mercado_pago", &ninguno, {{"Bebida isotónica manzana 500 ml", 2}}, false, false},
        {14,
         5,
         "cuenta_corriente",
         &cuenta,
         {{"Agua mineral 1,5 L", 6}, {"Bebida energizante 473 ml", 4}},
         true,
         false},
        {16, 30, "efectivo", &ninguno, {{"Toalla de microfibra", 1}, {"Jugo de naranja 300 ml", 2}}, false, false},
    };
    for (int i = 0; i < planes.size(); ++i) {
        const Plan& plan = planes[i];
        VentaSemilla venta;
        venta.momento = enArgentina(hoy, plan.hora, plan.minuto);
        if (venta.momento > ahora)
            venta.momento = medianoche.addMSecs(medianoche.msecsTo(ahora) * (i + 1) / (planes.size() + 1));
        venta.forma = QString::fromLatin1(plan.forma);
        venta.cliente = *plan.cliente;
        // Without a customer, the on-account plan falls back to cash.
        if (venta.forma == QLatin1String("cuenta_corriente") && !venta.cliente)
            venta.forma = QStringLiteral("efectivo");
        for (const auto& [descripcion, cantidad] : plan.lineas)
            venta.lineas.append({sembrador.indice(descripcion), cantidad});
        venta.factura = plan.factura && factura;
        venta.point = plan.point;
        // No shift is passed, so today's sales write no shift movements.
        sembrador.vender(venta, QString());
    }
}

// Opens the demo counter's shift at 7:45 already marked closed. cerrarCaja fills in its closing
// amounts once every movement exists.
QString cajaDelDia(Db& db, const QString& tenantId, const QDate& dia, const QString& usuario)
{
    const QString id = newId();
    Query(db.sql(),
          "INSERT INTO cajas (id, tenant_id, device_id, nombre_dispositivo, usuario_id, monto_inicial, estado, "
          "created_at, cambio) VALUES (?, ?, ?, 'Mostrador 1', ?, ?, 'cerrada', ?, ?)",
          id, tenantId, kMostrador, usuario, kMontoInicialCaja, isoUtc(enArgentina(dia, 7, 45)), db.stamp())
        .exec();
    return id;
}

// Closes a seeded shift: the cash expected is the opening amount plus every
// cash movement; the count is off by `diferencia`.
void cerrarCaja(Db& db, const QString& cajaId, const QDate& dia, qint64 diferencia)
{
    Query sums(db.sql(),
               "SELECT COALESCE(SUM(monto), 0) FROM caja_movimientos WHERE caja_id = ? AND "
               "forma_pago = 'efectivo'",
               cajaId);
    sums.next();
    const qint64 esperado = kMontoInicialCaja + sums.integer(0);
    Query(db.sql(),
          "UPDATE cajas SET estado = 'cerrada', monto_final_declarado = ?, monto_final_calculado = ?, diferencia = ?, "
          "cerrada_at = ?, cambio = ? WHERE id = ?",
          esperado + diferencia, esperado, diferencia, isoUtc(enArgentina(dia, 21, 30)), db.stamp(), cajaId)
        .exec();
}

}  // namespace

// Writes in this order: configuration, random and scripted sales sorted by time, shifts, credit
// notes, a stray terminal charge, cash movements, an account payment, closings and finally today's
// sales.
void sembrarVentasAtlas(Db& db, const ComercioSemilla& atlas, const ClientesAtlas& clientes)
{
    const QString tenantId = atlas.tenantId;
    const QDate hoy = hoyEnArgentina();
    // These ids let completarVentasDeHoy find the tenant and its two customers on a later run.
    guardarMeta(db, "demo_tenant", tenantId);
    guardarMeta(db, "demo_cliente_cuenta", clientes.cuenta.id);
    guardarMeta(db, "demo_cliente_monotributo", clientes.monotributo.id);

    // A registered issuer invoicing in test mode since three weeks ago.
    ArcaConfiguracion arca;
    arca.tenantId = tenantId;
    arca.cuit = QStringLiteral("20287654325");
    arca.razonSocial = texto("Martín Gómez");
    arca.condicionIva = QStringLiteral("responsable_inscripto");
    arca.puntoVenta = 2;
    arca.concepto = 3;
    arca.ambiente = QStringLiteral("homologacion");
    arca.activo = true;
    arca.inicioActividades = QStringLiteral("2019-03-01");
    arca.ingresosBrutos = QStringLiteral("1287654-08");
    arca.domicilio = QStringLiteral("Av. Cabildo 2150, CABA");
    arca.certificadoVence = isoUtc(enArgentina(hoy.addYears(2), 12, 0));
    guardarConfiguracionArca(db, arca);
    // Records the last authorised number for each of two voucher types at this point of sale.
    fijarUltimoAutorizado(db, tenantId, arca.ambiente, arca.puntoVenta, 1, 36);
    fijarUltimoAutorizado(db, tenantId, arca.ambiente, arca.puntoVenta, 6, 118);

    // Mercado Pago connected a month ago: two integrated terminals, one not.
    conectarMercadoPago(db, tenantId, QStringLiteral("GIMNASIOATLAS"), isoUtc(enArgentina(hoy.addDays(-35), 10, 0)));
    const QString desde = isoUtc(enArgentina(hoy.addDays(-35), 10, 5));
    agregarTerminalPoint(db, tenantId, QString::fromLatin1(kTerminalMostrador), true, desde);
    agregarTerminalPoint(db, tenantId, QString::fromLatin1(kTerminalSalon), true, desde);
    agregarTerminalPoint(db, tenantId, QString::fromLatin1(kTerminalSinIntegrar), false, desde);

    Sembrador sembrador(db, atlas, 20240601);
    QRandomGenerator& random = sembrador.random();
    const int n = int(atlas.catalogo.size());
    const QStringList motivos{QStringLiteral("Error al cobrar"), QStringLiteral("Se cargó dos veces"),
                              texto("El cliente se arrepintió")};
    QList<VentaSemilla> ventas;
    int contador = 0;
    // Each of the last six days gets 3 to 5 sales, and older days 0 or 1.
    for (int back = 180; back >= 1; --back) {
        const QDate dia = hoy.addDays(-back);
        const int cantidad = back <= 6 ? 3 + int(random.bounded(3)) : int(random.bounded(2));
        for (int k = 0; k < cantidad; ++k) {
            VentaSemilla venta;
            venta.momento = enArgentina(dia, 8 + int(random.bounded(15)), int(random.bounded(60)));
            // The roll splits payments 48% cash, 25% card, 11% transfer, 10% Mercado Pago and 6%
            // on account.
            const int roll = int(random.bounded(100));
            venta.forma = roll < 48 ? QStringLiteral("efectivo")
                : roll < 73         ? QStringLiteral("tarjeta")
                : roll < 84         ? QStringLiteral("transferencia")
                : roll < 94         ? QStringLiteral("mercado_pago")
                                    : QStringLiteral("cuenta_corriente");
            // On-account sales always go to the account customer; other sales get a random other
            // customer one time in five.
            if (venta.forma == QLatin1String("cuenta_corriente")) venta.cliente = clientes.cuenta;
            else if (random.bounded(5) == 0) venta.cliente = clientes.otros[int(random.bounded(clientes.otros.size()))];
            const int lineas = 1 + int(random.bounded(3));
            // Lines take random catalogue positions with 1 or 2 units, and the same article can
            // appear twice.
            for (int l = 0; l < lineas; ++l) venta.lineas.append({int(random.bounded(n)), 1 + int(random.bounded(2))});
            const bool registrado
                = venta.cliente && venta.cliente->condicionIva == QLatin1String("responsable_inscripto");
            // Only the last 20 days are invoiced: always for registered customers, otherwise 60%
            // of the time.
            venta.factura = back <= 20 && (registrado || random.bounded(100) < 60);
            // Card sales in the last 30 days go through a terminal 80% of the time. Of those, 10%
            // follow a rejected attempt, 5% a cancelled one, and one in three use the salon
            // terminal.
            if (venta.forma == QLatin1String("tarjeta") && back <= 30 && random.bounded(100) < 80) {
                venta.point = true;
                const int intento = int(random.bounded(100));
                if (intento < 10) venta.intentoPrevio = QStringLiteral("REJECTED");
                else if (intento < 15) venta.intentoPrevio = QStringLiteral("CANCELED");
                if (random.bounded(3) == 0) venta.terminal = QString::fromLatin1(kTerminalSalon);
            }
            // Every 47th random sale is annulled and not invoiced. The 47th takes "Se cargó dos
            // veces", the 94th the third reason and the 141st the first.
            if (++contador % 47 == 0) {
                venta.motivoAnulacion = motivos[(contador / 47) % motivos.size()];
                venta.factura = false;
            }
            ventas.append(venta);
        }
    }

    // Sales that show each case on screen.
    const auto especial = [&](int back, int hora, int minuto, const char* forma, std::optional<ClienteRow> cliente,
                              QList<Linea> lineas) {
        VentaSemilla venta;
        venta.momento = enArgentina(hoy.addDays(-back), hora, minuto);
        venta.forma = QString::fromLatin1(forma);
        venta.cliente = std::move(cliente);
        venta.lineas = std::move(lineas);
        return venta;
    };
    // indice falls back to position 0, so a missing description turns into the first article.
    const int bebida = sembrador.indice("Bebida isotónica manzana 500 ml");
    const int barra = sembrador.indice("Barra proteica chocolate 46 g");
    const int shaker = sembrador.indice("Shaker 600 ml");
    const int agua = sembrador.indice("Agua mineral 1,5 L");
    const int whey = sembrador.indice("Proteína whey 1 kg vainilla");
    const int guantes = sembrador.indice("Guantes de entrenamiento talle L");
    {
        // Three lines, two credit notes on different days.
        VentaSemilla venta
            = especial(4, 11, 15, "efectivo", clientes.otros.value(0), {{bebida, 3}, {barra, 2}, {shaker, 1}});
        venta.factura = true;
        venta.etiqueta = QStringLiteral("dos_notas");
        ventas.append(venta);
    }
    {
        VentaSemilla venta = especial(9, 17, 40, "cuenta_corriente", clientes.cuenta, {{agua, 12}, {barra, 6}});
        venta.factura = true;
        venta.etiqueta = QStringLiteral("nota_cuenta");
        ventas.append(venta);
    }
    {
        // The invoice the authority rejected: the customer's CUIT is wrong.
        VentaSemilla venta = especial(2, 17, 20, "transferencia", clientes.rechazo, {{agua, 24}, {bebida, 12}});
        venta.factura = true;
        ventas.append(venta);
    }
    {
        // The invoice still pending: the authority did not answer in time
        // (late at night: already today in UTC, still yesterday here).
        VentaSemilla venta = especial(1, 22, 40, "efectivo", std::nullopt, {{whey, 1}});
        venta.factura = true;
        venta.arcaResponde = false;
        ventas.append(venta);
    }
    {
        // A sale paid on the terminal and annulled: its charge was refunded.
        VentaSemilla venta = especial(6, 18, 5, "tarjeta", std::nullopt, {{guantes, 1}});
        venta.point = true;
        venta.motivoAnulacion = texto("El cliente se arrepintió");
        ventas.append(venta);
    }
    {
        VentaSemilla venta = especial(5, 10, 50, "tarjeta", clientes.monotributo, {{whey, 1}});
        venta.point = true;
        venta.intentoPrevio = QStringLiteral("REJECTED");
        venta.factura = true;
        ventas.append(venta);
    }
    {
        VentaSemilla venta = especial(8, 19, 30, "tarjeta", std::nullopt, {{shaker, 2}});
        venta.point = true;
        venta.intentoPrevio = QStringLiteral("CANCELED");
        venta.terminal = QString::fromLatin1(kTerminalSalon);
        ventas.append(venta);
    }
    // Sorting by moment gives increasing sale numbers over time; stable_sort keeps equal moments
    // in the order they were added.
    std::stable_sort(ventas.begin(), ventas.end(),
                     [](const VentaSemilla& a, const VentaSemilla& b) { return a.momento < b.momento; });

    // Shifts of the demo counter for the five days before today.
    QHash<QDate, QString> cajas;
    for (int back = 5; back >= 1; --back)
        cajas.insert(hoy.addDays(-back), cajaDelDia(db, tenantId, hoy.addDays(-back), atlas.vendedores.first()));

    QHash<QString, QString> etiquetadas;
    for (const VentaSemilla& venta : ventas) {
        // The shift is looked up by the sale's date in Argentina, not in UTC.
        const QString id = sembrador.vender(venta, cajas.value(fechaArgentina(venta.momento)));
        if (!venta.etiqueta.isEmpty()) etiquetadas.insert(venta.etiqueta, id);
    }

    // Credit notes: one on account, two on one sale (the second a day later).
    sembrador.notaDeCredito(etiquetadas.value(QStringLiteral("nota_cuenta")), {{0, 4}},
                            texto("Mercadería dañada en el envío"), enArgentina(hoy.addDays(-8), 12, 0), QString());
    const QDate diaNota1 = hoy.addDays(-4);
    sembrador.notaDeCredito(etiquetadas.value(QStringLiteral("dos_notas")), {{0, 1}},
                            QStringLiteral("Una botella vino abierta"), enArgentina(diaNota1, 18, 10),
                            cajas.value(diaNota1));
    const QDate diaNota2 = hoy.addDays(-3);
    sembrador.notaDeCredito(etiquetadas.value(QStringLiteral("dos_notas")), {{1, 1}, {2, 1}},
                            texto("El cliente cambió el shaker por otro modelo"), enArgentina(diaNota2, 10, 30),
                            cajas.value(diaNota2));

    // Money taken on a terminal that no sale recorded.
    CobroTerminado sinVenta;
    sinVenta.terminalId = QString::fromLatin1(kTerminalMostrador);
    sinVenta.monto = 1'790'000;
    sinVenta.estado = QStringLiteral("FINISHED");
    // Taken by the second seller, or the first if there is only one.
    sinVenta.usuarioId = atlas.vendedores.value(1, atlas.vendedores.first());
    sinVenta.momento = enArgentina(hoy.addDays(-1), 19, 5);
    agregarCobroTerminado(db, tenantId, sinVenta);

    // Cash put in and taken out, a payment on account, and the closings.
    int dia = 0;
    // dia 1 and 3 (four and two days back) each withdraw cash at 13:00; dia 0 (five days back)
    // adds change at 8:00.
    for (int back = 5; back >= 1; --back, ++dia) {
        const QDate fecha = hoy.addDays(-back);
        const QString cajaId = cajas.value(fecha);
        if (dia % 2 == 1)
            sembrador.movimientoCaja(cajaId, QStringLiteral("retiro"), -1'500'000, QStringLiteral("efectivo"),
                                     QStringLiteral("Pago al proveedor de bebidas"), QString(),
                                     atlas.vendedores.first(), isoUtc(enArgentina(fecha, 13, 0)));
        if (dia == 0)
            sembrador.movimientoCaja(cajaId, QStringLiteral("ingreso"), 500'000, QStringLiteral("efectivo"),
                                     QStringLiteral("Cambio para la caja"), QString(), atlas.vendedores.first(),
                                     isoUtc(enArgentina(fecha, 8, 0)));
    }
    // Pays half the debt rounded down to a multiple of 100: 1234567 becomes 617200. It is dated
    // seven days back even though it is computed from the full balance.
    const qint64 deuda = saldoCliente(db, tenantId, clientes.cuenta.id);
    if (deuda > 0)
        sembrador.movimientoCuenta(clientes.cuenta.id, QStringLiteral("pago"), -(deuda / 2 / 100 * 100),
                                   QStringLiteral("Transferencia recibida"), QString(), atlas.vendedores.first(),
                                   isoUtc(enArgentina(hoy.addDays(-7), 11, 30)));
    dia = 0;
    // Closed after every movement exists, so the expected cash includes them. The shift two days
    // after the first is short 120000 and the fourth is over 50000.
    for (int back = 5; back >= 1; --back, ++dia)
        cerrarCaja(db, cajas.value(hoy.addDays(-back)), hoy.addDays(-back),
                   dia == 1 ? -120'000 : (dia == 3 ? 50'000 : 0));

    // Today's sales go last, so their numbers follow the past ones.
    venderHoy(db, sembrador, clientes.cuenta, clientes.monotributo);
}

// Fuerza Norte invoices every sale, has no shifts and has no Point charges.
void sembrarVentasNorte(Db& db, const ComercioSemilla& norte, const ClienteRow& cliente)
{
    const QString tenantId = norte.tenantId;
    const QDate hoy = hoyEnArgentina();

    // Simplified regime, invoicing for real.
    ArcaConfiguracion arca;
    arca.tenantId = tenantId;
    arca.cuit = QStringLiteral("27312345671");
    arca.razonSocial = texto("Carolina Suárez");
    arca.condicionIva = QStringLiteral("monotributista");
    arca.puntoVenta = 1;
    arca.concepto = 3;
    arca.ambiente = QStringLiteral("produccion");
    arca.activo = true;
    arca.inicioActividades = QStringLiteral("2021-08-16");
    arca.domicilio = texto("Av. Colón 1234, Córdoba");
    arca.certificadoVence = isoUtc(enArgentina(hoy.addMonths(14), 12, 0));
    guardarConfiguracionArca(db, arca);
    // Only one voucher type gets a last authorised number here.
    fijarUltimoAutorizado(db, tenantId, arca.ambiente, arca.puntoVenta, 11, 57);

    // Connected ten days ago; its only terminal still works on its own.
    conectarMercadoPago(db, tenantId, QStringLiteral("FUERZANORTE"), isoUtc(enArgentina(hoy.addDays(-10), 9, 0)));
    // false: the terminal is registered but not integrated.
    agregarTerminalPoint(db, tenantId, QString::fromLatin1(kTerminalNorte), false,
                         isoUtc(enArgentina(hoy.addDays(-10), 9, 5)));

    Sembrador sembrador(db, norte, 20240715);
    QRandomGenerator& random = sembrador.random();
    QList<VentaSemilla> ventas;
    // Each of the last 21 days has a 60% chance of one sale, between 9:00 and 20:59.
    for (int back = 21; back >= 1; --back) {
        if (random.bounded(100) >= 60) continue;
        VentaSemilla venta;
        venta.momento = enArgentina(hoy.addDays(-back), 9 + int(random.bounded(12)), int(random.bounded(60)));
        const int roll = int(random.bounded(100));
        venta.forma = roll < 60 ? QStringLiteral("efectivo")
            : roll < 85         ? QStringLiteral("transferencia")
                                : QStringLiteral("tarjeta");
        if (random.bounded(5) == 0) venta.cliente = cliente;
        const int lineas = 1 + int(random.bounded(2));
        for (int l = 0; l < lineas; ++l)
            venta.lineas.append({int(random.bounded(norte.catalogo.size())), 1 + int(random.bounded(2))});
        venta.factura = true;
        ventas.append(venta);
    }
    for (const VentaSemilla& venta : ventas) sembrador.vender(venta, QString());
}

// Adds today's Atlas sales on a later start, only when the meta table names the tenant and no sale
// exists since the start of today in Argentina. The catalogue and sellers are rebuilt from the
// database, and the seed from the clock, so the sales differ on each run.
void completarVentasDeHoy(Db& db)
{
    const auto tenantId = leerMeta(db, "demo_tenant");
    if (!tenantId) return;
    if (Query(db.sql(), "SELECT 1 FROM ventas WHERE tenant_id = ? AND created_at >= ? LIMIT 1", *tenantId,
              inicioDelDiaArgentino(hoyEnArgentina()))
            .next())
        return;
    ComercioSemilla atlas;
    atlas.tenantId = *tenantId;
    // Ordering by internal code makes the catalogue positions repeatable; articles that fail to
    // load are skipped.
    Query articulos(db.sql(), "SELECT id FROM articulos WHERE tenant_id = ? AND activo = 1 ORDER BY codigo_interno, id",
                    *tenantId);
    while (articulos.next())
        if (auto articulo = loadArticulo(db, *tenantId, articulos.text(0))) atlas.catalogo.append(*articulo);
    // Admins come first, so they are the fallback choice.
    Query vendedores(db.sql(),
                     "SELECT user_id FROM tenant_users WHERE tenant_id = ? AND activo = 1 "
                     "ORDER BY rol = 'admin_comercio' DESC, user_id",
                     *tenantId);
    while (vendedores.next()) atlas.vendedores.append(vendedores.text(0));
    // vender indexes both lists, so an empty one would give nothing to sell or no seller.
    if (atlas.catalogo.isEmpty() || atlas.vendedores.isEmpty()) return;
    const auto cliente = [&](const char* clave) -> std::optional<ClienteRow> {
        const auto id = leerMeta(db, clave);
        // A stored customer id that no longer loads gives nullopt; the on-account plan then falls
        // back to cash.
        return id ? loadCliente(db, *tenantId, *id) : std::nullopt;
    };
    // All of today's sales are written together or not at all.
    SQLite::Transaction transaction(db.sql());
    Sembrador sembrador(db, atlas, quint32(QDateTime::currentSecsSinceEpoch()));
    venderHoy(db, sembrador, cliente("demo_cliente_cuenta"), cliente("demo_cliente_monotributo"));
    transaction.commit();
}

}  // namespace devserver
