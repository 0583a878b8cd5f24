// "/gimnasio/socios/{id}/rutinas", "/gimnasio/rutinas/{id}" (one, update,
// delete, share link), "/gimnasio/ejercicios" (own exercises, multipart
// create with an optional photo, the photo's bytes) and the public routine
// page "/rutina/{token}". Writes need "armar_rutinas", except the share link,
// which anyone who can see the routine may make.
#include "rutinas.h"

#include "common.h"
#include "context.h"
#include "db.h"
#include "http.h"
#include "server.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace devserver {

namespace {

// Permission every write route checks, except the share-link route, which only needs the routine
// to be visible in the caller's tenant.
const QString kPermiso = QStringLiteral("armar_rutinas");
// Upper bound on items in one routine body: 301 items give a single "items" error, and none of the
// items is validated.
constexpr int kMaxItems = 300;
// Pixel ceiling checked from the image header before decoding: 8000×6000 = 48,000,000 is rejected,
// while 6000×4000 = 24,000,000 passes.
constexpr int kMaxPixeles = 40'000'000;

// The nine muscle groups accepted for "grupo" on routine items and own exercises. optionalChoice
// compares against these exact spellings, accents included. The list is a function-local static,
// so it is built once, on first use.
const QStringList& grupos()
{
    static const QStringList nueve{
        QStringLiteral("Pecho"),   QStringLiteral("Espalda"),     QStringLiteral("Piernas"),
        QStringLiteral("Glúteos"), QStringLiteral("Hombros"),     QStringLiteral("Bíceps"),
        QStringLiteral("Tríceps"), QStringLiteral("Abdominales"), QStringLiteral("Cardio"),
    };
    return nueve;
}

// ---- Reading -------------------------------------------------------------------

QJsonArray itemsJson(Db& db, const QString& rutinaId)
{
    // Items come back in their stored "orden", which guardarItems numbers from 0 in body order, so
    // the client gets the list in the order it sent it.
    Query q(db.sql(),
            "SELECT dia, nombre, ejercicio_codigo, ejercicio_id, grupo, series, repeticiones, peso, descanso, notas "
            "FROM rutina_items WHERE rutina_id = ? ORDER BY orden",
            rutinaId);
    QJsonArray items;
    while (q.next()) {
        items.append(QJsonObject{
            {QStringLiteral("dia"), q.integer(0)},
            {QStringLiteral("nombre"), q.text(1)},
            {QStringLiteral("ejercicio_codigo"), q.jsonText(2)},
            {QStringLiteral("ejercicio_id"), q.jsonText(3)},
            {QStringLiteral("grupo"), q.jsonText(4)},
            {QStringLiteral("series"), q.jsonInteger(5)},
            {QStringLiteral("repeticiones"), q.jsonText(6)},
            {QStringLiteral("peso"), q.jsonText(7)},
            {QStringLiteral("descanso"), q.jsonText(8)},
            {QStringLiteral("notas"), q.jsonText(9)},
        });
    }
    return items;
}

// Shared head of every routine query. It ends with a space so callers can append "WHERE …"
// directly. Column positions here are the indexes rutinaDeFila reads, so adding a column means
// shifting those. The LEFT JOIN keeps a routine listed even when its author row is missing.
constexpr const char* kRutinaSelect
    = "SELECT r.id, r.socio_id, r.nombre, r.objetivo, r.notas, r.activa, r.created_at, r.updated_at, u.id, u.name "
      "FROM rutinas r LEFT JOIN users u ON u.id = r.autor_id ";

// Builds one routine's JSON from a row of kRutinaSelect and runs a separate itemsJson query for
// that routine, so the listing route issues one items query per routine listed.
QJsonObject rutinaDeFila(Db& db, const Query& q)
{
    return QJsonObject{
        {QStringLiteral("id"), q.text(0)},
        {QStringLiteral("socio_id"), q.text(1)},
        {QStringLiteral("nombre"), q.text(2)},
        {QStringLiteral("objetivo"), q.jsonText(3)},
        {QStringLiteral("notas"), q.jsonText(4)},
        {QStringLiteral("activa"), q.boolean(5)},
        {QStringLiteral("created_at"), q.text(6)},
        {QStringLiteral("updated_at"), q.text(7)},
        {QStringLiteral("autor"), q.jsonRef(8, 9, QStringLiteral("name"))},
        {QStringLiteral("items"), itemsJson(db, q.text(0))},
    };
}

// The lookup is scoped by both tenant and id, so an id from another tenant yields nullopt just
// like an unknown id.
std::optional<QJsonObject> cargarRutina(Db& db, const QString& tenantId, const QString& id)
{
    const std::string sql = std::string(kRutinaSelect) + "WHERE r.tenant_id = ? AND r.id = ?";
    Query q(db.sql(), sql.c_str(), tenantId, id);
    if (!q.next()) return std::nullopt;
    return rutinaDeFila(db, q);
}

// Loads the routine named by the first path parameter within the caller's tenant, throwing a 404
// otherwise. The write routes call it before their statements that filter by id alone.
QJsonObject rutinaOr404(Db& db, const Request& request)
{
    auto rutina = cargarRutina(db, request.auth.tenantId, request.param(0));
    if (!rutina) throw HttpError::notFound(QStringLiteral("No encontramos la rutina."));
    return *rutina;
}

// Existence check only: throws a 404 unless the member in the first path parameter belongs to the
// caller's tenant.
void socioOr404(Db& db, const Request& request)
{
    Query q(db.sql(), "SELECT 1 FROM socios WHERE tenant_id = ? AND id = ?", request.auth.tenantId, request.param(0));
    if (!q.next()) throw HttpError::notFound(QStringLiteral("No encontramos el socio."));
}

// ---- Writing -------------------------------------------------------------------

struct ItemEntrada {
    // Day of the week, 1 to 7; it stays 1 when the body omits it.
    qint64 dia = 1;
    QString nombre;
    // codigo names a catalogue exercise and ejercicioId a row of the tenant's own exercises. Each
    // optional is passed as it stands to the insert in guardarItems.
    std::optional<QString> codigo, ejercicioId, grupo, repeticiones, peso, descanso, notas;
    std::optional<qint64> series;
};

// Validated routine body, ready for crearRutina or the update route; items keep the body's order.
struct RutinaEntrada {
    QString nombre;
    std::optional<QString> objetivo, notas;
    QList<ItemEntrada> items;
};

// Validates a routine body; one 422 lists every field error, items as "items.N.field".
RutinaEntrada leerRutina(Db& db, const Request& request)
{
    // Outer validator that collects every error. Item errors are copied into it so one check()
    // reports all of them together.
    Validator v(request.body);
    RutinaEntrada r;
    r.nombre = v.requiredString(QStringLiteral("nombre"), 120);
    r.objetivo = v.optionalString(QStringLiteral("objetivo"), 255);
    r.notas = v.optionalString(QStringLiteral("notas"), 2000);
    // Items are checked by hand. A missing or non-array value, an empty list and a list over
    // kMaxItems each add one "items" error and skip the per-item checks.
    const QJsonValue items = request.body.value(QStringLiteral("items"));
    if (!items.isArray()) {
        v.add(QStringLiteral("items"), QStringLiteral("El campo items debe ser una lista de ejercicios."));
    } else if (items.toArray().isEmpty()) {
        v.add(QStringLiteral("items"), QStringLiteral("Agregá al menos un ejercicio."));
    } else if (items.toArray().size() > kMaxItems) {
        v.add(QStringLiteral("items"), QStringLiteral("La rutina no puede tener más de %1 ejercicios.").arg(kMaxItems));
    } else {
        // Codes are lowercase ASCII letters, digits and underscores only: "barbell_squat" passes,
        // "Barbell-Squat" fails.
        static const QRegularExpression codigoValido(QStringLiteral("^[a-z0-9_]+$"));
        int indice = 0;
        for (const QJsonValue& valor : items.toArray()) {
            // Error-key prefix and a readable label. Item 0 reports under key "items.0.nombre",
            // with a message that starts "Ejercicio 1: ".
            const QString prefijo = QStringLiteral("items.%1.").arg(indice);
            const QString ejercicio = QStringLiteral("Ejercicio %1: ").arg(indice + 1);
            ++indice;
            if (!valor.isObject()) {
                // Non-object entries report under "items.N" (the prefix without its trailing dot)
                // and are skipped, so they add no item.
                v.add(prefijo.chopped(1), ejercicio + QStringLiteral("debe ser un objeto."));
                continue;
            }
            // Each item gets a fresh validator so its errors can be re-keyed with the item's
            // prefix afterwards.
            Validator iv(valor.toObject());
            ItemEntrada item;
            item.dia = iv.optionalInteger(QStringLiteral("dia"), 1, 7).value_or(1);
            item.nombre = iv.requiredString(QStringLiteral("nombre"), 120);
            item.codigo = iv.optionalString(QStringLiteral("ejercicio_codigo"), 80);
            if (item.codigo && !codigoValido.match(*item.codigo).hasMatch())
                iv.add(QStringLiteral("ejercicio_codigo"), QStringLiteral("El código de ejercicio no es válido."));
            item.ejercicioId = iv.optionalString(QStringLiteral("ejercicio_id"), 64);
            // An own exercise must belong to the caller's tenant; an id from another tenant fails
            // the same way as a missing one. This runs one query per item that names an exercise.
            if (item.ejercicioId) {
                Query propio(db.sql(), "SELECT 1 FROM ejercicios WHERE tenant_id = ? AND id = ?", request.auth.tenantId,
                             *item.ejercicioId);
                if (!propio.next())
                    iv.add(QStringLiteral("ejercicio_id"), QStringLiteral("El ejercicio propio no existe."));
            }
            item.grupo = iv.optionalChoice(QStringLiteral("grupo"), grupos());
            item.series = iv.optionalInteger(QStringLiteral("series"), 1, 99);
            item.repeticiones = iv.optionalString(QStringLiteral("repeticiones"), 40);
            item.peso = iv.optionalString(QStringLiteral("peso"), 40);
            item.descanso = iv.optionalString(QStringLiteral("descanso"), 40);
            item.notas = iv.optionalString(QStringLiteral("notas"), 500);
            // Merges the item's errors. For the second item with a bad series, key "series"
            // becomes "items.1.series" and each message gets "Ejercicio 2: " in front.
            const QJsonObject errores = iv.errors();
            for (auto it = errores.begin(); it != errores.end(); ++it)
                for (const QJsonValue& mensaje : it.value().toArray())
                    v.add(prefijo + it.key(), ejercicio + mensaje.toString());
            // Items with errors are still appended; the list is only used if check() below passes.
            r.items.append(item);
        }
    }
    // Throws when any error was recorded, so callers only ever receive a fully validated
    // RutinaEntrada.
    v.check();
    return r;
}

// Replaces the whole item list instead of diffing it. Every old row of the routine is deleted,
// then each item is inserted with orden 0, 1, 2… in list order. Both create and update use it.
void guardarItems(Db& db, const QString& rutinaId, const QList<ItemEntrada>& items)
{
    Query(db.sql(), "DELETE FROM rutina_items WHERE rutina_id = ?", rutinaId).exec();
    int orden = 0;
    for (const ItemEntrada& i : items) {
        Query(db.sql(),
              "INSERT INTO rutina_items (rutina_id, orden, dia, nombre, ejercicio_codigo, ejercicio_id, grupo, series, "
              "repeticiones, peso, descanso, notas) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              rutinaId, orden++, i.dia, i.nombre, i.codigo, i.ejercicioId, i.grupo, i.series, i.repeticiones, i.peso,
              i.descanso, i.notas)
            .exec();
    }
}

// creada is stored as both created_at and updated_at. The seed passes past timestamps here, while
// the route passes nowIso(). Returns the new id so the caller can reload the routine.
QString crearRutina(Db& db, const QString& tenantId, const QString& socioId, const QString& autorId,
                    const RutinaEntrada& r, const QString& creada)
{
    const QString id = newId();
    Query(db.sql(),
          "INSERT INTO rutinas (id, tenant_id, socio_id, nombre, objetivo, notas, autor_id, created_at, updated_at) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          id, tenantId, socioId, r.nombre, r.objetivo, r.notas, autorId, creada, creada)
        .exec();
    // Items need the routine id, so they are written after the routine row.
    guardarItems(db, id, r.items);
    return id;
}

// ---- Own exercises and their photos --------------------------------------------

QJsonObject ejercicioJson(const Query& q)
{
    // tiene_imagen is true exactly when imagen_archivo (column 3) is not NULL; the stored file
    // name itself is never sent to the client.
    return QJsonObject{
        {QStringLiteral("id"), q.text(0)},         {QStringLiteral("nombre"), q.text(1)},
        {QStringLiteral("grupo"), q.jsonText(2)},  {QStringLiteral("tiene_imagen"), !q.isNull(3)},
        {QStringLiteral("created_at"), q.text(4)},
    };
}

// Single exercise scoped to the tenant, used to echo a freshly created exercise in the response.
std::optional<QJsonObject> cargarEjercicio(Db& db, const QString& tenantId, const QString& id)
{
    Query q(db.sql(),
            "SELECT id, nombre, grupo, imagen_archivo, created_at FROM ejercicios WHERE tenant_id = ? AND id = ?",
            tenantId, id);
    if (!q.next()) return std::nullopt;
    return ejercicioJson(q);
}

// Writes the photo under a name made here (never the uploaded one); returns that name.
QString guardarImagen(Db& db, const QByteArray& bytes, const QByteArray& tipo)
{
    // The folder is created on demand; mkpath also succeeds when the folder already exists.
    const QString carpeta = carpetaImagenesEjercicios(db);
    if (!QDir().mkpath(carpeta)) throw std::runtime_error("no se pudo crear la carpeta de imágenes");
    // The extension follows the detected type: "image/png" gives ".png", and any other type gives
    // ".jpg".
    const QString nombre = newId() + (tipo == "image/png" ? QStringLiteral(".png") : QStringLiteral(".jpg"));
    QFile archivo(QDir(carpeta).filePath(nombre));
    // NewOnly makes the open fail if a file with that name already exists, so an existing photo is
    // never overwritten. A short write also throws.
    if (!archivo.open(QIODevice::NewOnly) || archivo.write(bytes) != bytes.size())
        throw std::runtime_error("no se pudo guardar la imagen");
    return nombre;
}

// With empty imagen nothing is written to disk, and imagen_archivo and imagen_tipo are both passed
// as absent. tipo is stored only alongside a saved file.
QString crearEjercicio(Db& db, const QString& tenantId, const QString& nombre, const std::optional<QString>& grupo,
                       const QByteArray& imagen, const QByteArray& tipo)
{
    const QString id = newId();
    std::optional<QString> archivo;
    // The file is written before the row so the row can name it. If writing throws, no row is
    // inserted.
    if (!imagen.isEmpty()) archivo = guardarImagen(db, imagen, tipo);
    try {
        Query(db.sql(),
              "INSERT INTO ejercicios (id, tenant_id, nombre, grupo, imagen_archivo, imagen_tipo, created_at) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)",
              id, tenantId, nombre, grupo, archivo,
              archivo ? std::optional<QString>(QString::fromLatin1(tipo)) : std::nullopt, nowIso())
            .exec();
    } catch (...) {
        // If the insert throws, the file just written is removed before rethrowing, so a failed
        // insert leaves no photo behind.
        if (archivo) QFile::remove(QDir(carpetaImagenesEjercicios(db)).filePath(*archivo));
        throw;
    }
    return id;
}

// ---- Share link and public page ------------------------------------------------

QString seriesYRepeticiones(const QJsonObject& item)
{
    // Builds the dose text. Series 4 with "8-10" gives "4 × 8-10"; no series with "20 min" gives
    // "20 min"; series 1 alone gives "1 serie"; series 3 alone gives "3 series"; neither gives an
    // empty string.
    const QJsonValue series = item.value(QStringLiteral("series"));
    const QString repeticiones = item.value(QStringLiteral("repeticiones")).toString().trimmed();
    // series counts only when it is a JSON number. repeticiones is trimmed, so whitespace-only
    // text counts as empty.
    const bool haySeries = series.isDouble();
    const qint64 n = series.toInteger();
    if (haySeries && !repeticiones.isEmpty()) return QStringLiteral("%1 × %2").arg(n).arg(repeticiones);
    if (!repeticiones.isEmpty()) return repeticiones;
    if (haySeries) return n == 1 ? QStringLiteral("1 serie") : QStringLiteral("%1 series").arg(n);
    return {};
}

// toHtmlEscaped covers <, >, & and the double quote. The single quote is replaced too, so escaped
// text also works inside single-quoted attributes.
QString escapar(const QString& texto)
{
    return texto.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

// The routine as its member sees it: the gym, the routine's name and each
// day's exercises. Nothing else of the member (no DNI, phone or health data).
QString paginaRutina(const QString& gimnasio, const QJsonObject& rutina)
{
    // Days are collected in first-appearance order and then sorted, so items on days 3, 1, 3
    // render under day 1 and then day 3. An item without dia counts as day 1.
    const QJsonArray items = rutina.value(QStringLiteral("items")).toArray();
    QList<qint64> dias;
    for (const QJsonValue& item : items) {
        const qint64 dia = item[QLatin1String("dia")].toInteger(1);
        if (!dias.contains(dia)) dias.append(dia);
    }
    std::sort(dias.begin(), dias.end());
    QString cuerpo;
    for (const qint64 dia : dias) {
        // Day headings appear only when the routine spans more than one day; a single-day routine
        // renders as one plain list.
        if (dias.size() > 1) cuerpo += QStringLiteral("<h2>Día %1</h2>").arg(dia);
        cuerpo += QStringLiteral("<ol>");
        // Each day rescans all items, which keeps their stored order within the day.
        for (const QJsonValue& valor : items) {
            const QJsonObject item = valor.toObject();
            if (item.value(QStringLiteral("dia")).toInteger(1) != dia) continue;
            QStringList detalle;
            const QString sr = seriesYRepeticiones(item);
            if (!sr.isEmpty()) detalle.append(sr);
            const QString peso = item.value(QStringLiteral("peso")).toString().trimmed();
            if (!peso.isEmpty()) detalle.append(peso);
            const QString descanso = item.value(QStringLiteral("descanso")).toString().trimmed();
            if (!descanso.isEmpty()) detalle.append(QStringLiteral("Descanso ") + descanso);
            cuerpo += QStringLiteral("<li><strong>%1</strong>")
                          .arg(escapar(item.value(QStringLiteral("nombre")).toString()));
            const QString grupo = item.value(QStringLiteral("grupo")).toString();
            if (!grupo.isEmpty()) cuerpo += QStringLiteral(" <span class=\"grupo\">%1</span>").arg(escapar(grupo));
            // Details are joined with " · " and then escaped as one string, e.g. "4 × 8-10 · 40 kg
            // · Descanso 90 s".
            if (!detalle.isEmpty())
                cuerpo += QStringLiteral("<div class=\"dosis\">%1</div>")
                              .arg(escapar(detalle.join(QStringLiteral(" · "))));
            const QString notas = item.value(QStringLiteral("notas")).toString().trimmed();
            if (!notas.isEmpty()) cuerpo += QStringLiteral("<div class=\"notas\">%1</div>").arg(escapar(notas));
            cuerpo += QStringLiteral("</li>");
        }
        cuerpo += QStringLiteral("</ol>");
    }
    // The multi-argument arg() fills %1, %2 and %3 in one pass, so a "%2" typed inside the routine
    // name is not substituted later. %3 is the body built above, already escaped item by item.
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               "<meta name=\"robots\" content=\"noindex\"><title>%1 · %2</title>"
               "<style>body{font-family:sans-serif;color:#141A33;background:#F4F5FA;max-width:640px;margin:0 auto;"
               "padding:24px 16px;line-height:1.45}header p{color:#5B6386;margin:0}h1{margin:4px 0 16px}"
               "h2{margin:24px 0 8px;font-size:18px}ol{padding-left:22px}li{background:#fff;border:1px solid #DDE0EC;"
               "border-radius:10px;padding:10px 12px;margin:8px 0}.grupo{color:#5B6386;font-size:14px}"
               ".dosis{margin-top:2px}.notas{font-style:italic;color:#5B6386}footer{color:#5B6386;font-size:13px;"
               "margin-top:24px}</style></head><body><header><p>%2</p><h1>%1</h1></header>%3"
               "<footer>Rutina armada con Korvale.</footer></body></html>")
        .arg(escapar(rutina.value(QStringLiteral("nombre")).toString()), escapar(gimnasio), cuerpo);
}

// Wraps both the public routine page and its 404 page in restrictive headers. The CSP allows only
// inline styles, which the page's own style block needs, so scripts, images, forms, base changes
// and framing are all refused. The referrer is never sent.
Response paginaPublica(const QString& html, int status)
{
    Response response = Response::html(html, status);
    response.headers.append({QByteArrayLiteral("Content-Security-Policy"),
                             QByteArrayLiteral("default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; "
                                               "form-action 'none'; frame-ancestors 'none'")});
    response.headers.append({QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff")});
    response.headers.append({QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer")});
    return response;
}

// Display name of the tenant; falls back to "Gimnasio" when the tenant row is missing.
QString nombreGimnasio(Db& db, const QString& tenantId)
{
    Query q(db.sql(), "SELECT nombre_comercio FROM tenants WHERE id = ?", tenantId);
    return q.next() ? q.text(0) : QStringLiteral("Gimnasio");
}

// ---- Demo photos -----------------------------------------------------------------

// A photo-like picture made here for the demo: a wall and a rubber floor under
// a soft light, the object of the exercise, grain and a vignette.
QImage fotoDemo(int tipo)
{
    // Fixed 640×480 canvas: a wall gradient fills the top 300 rows and a floor gradient the bottom
    // 180.
    QImage foto(640, 480, QImage::Format_RGB32);
    QPainter p(&foto);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient pared(0, 0, 0, 300);
    pared.setColorAt(0, QColor(0xB9, 0xB4, 0xAA));
    pared.setColorAt(1, QColor(0x93, 0x8E, 0x86));
    p.fillRect(QRect(0, 0, 640, 300), pared);
    QLinearGradient piso(0, 300, 0, 480);
    piso.setColorAt(0, QColor(0x3F, 0x42, 0x48));
    piso.setColorAt(1, QColor(0x25, 0x27, 0x2B));
    p.fillRect(QRect(0, 300, 640, 180), piso);
    p.setPen(QPen(QColor(0x2E, 0x30, 0x35), 2));
    // Floor seams drawn in perspective. Each line runs from x on the bottom edge to a point pulled
    // 45% toward the centre on row 300, e.g. x = -400 starts at 320 + (-720 × 0.45) = -4.
    for (int x = -400; x < 1040; x += 120) p.drawLine(QPointF(320 + (x - 320) * 0.45, 300), QPointF(x, 480));
    // A warm translucent glow centred near the top left, fading to fully transparent at radius
    // 420, laid over the whole picture.
    QRadialGradient luz(QPointF(200, 80), 420);
    luz.setColorAt(0, QColor(255, 244, 220, 90));
    luz.setColorAt(1, QColor(255, 244, 220, 0));
    p.fillRect(foto.rect(), luz);

    // Soft contact shadow: a black ellipse fading from alpha 120 at the centre to 0 at the edge of
    // r. It sets the pen and brush, so later shapes must set their own.
    const auto sombra = [&p](QRectF r) {
        QRadialGradient g(r.center(), r.width() / 2);
        g.setColorAt(0, QColor(0, 0, 0, 120));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(r);
    };
    // Vertical metallic gradient, lighter at the top of r and darker at the bottom. Only r's
    // vertical span matters, so several shapes at the same height share one gradient.
    const auto metal = [](QRectF r, QColor base) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, base.lighter(150));
        g.setColorAt(0.45, base);
        g.setColorAt(1, base.darker(170));
        return g;
    };
    // tipo selects the scene: 0 draws the bench and dumbbells, 1 the band on a rack upright, and
    // any other value the sled.
    if (tipo == 0) {
        // A bench with a pair of dumbbells in front.
        sombra(QRectF(140, 330, 380, 60));
        p.setPen(Qt::NoPen);
        p.setBrush(metal(QRectF(0, 250, 10, 100), QColor(0x55, 0x58, 0x60)));
        p.drawRect(QRectF(190, 260, 22, 95));
        p.drawRect(QRectF(440, 260, 22, 95));
        p.setBrush(metal(QRectF(150, 225, 360, 40), QColor(0x1F, 0x24, 0x3A)));
        p.drawRoundedRect(QRectF(150, 225, 360, 40), 14, 14);
        // Two dumbbells 150 pixels apart, each drawn as two rounded plates joined by a handle.
        for (int i = 0; i < 2; ++i) {
            const double x = 230 + i * 150;
            sombra(QRectF(x - 20, 405, 160, 30));
            p.setBrush(metal(QRectF(x, 380, 120, 40), QColor(0x30, 0x30, 0x33)));
            p.drawRoundedRect(QRectF(x, 380, 34, 44), 6, 6);
            p.drawRoundedRect(QRectF(x + 86, 380, 34, 44), 6, 6);
            p.setBrush(metal(QRectF(x, 394, 120, 14), QColor(0x9A, 0x9C, 0xA0)));
            p.drawRect(QRectF(x + 34, 395, 52, 14));
        }
    } else if (tipo == 1) {
        // An elastic band tied to the upright of a rack.
        sombra(QRectF(380, 440, 160, 30));
        p.setPen(Qt::NoPen);
        p.setBrush(metal(QRectF(430, 0, 44, 460), QColor(0x2A, 0x2D, 0x33)));
        p.drawRect(QRectF(430, 0, 44, 458));
        // The band is a closed loop from the upright out to x = 120 and back. It is stroked twice:
        // a dark green body, then a thinner translucent highlight on top.
        QPainterPath banda;
        banda.moveTo(432, 250);
        banda.cubicTo(330, 235, 210, 270, 120, 300);
        banda.cubicTo(210, 300, 330, 285, 432, 272);
        p.setPen(QPen(QColor(0x2E, 0x9E, 0x57), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(banda);
        p.setPen(QPen(QColor(0x7F, 0xD6, 0x9C, 160), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(banda);
    } else {
        // A sled loaded with two plates.
        sombra(QRectF(150, 390, 360, 60));
        p.setPen(Qt::NoPen);
        p.setBrush(metal(QRectF(160, 380, 340, 30), QColor(0x6B, 0x6E, 0x74)));
        p.drawRoundedRect(QRectF(160, 385, 340, 26), 8, 8);
        p.setBrush(metal(QRectF(0, 0, 0, 200), QColor(0xA0, 0xA3, 0xA8)));
        p.drawRect(QRectF(250, 200, 16, 190));
        p.drawRect(QRectF(400, 200, 16, 190));
        // Two stacked plates, the second 26 pixels higher, each a flattened ellipse shaded by a
        // radial gradient.
        for (int i = 0; i < 2; ++i) {
            QRadialGradient disco(QPointF(330, 330 - i * 26), 80);
            disco.setColorAt(0, QColor(0x3A, 0x3C, 0x40));
            disco.setColorAt(0.8, QColor(0x1B, 0x1C, 0x1F));
            disco.setColorAt(1, QColor(0x4A, 0x4C, 0x50));
            p.setBrush(disco);
            p.drawEllipse(QPointF(333, 352 - i * 26), 95, 26);
        }
    }
    // The painter is ended before the pixels are edited directly below.
    p.end();

    // Grain and a vignette, as a camera would leave them.
    QRandomGenerator azar(quint32(7919 + tipo));
    // The generator is seeded from tipo, so each scene gets the same grain on every run.
    // Format_RGB32 lets each scanline be read as QRgb values.
    for (int y = 0; y < foto.height(); ++y) {
        auto* linea = reinterpret_cast<QRgb*>(foto.scanLine(y));
        for (int x = 0; x < foto.width(); ++x) {
            const double dx = (x - 320) / 320.0;
            const double dy = (y - 240) / 240.0;
            // The darkening grows with distance from the centre: the factor is 1.0 at the centre
            // and 1 - 0.35 × 2 / 2 = 0.65 in a corner.
            const double vineta = 1.0 - 0.35 * (dx * dx + dy * dy) / 2;
            // Noise lies in -7..7 (bounded(15) gives 0..14) and is the same for all three channels
            // of a pixel; each channel is then clamped to 0..255.
            const int ruido = int(azar.bounded(15)) - 7;
            const auto canal = [&](int c) { return std::clamp(int(c * vineta) + ruido, 0, 255); };
            linea[x] = qRgb(canal(qRed(linea[x])), canal(qGreen(linea[x])), canal(qBlue(linea[x])));
        }
    }
    return foto;
}

// Encodes an image in memory in the given format with quality 85, so the seed can hand the bytes
// to crearEjercicio.
QByteArray codificar(const QImage& imagen, const char* formato)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, formato, 85);
    return bytes;
}

// Returns the first column of the first row as text, or an empty QString when the query returns no
// row.
template <typename... Args> QString idDe(Db& db, const char* sql, const Args&... args)
{
    Query q(db.sql(), sql, args...);
    return q.next() ? q.text(0) : QString();
}

}  // namespace

// The photo folder sits beside the database file and is named after the file's complete base name:
// "/srv/app.db" gives "/srv/app-archivos/ejercicios".
QString carpetaImagenesEjercicios(Db& db)
{
    const QFileInfo datos(QString::fromStdString(db.sql().getFilename()));
    return datos.absoluteDir().filePath(datos.completeBaseName() + QStringLiteral("-archivos/ejercicios"));
}

std::optional<QByteArray> tipoDeImagen(const QByteArray& bytes)
{
    // Empty input, input over kMaxBytesImagen, and anything not starting with the JPEG or PNG
    // signature give nullopt. The returned MIME type comes from these bytes, never from the type
    // the upload declared.
    if (bytes.isEmpty() || bytes.size() > kMaxBytesImagen) return std::nullopt;
    QByteArray formato;
    QByteArray tipo;
    // JPEG input also faces an end-marker test: in a 1000-byte file, the last FF D9 must sit at
    // index 936 or later.
    if (bytes.startsWith("\xFF\xD8\xFF")) {
        formato = "jpeg";
        tipo = "image/jpeg";
    } else if (bytes.startsWith("\x89PNG\r\n\x1A\n")) {
        formato = "png";
        tipo = "image/png";
    } else {
        return std::nullopt;
    }
    // A JPEG cut short still decodes in part: it must end with its end-of-image marker.
    if (formato == "jpeg" && bytes.lastIndexOf("\xFF\xD9") < bytes.size() - 64) return std::nullopt;
    QBuffer buffer;
    // The reader is pinned to the format the signature picked and content sniffing is off, so the
    // bytes are decoded only as the type their signature claims.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formato);
    reader.setDecideFormatFromContent(false);
    // size() reads only the header, so oversized dimensions are rejected before pixel memory is
    // allocated. The product is taken in 64 bits so that large dimensions cannot overflow int.
    const QSize tamano = reader.size();
    if (!tamano.isValid() || qint64(tamano.width()) * tamano.height() > kMaxPixeles) return std::nullopt;
    // A full decode must succeed too: a header that parses over data that does not decode still
    // returns nullopt.
    const QImage imagen = reader.read();
    if (imagen.isNull()) return std::nullopt;
    return tipo;
}

// Registers every route. Each handler captures the Db (or the whole Context) by reference, so
// those must outlive the router.
void registerRutinasRoutes(Router& router, Context& context)
{
    Db& db = context.db;

    // Lists the member's routines newest first, with ties ordered by id. The member check runs
    // first, so an unknown member gives a 404 rather than an empty list.
    router.get(QStringLiteral("/gimnasio/socios/{}/rutinas"), Access::Signed, [&db](Request& request) {
        socioOr404(db, request);
        const std::string sql
            = std::string(kRutinaSelect) + "WHERE r.tenant_id = ? AND r.socio_id = ? ORDER BY r.created_at DESC, r.id";
        Query q(db.sql(), sql.c_str(), request.auth.tenantId, request.param(0));
        QJsonArray rutinas;
        while (q.next()) rutinas.append(rutinaDeFila(db, q));
        return Response::json(rutinas);
    });

    router.post(QStringLiteral("/gimnasio/socios/{}/rutinas"), Access::Signed, [&db](Request& request) {
        // Permission is checked before the member lookup, so a caller without it gets the
        // permission error even for unknown ids. Validation runs only once both checks pass.
        requirePermission(request, kPermiso);
        socioOr404(db, request);
        const RutinaEntrada r = leerRutina(db, request);
        const QString id = crearRutina(db, request.auth.tenantId, request.param(0), request.auth.userId, r, nowIso());
        // The response reloads the routine so it has the same shape as the GET, author and items
        // included.
        return Response::json(*cargarRutina(db, request.auth.tenantId, id), 201);
    });

    router.get(QStringLiteral("/gimnasio/rutinas/{}"), Access::Signed,
               [&db](Request& request) { return Response::json(rutinaOr404(db, request)); });

    router.put(QStringLiteral("/gimnasio/rutinas/{}"), Access::Signed, [&db](Request& request) {
        requirePermission(request, kPermiso);
        // The tenant-scoped lookup must come first, because the UPDATE and guardarItems below
        // filter by id alone.
        rutinaOr404(db, request);
        const RutinaEntrada r = leerRutina(db, request);
        const QString id = request.param(0);
        Query(db.sql(), "UPDATE rutinas SET nombre = ?, objetivo = ?, notas = ?, updated_at = ? WHERE id = ?", r.nombre,
              r.objetivo, r.notas, nowIso(), id)
            .exec();
        guardarItems(db, id, r.items);
        return Response::json(*cargarRutina(db, request.auth.tenantId, id));
    });

    // Answers 204 with no body after the tenant check; the statement here deletes only the rutinas
    // row.
    router.del(QStringLiteral("/gimnasio/rutinas/{}"), Access::Signed, [&db](Request& request) {
        requirePermission(request, kPermiso);
        rutinaOr404(db, request);
        Query(db.sql(), "DELETE FROM rutinas WHERE id = ?", request.param(0)).exec();
        Response response;
        response.status = 204;
        return response;
    });

    // Needs no armar_rutinas permission: seeing the routine in the caller's tenant is enough.
    // Every call adds a new link, and earlier links stay valid.
    router.post(QStringLiteral("/gimnasio/rutinas/{}/enlace"), Access::Signed, [&context](Request& request) {
        rutinaOr404(context.db, request);
        // 24 random bytes (192 bits); only the token's hash is stored.
        const QString token = randomToken(24);
        Query(context.db.sql(), "INSERT INTO rutina_enlaces (token_hash, rutina_id, created_at) VALUES (?, ?, ?)",
              sha256Hex(token), request.param(0), nowIso())
            .exec();
        // The raw token appears only in this response. The database keeps its SHA-256 hex, which
        // the public route matches by hashing the path segment.
        const QString enlace = context.baseUrl + QStringLiteral("/rutina/") + token;
        const QString texto = QStringLiteral("¡Hola! Te compartimos tu rutina de %1: %2")
                                  .arg(nombreGimnasio(context.db, request.auth.tenantId), enlace);
        // whatsapp is a wa.me link carrying the greeting and the link, percent-encoded, in its
        // text parameter.
        return Response::json(QJsonObject{
            {QStringLiteral("enlace"), enlace},
            {QStringLiteral("whatsapp"),
             QStringLiteral("https://wa.me/?text=") + QString::fromLatin1(QUrl::toPercentEncoding(texto))},
        });
    });

    // Public page: the token's hash selects the routine and its tenant, so the tenant comes from
    // the link and never from the request.
    router.get(QStringLiteral("/rutina/{}"), Access::Page, [&db](Request& request) {
        Query q(db.sql(),
                "SELECT r.tenant_id, r.id FROM rutina_enlaces e JOIN rutinas r ON r.id = e.rutina_id "
                "WHERE e.token_hash = ?",
                sha256Hex(request.param(0)));
        // Unknown tokens, and tokens whose routine row is gone (the join drops them), get a short
        // 404 page with the same headers.
        if (!q.next())
            return paginaPublica(
                QStringLiteral("<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>Rutina</title>"
                               "</head><body><p>Este enlace no existe o la rutina ya no está disponible.</p>"
                               "</body></html>"),
                404);
        const QString tenantId = q.text(0);
        const auto rutina = cargarRutina(db, tenantId, q.text(1));
        return paginaPublica(paginaRutina(nombreGimnasio(db, tenantId), *rutina), 200);
    });

    // Own exercises of the tenant, sorted by name ignoring case (SQLite's NOCASE folds ASCII
    // letters only), then by id for equal names.
    router.get(QStringLiteral("/gimnasio/ejercicios"), Access::Signed, [&db](Request& request) {
        Query q(db.sql(),
                "SELECT id, nombre, grupo, imagen_archivo, created_at FROM ejercicios WHERE tenant_id = ? "
                "ORDER BY nombre COLLATE NOCASE, id",
                request.auth.tenantId);
        QJsonArray lista;
        while (q.next()) lista.append(ejercicioJson(q));
        return Response::json(lista);
    });

    router.post(QStringLiteral("/gimnasio/ejercicios"), Access::Signed, [&db](Request& request) {
        requirePermission(request, kPermiso);
        Validator v(request.body);
        const QString nombre = v.requiredString(QStringLiteral("nombre"), 120);
        const std::optional<QString> grupo = v.optionalChoice(QStringLiteral("grupo"), grupos());
        QByteArray bytes;
        QByteArray tipo;
        // The photo is optional. When present but rejected, its error joins the name and group
        // errors in one 422, and bytes stay empty.
        if (const UploadedFile* imagen = request.file(QStringLiteral("imagen"))) {
            const auto detectado = tipoDeImagen(imagen->data);
            if (detectado) {
                bytes = imagen->data;
                tipo = *detectado;
            } else {
                v.add(QStringLiteral("imagen"),
                      QStringLiteral("La imagen tiene que ser una foto JPG o PNG de hasta 5 MB."));
            }
        }
        v.check();
        // Runs only after check(), so an invalid request never writes a file.
        const QString id = crearEjercicio(db, request.auth.tenantId, nombre, grupo, bytes, tipo);
        return Response::json(*cargarEjercicio(db, request.auth.tenantId, id), 201);
    });

    // Serves the stored bytes with the type recorded at upload. A missing exercise, a NULL file
    // name and a file that cannot be opened all give 404.
    router.get(QStringLiteral("/gimnasio/ejercicios/{}/imagen"), Access::Signed, [&db](Request& request) {
        Query q(db.sql(), "SELECT imagen_archivo, imagen_tipo FROM ejercicios WHERE tenant_id = ? AND id = ?",
                request.auth.tenantId, request.param(0));
        if (!q.next()) throw HttpError::notFound(QStringLiteral("No encontramos el ejercicio."));
        if (q.isNull(0)) throw HttpError::notFound(QStringLiteral("El ejercicio no tiene foto."));
        QFile archivo(QDir(carpetaImagenesEjercicios(db)).filePath(q.text(0)));
        if (!archivo.open(QIODevice::ReadOnly))
            throw HttpError::notFound(QStringLiteral("El ejercicio no tiene foto."));
        Response response;
        response.contentType = q.text(1).toLatin1();
        response.body = archivo.readAll();
        // nosniff keeps browsers on the declared type instead of guessing it from the bytes.
        response.headers.append({QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff")});
        return response;
    });
}

// Demo data for one tenant: own exercises with generated photos, and two routines. Tenant, users
// and members are looked up by their seeded names and e-mails, so those rows must already exist.
void seedRutinas(Db& db)
{
    // Clears the whole photo folder first, so files from an earlier seed don't pile up beside the
    // new rows.
    QDir(carpetaImagenesEjercicios(db)).removeRecursively();
    const QString atlas
        = idDe(db, "SELECT id FROM tenants WHERE nombre_comercio = ?", QStringLiteral("Gimnasio Atlas"));
    const QString duenio = idDe(db, "SELECT id FROM users WHERE email = ?", QStringLiteral("duenio@korvale.demo"));
    const QString carolina
        = idDe(db, "SELECT id FROM users WHERE email = ?", QStringLiteral("dosgimnasios@korvale.demo"));
    const char* socioSql = "SELECT id FROM socios WHERE tenant_id = ? AND nombre = ?";
    const QString sofia = idDe(db, socioSql, atlas, QStringLiteral("Sofía Romero"));
    const QString mateo = idDe(db, socioSql, atlas, QStringLiteral("Mateo González"));

    // Own exercises of Atlas: three with photos made here (two JPEG, one PNG).
    const QString bulgara = crearEjercicio(db, atlas, QStringLiteral("Sentadilla búlgara"), QStringLiteral("Piernas"),
                                           codificar(fotoDemo(0), "JPEG"), "image/jpeg");
    const QString banda = crearEjercicio(db, atlas, QStringLiteral("Remo con banda elástica"),
                                         QStringLiteral("Espalda"), codificar(fotoDemo(1), "PNG"), "image/png");
    const QString trineo = crearEjercicio(db, atlas, QStringLiteral("Empuje de trineo"), QStringLiteral("Cardio"),
                                          codificar(fotoDemo(2), "JPEG"), "image/jpeg");
    // Created without bytes, so it has no file and reports tiene_imagen as false.
    const QString pallof
        = crearEjercicio(db, atlas, QStringLiteral("Press Pallof"), QStringLiteral("Abdominales"), {}, {});

    // Builds an item from literals. Null pointers leave the matching optionals unset, while grupo
    // is always set.
    const auto item = [](qint64 dia, const char* nombre, const char* codigo, const char* grupo,
                         std::optional<qint64> series, const char* repeticiones, const char* peso = nullptr,
                         const char* descanso = nullptr, const char* notas = nullptr) {
        ItemEntrada i;
        i.dia = dia;
        i.nombre = QString::fromUtf8(nombre);
        if (codigo) i.codigo = QString::fromUtf8(codigo);
        i.grupo = QString::fromUtf8(grupo);
        i.series = series;
        if (repeticiones) i.repeticiones = QString::fromUtf8(repeticiones);
        if (peso) i.peso = QString::fromUtf8(peso);
        if (descanso) i.descanso = QString::fromUtf8(descanso);
        if (notas) i.notas = QString::fromUtf8(notas);
        return i;
    };
    // An item that points at an own exercise by id instead of a catalogue code.
    const auto propio = [&item](qint64 dia, const char* nombre, const QString& id, const char* grupo,
                                std::optional<qint64> series, const char* repeticiones, const char* notas = nullptr) {
        ItemEntrada i = item(dia, nombre, nullptr, grupo, series, repeticiones, nullptr, nullptr, notas);
        i.ejercicioId = id;
        return i;
    };
    const QDateTime ahora = QDateTime::currentDateTimeUtc();

    // Sofía: two training days, 1 and 3 (day 2 is rest).
    RutinaEntrada fuerza;
    fuerza.nombre = QStringLiteral("Fuerza 3 días");
    fuerza.objetivo = QStringLiteral("Ganar fuerza en tren superior e inferior");
    fuerza.notas = QStringLiteral("10 minutos de bici para entrar en calor. El día 2 es de descanso activo.");
    // Only days 1 and 3 appear, so the public page shows the headings "Día 1" and "Día 3".
    fuerza.items = {
        item(1, "Press de banca plano con barra", "barbell_bench_press_medium_grip", "Pecho", 4, "8-10", "40 kg",
             "90 s", "Bajar lento, sin rebotar la barra en el pecho"),
        item(1, "Jalón al pecho", "wide_grip_lat_pulldown", "Espalda", 4, "10-12", "35 kg", "60 s"),
        item(1, "Press militar con barra", "standing_military_press", "Hombros", 3, "10", "20 kg", "60 s"),
        item(1, "Plancha", "plank", "Abdominales", 3, "30 s", nullptr, "30 s"),
        item(3, "Sentadilla con barra", "barbell_squat", "Piernas", 4, "8-10", "50 kg", "2 min",
             "Espalda recta, rodillas hacia afuera"),
        item(3, "Peso muerto rumano", "romanian_deadlift", "Piernas", 3, "10", "40 kg", "90 s"),
        propio(3, "Sentadilla búlgara", bulgara, "Piernas", 3, "10 por pierna"),
        item(3, "Gemelos de pie", "standing_calf_raises", "Piernas", 4, "15", nullptr, "45 s"),
    };
    // Timestamps are set in the past: 12 days back for this routine and 3 days back for the next.
    crearRutina(db, atlas, sofia, duenio, fuerza, isoUtc(ahora.addDays(-12)));

    // Mateo: a whole week, one day each.
    RutinaEntrada semana;
    semana.nombre = QStringLiteral("Plan semanal completo");
    semana.objetivo = QStringLiteral("Bajar de peso y mejorar la resistencia");
    // Items cover all seven days, so the public page renders seven headed lists in day order.
    semana.items = {
        item(1, "Cinta", "walking_treadmill", "Cardio", std::nullopt, "20 min", nullptr, nullptr, "Ritmo de charla"),
        item(1, "Press plano con mancuernas", "dumbbell_bench_press", "Pecho", 3, "12", "14 kg", "60 s"),
        item(1, "Cruce de poleas", "cable_crossover", "Pecho", 3, "15", "10 kg", "45 s"),
        item(2, "Remo sentado en polea", "seated_cable_rows", "Espalda", 4, "12", "30 kg", "60 s"),
        propio(2, "Remo con banda elástica", banda, "Espalda", 3, "15", "Codos pegados al cuerpo"),
        item(2, "Curl con mancuernas", "dumbbell_bicep_curl", "Bíceps", 3, "12", "10 kg", "45 s"),
        item(3, "Prensa de piernas", "leg_press", "Piernas", 4, "12", "80 kg", "90 s"),
        item(3, "Sillón de cuádriceps", "leg_extensions", "Piernas", 3, "15", "25 kg", "60 s"),
        item(4, "Bicicleta fija", "bicycling_stationary", "Cardio", std::nullopt, "30 min"),
        item(4, "Abdominales (crunch)", "crunches", "Abdominales", 3, "20", nullptr, "30 s"),
        item(5, "Press de hombros con mancuernas", "seated_dumbbell_press", "Hombros", 3, "12", "8 kg", "60 s"),
        item(5, "Extensión de tríceps en polea", "triceps_pushdown", "Tríceps", 3, "15", "15 kg", "45 s"),
        item(6, "Hip thrust con barra", "barbell_hip_thrust", "Glúteos", 4, "12", "40 kg", "90 s"),
        propio(6, "Empuje de trineo", trineo, "Cardio", 5, "20 m"),
        item(7, "Elíptico", "elliptical_trainer", "Cardio", std::nullopt, "25 min", nullptr, nullptr,
             "Suave, para recuperar"),
        propio(7, "Press Pallof", pallof, "Abdominales", 3, "12 por lado"),
    };
    crearRutina(db, atlas, mateo, carolina, semana, isoUtc(ahora.addDays(-3)));
}

}  // namespace devserver
