#pragma once
// The front desk's to-do lists: members about to expire or expired
// (VencimientosModel) and members who stopped coming (AusentesModel), with
// the texts each row shows. The server decides who is on each list and
// prepares the WhatsApp address; the client only shows them.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One member on the expirations list.
struct VencimientoModel {
    QString socioId;
    QString nombre;
    QString dni;  // sent by the server, not shown
    QString servicio;
    QString vence;  // YYYY-MM-DD
    qint64 diasRestantes = 0;  // negative once expired
    std::optional<QString> whatsappUrl;  // none without phone
    QJsonValue avisoWhatsappAt;  // anything but null: a reminder was sent

    static VencimientoModel fromJson(const QJsonObject& json);

    bool vencido() const { return diasRestantes < 0; }
    bool avisoEnviado() const { return !avisoWhatsappAt.isNull() && !avisoWhatsappAt.isUndefined(); }
    // vence as DD/MM/YYYY when it has three parts separated by "-", else unchanged.
    QString venceTexto() const;
    // "Vence hoy", "Vence mañana", "Venció ayer", "Venció hace n días", "Vence en n días".
    QString plazoTexto() const;
};

// The reply of the expirations list.
struct VencimientosModel {
    QList<VencimientoModel> data;
    qint64 porVencer = 0;  // "resumen"."por_vencer"
    qint64 vencidos = 0;  // "resumen"."vencidos"
    qint64 avisoDias = 0;  // the about-to-expire window
    qint64 diasVencidos = 0;  // how far back "expired" reaches

    static VencimientosModel fromJson(const QJsonObject& json);
};

// A member who stopped coming.
struct AusenteModel {
    QString socioId;
    QString nombre;
    QString servicio;
    qint64 diasAusente = 0;
    std::optional<QString> ultimaVisita;  // YYYY-MM-DD; none for one who never came
    std::optional<QString> whatsappUrl;

    static AusenteModel fromJson(const QJsonObject& json);

    // "Vino por última vez el DD/MM/YYYY", or "Todavía no vino".
    QString visitaTexto() const;
};

struct AusentesModel {
    QList<AusenteModel> data;
    qint64 total = 0;  // not shown

    static AusentesModel fromJson(const QJsonObject& json);
};

// "YYYY-MM-DD" as "DD/MM/YYYY" when the text has exactly three parts
// separated by "-"; none otherwise.
std::optional<QString> fechaDeTresPartes(const QString& texto);
