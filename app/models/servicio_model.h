#pragma once
// A service of the gym (a plan such as "Pase libre mensual"): price in
// centavos, the length of one period and an optional limit on check-ins.
// The service form's draft and its check live here too.

#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

struct ServicioModel {
    QString id;
    QString nombre;
    qint64 precio = 0;  // centavos
    qint64 duracionCantidad = 1;
    QString duracionUnidad;  // "meses" or "dias"
    bool activo = true;
    std::optional<qint64> limiteIngresos;  // none: unlimited
    std::optional<QString> limitePeriodo;  // "total" or "semana"

    // Throws ParseError when a required key is missing or of the wrong type.
    static ServicioModel fromJson(const QJsonObject& json);
    bool operator==(const ServicioModel&) const = default;

    // "1 mes", "3 meses", "1 día", "15 días".
    QString textoDuracion() const;
    // "Ingresos ilimitados", "2 ingresos por semana", "8 ingresos en total".
    QString textoLimite() const;
};

// What the service form sends: "limite_*" only when the limit switch is on;
// the duration and the limit none when their text is not a whole number.
struct ServicioBorrador {
    QString nombre;
    qint64 precio = 0;
    std::optional<qint64> duracionCantidad;
    QString duracionUnidad;
    std::optional<qint64> limiteIngresos;
    std::optional<QString> limitePeriodo;
    bool activo = true;
    bool operator==(const ServicioBorrador&) const = default;
};

// The service form as typed.
struct ServicioFormEntrada {
    QString nombre;
    QString precio;
    QString duracion;
    QString unidad = QStringLiteral("meses");
    bool limitar = false;
    QString ingresos;
    QString periodo = QStringLiteral("total");
    bool activo = true;
};

inline const QString kPrecioInvalido = QStringLiteral("Escribí un precio válido.");

// The draft, or kPrecioInvalido when the price is not a number (general rule
// of typed amounts: "1500,50" is 1500.50, "1.500,50" is not a number), is
// negative, or its centavos do not fit in 64 bits.
std::variant<ServicioBorrador, QString> validarServicio(const ServicioFormEntrada& entrada);
