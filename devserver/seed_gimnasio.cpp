// Demo data of the gym side: services, about forty members of Gimnasio Atlas
// (also customers) with memberships in every state, medical records, debts,
// six weeks of check-ins and today's of every kind, a kiosk tablet, the
// check-in configuration and a change history. Fuerza Norte gets a little.
// Dates follow the gym's day, so a pinned date (--hoy) moves them too.
#include "clientes.h"
#include "common.h"
#include "db.h"
#include "gimnasio.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace devserver {

namespace {

// One service row as it is seeded; servicio() stores precio multiplied by 100, and cantidad with
// unidad ("meses" or "dias") gives the length of one period.
struct ServicioSeed {
    const char* nombre;
    int precio;  // pesos
    int cantidad;
    const char* unidad;
    // Check-ins allowed per periodo ("semana" or "total"); every row with no limit also has a null
    // periodo.
    std::optional<int> limite;
    const char* periodo;
    bool activo;
};

// SocioSeed::servicio indexes this array, and run() loads the services in the same order, so rows
// must not be reordered. The inactive last row is still sold to one member (index 24), who is also
// marked inactive.
const ServicioSeed kServiciosAtlas[] = {
    {"Pase libre mensual", 28000, 1, "meses", std::nullopt, nullptr, true},
    {"3 veces por semana", 22000, 1, "meses", 3, "semana", true},
    {"2 veces por semana", 18000, 1, "meses", 2, "semana", true},
    {"Pase libre trimestral", 75000, 3, "meses", std::nullopt, nullptr, true},
    {"Musculación 8 clases", 16000, 1, "meses", 8, "total", true},
    {"Pase libre 15 días", 15000, 15, "dias", std::nullopt, nullptr, true},
    {"Clase suelta", 4500, 1, "dias", 1, "total", true},
    {"Pase anual", 270000, 12, "meses", std::nullopt, nullptr, false},
};

// How a member behaves in the demo.
enum class Caso {
    // Check-in days follow the service's limit, or for free passes the member's index.
    Normal,
    Diario,  // comes almost every day: several pages of check-ins
    Congelada,  // membership frozen
    Cancelada,  // only a cancelled membership
    Renovada,  // a renewal waiting to start after the current period
    Inactivo,  // member marked inactive
    SinServicio,  // never bought a service
    NuncaVino,  // in force, never came
    // Ausente8, Ausente16 and Ausente35 cap the last past check-in at 8, 16 or 35 days before
    // today (see ingresosPasados).
    Ausente8,
    Ausente16,
    Ausente35,
    Agotado,  // used every check-in of a limited service
};

// One member as seeded. Its position in kSociosAtlas is its index, and the rest of the seeder
// refers to that index.
struct SocioSeed {
    const char* nombre;
    const char* dni;
    const char* telefono;  // nullptr: none
    // ISO date, copied into the row as it is.
    const char* nacimiento;
    const char* sexo;
    int servicio;  // index in kServiciosAtlas; -1: none
    // Negative means the membership has already expired: -3 expired three days ago, and 0 expires
    // today.
    int venceEn;  // days from today to the expiry
    Caso caso;
};

// Positions are referred to by number in kFichas, kAptoVencido, kConDeuda, kDescuentos,
// ingresosDeHoy, rechazosPasados, the WhatsApp loop in run() and its history edits. Inserting or
// moving a row changes who gets those cases.
const SocioSeed kSociosAtlas[] = {
    {"Sofía Romero", "40123456", "11 5123-4567", "1997-03-14", "Femenino", 0, 25, Caso::Diario},
    {"Mateo González", "42987654", "11 5234-5678", "2000-07-02", "Masculino", 1, 2, Caso::Normal},
    {"Valentina López", "38456789", "11 5345-6789", "1994-11-23", "Femenino", 0, 0, Caso::Normal},
    {"Santiago Martínez", "35678901", "11 5456-7890", "1990-01-30", "Masculino", 2, -3, Caso::Normal},
    {"Camila Rodríguez", "41234567", "11 5567-8901", "1998-05-09", "Femenino", 4, 14, Caso::Agotado},
    {"Benjamín Díaz", "43345678", "11 5678-9012", "2001-09-17", "Masculino", 0, 5, Caso::Normal},
    {"Martina Álvarez", "39567890", "11 5789-0123", "1995-12-05", "Femenino", 3, -12, Caso::Normal},
    {"Joaquín Torres", "37789012", "11 5890-1234", "1992-04-21", "Masculino", 0, 18, Caso::Congelada},
    {"Florencia Ruiz", "36890123", nullptr, "1991-08-11", "Femenino", 1, 1, Caso::Normal},
    {"Tomás Sánchez", "44012345", "11 6012-3456", "2002-02-26", "Masculino", 0, 27, Caso::Normal},
    {"Agustina Castro", "40987123", "11 6123-4567", "1997-10-03", "Femenino", 2, 8, Caso::Cancelada},
    {"Nicolás Herrera", "33456123", "11 6234-5678", "1987-06-19", "Masculino", 0, 9, Caso::Normal},
    {"Lucas Fernández", "41876543", "11 6345-7812", "1998-12-01", "Masculino", 3, 40, Caso::NuncaVino},
    {"Julieta Morales", "39234876", "11 6456-1290", "1995-04-17", "Femenino", 1, 20, Caso::Ausente8},
    {"Facundo Giménez", "36543219", "11 6567-3345", "1991-07-28", "Masculino", 0, 3, Caso::Renovada},
    {"Milagros Acosta", "42765432", "11 6678-9001", "2000-01-12", "Femenino", 2, 11, Caso::Normal},
    {"Ignacio Pereyra", "34987612", "11 6789-2234", "1989-03-09", "Masculino", 0, -20, Caso::Inactivo},
    {"Micaela Ramírez", "40567123", "11 6890-4456", "1997-08-22", "Femenino", 0, 22, Caso::Normal},
    {"Gonzalo Medina", "38123987", "11 6901-5567", "1994-02-14", "Masculino", -1, 0, Caso::SinServicio},
    {"Rocío Sosa", "43219876", "11 7012-6678", "2001-11-30", "Femenino", 1, 7, Caso::Normal},
    {"Franco Aguirre", "37654321", "11 7123-7789", "1993-05-05", "Masculino", 3, 33, Caso::Ausente16},
    {"Carolina Benítez", "35321654", "11 7234-8890", "1990-10-10", "Femenino", 0, -6, Caso::Normal},
    {"Emiliano Ríos", "44567890", "11 7345-9901", "2002-06-06", "Masculino", 6, 0, Caso::NuncaVino},
    {"Antonella Vega", "41345987", "11 7456-0012", "1998-09-19", "Femenino", 0, 15, Caso::Normal},
    {"Lautaro Domínguez", "42123456", "11 7567-1123", "1999-12-24", "Masculino", 7, -45, Caso::Inactivo},
    {"Paula Ibáñez", "33987654", nullptr, "1988-04-02", "Femenino", 0, 4, Caso::Normal},
    {"Ezequiel Rojas", "39876123", "11 7789-3345", "1995-01-27", "Masculino", 1, 26, Caso::Ausente35},
    {"Lucía Cabrera", "40213546", "11 7890-4456", "1997-07-07", "Femenino", 2, 19, Caso::Normal},
    {"Maximiliano Núñez", "36789012", "11 7901-5567", "1992-03-15", "Masculino", 0, -29, Caso::Normal},
    {"Daniela Ortiz", "38901234", "11 8012-6678", "1994-08-08", "Femenino", 0, 12, Caso::Congelada},
    {"Ramiro Luna", "43678901", "11 8123-7789", "2001-02-02", "Masculino", 3, 50, Caso::Normal},
    {"Sabrina Figueroa", "37890123", "11 8234-8890", "1993-11-11", "Femenino", 0, -2, Caso::Normal},
    {"Bruno Quiroga", "41987650", "11 8345-9901", "1998-06-16", "Masculino", 4, 21, Caso::Normal},
    {"Celeste Paz", "35432109", "11 8456-0012", "1990-12-12", "Femenino", 5, 6, Caso::Normal},
    {"Marcos Godoy", "32876540", "11 8567-1123", "1986-09-09", "Masculino", -1, 0, Caso::SinServicio},
    {"Victoria Peralta", "44876123", "11 8678-2234", "2002-04-04", "Femenino", 1, 13, Caso::Normal},
    {"Hernán Silva", "30987321", "11 8789-3345", "1984-05-25", "Masculino", 0, -8, Caso::Inactivo},
    {"Abril Molina", "45123789", nullptr, "2003-03-03", "Femenino", 0, 30, Caso::Normal},
    {"Diego Ferreyra", "34210987", "11 8901-5567", "1989-10-31", "Masculino", 2, -40, Caso::Normal},
    {"Josefina Ledesma", "42345012", "11 9012-6678", "1999-05-18", "Femenino", 0, 16, Caso::Ausente16},
};

// Medical records (index in kSociosAtlas); the first four carry a health alert.
struct FichaSeed {
    // Index in kSociosAtlas; only the member at that index gets these fields. A nullptr field
    // leaves its key out of the record.
    int socio;
    const char* grupo;
    const char* obraSocial;
    const char* afiliado;
    const char* alergias;
    const char* condiciones;
    const char* medicacion;
    const char* lesiones;
    const char* restricciones;
};
// socio() copies each non-null field into SocioRow::medicos and records the health consent at the
// same time.
const FichaSeed kFichas[] = {
    {0, "0+", "OSDE", "61 234567 8 01", "Penicilina", nullptr, nullptr, nullptr, nullptr},
    {5, "A+", "Swiss Medical", "80012345", nullptr, "Asma leve", "Salbutamol antes de entrenar", nullptr,
     "Evitar esfuerzos muy intensos sin calentar"},
    {14, "B-", "Galeno", "4455667", nullptr, nullptr, nullptr, "Operado de ligamento cruzado (rodilla derecha)",
     "Sin saltos ni sentadillas profundas"},
    {27, "0-", "IOMA", "112233445566", nullptr, "Hipertensión controlada", "Enalapril 10 mg", nullptr, nullptr},
    {9, "AB+", "OSDE", "61 998877 2 00", nullptr, nullptr, nullptr, nullptr, nullptr},
};
// Members whose medical certificate expired 10 + index days ago; for example, index 3 expired 13
// days ago.
constexpr int kAptoVencido[] = {3, 11, 20, 33};
// Members whose current membership is sold on account through deuda(). All three have a service,
// so *actual is set when deuda() runs.
constexpr int kConDeuda[] = {6, 19, 30};
// Pairs of {member index, discount percent}. Index 2 pays 10% less and index 17 pays 15% less on
// every membership.
constexpr int kDescuentos[][2] = {{2, 10}, {17, 15}};

// Device id written on the debt sales created by deuda().
constexpr auto kDispositivo = "mostrador-demo";

// run() creates the services first, then each member with memberships and past check-ins, then
// today's check-ins, the past refusals, the history edits, the configuration and the tablets.
// Every date is taken relative to dia_.
class SeederGimnasio {
public:
    // dia_ is read once, so every date in one run is relative to the same day. The fixed seed
    // gives the same past check-in times for the same day.
    SeederGimnasio(Db& db, const SeedGimnasio& ids) : db_(db), ids_(ids), dia_(hoy()), random_(20250301) {}

