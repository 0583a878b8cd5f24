#pragma once
// A date field of forms: a button showing "Sin fecha" or the date as
// DD/MM/YYYY and, with a date set, a clear button (tooltip "Quitar fecha").
// Clicking the field, or Enter, Space, F4 or Alt+Down on it, opens a calendar
// (window-modal, awaited) limited to the field's range; it starts on the
// field's date, else on today, kept inside the range. In the calendar the
// arrows move by day and week, Page Up/Down by month, typing digits edits the
// date, Enter chooses and Esc closes without change. Delete or Backspace on
// the field empties it.
//
//   auto* nacimiento = new CampoFecha(QStringLiteral("Fecha de nacimiento"), this);
//   nacimiento->setRango(QDate(1920, 1, 1), QDate::currentDate());
//   nacimiento->setFecha(socio.fechaNacimiento);
//
// Object names: "campoFechaBoton", "quitarFecha"; the calendar dialog is
// "selectorFecha" with the calendar "calendario".

#include <QDate>
#include <QWidget>
#include <QCoroTask>

#include <functional>
#include <optional>

class QPushButton;
class QToolButton;

// The calendar of the date field on its own (a date chip of a list, a day
// picker): window-modal over parent, titled titulo, limited to minima..maxima
// and starting on inicial (kept inside the range). The chosen day, or none
// when it was closed without choosing. Object names as the field's.
QCoro::Task<std::optional<QDate>> elegirDia(QWidget* parent, QString titulo, QDate minima, QDate maxima, QDate inicial);

class CampoFecha : public QWidget {
    Q_OBJECT
public:
    // titulo names the field (its accessible name and the calendar's title).
    explicit CampoFecha(const QString& titulo, QWidget* parent = nullptr);

    std::optional<QDate> fecha() const { return fecha_; }
    void setFecha(std::optional<QDate> fecha);
    // The days the calendar offers (both included).
    void setRango(QDate minima, QDate maxima);
    QDate minima() const { return minima_; }
    QDate maxima() const { return maxima_; }
    // What "today" is (tests fix it).
    void setHoy(std::function<QDate()> hoy) { hoy_ = std::move(hoy); }
    // The day the calendar opens on: the date, else today, kept inside the range.
    QDate diaInicial() const;

    // Opens the calendar and takes the chosen day.
    QCoro::Task<> elegir();

Q_SIGNALS:
    void fechaCambiada();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostrar();

    QString titulo_;
    QPushButton* boton_;
    QToolButton* quitar_;
    std::optional<QDate> fecha_;
    QDate minima_{1900, 1, 1};
    QDate maxima_{2100, 12, 31};
    std::function<QDate()> hoy_ = [] { return QDate::currentDate(); };
    bool abierto_ = false;
};
