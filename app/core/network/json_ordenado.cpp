/*
 * Reads JSON text into ValorOrdenado trees that keep each object's members as a vector in text
 * order, and converts them to Qt's types where order no longer matters. Lector walks the bytes
 * once with a single position p_: documento reads one value and then allows only blanks, valor
 * dispatches on the first non-blank byte, and objeto, lista, texto and numero each leave p_ just
 * past what they consumed. Every error throws ParseError with the position reached. Depth is
 * passed down explicitly, so deep input fails instead of exhausting the stack.
 */
#include "core/network/json_ordenado.h"

#include "core/network/api_error.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <cstring>

namespace json {

ValorOrdenado ValorOrdenado::lista(std::vector<ValorOrdenado> elementos)
{
    ValorOrdenado v;
    v.tipo_ = Tipo::Lista;
    v.escalar_ = QJsonValue();
    v.elementos_ = std::move(elementos);
    return v;
}

ValorOrdenado ValorOrdenado::objeto(std::vector<Miembro> miembros)
{
    ValorOrdenado v;
    v.tipo_ = Tipo::Objeto;
    v.escalar_ = QJsonValue();
    v.miembros_ = std::move(miembros);
    return v;
}

// Scans from the end so a repeated key answers its last value. The static undefined value lets a
// reference be returned for a missing key; a non-object has no members and always reaches it.
const ValorOrdenado& ValorOrdenado::miembro(QStringView clave) const
{
    static const ValorOrdenado indefinido;
    for (auto it = miembros_.rbegin(); it != miembros_.rend(); ++it)
        if (it->first == clave) return it->second;
    return indefinido;
}

QJsonValue ValorOrdenado::aJson() const
{
    switch (tipo_) {
    case Tipo::Escalar: return escalar_;
    case Tipo::Lista: {
        QJsonArray a;
        for (const ValorOrdenado& e : elementos_) a.append(e.aJson());
        return a;
    }
    case Tipo::Objeto: {
        QJsonObject o;
        // Inserting in text order lets a later duplicate key overwrite an earlier one, the same
        // value miembro() answers.
        for (const Miembro& m : miembros_) o.insert(m.first, m.second.aJson());
        return o;
    }
    }
    return escalar_;
}

MiembrosEnOrden ValorOrdenado::miembrosEnOrden() const
{
    MiembrosEnOrden out;
    out.reserve(qsizetype(miembros_.size()));
    for (const Miembro& m : miembros_) out.append({m.first, m.second.aJson()});
    return out;
}

namespace {

// valor(0) is the top value and each object or list reads its contents one level deeper, so
// contents at depth 513 throw.
constexpr int kProfundidadMaxima = 512;

class Lector {
public:
    // The view does not own the bytes; they must outlive the Lector, which leerOrdenado meets by
    // using it only within the call.
    explicit Lector(QByteArrayView texto) : t_(texto) {}

    ValorOrdenado documento()
    {
        ValorOrdenado v = valor(0);
        blancos();
        // For "01", numero stops after the leading zero, so p_ is 1 of 2 and this throws.
        if (p_ != t_.size()) falla("texto después del valor");
        return v;
    }

private:
    [[noreturn]] void falla(const char* que) const
    {
        throw ParseError(QStringLiteral("JSON inválido en la posición %1: %2.").arg(p_).arg(QLatin1String(que)));
    }

