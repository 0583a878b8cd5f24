#pragma once
// Expirations, absentees, the WhatsApp connection and the members' import and
// export as models. Every call needs the server; nothing is kept or logged
// here (the lists and the sheets carry members' names and phones).

#include "models/importacion_socios_model.h"
#include "models/vencimiento_model.h"

#include <QByteArray>
#include <QString>
#include <QCoroTask>

class AppScope;
class VencimientosApiService;

class VencimientosRepository {
public:
    static inline const QString kPorVencer = QStringLiteral("por_vencer");
    static inline const QString kVencidos = QStringLiteral("vencidos");

    explicit VencimientosRepository(VencimientosApiService& api) : api_(api) {}
    explicit VencimientosRepository(AppScope& scope);

    // estado: kPorVencer or kVencidos.
    QCoro::Task<VencimientosModel> listar(QString estado);
    // dias: 7, 14 or 30.
    QCoro::Task<AusentesModel> ausentes(int dias);
    // True exactly when the reply's "whatsapp_enabled" is true.
    QCoro::Task<bool> whatsappConectado();
    // The reply's "url" (ParseError when it holds none).
    QCoro::Task<QString> linkConexionWhatsapp();
    // The server's report; with simular nothing is written.
    QCoro::Task<ImportacionSociosModel> importarSocios(QByteArray bytes, QString fileName, bool simular);
    // The CSV file's bytes; empty when the reply has no body.
    QCoro::Task<QByteArray> exportarSocios();

private:
    VencimientosApiService& api_;
};
