#pragma once
// Check-ins as the server sends them, for the log's and the settings' tests.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A check-in; extra members replace or add to the defaults (an approved
// check-in of member s1, "Ana Paz", "Pase libre", at 12:05 UTC on 2026-03-10).
inline QJsonObject ingresoJson(const QString& id, QJsonObject extra = {})
{
    QJsonObject i{{"id", id},
                  {"aprobado", true},
                  {"pasar_por_recepcion", false},
                  {"apto_vencido", false},
                  {"alerta_salud", false},
                  {"cliente_id", "s1"},
                  {"cliente", QJsonObject{{"id", "s1"}, {"nombre", "Ana Paz"}}},
                  {"membresia", QJsonObject{{"id", "m1"}, {"servicio_nombre", "Pase libre"}}},
                  {"motivo", QJsonValue::Null},
                  {"dni_final", QJsonValue::Null},
                  {"manual", false},
                  {"usuario", QJsonValue::Null},
                  {"nota", QJsonValue::Null},
                  {"created_at", "2026-03-10T12:05:00Z"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) i.insert(it.key(), it.value());
    return i;
}

inline QJsonObject delDiaJson(const QJsonArray& data, int aprobados = 0, int rechazados = 0, int manuales = 0)
{
    return QJsonObject{
        {"fecha", "2026-03-10"},
        {"data", data},
        {"resumen", QJsonObject{{"aprobados", aprobados}, {"rechazados", rechazados}, {"manuales", manuales}}}};
}

inline QJsonObject paginaJson(const QJsonArray& data, int pagina, int ultima)
{
    return QJsonObject{{"data", data}, {"current_page", pagina}, {"last_page", ultima}, {"total", 15 * ultima}};
}