    void run();

private:
    QString servicio(const QString& tenantId, const ServicioSeed& seed);
    SocioRow socio(const QString& tenantId, const SocioSeed& seed, int index);
    MembresiaRow membresia(const SocioRow& socio, const ServicioRow& servicio, const QDate& vence,
                           const QString& estado, const std::optional<QDate>& congelada);
    QString momento(const QDate& dia, int hora, int minuto) const;
    QString momentoDeHoy(int minutosAtras) const;
    void ingresosPasados(const SocioRow& socio, const SocioSeed& seed, const MembresiaRow& membresia,
                         const ServicioRow& servicio, int index);
    void ingresosDeHoy(const QList<SocioRow>& socios, const QList<std::optional<MembresiaRow>>& membresias);
    void rechazosPasados(const QList<SocioRow>& socios, const QList<std::optional<MembresiaRow>>& membresias);
    void cambio(const QString& tenantId, const QString& entidad, const QString& accion, const SocioRow* socio,
                const QString& userId, const Cambios& cambios, const QString& createdAt);
    void deuda(const SocioRow& socio, const MembresiaRow& membresia);

    Db& db_;
    SeedGimnasio ids_;
    QDate dia_;
    QRandomGenerator random_;
};

// Stores the price multiplied by 100 and dates the service 200 days back at 9:00. It returns only
// the id, so run() reloads the row to get a ServicioRow.
QString SeederGimnasio::servicio(const QString& tenantId, const ServicioSeed& seed)
{
    const QString id = newId();
    Query(db_.sql(),
          "INSERT INTO servicios (id, tenant_id, nombre, precio, duracion_cantidad, duracion_unidad, activo, "
          "limite_ingresos, limite_periodo, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          id, tenantId, QString::fromUtf8(seed.nombre), qint64(seed.precio) * 100, seed.cantidad, seed.unidad,
          seed.activo, seed.limite ? std::optional<qint64>(*seed.limite) : std::nullopt, seed.periodo,
          momento(dia_.addDays(-200), 9, 0), momento(dia_.addDays(-200), 9, 0))
        .exec();
    return id;
}

// For example, momento(d, 22, 40) gives 01:40 UTC on the next date, so late evening check-ins fall
// on the next UTC day.
QString SeederGimnasio::momento(const QDate& dia, int hora, int minuto) const
{
    // hora:minuto in Argentina is three hours later in UTC.
    return isoUtc(QDateTime(dia, QTime(hora, minuto), Qt::UTC).addSecs(3 * 3600));
}

// Returns now minus minutosAtras. If that lands before the start of the gym day, it is placed
// minutosAtras + 1 minutes after the start instead. At 00:05, a request for 9 minutes back gives
// the start plus 10 minutes.
QString SeederGimnasio::momentoDeHoy(int minutosAtras) const
{
    // Both parses are dereferenced directly, so they are expected always to succeed.
    const QDateTime ahora = *parseDateTime(ahoraIso());
    const QDateTime inicio = *parseDateTime(inicioDelDia(dia_));
    QDateTime moment = ahora.addSecs(-60 * minutosAtras);
    if (moment < inicio) moment = inicio.addSecs(60 + minutosAtras);
    return isoUtc(moment);
}

// Builds the member from its index alone, with no randomness, and saves it. The row returned is
// the one that was built, not one reloaded from the database.
SocioRow SeederGimnasio::socio(const QString& tenantId, const SocioSeed& seed, int index)
{
    SocioRow row;
    row.id = newId();
    row.tenantId = tenantId;
    row.nombre = QString::fromUtf8(seed.nombre);
    row.dni = QString::fromLatin1(seed.dni);
    row.activo = seed.caso != Caso::Inactivo;
    if (seed.telefono) row.telefono = QString::fromUtf8(seed.telefono);
    QString usuario = plegar(row.nombre);
    usuario.remove(QRegularExpression(QStringLiteral("[^a-z ]")));
    usuario.replace(QLatin1Char(' '), QLatin1Char('.'));
    row.email = usuario + QStringLiteral("@correo.com.ar");
    row.fechaNacimiento = QString::fromLatin1(seed.nacimiento);
    row.sexo = QString::fromUtf8(seed.sexo);
    // Every third index gets an emergency contact with the member's last word as surname:
    // "Graciela" as mother on even indexes and "Jorge" as father on odd ones. Index 3 gets the
    // phone 11 4777-1111 (1000 + 3 * 37).
    if (index % 3 == 0) {
        const QString apellido = row.nombre.section(QLatin1Char(' '), -1);
        row.contactoEmergenciaNombre
            = (index % 2 == 0 ? QStringLiteral("Graciela ") : QStringLiteral("Jorge ")) + apellido;
        row.contactoEmergenciaTelefono = QStringLiteral("11 4777-%1").arg(1000 + index * 37);
        row.contactoEmergenciaVinculo = index % 2 == 0 ? QStringLiteral("Madre") : QStringLiteral("Padre");
    }
    // Indexes 2, 9, 16, 23, 30 and 37 get an address; index 2 gets number 1230 (1200 + 2 * 15).
    if (index % 7 == 2) row.direccion = QStringLiteral("Av. Cabildo %1, CABA").arg(1200 + index * 15);
    if (index == 14) row.observaciones = QStringLiteral("Prefiere entrenar a la mañana.");
    // A listed index gets a certificate that has already expired.
    for (const int apto : kAptoVencido)
        if (apto == index) row.aptoMedicoVence = dia_.addDays(-10 - index).toString(Qt::ISODate);
    // Any other even index gets a certificate valid for 90 + 5 * index more days. Odd indexes
    // outside the list get none.
    if (!row.aptoMedicoVence && index % 2 == 0)
        row.aptoMedicoVence = dia_.addDays(90 + index * 5).toString(Qt::ISODate);
    for (const auto& descuento : kDescuentos)
        if (descuento[0] == index) row.porcentajeDescuento = descuento[1];
    // The consent is dated 60 - index days back at 10:15, is signed by the owner, and is set
    // whenever a record matches. run() relies on that when it dereferences consentimientoSaludAt.
    for (const FichaSeed& ficha : kFichas) {
        if (ficha.socio != index) continue;
        const auto put = [&row](const char* key, const char* value) {
            if (value) row.medicos.insert(QLatin1String(key), QString::fromUtf8(value));
        };
        put("grupo_sanguineo", ficha.grupo);
        put("obra_social", ficha.obraSocial);
        put("numero_afiliado", ficha.afiliado);
        put("alergias", ficha.alergias);
        put("condiciones_medicas", ficha.condiciones);
        put("medicacion", ficha.medicacion);
        put("lesiones", ficha.lesiones);
        put("restricciones", ficha.restricciones);
        row.consentimientoSaludAt = momento(dia_.addDays(-60 + index), 10, 15);
        row.consentimientoSaludUserId = ids_.duenio;
    }
    // Members are created on consecutive days starting 120 days back; the Fuerza Norte ones
    // (indexes 40 and 41) are created 80 and 79 days back, at 10:40 and 10:41.
    row.createdAt = momento(dia_.addDays(-120 + index), 10, index % 60);
    saveSocio(db_, row);
    return row;
}

// Inserts a membership whose period ends on vence, priced after the member's discount, and logs
// its creation as done by the employee at 9:30 on the first day.
MembresiaRow SeederGimnasio::membresia(const SocioRow& socio, const ServicioRow& servicio, const QDate& vence,
                                       const QString& estado, const std::optional<QDate>& congelada)
{
    MembresiaRow row;
    row.id = newId();
    row.tenantId = socio.tenantId;
    row.socioId = socio.id;
    row.servicioId = servicio.id;
    row.servicioNombre = servicio.nombre;
    // Index 2, with the monthly pass stored as 2800000, pays that minus percentOf(2800000, 10).
    row.precio = servicio.precio - percentOf(servicio.precio, socio.porcentajeDescuento);
    // The period that ends on vence.
    QDate inicio = servicio.duracionUnidad == QLatin1String("dias")
        ? vence.addDays(-(servicio.duracionCantidad - 1))
        : vence.addDays(1).addMonths(-int(servicio.duracionCantidad));
    row.inicio = inicio.toString(Qt::ISODate);
    row.vence = vence.toString(Qt::ISODate);
    row.estado = estado;
    if (congelada) row.congeladaDesde = congelada->toString(Qt::ISODate);
    row.createdAt = momento(inicio, 9, 30);
    insertarMembresia(db_, row);
    cambio(socio.tenantId, QStringLiteral("membresia"), QStringLiteral("creado"), &socio, ids_.empleada,
           Cambios()
               .valor(QStringLiteral("descripcion"), servicio.nombre)
               .valor(QStringLiteral("precio"), row.precio)
               .valor(QStringLiteral("vence"), fechaCorta(vence)),
           row.createdAt);
    return row;
}

// Fills a history entry and hands it to registrarCambio. A null socio leaves the member fields
// unset, and an empty userId leaves userId unset.
void SeederGimnasio::cambio(const QString& tenantId, const QString& entidad, const QString& accion,
                            const SocioRow* socio, const QString& userId, const Cambios& cambios,
                            const QString& createdAt)
{
    Cambio c;
    c.entidad = entidad;
    c.accion = accion;
    if (socio) {
        c.socioId = socio->id;
        c.sujetoNombre = socio->nombre;
    }
    if (!userId.isEmpty()) c.userId = userId;
    c.cambios = cambios;
    c.createdAt = createdAt;
    registrarCambio(db_, tenantId, c);
}

// A membership sold on account and not paid yet: a sale and its debt.
void SeederGimnasio::deuda(const SocioRow& socio, const MembresiaRow& membresia)
{
    const QString ventaId = newId();
    const qint64 numero = db_.nextNumber(socio.tenantId, "ventas");
    const QString momentoVenta = membresia.createdAt;
    const qint64 stamp = db_.stamp();
    // The service is read back from the database and dereferenced, so membresia.servicioId must
    // name an existing service of the tenant.
    const auto servicio = loadServicio(db_, socio.tenantId, membresia.servicioId);
    Query(db_.sql(),
          "INSERT INTO ventas (id, tenant_id, numero, cliente_id, usuario_id, forma_pago, tipo_comprobante, subtotal, "
          "descuento, total, estado, device_id, created_at, cambio) "
          "VALUES (?, ?, ?, ?, ?, 'cuenta_corriente', 'X', ?, ?, ?, 'completada', ?, ?, ?)",
          ventaId, socio.tenantId, numero, socio.id, ids_.empleada, servicio->precio,
          servicio->precio - membresia.precio, membresia.precio, kDispositivo, momentoVenta, stamp)
        .exec();
    Query(db_.sql(),
          "INSERT INTO venta_items (id, tenant_id, venta_id, articulo_id, descripcion, alicuota_iva, cantidad, "
          "precio_unitario, subtotal, orden, cambio) VALUES (?, ?, ?, ?, ?, 21, 1, ?, ?, 0, ?)",
          newId(), socio.tenantId, ventaId, servicio->id, servicio->nombre, servicio->precio, servicio->precio, stamp)
        .exec();
    // Links the membership to its sale.
    Query(db_.sql(), "UPDATE membresias SET venta_id = ? WHERE id = ?", ventaId, membresia.id).exec();
    MovimientoCuentaCorriente movimiento;
    movimiento.clienteId = socio.id;
    movimiento.tipo = QStringLiteral("venta");
    movimiento.monto = membresia.precio;
    movimiento.nota = QStringLiteral("Venta #%1 · %2").arg(numero).arg(servicio->nombre);
    movimiento.ventaId = ventaId;
    movimiento.usuarioId = ids_.empleada;
    movimiento.createdAt = momentoVenta;
    agregarMovimientoCuentaCorriente(db_, socio.tenantId, movimiento);
}

// Writes approved check-ins from 45 days ago up to the last day the case allows. The random hours
// come from random_, so the order of the calls changes every later time.
void SeederGimnasio::ingresosPasados(const SocioRow& socio, const SocioSeed& seed, const MembresiaRow& membresia,
                                     const ServicioRow& servicio, int index)
{
    // These cases have no past check-ins at all.
    if (seed.caso == Caso::NuncaVino || seed.caso == Caso::SinServicio || seed.caso == Caso::Cancelada) return;
    const QDate inicio = QDate::fromString(membresia.inicio, Qt::ISODate);
    // The last check-in is on the day before expiry or yesterday, whichever is earlier. For a
    // frozen membership it is the day before the freeze.
    QDate ultimo = std::min(QDate::fromString(membresia.vence, Qt::ISODate), dia_.addDays(-1));
    if (membresia.congeladaDesde) ultimo = QDate::fromString(*membresia.congeladaDesde, Qt::ISODate).addDays(-1);
    if (seed.caso == Caso::Ausente8) ultimo = std::min(ultimo, dia_.addDays(-8));
    if (seed.caso == Caso::Ausente16) ultimo = std::min(ultimo, dia_.addDays(-16));
    if (seed.caso == Caso::Ausente35) ultimo = std::min(ultimo, dia_.addDays(-35));
    // Agotado members stop after 8 check-ins, matching the 8-class service, and other "total"
    // services stop at 5. 1000 works as no limit.
    const int maximoTotal
        = seed.caso == Caso::Agotado ? 8 : (servicio.limitePeriodo == QLatin1String("total") ? 5 : 1000);
    int usados = 0;
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday).
    for (QDate dia = dia_.addDays(-45); dia <= ultimo; dia = dia.addDays(1)) {
        const int semana = dia.dayOfWeek();
        bool viene = false;
        if (seed.caso == Caso::Diario) viene = semana != 7;
        else if (servicio.limitePeriodo == QLatin1String("semana"))
            viene = servicio.limiteIngresos == 2 ? (semana == 2 || semana == 4)
                                                 : (semana == 1 || semana == 3 || semana == 5);
        else if (servicio.limitePeriodo == QLatin1String("total")) viene = dia >= inicio && semana % 2 == 1;
        else viene = (index % 3 == 0) ? semana <= 5 : (semana == 1 || semana == 3 || semana == 5 || semana == 6);
        if (!viene || (servicio.limitePeriodo == QLatin1String("total") && usados >= maximoTotal)) continue;
        // A 45-day window reaches past a one-month period, so earlier check-ins are stored without
        // a membership id.
        const bool enPeriodo = dia >= inicio;
        if (servicio.limitePeriodo == QLatin1String("total") && enPeriodo) ++usados;
        IngresoNuevo ingreso;
        ingreso.tenantId = socio.tenantId;
        ingreso.socioId = socio.id;
        if (enPeriodo) ingreso.membresiaId = membresia.id;
        ingreso.servicioNombre = membresia.servicioNombre;
        ingreso.aprobado = true;
        ingreso.alertaSalud = socio.alertaSalud();
        // Compares the certificate with the check-in day, so the same member can pass before the
        // certificate expires and be flagged after.
        ingreso.aptoVencido = socio.aptoMedicoVence && QDate::fromString(*socio.aptoMedicoVence, Qt::ISODate) < dia;
        ingreso.pasarPorRecepcion = ingreso.alertaSalud || ingreso.aptoVencido;
        // The hour falls between 7 and 20 and the minute between 0 and 59.
        ingreso.createdAt = momento(dia, 7 + int(random_.bounded(14)), int(random_.bounded(60)));
        registrarIngreso(db_, ingreso);
    }
}

