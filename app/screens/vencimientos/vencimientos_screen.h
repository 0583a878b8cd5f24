#pragma once
// "Vencimientos", the front desk's to-do list: a three-way selector "Por
// vencer", "Vencidos" and "Ausentes" (with the counts of the server's
// summary once loaded), the members about to expire or expired, and the
// absentees. Each row opens the member's page; on return every list loaded
// here is loaded again. The WhatsApp button opens the server's address, only
// as a web or WhatsApp address.

#include "core/navigation/app_scaffold.h"

#include <QCoroTask>

class AppScope;
class ListaAusentes;
class ListaFilas;
class QButtonGroup;
class QPushButton;
class QStackedWidget;
class VencimientosProvider;

class VencimientosScreen : public AppScaffold {
    Q_OBJECT
public:
    enum Vista { kPorVencer = 0, kVencidos = 1, kAusentes = 2 };

    explicit VencimientosScreen(AppScope& scope, QWidget* parent = nullptr);

    void elegir(int vista);
    int vista() const { return vista_; }
    QPushButton* selector(int vista) const;
    ListaFilas* lista() const { return lista_; }
    ListaAusentes* ausentes() const { return ausentes_; }

    // Loads again every list that was loaded (the shown one keeps its rows meanwhile).
    void recargar();

private:
    VencimientosScreen(AppScope& scope, QWidget* body, QWidget* parent);
    VencimientosProvider* providerDe(int vista) const;
    void mostrarLista();
    void mostrarConteos();
    void abrirSocio(const QString& socioId);
    QCoro::Task<> escribir(QString url);

    AppScope& scope_;
    int vista_ = kPorVencer;
    VencimientosProvider* porVencer_;
    VencimientosProvider* vencidos_;
    QButtonGroup* selector_;
    QStackedWidget* paginas_;
    ListaFilas* lista_;
    ListaAusentes* ausentes_;
};
