#pragma once
// The server's report of a members' import, or of its preview: how many
// members are (or would be) created, how many of them come with a membership
// in force, how many rows were already loaded, and the rows that are not
// loaded or are loaded with a remark (the listed ones may be fewer than the
// counts).

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

struct FilaImportacionModel {
    qint64 fila = 0;  // the row number in the sheet
    QString motivo;

    static FilaImportacionModel fromJson(const QJsonObject& json);
};

struct ImportacionSociosModel {
    qint64 nuevos = 0;
    qint64 conServicio = 0;
    qint64 yaExistian = 0;
    qint64 cantidadErrores = 0;
    QList<FilaImportacionModel> errores;
    qint64 cantidadAvisos = 0;
    QList<FilaImportacionModel> avisos;

    static ImportacionSociosModel fromJson(const QJsonObject& json);
};

class QDate;

// The example sheet "planilla_socios.csv": UTF-8 with a byte-order mark, ";"
// between fields, CR LF after each line; the header and one example member
// with "Pase libre mensual" expiring a month after hoy and empty
// "observaciones".
QByteArray planillaDeEjemploSocios(const QDate& hoy);
