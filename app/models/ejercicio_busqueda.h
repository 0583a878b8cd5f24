#pragma once
// What the exercise picker lists and keeps: the candidates (the gym's own
// exercises first, then the catalogue in its order) that match the chosen
// group and the search text, and the selection keyed by EjercicioElegido::clave
// in the order it was made.

#include "models/rutina_model.h"

#include <QList>
#include <QString>

// Lower case, with á, é, í, ó, ú, ü, ñ as a, e, i, o, u, u, n.
QString normalizarBusqueda(const QString& texto);

// The candidates that match: the group equal to grupo (any group when grupo
// is empty) and, when the trimmed text is not empty, the normalised text
// inside the normalised name.
QList<EjercicioElegido> candidatosDeEjercicios(const QList<EjercicioPropioModel>& propios, const QString& grupo,
                                               const QString& texto);

class SeleccionEjercicios {
public:
    // Adds the exercise, or removes it when its key is already selected.
    void alternar(const EjercicioElegido& ejercicio);
    // Adds it unless its key is already selected.
    void agregar(const EjercicioElegido& ejercicio);
    bool contiene(const QString& clave) const;
    qsizetype cantidad() const { return elegidos_.size(); }
    // In the order they were selected.
    const QList<EjercicioElegido>& elegidos() const { return elegidos_; }

private:
    QList<EjercicioElegido> elegidos_;
};