// Fourteen entries are written 9 minutes apart: the first 126 minutes before now and the last 9
// minutes before now.
void SeederGimnasio::ingresosDeHoy(const QList<SocioRow>& socios, const QList<std::optional<MembresiaRow>>& membresias)
{
    // One of every kind, a few minutes apart, the newest last in this list.
    struct Hoy {
        int socio;  // -1: a DNI that matched nobody
        bool aprobado;
        const char* motivo;
        bool manual;
        const char* nota;
    };
    const Hoy lista[] = {
        {2, true, nullptr, false, nullptr},  // expires today
        {21, false, "vencida", false, nullptr},       {21, true, nullptr, true, "Paga la cuota mañana"},
        {-1, false, "no_encontrado", false, nullptr}, {16, false, "inactivo", false, nullptr},
        {10, false, "sin_servicio", false, nullptr},  {31, true, nullptr, false, nullptr},  // within the grace days
        {4, false, "sin_ingresos", false, nullptr},   {7, false, "congelada", false, nullptr},
        {18, false, "sin_servicio", false, nullptr},  {18, true, nullptr, true, nullptr},
        {11, true, nullptr, false, nullptr},  // medical certificate expired
        {1, true, nullptr, false, nullptr},           {0, true, nullptr, false, nullptr},  // health alert
    };
    int minutos = int(std::size(lista)) * 9;
    for (const Hoy& item : lista) {
        IngresoNuevo ingreso;
        ingreso.tenantId = ids_.atlas;
        ingreso.aprobado = item.aprobado;
        if (item.motivo) ingreso.motivo = QString::fromLatin1(item.motivo);
        ingreso.createdAt = momentoDeHoy(minutos);
        minutos -= 9;
        // An unknown DNI keeps only its last digits, with no member or membership.
        if (item.socio < 0) {
            ingreso.dniFinal = QStringLiteral("999");
            registrarIngreso(db_, ingreso);
            continue;
        }
        const SocioRow& socio = socios[item.socio];
        ingreso.socioId = socio.id;
        // membresias is aligned with socios and empty for members who never bought a service.
        if (const auto& membresia = membresias[item.socio]) {
            ingreso.membresiaId = membresia->id;
            ingreso.servicioNombre = membresia->servicioNombre;
        }
        ingreso.alertaSalud = socio.alertaSalud();
        ingreso.aptoVencido = socio.aptoVencido();
        // Only an approved check-in can send the member to reception.
        ingreso.pasarPorRecepcion = item.aprobado && (ingreso.alertaSalud || ingreso.aptoVencido);
        // A manual let-pass clears the refusal reason. It is done by the employee when it has a
        // note and by the owner otherwise, and it also goes into the history.
        if (item.manual) {
            ingreso.manual = true;
            ingreso.motivo.reset();
            ingreso.usuarioId = item.nota ? ids_.empleada : ids_.duenio;
            if (item.nota) ingreso.nota = QString::fromUtf8(item.nota);
            Cambios cambios;
            if (item.nota) cambios.valor(QStringLiteral("nota"), QString::fromUtf8(item.nota));
            cambio(ids_.atlas, QStringLiteral("ingreso"), QStringLiteral("ingreso_manual"), &socio, *ingreso.usuarioId,
                   cambios, ingreso.createdAt);
        }
        registrarIngreso(db_, ingreso);
    }
}

