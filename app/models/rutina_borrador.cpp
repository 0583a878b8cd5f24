/*
 * Converts between a routine's stored items and the editor's entries, and turns the editor's state
 * into the routine to send or a message that blocks saving. deItem fills an entry from a loaded
 * item and deElegido from a picked exercise. validarRutina orders and cleans the entries, and
 * quitarDia renumbers days after one is deleted.
 */
#include "models/rutina_borrador.h"

namespace {

// Trims the text and turns a blank one into none, so "  " and "" both leave the key out.
std::optional<QString> textoONada(const QString& t)
{
    const QString limpio = t.trimmed();
    return limpio.isEmpty() ? std::nullopt : std::optional<QString>(limpio);
}

}  // namespace

RutinaItemBorrador RutinaItemBorrador::deItem(const RutinaItemModel& item)
{
    RutinaItemBorrador b;
    b.dia = item.dia;
    b.nombre = item.nombre;
    b.codigo = item.ejercicioCodigo;
    b.propioId = item.ejercicioId;
    b.grupo = item.grupo;
    // Whether an own exercise has a photo is not part of a routine's item:
    // the picture asks the server, which answers with the photo or a failure.
    b.tieneImagen = item.ejercicioId.has_value();
    // A missing series count becomes empty text, the form's way of showing none.
    b.series = item.series ? QString::number(*item.series) : QString();
    b.repeticiones = item.repeticiones.value_or(QString());
    b.peso = item.peso.value_or(QString());
    b.descanso = item.descanso.value_or(QString());
    b.notas = item.notas.value_or(QString());
    return b;
}

RutinaItemBorrador RutinaItemBorrador::deElegido(const EjercicioElegido& elegido, int dia)
{
    RutinaItemBorrador b;
    b.dia = dia;
    b.nombre = elegido.nombre;
    b.codigo = elegido.codigo;
    b.propioId = elegido.propioId;
    b.grupo = elegido.grupo;
    b.tieneImagen = elegido.tieneImagen;
    return b;
}

std::variant<RutinaNueva, QString> validarRutina(const RutinaBorrador& borrador)
{
    const QString nombre = borrador.nombre.trimmed();
    if (nombre.isEmpty()) return QStringLiteral("Poné un nombre a la rutina, por ejemplo \"Fuerza 3 días\".");
    if (borrador.items.isEmpty()) return QStringLiteral("Agregá al menos un ejercicio.");
    RutinaNueva r;
    r.nombre = nombre;
    r.objetivo = textoONada(borrador.objetivo);
    r.notas = textoONada(borrador.notas);
    // Entries whose day is above dias or below 1 match no pass and are left out of the body: with
    // dias 2, an entry on day 3 is dropped.
    for (int dia = 1; dia <= borrador.dias; ++dia) {
        for (const RutinaItemBorrador& b : borrador.items) {
            if (b.dia != dia) continue;
            RutinaItemModel i;
            i.dia = b.dia;
            i.nombre = b.nombre;
            i.ejercicioCodigo = b.codigo;
            i.ejercicioId = b.propioId;
            i.grupo = b.grupo;
            bool ok = false;
            // Text that is not a whole number, such as "tres" or "", leaves series unset rather
            // than failing validation.
            const qint64 series = b.series.trimmed().toLongLong(&ok);
            if (ok) i.series = series;
            i.repeticiones = textoONada(b.repeticiones);
            i.peso = textoONada(b.peso);
            i.descanso = textoONada(b.descanso);
            i.notas = textoONada(b.notas);
            r.items.append(i);
        }
    }
    return r;
}

void quitarDia(QList<RutinaItemBorrador>& items, int dia)
{
    items.removeIf([dia](const RutinaItemBorrador& b) { return b.dia == dia; });
    // After removing day 2 from days 1, 2 and 3, the day-3 entries become day 2, so the days stay
    // contiguous.
    for (RutinaItemBorrador& b : items)
        if (b.dia > dia) --b.dia;
}
