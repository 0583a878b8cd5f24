#pragma once
// Members as models. Every call needs the server: members have no local copy
// and no offline path, and nothing of them is logged.

#include "core/network/paginated_response.h"
#include "models/socio_borrador.h"
#include "models/socio_cambio_model.h"
#include "models/socio_model.h"

#include <QString>
#include <QCoroTask>

class AppScope;
class SociosApiService;

class SociosRepository {
public:
    explicit SociosRepository(SociosApiService& api) : api_(api) {}
    explicit SociosRepository(AppScope& scope);

    // The first page; "search" with the trimmed text, none when it is blank.
    QCoro::Task<PaginatedResponse<SocioModel>> listar(QString search = QString());
    QCoro::Task<SocioModel> ver(QString id);
    QCoro::Task<SocioModel> crear(SocioBorrador socio);
    QCoro::Task<SocioModel> actualizar(QString id, SocioBorrador socio);
    // The first page of the member's change history, newest first as the
    // server orders it; each entry's "cambios" in the server's order.
    QCoro::Task<PaginatedResponse<SocioCambioModel>> historial(QString id);

private:
    SociosApiService& api_;
};
