#pragma once
// A routine as the editor holds it and sends it. The editor keeps one entry
// per exercise (RutinaItemBorrador) in the routine's overall order; moving an
// exercise swaps it there. The body lists day 1, then day 2, up to the number
// of days, each day in that order. The body is built by
// RutinasApiService::cuerpo.

#include "models/rutina_model.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// One exercise as typed in the editor.
struct RutinaItemBorrador {
    int dia = 1;
    QString nombre;
    std::optional<QString> codigo;
    std::optional<QString> propioId;
    std::optional<QString> grupo;
    bool tieneImagen = false;
    // The five texts as typed; "series" holds digits only.
    QString series, repeticiones, peso, descanso, notas;

    bool operator==(const RutinaItemBorrador&) const = default;

    static RutinaItemBorrador deItem(const RutinaItemModel& item);
    static RutinaItemBorrador deElegido(const EjercicioElegido& elegido, int dia);
};

// What the editor holds.
struct RutinaBorrador {
    QString nombre, objetivo, notas;
    int dias = 1;
    QList<RutinaItemBorrador> items;
};

// The routine to send: the name trimmed; goal and instructions trimmed, none
// when empty; the items of day 1 up to the number of days, each day in its
// order; per item "series" read as a whole number (none when empty), the
// four texts trimmed (none when empty).
struct RutinaNueva {
    QString nombre;
    std::optional<QString> objetivo, notas;
    QList<RutinaItemModel> items;
    bool operator==(const RutinaNueva&) const = default;
};

// The routine to send, or the text that stops saving ("Poné un nombre a la
// rutina…" for a blank name, "Agregá al menos un ejercicio." without exercises).
std::variant<RutinaNueva, QString> validarRutina(const RutinaBorrador& borrador);

// Removes day n (1-based) from the entries: its exercises are dropped and
// every later day moves one day earlier.
void quitarDia(QList<RutinaItemBorrador>& items, int dia);