// Writes refusals and manual let-passes on the two previous days, with the same member and
// membership lookups as ingresosDeHoy.
void SeederGimnasio::rechazosPasados(const QList<SocioRow>& socios,
                                     const QList<std::optional<MembresiaRow>>& membresias)
{
    // Past days hold refusals and let-passes too, not only approved check-ins.
    struct Pasado {
        int diasAtras;
        int hora;
        int socio;  // -1: a DNI that matched nobody
        const char* motivo;  // none: let in by hand
        const char* nota;
    };
    const Pasado lista[] = {
        {1, 8, -1, "no_encontrado", nullptr},
        {1, 9, 21, "vencida", nullptr},
        {1, 9, 21, nullptr, "Trajo el comprobante de pago"},
        {1, 18, 4, "sin_ingresos", nullptr},
        {2, 19, 7, "congelada", nullptr},
        {2, 19, 18, "sin_servicio", nullptr},
        {2, 19, 18, nullptr, nullptr},
    };
    // Minutes step by 17 modulo 60: 5, 22, 39, 56, 13, 30, 47.
    int minuto = 5;
    for (const Pasado& item : lista) {
        IngresoNuevo ingreso;
        ingreso.tenantId = ids_.atlas;
        ingreso.createdAt = momento(dia_.addDays(-item.diasAtras), item.hora, minuto);
        minuto = (minuto + 17) % 60;
        if (item.motivo) ingreso.motivo = QString::fromLatin1(item.motivo);
        if (item.socio < 0) {
            ingreso.dniFinal = QStringLiteral("456");
            registrarIngreso(db_, ingreso);
            continue;
        }
        const SocioRow& socio = socios[item.socio];
        ingreso.socioId = socio.id;
        if (const auto& membresia = membresias[item.socio]) {
            ingreso.membresiaId = membresia->id;
            ingreso.servicioNombre = membresia->servicioNombre;
        }
        ingreso.alertaSalud = socio.alertaSalud();
        ingreso.aptoVencido = socio.aptoVencido();
        // An entry with no reason is a manual let-pass: approved, attributed like in
        // ingresosDeHoy, and logged in the history.
        if (!item.motivo) {
            ingreso.aprobado = true;
            ingreso.manual = true;
            ingreso.usuarioId = item.nota ? ids_.empleada : ids_.duenio;
            Cambios cambios;
            if (item.nota) {
                ingreso.nota = QString::fromUtf8(item.nota);
                cambios.valor(QStringLiteral("nota"), *ingreso.nota);
            }
            cambio(ids_.atlas, QStringLiteral("ingreso"), QStringLiteral("ingreso_manual"), &socio, *ingreso.usuarioId,
                   cambios, ingreso.createdAt);
        }
        registrarIngreso(db_, ingreso);
    }
}

