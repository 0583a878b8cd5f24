// What the gym-side areas share: the gym's day (Argentine time, or a pinned
// date for tests), their tables, the change history, text folding for
// searches, phone numbers for WhatsApp links, the members' rows and the
// memberships' states.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <vector>

namespace devserver {

class Db;
class Query;
struct Auth;

// ---- The gym's day ---------------------------------------------------------

// The gym side works in Argentine time (UTC−3, no daylight saving). With a
// pinned date (option --hoy) "today" is that date, at the current time of day.
void fijarHoy(std::optional<QDate> fecha);
QDate hoy();
// The current moment as an ISO-8601 UTC text (on the pinned date when pinned).
QString ahoraIso();
// The moment 00:00 of that Argentine day starts, as an ISO-8601 UTC text.
QString inicioDelDia(const QDate& fecha);
// The Argentine day of an ISO-8601 moment.
QDate diaArgentino(const QString& momentoIso);
// Monday of the week of that day.
QDate lunesDe(const QDate& fecha);

// ---- Tables ----------------------------------------------------------------

// CREATE statements of the gym side's tables, run by Db with the rest.
const std::vector<const char*>& esquemaGimnasio();

// ---- Text ------------------------------------------------------------------

// Lower case without accents ("Martínez" → "martinez"), for searches and for
// matching service names.
QString plegar(const QString& text);
// DD/MM/YYYY of a date.
QString fechaCorta(const QDate& fecha);
// "https://wa.me/<number>?text=<message>" for an Argentine phone, or an empty
// text when the phone has no usable number.
QString enlaceWhatsapp(const std::optional<QString>& telefono, const QString& mensaje);

// ---- Change history --------------------------------------------------------

// The details of one change, keys kept in the order they were added (the
// client lists them in the server's order).
class Cambios {
public:
    // A field that changed: {"antes": before, "despues": after}.
    Cambios& campo(const QString& key, const QJsonValue& antes, const QJsonValue& despues);
    // A field whose values are not shown: {"sensible": true}.
    Cambios& sensible(const QString& key);
    // A plain value (e.g. "nota").
    Cambios& valor(const QString& key, const QJsonValue& value);

    bool isEmpty() const { return partes_.isEmpty(); }
    // The JSON object text, keys in insertion order.
    QByteArray json() const;

private:
    QList<QPair<QString, QByteArray>> partes_;
};

struct Cambio {
    QString entidad;  // "socio", "ficha", "membresia", "servicio", "ingreso", "configuracion", "tablet", ...
    QString accion;  // "creado", "actualizado", "congelada", "ingreso_manual", ...
    std::optional<QString> socioId;  // the member it concerns, for the member's history
    std::optional<QString> sujetoNombre;  // whom or what it concerns
    std::optional<QString> userId;  // who did it; none: the system
    Cambios cambios;
    QString createdAt;  // empty: now
};
void registrarCambio(Db& db, const QString& tenantId, const Cambio& cambio);
struct SocioRow;
// A change concerning a member, made by that user.
Cambio cambioDeSocio(const QString& entidad, const QString& accion, const SocioRow& socio, const QString& userId);

// A paginated reply of history entries, newest first ("cambios" keeps the
// order of its keys). With socioId only that member's; with entidad only that
// kind of record.
QByteArray historialJson(Db& db, const QString& tenantId, const std::optional<QString>& socioId,
                         const std::optional<QString>& entidad, int page, int perPage);

// ---- Members ---------------------------------------------------------------

inline constexpr const char* kClavesMedicas[] = {
    "grupo_sanguineo", "obra_social",   "numero_afiliado",       "alergias", "condiciones_medicas", "medicacion",
    "lesiones",        "restricciones", "observaciones_medicas",
};

struct SocioRow {
    QString id;
    QString tenantId;
    QString nombre;
    QString dni;
    bool activo = true;
    qint64 porcentajeDescuento = 0;
    std::optional<QString> consentimientoSaludAt;
    std::optional<QString> consentimientoSaludUserId;
    std::optional<QString> telefono, email, direccion, fechaNacimiento, sexo;
    std::optional<QString> contactoEmergenciaNombre, contactoEmergenciaTelefono, contactoEmergenciaVinculo;
    std::optional<QString> observaciones;
    std::optional<QString> aptoMedicoVence;
    QJsonObject medicos;  // the nine keys; empty when there is no record
    QString createdAt;
    QString updatedAt;

