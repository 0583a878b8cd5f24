#pragma once
// Wraps every screen (outside the contract gate) and compares the published
// client version with this build. A newer build shows a band under the
// content ("Más tarde" hides it until a higher build is published, for this
// run only; never on a check-in kiosk). A minimum build above this one covers
// the whole window, kiosk and open dialogs included, with the page that
// offers the download; the content beneath takes no input or focus.
//
// Checks run once at creation, every 6 hours and each time the application
// returns to the foreground (unless nothing is required and the last check
// was less than an hour ago); one at a time. A check that finds nothing
// (offline, a bad reply) leaves the last known state, so a required update
// stays required offline. The clock is injectable; tests call
// alCumplirsePeriodo() for the periodic timer.

#include "core/actualizacion/info_version.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class ActualizacionService;
class AppScope;
class QLabel;
class QPushButton;
class QTimer;
class TextoRecortado;

class ActualizacionGate : public QWidget {
    Q_OBJECT
public:
    using Predicado = std::function<QCoro::Task<bool>()>;
    using Reloj = std::function<QDateTime()>;

    static constexpr std::chrono::seconds kPeriodo{21600};
    static constexpr std::chrono::seconds kMinimoAlVolver{3600};

    // fueraDelModoIngreso answers true when this machine is not a kiosk. The
    // first check starts from the event loop, so a test may set a clock first.
    ActualizacionGate(AppScope& scope, QWidget* content, int build, Predicado fueraDelModoIngreso,
                      QWidget* parent = nullptr);
    ~ActualizacionGate() override;

    void setReloj(Reloj reloj) { reloj_ = std::move(reloj); }

    EstadoActualizacion estado() const;
    const std::optional<InfoVersion>& info() const { return info_; }
    bool ocupado() const { return ocupado_; }
    bool avisoVisible() const;
    bool bloqueando() const { return pagina_ != nullptr; }
    QWidget* banda() const { return banda_; }
    QWidget* pagina() const { return pagina_; }
    QTimer* temporizador() const { return periodico_; }
    std::optional<QDateTime> ultimaConsulta() const { return ultimaConsulta_; }

    // One check (ignored while one runs).
    QCoro::Task<void> consultar();
    // What the periodic timer does.
    void alCumplirsePeriodo();
    // What a return to the foreground does.
    void alVolverAlFrente();

Q_SIGNALS:
    // A check ended (whatever it found).
    void consultaTerminada();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostrar();
    void mostrarBanda();
    void mostrarPagina();
    void cubrirDialogos(bool cubrir);
    bool esDialogoDeLaVentana(QWidget* w) const;
    QCoro::Task<void> abrirDescarga();

    ActualizacionService& service_;
    QWidget* content_;
    int build_;
    Predicado fueraDelModoIngreso_;
    Reloj reloj_;
    std::optional<InfoVersion> info_;
    std::optional<QDateTime> ultimaConsulta_;
    bool ocupado_ = false;
    bool fueraDeKiosco_ = true;
    std::optional<int> descartada_;
    QTimer* periodico_;
    QWidget* banda_;
    QLabel* bandaTitulo_;
    TextoRecortado* bandaNotas_;
    QPointer<QWidget> pagina_;
    QString paginaDe_;  // what the page shows (version and notes)
    QList<QPointer<QWidget>> ocultos_;  // dialogs hidden under the page
    bool filtrando_ = false;
    std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};
