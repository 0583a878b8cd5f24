#pragma once
// The rows of the expirations screen and of the absentees list.
//
// FilaVencimiento (a row): a circular badge (red with an expired calendar, amber
// with a clock, cyan with a runner), the member's name, a detail line, an
// optional second line, and at the end the WhatsApp button ("Escribirle por
// WhatsApp") or the grey disabled-phone mark ("Sin teléfono cargado"). The
// row is a button: click, Enter or Space open the member; screen readers read
// it as name, service and term.
//
// ListaFilas: the rows of one list with its states: loading, a message (empty
// or failure) or the rows, scrolled.

#include "models/vencimiento_model.h"

#include <QPushButton>
#include <QStackedWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

struct DatosFila {
    enum class Insignia { Vencido, PorVencer, Ausente };
    Insignia insignia = Insignia::PorVencer;
    QString socioId;
    QString nombre;
    QString detalle;
    QString segundaLinea;  // empty: none
    std::optional<QString> whatsappUrl;
    QString nombreAccesible;

    static DatosFila de(const VencimientoModel& v);
    static DatosFila de(const AusenteModel& a);
};

class FilaVencimiento : public QPushButton {
    Q_OBJECT
public:
    static inline const QString kEscribir = QStringLiteral("Escribirle por WhatsApp");
    static inline const QString kSinTelefono = QStringLiteral("Sin teléfono cargado");

    explicit FilaVencimiento(const DatosFila& datos, QWidget* parent = nullptr);
    // As tall as its lines in the styled fonts (a push button's own hint knows only its text).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

Q_SIGNALS:
    void abrir(const QString& socioId);
    void escribir(const QString& url);
};

class ListaFilas : public QStackedWidget {
    Q_OBJECT
public:
    explicit ListaFilas(const QString& nombre, QWidget* parent = nullptr);

    void cargando();
    // A message in place of the rows; error shows it in the error colour.
    void mensaje(const QString& texto, bool error);
    void mostrarFilas(const QList<DatosFila>& filas);

    QLabel* etiquetaMensaje() const { return mensaje_; }
    QList<FilaVencimiento*> filas() const;

Q_SIGNALS:
    void abrir(const QString& socioId);
    void escribir(const QString& url);

private:
    QLabel* mensaje_;
    QWidget* contenido_;
    QVBoxLayout* columna_;
};
