#pragma once
// The client version the server publishes for this product and platform, and
// what it means for the running build.

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

struct InfoVersion {
    QString version;  // the human version shown to the user
    int ultimaBuild = 0;  // latest published build
    std::optional<int> minimaBuild;  // below it the client must not be used
    QUrl urlDescarga;  // absolute https address with a host
    std::optional<QString> notas;  // trimmed, never empty

    // None when the reply is not an object, a required field is missing or of
    // the wrong type, "minima_build" is present but not an integer, or the
    // download address is not https with a host: the whole reply is ignored.
    static std::optional<InfoVersion> fromJson(const QJsonValue& json);
};

enum class EstadoActualizacion { alDia, disponible, obligatoria };

// Required when a minimum above build is published, available when a newer
// build is, else up to date (also when nothing is known).
EstadoActualizacion estadoActualizacion(const std::optional<InfoVersion>& info, int build);
