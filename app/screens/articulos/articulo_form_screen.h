#pragma once
// Creating ("Nuevo artículo") or editing ("Editar artículo") one article:
// description, barcode with its lookup, brand, category, image address,
// prices, promotion with its dates, stock fields. Prices are typed in pesos
// ("1234,5" or "1234.5") and sent in centavos; a price that cannot be read
// stops the save and names the price to fix.

#include "core/navigation/app_scaffold.h"
#include "models/articulo_model.h"

#include <QDate>
#include <QJsonObject>
#include <QCoroTask>

#include <optional>
#include <variant>

class AppScope;
class AppTextField;
class PrimaryButton;
class ProgressRing;
class QLabel;
class QPushButton;
class QToolButton;

// What the form holds, as typed.
struct ArticuloFormEntrada {
    QString descripcion, codigoBarras, marca, rubro, imagenUrl;
    QString precioCosto, precioVenta, precioPromocional;
    std::optional<QDate> desde, hasta;
    QString stockInicial, stockMinimo;
};

// Why the form cannot be saved: the message, and the field to mark (its
// objectName; empty when none).
struct ArticuloFormRechazo {
    QString mensaje;
    QString campo;
};

// The body to send, or the reason it cannot be built. articulo is the
// article being edited (none when creating).
std::variant<QJsonObject, ArticuloFormRechazo> cuerpoArticulo(const ArticuloFormEntrada& entrada,
                                                              const std::optional<ArticuloModel>& articulo);

class ArticuloFormScreen : public AppScaffold {
    Q_OBJECT
public:
    explicit ArticuloFormScreen(AppScope& scope, std::optional<ArticuloModel> articulo = std::nullopt,
                                QWidget* parent = nullptr);

    bool esEdicion() const { return articulo_.has_value(); }
    const std::optional<ArticuloModel>& articulo() const { return articulo_; }
    bool guardando() const { return guardando_; }
    bool buscando() const { return buscando_; }
    std::optional<QDate> desde() const { return desde_; }
    std::optional<QDate> hasta() const { return hasta_; }

    QCoro::Task<> guardar();
    QCoro::Task<> buscarCodigo(QString codigo);

    // The date picker's range around hoy: 365 days before to 730 days after.
    static QDate fechaMinima(const QDate& hoy) { return hoy.addDays(-365); }
    static QDate fechaMaxima(const QDate& hoy) { return hoy.addDays(730); }

private:
    ArticuloFormScreen(AppScope& scope, std::optional<ArticuloModel> articulo, QWidget* body, QWidget* parent);
    AppTextField* campo(const QString& etiqueta, const QString& nombre, QWidget* parent);
    ArticuloFormEntrada entrada() const;
    void limpiarErrores();
    void actualizarFechas();
    void actualizarBotones();
    QCoro::Task<> elegirFecha(bool esDesde);

    AppScope& scope_;
    std::optional<ArticuloModel> articulo_;
    bool guardando_ = false;
    bool buscando_ = false;
    std::optional<QDate> desde_, hasta_;

    AppTextField* descripcion_;
    AppTextField* codigoBarras_;
    AppTextField* marca_;
    AppTextField* rubro_;
    AppTextField* imagenUrl_;
    AppTextField* precioCosto_;
    AppTextField* precioVenta_;
    AppTextField* precioPromocional_;
    AppTextField* stockInicial_ = nullptr;
    AppTextField* stockMinimo_;
    QPushButton* escanear_;
    QPushButton* buscar_;
    ProgressRing* buscarSpinner_;
    QPushButton* desdeBoton_;
    QPushButton* hastaBoton_;
    QPushButton* quitarFechas_;
    PrimaryButton* guardar_;
};