    void blancos()
    {
        while (p_ < t_.size()) {
            const char c = t_[p_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++p_;
        }
    }

    char siguiente()
    {
        blancos();
        if (p_ >= t_.size()) falla("fin inesperado");
        return t_[p_];
    }

    void literal(const char* palabra)
    {
        const qsizetype n = qsizetype(std::strlen(palabra));
        // Compares the whole word from the letter valor dispatched on, so a cut-off "tru" at the
        // end fails on the length test.
        if (t_.size() - p_ < n || std::memcmp(t_.data() + p_, palabra, std::size_t(n)) != 0) falla("valor desconocido");
        p_ += n;
    }

    ValorOrdenado valor(int profundidad)
    {
        if (profundidad > kProfundidadMaxima) falla("demasiado anidado");
        const char c = siguiente();
        switch (c) {
        case '{': return objeto(profundidad);
        case '[': return lista(profundidad);
        case '"': return ValorOrdenado(QJsonValue(texto()));
        case 't': literal("true"); return ValorOrdenado(QJsonValue(true));
        case 'f': literal("false"); return ValorOrdenado(QJsonValue(false));
        case 'n': literal("null"); return ValorOrdenado(QJsonValue(QJsonValue::Null));
        // Any other byte goes to numero, whose digit check reports a byte that starts no value as
        // an invalid number.
        default: return ValorOrdenado(numero());
        }
    }

    ValorOrdenado objeto(int profundidad)
    {
        ++p_;  // '{'
        std::vector<ValorOrdenado::Miembro> miembros;
        if (siguiente() == '}') {
            ++p_;
            return ValorOrdenado::objeto(std::move(miembros));
        }
        for (;;) {
            if (siguiente() != '"') falla("se esperaba una clave");
            QString clave = texto();
            if (siguiente() != ':') falla("se esperaba ':'");
            ++p_;
            miembros.emplace_back(std::move(clave), valor(profundidad + 1));
            const char c = siguiente();
            // p_ moves past the separator before it is checked, so an error reports the position
            // just after the unexpected byte.
            ++p_;
            if (c == '}') return ValorOrdenado::objeto(std::move(miembros));
            if (c != ',') falla("se esperaba ',' o '}'");
        }
    }

    ValorOrdenado lista(int profundidad)
    {
        ++p_;  // '['
        std::vector<ValorOrdenado> elementos;
        if (siguiente() == ']') {
            ++p_;
            return ValorOrdenado::lista(std::move(elementos));
        }
        for (;;) {
            elementos.push_back(valor(profundidad + 1));
            const char c = siguiente();
            ++p_;
            if (c == ']') return ValorOrdenado::lista(std::move(elementos));
            if (c != ',') falla("se esperaba ',' o ']'");
        }
    }

    int hex4()
    {
        if (t_.size() - p_ < 4) falla("escape \\u incompleto");
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = t_[p_++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= c - '0';
            else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
            else falla("escape \\u inválido");
        }
        return v;
    }

    QString texto()
    {
        ++p_;  // opening quote
        QString out;
        // Plain bytes are decoded as one run so a multi-byte UTF-8 character is never split; each
        // escape closes the run, appends its character, and a new run starts after it.
        qsizetype tramo = p_;  // start of the run of plain bytes
        const auto cerrarTramo = [&] { out += QString::fromUtf8(t_.sliced(tramo, p_ - tramo)); };
        for (;;) {
            if (p_ >= t_.size()) falla("texto sin cerrar");
            const char c = t_[p_];
            if (c == '"') {
                cerrarTramo();
                ++p_;
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20) falla("carácter de control en un texto");
            if (c != '\\') {
                ++p_;
                continue;
            }
            cerrarTramo();
            ++p_;
            if (p_ >= t_.size()) falla("escape incompleto");
            const char e = t_[p_++];
            switch (e) {
            case '"': out += QLatin1Char('"'); break;
            case '\\': out += QLatin1Char('\\'); break;
            case '/': out += QLatin1Char('/'); break;
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'u': {
                const int u = hex4();
                out += QChar(char16_t(u));
                break;
            }
            default: falla("escape inválido");
            }
            tramo = p_;
        }
    }

    QJsonValue numero()
    {
        const qsizetype inicio = p_;
        const auto digitos = [&] {
            const qsizetype desde = p_;
            while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
            if (p_ == desde) falla("número inválido");
        };
        bool entero = true;
        // An optional minus, then either a single 0 or a run of digits, so a leading zero ends the
        // integer part.
        if (p_ < t_.size() && t_[p_] == '-') ++p_;
        if (p_ < t_.size() && t_[p_] == '0') ++p_;
        else digitos();
        if (p_ < t_.size() && t_[p_] == '.') {
            ++p_;
            digitos();
            entero = false;
        }
        if (p_ < t_.size() && (t_[p_] == 'e' || t_[p_] == 'E')) {
            ++p_;
            if (p_ < t_.size() && (t_[p_] == '+' || t_[p_] == '-')) ++p_;
            digitos();
            entero = false;
        }
        const QByteArray texto = t_.sliced(inicio, p_ - inicio).toByteArray();
        bool ok = false;
        // Only numbers without fraction or exponent try qint64; one that does not fit, such as
        // 9223372036854775808, falls through to double.
        if (entero) {
            const qint64 n = texto.toLongLong(&ok);
            if (ok) return QJsonValue(n);
        }
        const double d = texto.toDouble(&ok);
        // An exponent too large for a double, such as 1e400, is rejected rather than kept as
        // infinity.
        if (!ok || !std::isfinite(d)) falla("número fuera de rango");
        return QJsonValue(d);
    }

    QByteArrayView t_;
    qsizetype p_ = 0;
};

}  // namespace

ValorOrdenado leerOrdenado(QByteArrayView texto)
{
    return Lector(texto).documento();
}

}  // namespace json
