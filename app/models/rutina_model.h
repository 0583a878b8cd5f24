#pragma once
// Workout routines of a member: a name, an optional goal and general
// instructions, and exercises spread over up to seven training days. Each
// exercise comes from the built-in catalogue (by code) or from the gym's own
// exercises (by id). Routines live on the server only.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One exercise of a routine; the same keys are sent when saving.
struct RutinaItemModel {
    int dia = 1;  // 1 to 7
    QString nombre;
    std::optional<QString> ejercicioCodigo;  // a catalogue exercise
    std::optional<QString> ejercicioId;  // an own exercise
    std::optional<QString> grupo;
    std::optional<qint64> series;
    std::optional<QString> repeticiones, peso, descanso, notas;

    // Throws ParseError when "nombre" is missing or a value has the wrong type.
    static RutinaItemModel fromJson(const QJsonObject& json);
    bool operator==(const RutinaItemModel&) const = default;

    // "4 × 10-12"; the repetitions alone; "1 serie" / "3 series"; or empty.
    QString seriesYRepeticiones() const;
    // "assets/ejercicios/<code>.jpg" when the code is a catalogue code; none otherwise.
    std::optional<QString> imagenAsset() const;
};

struct RutinaModel {
    QString id;
    QString nombre;
    std::optional<QString> objetivo;
    std::optional<QString> notas;
    std::optional<bool> activa;  // sent by the server, not used
    std::optional<QDateTime> createdAt;  // local time; unreadable text counts as absent
    std::optional<QString> autorNombre;  // "autor"."name"
    QList<RutinaItemModel> items;  // in stored order

    static RutinaModel fromJson(const QJsonObject& json);
    bool operator==(const RutinaModel&) const = default;

    // The distinct days of the items, ascending.
    QList<int> dias() const;
    // The items of day n, in stored order.
    QList<RutinaItemModel> delDia(int n) const;
};

// An exercise the gym created, with or without an uploaded photo.
struct EjercicioPropioModel {
    QString id;
    QString nombre;
    std::optional<QString> grupo;
    bool tieneImagen = false;

    static EjercicioPropioModel fromJson(const QJsonObject& json);
    bool operator==(const EjercicioPropioModel&) const = default;
};

// One exercise chosen in the picker.
struct EjercicioElegido {
    QString nombre;
    std::optional<QString> codigo;  // catalogue exercise
    std::optional<QString> propioId;  // own exercise
    std::optional<QString> grupo;
    bool tieneImagen = false;

    // The catalogue code, or "propio:" + id for an own exercise: the picker's selection key.
    QString clave() const;
    bool operator==(const EjercicioElegido&) const = default;

    static EjercicioElegido deCatalogo(const QString& codigo, const QString& nombre, const QString& grupo);
    static EjercicioElegido dePropio(const EjercicioPropioModel& propio);
};