// Seeds Gimnasio Atlas in full, then a small Fuerza Norte. The later steps index socios and
// vigentes by the positions in kSociosAtlas.
void SeederGimnasio::run()
{
    const QString atlas = ids_.atlas;
    QList<ServicioRow> servicios;
    // Services are created and reloaded in seed order, so servicios[i] matches kServiciosAtlas[i].
    for (const ServicioSeed& seed : kServiciosAtlas) servicios.append(*loadServicio(db_, atlas, servicio(atlas, seed)));

    QList<SocioRow> socios;
    QList<std::optional<MembresiaRow>> vigentes;
    int index = 0;
    for (const SocioSeed& seed : kSociosAtlas) {
        const SocioRow row = socio(atlas, seed, index);
        cambio(atlas, QStringLiteral("socio"), QStringLiteral("creado"), &row, ids_.duenio, {}, row.createdAt);
        if (!row.medicos.isEmpty())
            cambio(atlas, QStringLiteral("ficha"), QStringLiteral("creado"), &row, ids_.duenio, {},
                   *row.consentimientoSaludAt);
        socios.append(row);
        std::optional<MembresiaRow> actual;
        if (seed.servicio >= 0) {
            const ServicioRow& servicio = servicios[seed.servicio];
            const QDate vence = dia_.addDays(seed.venceEn);
            const std::optional<QDate> congelada
                = seed.caso == Caso::Congelada ? std::optional<QDate>(dia_.addDays(-4 - index % 7)) : std::nullopt;
            const QString estado
                = seed.caso == Caso::Cancelada ? QStringLiteral("cancelada") : QStringLiteral("activa");
            actual = membresia(row, servicio, vence, estado, congelada);
            if (congelada)
                cambio(atlas, QStringLiteral("membresia"), QStringLiteral("congelada"), &row, ids_.duenio,
                       Cambios()
                           .valor(QStringLiteral("descripcion"), servicio.nombre)
                           .campo(QStringLiteral("estado"), QStringLiteral("Vigente"), QStringLiteral("Congelado")),
                       momento(*congelada, 11, 0));
            if (seed.caso == Caso::Cancelada)
                cambio(atlas, QStringLiteral("membresia"), QStringLiteral("cancelada"), &row, ids_.duenio,
                       Cambios()
                           .valor(QStringLiteral("descripcion"), servicio.nombre)
                           .campo(QStringLiteral("estado"), QStringLiteral("Activo"), QStringLiteral("Cancelado")),
                       momento(dia_.addDays(-3), 18, 40));
            // The renewal starts the day after the current period ends. It is not kept in
            // vigentes, so the current membership stays the one used for check-ins and debt.
            if (seed.caso == Caso::Renovada)
                membresia(row, servicio, venceDesde(servicio, vence.addDays(1)), QStringLiteral("activa"),
                          std::nullopt);
            ingresosPasados(row, seed, *actual, servicio, index);
            for (const int deudor : kConDeuda)
                if (deudor == index) deuda(row, *actual);
        }
        // One entry per member, empty when seed.servicio is -1, so vigentes[i] matches socios[i].
        vigentes.append(actual);
        ++index;
    }

    // Automatic WhatsApp reminders already sent to two members about to expire.
    for (const int i : {1, 5}) {
        Query(db_.sql(), "UPDATE membresias SET aviso_whatsapp_at = ? WHERE id = ?", momento(dia_.addDays(-1), 10, 30),
              vigentes[i]->id)
            .exec();
    }

    ingresosDeHoy(socios, vigentes);
    rechazosPasados(socios, vigentes);

    // Some edits in the history.
    cambio(atlas, QStringLiteral("socio"), QStringLiteral("actualizado"), &socios[1], ids_.empleada,
           Cambios()
               .campo(QStringLiteral("telefono"), QStringLiteral("11 4999-0000"), QStringLiteral("11 5234-5678"))
               .campo(QStringLiteral("email"), QJsonValue::Null, *socios[1].email),
           momento(dia_.addDays(-15), 17, 5));
    // Member 0 has an even index and is not in kAptoVencido, so it has a certificate date to
    // dereference.
    cambio(atlas, QStringLiteral("ficha"), QStringLiteral("actualizado"), &socios[0], ids_.duenio,
           Cambios()
               .campo(QStringLiteral("apto_medico_vence"), dia_.addDays(-5).toString(Qt::ISODate),
                      *socios[0].aptoMedicoVence)
               .sensible(QStringLiteral("alergias")),
           momento(dia_.addDays(-5), 12, 20));
    // The new price, 2800000, equals the stored price of the monthly pass (28000 pesos times 100).
    cambio(atlas, QStringLiteral("servicio"), QStringLiteral("actualizado"), nullptr, ids_.duenio,
           Cambios().campo(QStringLiteral("precio"), 2600000, 2800000), momento(dia_.addDays(-30), 9, 0));
    // Goes from 0 to 3 grace days, which matches the configuration row inserted below.
    cambio(atlas, QStringLiteral("configuracion"), QStringLiteral("actualizado"), nullptr, ids_.duenio,
           Cambios().campo(QStringLiteral("tolerancia_dias"), 0, 3), momento(dia_.addDays(-40), 9, 10));

    // Check-in rules: three grace days, warned five days before; WhatsApp
    // connected with automatic reminders on.
    Query(db_.sql(),
          "INSERT INTO gimnasio_config (tenant_id, tolerancia_dias, aviso_dias, avisos_whatsapp, "
          "whatsapp_conectado_at) VALUES (?, 3, 5, 1, ?)",
          atlas, momento(dia_.addDays(-40), 9, 15))
        .exec();

    // The reception kiosk (its token was handed out and is not known here)
    // and one revoked long ago.
    const auto tablet = [&](const QString& nombre, const QString& creada, const QString& uso, const QString& revocada) {
        const QByteArray hash
            = QCryptographicHash::hash(QUuid::createUuid().toByteArray(), QCryptographicHash::Sha256).toHex();
        Query(db_.sql(),
              "INSERT INTO tablets (id, tenant_id, nombre, token_hash, creada_por, created_at, ultimo_uso_at, "
              "revocada_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              newId(), atlas, nombre, QString::fromLatin1(hash), ids_.duenio, creada, uso, revocada)
            .exec();
        cambio(atlas, QStringLiteral("tablet"), QStringLiteral("creado"), nullptr, ids_.duenio, {}, creada);
    };
    // Recepción was last used a minute ago, Entrada lateral has never been used, and Tablet vieja
    // was revoked at 7:55, five minutes before Recepción was created that same morning.
    tablet(QStringLiteral("Recepción"), momento(dia_.addDays(-50), 8, 0), momentoDeHoy(1), QString());
    tablet(QStringLiteral("Entrada lateral"), momento(dia_.addDays(-3), 10, 30), QString(), QString());
    tablet(QStringLiteral("Tablet vieja"), momento(dia_.addDays(-150), 8, 0), momento(dia_.addDays(-90), 19, 0),
           momento(dia_.addDays(-50), 7, 55));
    cambio(atlas, QStringLiteral("tablet"), QStringLiteral("desactivada"), nullptr, ids_.duenio, {},
           momento(dia_.addDays(-50), 7, 55));

    // Fuerza Norte: a service, two members and their memberships.
    const ServicioSeed norteServicio{"Pase libre mensual", 25000, 1, "meses", std::nullopt, nullptr, true};
    const auto pase = *loadServicio(db_, ids_.norte, servicio(ids_.norte, norteServicio));
    const SocioSeed norteSocios[] = {
        {"Ana Paz", "39111222", "351 555-1234", "1996-02-14", "Femenino", 0, 20, Caso::Normal},
        {"Diego Villalba", "34222333", "351 555-9876", "1989-09-30", "Masculino", 0, 3, Caso::Normal},
    };
    int n = 0;
    for (const SocioSeed& seed : norteSocios) {
        // Indexes 40 and 41 sit past the Atlas members. None of the index rules give them an
        // emergency contact, address, discount or record, and only 40 gets a certificate date.
        const SocioRow row = socio(ids_.norte, seed, 40 + n++);
        const MembresiaRow actual
            = membresia(row, pase, dia_.addDays(seed.venceEn), QStringLiteral("activa"), std::nullopt);
        // n has already been incremented here, so the check-in pattern uses 1 and 2: Monday,
        // Wednesday, Friday and Saturday for both.
        ingresosPasados(row, seed, actual, pase, n);
    }
}

}  // namespace

// Runs the whole gym seeding on a fresh seeder for the given database and tenant ids.
void seedGimnasio(Db& db, const SeedGimnasio& ids)
{
    SeederGimnasio(db, ids).run();
}

}  // namespace devserver
