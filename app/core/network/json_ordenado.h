#pragma once
// A JSON reader that keeps the members of every object in the order of the
// text. QJsonObject sorts its keys; where the server's order means something
// (the changed fields of a history entry come in the order of the form), read
// the reply with leerOrdenado instead of decoding it into a QJsonValue:
//
//   const json::ValorOrdenado raiz = json::leerOrdenado(bytes);
//   for (const auto& [clave, valor] : raiz.miembro(u"cambios").miembros()) ...
//   const QJsonObject plano = raiz.aJson().toObject();   // for the readers of json_read.h
//
// Numbers read as Qt reads them (whole numbers that fit in 64 bits stay exact).

#include <QByteArrayView>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace json {

// The members of one object in the order of the text, each with its value as
// Qt holds it (the members of values below are sorted again).
using MiembrosEnOrden = QList<QPair<QString, QJsonValue>>;

class ValorOrdenado {
public:
    using Miembro = std::pair<QString, ValorOrdenado>;

    // Undefined (what miembro() answers for a missing key).
    ValorOrdenado() = default;
    // Null, a boolean, a number or a text.
    explicit ValorOrdenado(QJsonValue escalar) : escalar_(std::move(escalar)) {}
    static ValorOrdenado lista(std::vector<ValorOrdenado> elementos);
    static ValorOrdenado objeto(std::vector<Miembro> miembros);

    bool esObjeto() const { return tipo_ == Tipo::Objeto; }
    bool esLista() const { return tipo_ == Tipo::Lista; }
    bool esIndefinido() const { return tipo_ == Tipo::Escalar && escalar_.isUndefined(); }
    bool esNulo() const { return tipo_ == Tipo::Escalar && escalar_.isNull(); }

    // The members of an object in text order; empty for any other value.
    const std::vector<Miembro>& miembros() const { return miembros_; }
    // The value of a member (the last one when the key repeats); undefined
    // when absent or when this is not an object.
    const ValorOrdenado& miembro(QStringView clave) const;
    // The elements of a list; empty for any other value.
    const std::vector<ValorOrdenado>& elementos() const { return elementos_; }

    // The same value as Qt holds it (object members sorted by key).
    QJsonValue aJson() const;
    // The members of an object in text order with plain values (empty for
    // any other value): what a model keeps when only the first level's order
    // matters.
    MiembrosEnOrden miembrosEnOrden() const;

private:
    enum class Tipo { Escalar, Lista, Objeto };
    Tipo tipo_ = Tipo::Escalar;
    QJsonValue escalar_{QJsonValue::Undefined};
    std::vector<Miembro> miembros_;
    std::vector<ValorOrdenado> elementos_;
};

// Reads a JSON text (an object, a list or a single value, with blanks
// around). Throws ParseError when the text is not valid JSON or nests deeper
// than 512 levels.
ValorOrdenado leerOrdenado(QByteArrayView texto);

}  // namespace json
