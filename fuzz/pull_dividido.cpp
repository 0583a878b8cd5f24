// The pull reply splitter: when it splits a reply, decoding the pieces must
// give what decoding the whole reply gives (that is its contract; otherwise
// it must decline, and the reply is decoded whole).

#include "fuzz_target.h"

#include "core/offline/pull_dividido.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

KORVALE_FUZZ_TARGET(pull_dividido)
{
    const QByteArray reply = fuzz::bytes(data, size);
    const std::optional<PullDividido> division = dividirPull(reply);
    if (!division) return 0;

    QJsonParseError error{};
    const QJsonDocument entero = QJsonDocument::fromJson(reply, &error);
    const bool valido = error.error == QJsonParseError::NoError && entero.isObject();

    // The rest and every list, decoded in pieces of three elements as the pull does in pieces.
    const QJsonDocument resto = QJsonDocument::fromJson(division->resto, &error);
    bool piezasValidas = error.error == QJsonParseError::NoError && resto.isObject();
    QJsonObject cambios = resto.object().value(QStringLiteral("changes")).toObject();
    for (const PullDividido::Lista& lista : division->listas) {
        qsizetype anterior = 0;
        for (const auto& [inicio, fin] : lista.elementos) {
            fuzz::exigir(inicio >= anterior && inicio < fin && fin <= reply.size(), "element ranges in order");
            anterior = fin;
        }
        QJsonArray elementos;
        for (std::size_t desde = 0; desde < lista.elementos.size(); desde += 3) {
            const std::size_t hasta = std::min(lista.elementos.size(), desde + 3);
            const std::optional<QJsonArray> pieza = decodificarTramo(reply, lista, desde, hasta);
            if (!pieza) {
                piezasValidas = false;
                break;
            }
            for (const QJsonValue& v : *pieza) elementos.append(v);
        }
        fuzz::exigir(!piezasValidas
                         || resto.object().value(QStringLiteral("changes")).toObject().value(lista.nombre)
                             == QJsonArray(),
                     "a split list is left empty in the rest");
        cambios.insert(lista.nombre, elementos);
    }
    if (!valido) {
        fuzz::exigir(!piezasValidas, "pieces of an invalid reply decode");
        return 0;
    }
    fuzz::exigir(piezasValidas, "pieces of a valid reply fail to decode");
    // "changes" other than an object ("changes": null) is left as it came: there are no lists.
    QJsonObject rearmado = resto.object();
    if (rearmado.value(QStringLiteral("changes")).isObject()) rearmado.insert(QStringLiteral("changes"), cambios);
    fuzz::exigir(rearmado == entero.object(), "the pieces give the whole reply");
    return 0;
}
