#pragma once
// The server calls of credit notes. Each call returns the decoded reply;
// failures throw ApiError (ParseError for a 2xx reply that is not JSON).

#include "models/nota_credito_model.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QCoroTask>

class ApiClient;
class AppScope;

class NotasCreditoApiService {
public:
    explicit NotasCreditoApiService(ApiClient& api) : api_(api) {}
    explicit NotasCreditoApiService(AppScope& scope);

    // {"motivo": text, "items": [{"venta_item_id", "cantidad"}, ...]} in the given order.
    static QJsonObject cuerpoCrear(const QList<NotaCreditoItemDraft>& items, const QString& motivo);

    // POST /ventas/{id}/notas-credito: the new credit note.
    QCoro::Task<QJsonValue> crear(QString ventaId, QJsonObject body);
    // GET /ventas/{id}/notas-credito: a list of credit notes.
    QCoro::Task<QJsonValue> porVenta(QString ventaId);
    // GET /notas-credito?page=1: paginated envelope.
    QCoro::Task<QJsonValue> listar();

private:
    ApiClient& api_;
};
