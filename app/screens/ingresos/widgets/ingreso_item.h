#pragma once
// One check-in as a row (the day's log and a member's check-ins): a round
// icon (a red cross when refused, a green person with a check when let in by
// hand, a green check when approved), a title, a line under it, the small
// labels "Alerta de salud" (amber) and "Apto vencido" (red), and on a refused
// check-in of today's log a button "Dejar pasar". A row with a member opens
// it on a click, Enter or Space; one without does nothing and takes no focus.
// Screen readers read it as name, time, detail and labels.
//
// ListaIngresos: the rows of one list with its states: loading, a message
// (empty or failure, with an optional "Reintentar") or the rows, scrolled,
// with an optional footer (the member's "Cargar más").

#include "models/ingreso_model.h"

#include <QFrame>
#include <QStackedWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

struct DatosIngreso {
    enum class Icono { Rechazado, Manual, Aprobado };
    Icono icono = Icono::Aprobado;
    QString titulo;
    QString subtitulo;
    bool alertaSalud = false;
    bool aptoVencido = false;
    std::optional<QString> socioId;  // opens the member's page when set
    bool dejarPasar = false;  // shows "Dejar pasar"

    // A row of the day's log: the member's name (or the DNI's last digits),
    // "HH:MM · detail"; "Dejar pasar" on a refused check-in with a member
    // when the log shows today.
    static DatosIngreso delDia(const IngresoModel& i, bool hoy);
    // A row of one member's check-ins: "DD/MM/YYYY · HH:MM", the detail
    // ("No entró: " first when refused); it opens nothing.
    static DatosIngreso deSocio(const IngresoModel& i);
    static Icono iconoDe(const IngresoModel& i);
};

class IngresoItem : public QFrame {
    Q_OBJECT
public:
    static inline const QString kDejarPasar = QStringLiteral("Dejar pasar");

    explicit IngresoItem(const DatosIngreso& datos, QWidget* parent = nullptr);

    const DatosIngreso& datos() const { return datos_; }
    QPushButton* botonDejarPasar() const { return dejarPasar_; }

Q_SIGNALS:
    void abrir(const QString& socioId);
    void dejarPasar();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    DatosIngreso datos_;
    QPushButton* dejarPasar_ = nullptr;
};

class ListaIngresos : public QStackedWidget {
    Q_OBJECT
public:
    explicit ListaIngresos(const QString& nombre, QWidget* parent = nullptr);

    void cargando();
    // A message in place of the rows; error shows it in the error colour and,
    // with reintentar, a button "Reintentar" under it.
    void mensaje(const QString& texto, bool error, bool reintentar = false);
    // The rows; the returned items are in the list's order.
    QList<IngresoItem*> mostrar(const QList<DatosIngreso>& filas);
    // Appends rows after the ones shown.
    QList<IngresoItem*> agregar(const QList<DatosIngreso>& filas);
    // A widget under the last row (the caller keeps it).
    void setPie(QWidget* pie);

    QLabel* etiquetaMensaje() const { return mensaje_; }
    QPushButton* botonReintentar() const { return reintentar_; }
    QList<IngresoItem*> filas() const;

Q_SIGNALS:
    void abrir(const QString& socioId);
    void reintentar();

private:
    QWidget* paginaMensaje_;
    QLabel* mensaje_;
    QPushButton* reintentar_;
    QWidget* contenido_;
    QVBoxLayout* columna_;
    QWidget* pie_ = nullptr;
};
