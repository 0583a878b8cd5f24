/*
 * Parses routines, their items and the gym's own exercises from server JSON, and builds the
 * picker's chosen exercises. RutinaModel groups its items by day for display through dias and
 * delDia, and each item resolves its catalogue image through ejercicioBase. An EjercicioElegido is
 * made either from a catalogue entry or from an own exercise, and feeds the editor.
 */
#include "models/rutina_model.h"

#include "core/catalogo/ejercicios.h"
#include "core/network/api_error.h"
#include "core/network/json_read.h"
#include "models/model_json.h"

#include <algorithm>

RutinaItemModel RutinaItemModel::fromJson(const QJsonObject& json)
{
    RutinaItemModel i;
    // An absent day is read as day 1.
    i.dia = int(json::enteroOpcional(json, "dia").value_or(1));
    i.nombre = json::texto(json, "nombre");
    i.ejercicioCodigo = json::textoOpcional(json, "ejercicio_codigo");
    i.ejercicioId = json::idOpcional(json, "ejercicio_id");
    i.grupo = json::textoOpcional(json, "grupo");
    i.series = json::enteroOpcional(json, "series");
    i.repeticiones = json::textoOpcional(json, "repeticiones");
    i.peso = json::textoOpcional(json, "peso");
    i.descanso = json::textoOpcional(json, "descanso");
    i.notas = json::textoOpcional(json, "notas");
    return i;
}

QString RutinaItemModel::seriesYRepeticiones() const
{
    const QString reps = repeticiones.value_or(QString()).trimmed();
    // With series 4 and repetitions "10-12" this gives "4 × 10-12"; blank repetitions fall through
    // to the series alone.
    if (series && !reps.isEmpty()) return QString::number(*series) + QStringLiteral(" × ") + reps;
    if (!reps.isEmpty()) return reps;
    // A count of 1 gives "1 serie"; any other count gives "series", including 0 ("0 series").
    if (series) return QString::number(*series) + (*series == 1 ? QStringLiteral(" serie") : QStringLiteral(" series"));
    return {};
}

std::optional<QString> RutinaItemModel::imagenAsset() const
{
    // Own exercises carry no code and so no bundled image; a code the catalogue does not know also
    // gives none.
    if (!ejercicioCodigo) return std::nullopt;
    const EjercicioBase* base = ejercicioBase(*ejercicioCodigo);
    if (!base) return std::nullopt;
    return base->imagenAsset();
}

RutinaModel RutinaModel::fromJson(const QJsonObject& json)
{
    RutinaModel r;
    r.id = json::id(json, "id");
    r.nombre = json::texto(json, "nombre");
    r.objetivo = json::textoOpcional(json, "objetivo");
    r.notas = json::textoOpcional(json, "notas");
    const QJsonValue activa = json.value(QLatin1String("activa"));
    // A non-boolean "activa" leaves the value unset instead of throwing.
    if (activa.isBool()) r.activa = activa.toBool();
    if (const auto creada = json::textoOpcional(json, "created_at"))
        if (const auto momento = json::parseFechaHora(*creada)) r.createdAt = momento->toLocalTime();
    if (const auto autor = model_json::objetoOpcional(json, "autor"))
        r.autorNombre = json::textoOpcional(*autor, "name");
    r.items = model_json::listaOpcional(json, "items", &RutinaItemModel::fromJson);
    return r;
}

QList<int> RutinaModel::dias() const
{
    QList<int> out;
    for (const RutinaItemModel& i : items)
        if (!out.contains(i.dia)) out.append(i.dia);
    std::sort(out.begin(), out.end());
    return out;
}

QList<RutinaItemModel> RutinaModel::delDia(int n) const
{
    QList<RutinaItemModel> out;
    for (const RutinaItemModel& i : items)
        if (i.dia == n) out.append(i);
    return out;
}

EjercicioPropioModel EjercicioPropioModel::fromJson(const QJsonObject& json)
{
    EjercicioPropioModel e;
    e.id = json::id(json, "id");
    e.nombre = json::texto(json, "nombre");
    e.grupo = json::textoOpcional(json, "grupo");
    // An absent "tiene_imagen" counts as no photo.
    e.tieneImagen = json::booleano(json, "tiene_imagen", false);
    return e;
}

QString EjercicioElegido::clave() const
{
    // A code wins when both are set; with neither, the key is "propio:" followed by nothing.
    if (codigo) return *codigo;
    return QStringLiteral("propio:") + propioId.value_or(QString());
}

EjercicioElegido EjercicioElegido::deCatalogo(const QString& codigo, const QString& nombre, const QString& grupo)
{
    EjercicioElegido e;
    e.nombre = nombre;
    e.codigo = codigo;
    e.grupo = grupo;
    return e;
}

EjercicioElegido EjercicioElegido::dePropio(const EjercicioPropioModel& propio)
{
    EjercicioElegido e;
    e.nombre = propio.nombre;
    e.propioId = propio.id;
    e.grupo = propio.grupo;
    e.tieneImagen = propio.tieneImagen;
    return e;
}
