#pragma once
// The absentees of the expirations screen: the choice "Sin venir hace:" 7, 14
// or 30 days (14 at first; the arrows move between them) and the members
// who have not come for that long. Each number of days has its own value, so a
// slow reply for a number no longer chosen never replaces the list shown.

#include <QWidget>

#include <map>

class AppScope;
class AusentesProvider;
class ListaFilas;
class QButtonGroup;
class QPushButton;

class ListaAusentes : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDiasIniciales = 14;

    explicit ListaAusentes(AppScope& scope, QWidget* parent = nullptr);

    // Shows the absentees for dias (7, 14 or 30), loading them again when
    // they were loaded before.
    void elegir(int dias);
    int dias() const { return dias_; }
    // Loads the chosen number again (after returning from a member's page).
    void recargar();

    ListaFilas* lista() const { return lista_; }
    QPushButton* opcion(int dias) const;

Q_SIGNALS:
    void abrir(const QString& socioId);
    void escribir(const QString& url);

private:
    AusentesProvider& provider(int dias);
    void mostrar();

    AppScope& scope_;
    int dias_ = kDiasIniciales;
    std::map<int, AusentesProvider*> porDias_;
    QButtonGroup* opciones_;
    ListaFilas* lista_;
};
