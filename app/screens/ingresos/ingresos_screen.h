#pragma once
// "Ingresos": the day's check-in log as it happens. A date chip ("Hoy" or
// DD/MM/YYYY, a calendar from 1 January three years back up to today;
// choosing today goes back to "Hoy"), the filter chips "Todos", "Avisos" and
// "Rechazados", the day's counts, and one row per check-in. While today is
// shown a timer reloads the log every 20 seconds (never a second load while
// one runs); a past day is not reloaded and shows no "Dejar pasar". Each day
// and filter has its own value, so a late reply for one no longer shown never
// replaces the list. A refused member of today can be let in by hand; after
// that every day's log is loaded again. The owner has the way to the
// check-in settings ("Configurar ingresos y tablets").

#include "core/navigation/app_scaffold.h"
#include "models/ingreso_model.h"

#include <QDate>
#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

class AppScope;
class IngresosDelDiaProvider;
class ListaIngresos;
class QButtonGroup;
class QLabel;
class QPushButton;
class QTimer;

class IngresosScreen : public AppScaffold {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kIntervaloRecarga{20'000};
    static inline const QString kConfigurar = QStringLiteral("Configurar ingresos y tablets");

    explicit IngresosScreen(AppScope& scope, QWidget* parent = nullptr);

    // Tests fix today and the refresh interval.
    void setHoy(std::function<QDate()> hoy) { hoy_ = std::move(hoy); }
    void setIntervaloRecarga(std::chrono::milliseconds intervalo);

    // The day shown: none for today.
    const std::optional<QDate>& fecha() const { return fecha_; }
    const QString& filtro() const { return filtro_; }
    // Shows that day (today's date counts as today) and that filter.
    void elegirFecha(std::optional<QDate> fecha);
    void elegirFiltro(const QString& filtro);
    // What the refresh timer does: reloads today's log unless a load runs.
    void alTic();
    // Reloads the log shown (the "Actualizar" control, F5).
    void recargar();

    QTimer* temporizador() const { return timer_; }
    ListaIngresos* lista() const { return lista_; }
    QLabel* resumen() const { return resumen_; }
    QPushButton* chipFecha() const { return chipFecha_; }
    QPushButton* chipFiltro(const QString& filtro) const;

private:
    IngresosScreen(AppScope& scope, QWidget* body, QWidget* parent);
    IngresosDelDiaProvider& actual();
    bool esHoy() const { return !fecha_.has_value(); }
    void mostrar();
    void seguirHoy();
    void abrirSocio(const QString& socioId);
    void abrirConfiguracion();
    QCoro::Task<> elegirDia();
    QCoro::Task<> dejarPasar(QString socioId, QString nombre);
    // After a let-pass: the log shown loads again, the others when shown.
    void recargarTodos();

    AppScope& scope_;
    std::function<QDate()> hoy_ = [] { return QDate::currentDate(); };
    std::optional<QDate> fecha_;
    QString filtro_;
    // One value per day ("" for today) and filter.
    std::map<std::pair<QString, QString>, IngresosDelDiaProvider*> porClave_;
    IngresosDelDiaProvider* mostrado_ = nullptr;
    // What the rows show now: the value they came from and its reply.
    std::optional<std::pair<IngresosDelDiaProvider*, IngresosDelDiaModel>> mostrados_;
    QTimer* timer_;
    QPushButton* chipFecha_;
    QButtonGroup* filtros_;
    QLabel* resumen_;
    ListaIngresos* lista_;
    bool eligiendoDia_ = false;
    bool dejandoPasar_ = false;
};