    // A record with allergies, conditions, injuries or restrictions.
    bool alertaSalud() const;
    bool aptoVencido() const;
};

std::optional<SocioRow> loadSocio(Db& db, const QString& tenantId, const QString& id);
std::optional<SocioRow> socioPorDni(Db& db, const QString& tenantId, const QString& dni);
// Inserts or updates the member and its customer (same id, same data).
void saveSocio(Db& db, SocioRow& row);
// The member as the client reads it; "medicos" only when conMedicos.
QJsonObject socioJson(Db& db, const SocioRow& row, bool conMedicos);

// A DNI as stored: digits only (dots and spaces dropped).
QString normalizarDni(const QString& dni);

// ---- Services and memberships ------------------------------------------------

struct ServicioRow {
    QString id;
    QString tenantId;
    QString nombre;
    qint64 precio = 0;
    qint64 duracionCantidad = 1;
    QString duracionUnidad = QStringLiteral("meses");
    bool activo = true;
    std::optional<qint64> limiteIngresos;
    std::optional<QString> limitePeriodo;
};
std::optional<ServicioRow> loadServicio(Db& db, const QString& tenantId, const QString& id);
QJsonObject servicioJson(const ServicioRow& row);
// Last day of a period of the service that starts on inicio.
QDate venceDesde(const ServicioRow& servicio, const QDate& inicio);

struct MembresiaRow {
    QString id;
    QString tenantId;
    QString socioId;
    QString servicioId;
    QString servicioNombre;
    qint64 precio = 0;
    QString inicio;  // YYYY-MM-DD
    QString vence;  // YYYY-MM-DD, the last day it is valid
    QString estado = QStringLiteral("activa");  // "activa" or "cancelada"
    std::optional<QString> congeladaDesde;
    std::optional<QString> ventaId;
    std::optional<QString> avisoWhatsappAt;
    QString createdAt;

    bool cancelada() const { return estado == QLatin1String("cancelada"); }
    bool congelada() const { return congeladaDesde.has_value(); }
    // In force today: not cancelled, not frozen, started and not expired.
    bool vigente(const QDate& dia) const;
    qint64 diasRestantes(const QDate& dia) const;
};
inline constexpr const char* kMembresiaColumnas
    = "id, tenant_id, socio_id, servicio_id, servicio_nombre, precio, inicio, vence, estado, congelada_desde, "
      "venta_id, aviso_whatsapp_at, created_at";
MembresiaRow membresiaFrom(const Query& q);
std::optional<MembresiaRow> loadMembresia(Db& db, const QString& tenantId, const QString& id);
// The member's memberships, newest start first.
QList<MembresiaRow> membresiasDe(Db& db, const QString& tenantId, const QString& socioId);
QJsonObject membresiaJson(const MembresiaRow& row);
// Inserts a new membership as it stands (created now when createdAt is empty).
void insertarMembresia(Db& db, const MembresiaRow& row);

// ---- Check-in configuration --------------------------------------------------

struct ConfigGimnasio {
    qint64 toleranciaDias = 0;
    qint64 avisoDias = 5;
    bool avisosWhatsapp = false;
    bool whatsappConectado = false;
};
ConfigGimnasio configDe(Db& db, const QString& tenantId);

// ---- Check-ins ---------------------------------------------------------------

struct IngresoNuevo {
    QString tenantId;
    std::optional<QString> socioId;
    std::optional<QString> membresiaId;
    std::optional<QString> servicioNombre;
    bool aprobado = false;
    bool pasarPorRecepcion = false;
    bool aptoVencido = false;
    bool alertaSalud = false;
    std::optional<QString> motivo;
    std::optional<QString> dniFinal;  // last digits of a DNI that matched nobody
    bool manual = false;  // let in by hand
    std::optional<QString> usuarioId;
    std::optional<QString> nota;
    std::optional<QString> tabletId;
    QString createdAt;  // empty: now
};
QString registrarIngreso(Db& db, const IngresoNuevo& ingreso);

// ---- Demo data -----------------------------------------------------------------

struct SeedGimnasio {
    QString atlas;  // the full demo gym
    QString norte;  // the small one
    QString duenio;  // owner of Atlas
    QString empleada;  // employee of Atlas
};
// Seeds the gym side (called by seedDemo, inside its transaction).
void seedGimnasio(Db& db, const SeedGimnasio& ids);

// The gym's name.
QString nombreGimnasio(Db& db, const QString& tenantId);

}  // namespace devserver
