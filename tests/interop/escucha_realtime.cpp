// Our realtime client as a small program for the interoperability tests: it
// subscribes to a pairing session's channel of a demo server and prints
// "suscripto" after each confirmed subscription and "codigo <code>" for each
// scanned code, one line each, until it is ended.
//
// Usage: ESCUCHA_TOKEN=<bearer token> escucha_realtime <API base URL> <realtime port> <session id>

#include "core/network/api_client.h"
#include "core/realtime/realtime_config.h"
#include "core/realtime/reverb_client.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString token = qEnvironmentVariable("ESCUCHA_TOKEN");
    if (args.size() != 4 || token.isEmpty()) {
        std::fprintf(stderr, "uso: ESCUCHA_TOKEN=<token> escucha_realtime <base> <puerto ws> <sesion>\n");
        return 2;
    }
    const QUrl base(args.at(1));
    ApiClient api(base);
    ReverbClient client(api, RealtimeConfig::desdeBaseUrl(base).conPuertoDePrueba(quint16(args.at(2).toUInt())));
    QObject::connect(&client, &ReverbClient::suscripcionConfirmada, [] {
        std::printf("suscripto\n");
        std::fflush(stdout);
    });
    client.conectarASesion(
        [](const QString& codigo) {
            std::printf("codigo %s\n", codigo.toUtf8().constData());
            std::fflush(stdout);
        },
        args.at(3), token);
    return app.exec();
}
