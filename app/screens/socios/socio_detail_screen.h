#pragma once
// "Ficha del socio", the hub of the gym side: the member's name, DNI and
// state, the health and certificate notices, the services block, the rows
// that open the check-ins, the routines and the current account (the
// customer page with the member's id), and the member's data by sections.
// The medical sections show only when the server sent the medical record.
// "Editar" needs "modificar_socios"; "Registro de cambios" is the owner's;
// the "Rutinas" row opens a new routine for staff with "armar_rutinas".

#include "core/navigation/app_scaffold.h"

#include <QPointer>

class AppScope;
class FilaFicha;
class QToolButton;
class QVBoxLayout;
class SesionShell;
struct SocioModel;

class SocioDetailScreen : public AppScaffold {
    Q_OBJECT
public:
    SocioDetailScreen(AppScope& scope, QString socioId, QWidget* parent = nullptr);

    const QString& socioId() const { return id_; }
    // Opens the form with the loaded member.
    void editar();
    void abrirHistorial();
    void abrirCuenta();
    // Until the member's routine list arrives: the editor of a new routine
    // (for staff with "armar_rutinas").
    void abrirRutinas();
    void abrirIngresos();

private:
    SocioDetailScreen(AppScope& scope, QString socioId, QWidget* body, QWidget* parent);
    void aplicarPermisos();
    void mostrar();
    void mostrarSocio(const SocioModel& s);
    void agregarSeccion(QVBoxLayout* col, const QString& titulo, const QString& nombre,
                        const QList<QPair<QString, QString>>& filas);

    AppScope& scope_;
    SesionShell& shell_;
    QString id_;
    QToolButton* historial_;
    QToolButton* editar_;
    QWidget* estado_;
    QWidget* contenido_;
    QPointer<FilaFicha> rutinas_;
};
