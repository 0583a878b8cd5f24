#pragma once
// Asks the server which client version is published and opens the download.
// The call goes through a client of its own that never carries the signed-in
// user's token: the published version is public.

#include "core/actualizacion/info_version.h"
#include "core/state/trabajo_en_curso.h"

#include <QCoroTask>

#include <memory>

class ApiClient;
class AppScope;
class UrlLauncher;

// Its own client ends with the scope like the shared one.
class ActualizacionService : public TrabajoEnCurso {
public:
    explicit ActualizacionService(AppScope& scope);
    ~ActualizacionService() override;

    bool hayEnCurso() const override;
    void cancelarEnCurso() override;

    // GET "/app-version" for this product and platform. Any failure (no reply,
    // an error status, a reply that does not read as a version) is logged and
    // gives none.
    QCoro::Task<std::optional<InfoVersion>> consultar();
    // Opens the address in the system browser; false when it could not.
    QCoro::Task<bool> abrirDescarga(QUrl url);

    ApiClient& api() { return *api_; }

    static constexpr const char* kProducto = "gimnasio";
    static constexpr const char* kPlataforma = "windows";

private:
    std::unique_ptr<ApiClient> api_;
    UrlLauncher* urls_;
};
