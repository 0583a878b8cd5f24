/*
 * Turns credit-note replies into models. Each call builds or forwards the request through
 * NotasCreditoApiService, then checks the reply's JSON shape. When the reply is not the expected
 * object or array, it throws ParseError before any model is read.
 */
#include "services/notas_credito_repository.h"

#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "services/notas_credito_api_service.h"

#include <QJsonArray>

NotasCreditoRepository::NotasCreditoRepository(AppScope& scope)
    : NotasCreditoRepository(scope.get<NotasCreditoApiService>())
{
}

QCoro::Task<NotaCreditoModel> NotasCreditoRepository::crear(QString ventaId, QList<NotaCreditoItemDraft> items,
                                                            QString motivo)
{
    const QJsonObject body = NotasCreditoApiService::cuerpoCrear(items, motivo);
    const QJsonValue reply = co_await api_.crear(std::move(ventaId), body);
    // Without this check, fromJson would be handed something that is not an object. Here the reply
    // is rejected first with its own message.
    if (!reply.isObject()) throw ParseError(QStringLiteral("Respuesta inválida: se esperaba un objeto."));
    co_return NotaCreditoModel::fromJson(reply.toObject());
}

QCoro::Task<QList<NotaCreditoModel>> NotasCreditoRepository::porVenta(QString ventaId)
{
    const QJsonValue reply = co_await api_.porVenta(std::move(ventaId));
    if (!reply.isArray()) throw ParseError(QStringLiteral("Respuesta inválida: se esperaba una lista."));
    QList<NotaCreditoModel> notas;
    for (const QJsonValue& v : reply.toArray()) {
        // A single non-object element fails the whole list rather than being skipped, so a caller
        // never gets a partial list.
        if (!v.isObject()) throw ParseError(QStringLiteral("Elemento de lista inválido."));
        notas.append(NotaCreditoModel::fromJson(v.toObject()));
    }
    co_return notas;
}

QCoro::Task<PaginatedResponse<NotaCreditoModel>> NotasCreditoRepository::listar()
{
    const QJsonValue reply = co_await api_.listar();
    // No shape check happens here. PaginatedResponse::fromJson gets the raw reply and the per-note
    // parser, and reads the envelope itself.
    co_return PaginatedResponse<NotaCreditoModel>::fromJson(reply, &NotaCreditoModel::fromJson);
}
