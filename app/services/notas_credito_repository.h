#pragma once
// Credit notes: a new one for part of a sale, the notes of a sale and the
// first page of all of them, read as models. Server only: without a reply
// the call fails.
//
//   NotasCreditoRepository& repo = notasCreditoRepositoryProvider(scope);
//   const NotaCreditoModel nota = co_await repo.crear(ventaId, borrador.items, borrador.motivo);

#include "core/network/paginated_response.h"
#include "models/nota_credito_model.h"

#include <QList>
#include <QString>
#include <QCoroTask>

class AppScope;
class NotasCreditoApiService;

class NotasCreditoRepository {
public:
    explicit NotasCreditoRepository(NotasCreditoApiService& api) : api_(api) {}
    explicit NotasCreditoRepository(AppScope& scope);

    QCoro::Task<NotaCreditoModel> crear(QString ventaId, QList<NotaCreditoItemDraft> items, QString motivo);
    QCoro::Task<QList<NotaCreditoModel>> porVenta(QString ventaId);
    // Only the first page.
    QCoro::Task<PaginatedResponse<NotaCreditoModel>> listar();

private:
    NotasCreditoApiService& api_;
};
