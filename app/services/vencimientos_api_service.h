#pragma once
// The server calls of expirations, absentees, the WhatsApp connection and the
// members' import and export. They live on the server only: no offline path.
// Failures throw ApiError (ParseError for a 2xx reply that is not JSON).

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QCoroTask>

class ApiClient;
class AppScope;

class VencimientosApiService {
public:
    explicit VencimientosApiService(ApiClient& api) : api_(api) {}
    explicit VencimientosApiService(AppScope& scope);

    // GET /gimnasio/vencimientos?estado=<estado> ("por_vencer" or "vencidos").
    QCoro::Task<QJsonValue> listar(QString estado);
    // GET /gimnasio/ausentes?dias=<dias>.
    QCoro::Task<QJsonValue> ausentes(int dias);
    // GET /tenant/whatsapp.
    QCoro::Task<QJsonValue> whatsapp();
    // POST /tenant/whatsapp/embedded-signup-link, no body.
    QCoro::Task<QJsonValue> linkConexionWhatsapp();
    // POST /gimnasio/socios/importar, multipart: the file part "archivo" under
    // fileName (cleaned of paths, quotes and control characters) and the field
    // "simular", "1" for a preview or "0" to import.
    QCoro::Task<QJsonValue> importarSocios(QByteArray bytes, QString fileName, bool simular);
    // GET /gimnasio/socios/exportar, the reply's raw bytes.
    QCoro::Task<QByteArray> exportarSocios();

private:
    ApiClient& api_;
};
