#include "models/ejercicio_busqueda.h"

#include "core/catalogo/ejercicios.h"

QString normalizarBusqueda(const QString& texto)
{
    QString out = texto.toLower();
    static const QList<QPair<QChar, QChar>> cambios{
        {QChar(0x00E1), QLatin1Char('a')}, {QChar(0x00E9), QLatin1Char('e')}, {QChar(0x00ED), QLatin1Char('i')},
        {QChar(0x00F3), QLatin1Char('o')}, {QChar(0x00FA), QLatin1Char('u')}, {QChar(0x00FC), QLatin1Char('u')},
        {QChar(0x00F1), QLatin1Char('n')},
    };
    for (QChar& c : out)
        for (const auto& [de, a] : cambios)
            if (c == de) c = a;
    return out;
}

QList<EjercicioElegido> candidatosDeEjercicios(const QList<EjercicioPropioModel>& propios, const QString& grupo,
                                               const QString& texto)
{
    const QString buscado = normalizarBusqueda(texto.trimmed());
    const auto coincide = [&](const QString& nombre, const std::optional<QString>& suGrupo) {
        if (!grupo.isEmpty() && suGrupo != grupo) return false;
        return buscado.isEmpty() || normalizarBusqueda(nombre).contains(buscado);
    };
    QList<EjercicioElegido> out;
    for (const EjercicioPropioModel& p : propios)
        if (coincide(p.nombre, p.grupo)) out.append(EjercicioElegido::dePropio(p));
    for (const EjercicioBase& e : ejercicios())
        if (coincide(e.nombre, e.grupo)) out.append(EjercicioElegido::deCatalogo(e.codigo, e.nombre, e.grupo));
    return out;
}

void SeleccionEjercicios::alternar(const EjercicioElegido& ejercicio)
{
    const QString clave = ejercicio.clave();
    for (qsizetype i = 0; i < elegidos_.size(); ++i) {
        if (elegidos_[i].clave() == clave) {
            elegidos_.removeAt(i);
            return;
        }
    }
    elegidos_.append(ejercicio);
}

void SeleccionEjercicios::agregar(const EjercicioElegido& ejercicio)
{
    if (!contiene(ejercicio.clave())) elegidos_.append(ejercicio);
}

bool SeleccionEjercicios::contiene(const QString& clave) const
{
    for (const EjercicioElegido& e : elegidos_)
        if (e.clave() == clave) return true;
    return false;
}
