#pragma once
// State values of credit notes, all read from the server:
//  - notasCreditoRepositoryProvider: the repository over the current API client;
//  - notasCreditoPorVentaProvider(ventaId): NotasCreditoRepository::porVenta, one per sale, kept for the run;
//  - notasCreditoListProvider: the first page of NotasCreditoRepository::listar;
//  - devolucionEnCursoProvider: whether an annulment or a credit note is being saved.
//
// invalidarTrasDevolucion: what an annulment or a credit note changes (the
// sale, its notes, the sales list and figures, the credit notes and the cash
// state), reloaded; values nobody read yet stay unread.

#include "core/network/paginated_response.h"
#include "core/state/provider.h"
#include "models/nota_credito_model.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class AppScope;
class NotasCreditoRepository;

using NotasCreditoPorVentaProvider = AsyncProvider<QList<NotaCreditoModel>>;

// The values by sale id, kept for the run.
class NotasCreditoPorVentaProviders {
public:
    explicit NotasCreditoPorVentaProviders(AppScope& scope);
    NotasCreditoPorVentaProvider& de(const QString& ventaId);
    // Reloads the value of ventaId if one was made.
    void invalidar(const QString& ventaId);

private:
    NotasCreditoRepository& repository_;
    QHash<QString, std::shared_ptr<NotasCreditoPorVentaProvider>> porVenta_;
};

class NotasCreditoListProvider : public AsyncProvider<PaginatedResponse<NotaCreditoModel>> {
public:
    explicit NotasCreditoListProvider(AppScope& scope);
};

// How many annulments and credit notes are being saved now: the sale's
// actions stay disabled meanwhile.
class DevolucionEnCursoNotifier : public StateProvider<int> {
public:
    explicit DevolucionEnCursoNotifier(AppScope&) {}
    bool activa() const { return value() > 0; }

    // Counts one write for as long as it lives.
    class Turno {
    public:
        explicit Turno(DevolucionEnCursoNotifier& n) : n_(n) { n_.set(n_.value() + 1); }
        ~Turno() { n_.set(n_.value() - 1); }
        Turno(const Turno&) = delete;
        Turno& operator=(const Turno&) = delete;

    private:
        DevolucionEnCursoNotifier& n_;
    };
};

NotasCreditoRepository& notasCreditoRepositoryProvider(AppScope& scope);
NotasCreditoPorVentaProvider& notasCreditoPorVentaProvider(AppScope& scope, const QString& ventaId);
NotasCreditoListProvider& notasCreditoListProvider(AppScope& scope);
DevolucionEnCursoNotifier& devolucionEnCursoProvider(AppScope& scope);

// After annulling sale ventaId or giving part of it back.
void invalidarTrasDevolucion(AppScope& scope, const QString& ventaId);
