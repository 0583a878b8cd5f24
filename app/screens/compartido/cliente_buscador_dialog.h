#pragma once
// "Elegir cliente": a search field (350 ms after the last change, listar with
// the text as typed), the results (name and DNI/CUIT), "+ Nuevo cliente",
// "Consumidor final" and "Cancelar". The callback runs once with the chosen
// customer, or with none for "Consumidor final", and the dialog closes;
// "Cancelar" (or Esc) closes without calling back. Without a reply from the
// server the results come from the customers saved on this machine, and a
// note says so; a failed search says why and keeps the results shown.
// Open it with open(); it deletes itself when closed.

#include "models/cliente_model.h"

#include <QDialog>
#include <QPointer>
#include <QCoroTask>

#include <functional>
#include <optional>

class AppScope;
class NuevoClienteDialog;
class ProgressRing;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;
class BusquedaRemota;

class ClienteBuscadorDialog : public QDialog {
    Q_OBJECT
public:
    using Callback = std::function<void(std::optional<ClienteModel>)>;

    ClienteBuscadorDialog(AppScope& scope, Callback callback, QWidget* parent = nullptr);

    // The dialog for a new customer open now, if any (for tests).
    NuevoClienteDialog* nuevoAbierto() const;
    // The search's timing (tests shorten it).
    BusquedaRemota& busqueda() const { return *busqueda_; }
    // The customers listed now.
    const QList<ClienteModel>& resultados() const { return resultados_; }
    // The note over the results ("saved data" or why the search failed), hidden when there is none.
    QLabel* nota() const { return nota_; }

private:
    void alCambiarTexto(const QString& text);
    QCoro::Task<> buscar();
    void mostrarResultados();
    void mostrarNota(const QString& texto, const char* rol);
    void elegir(std::optional<ClienteModel> cliente);
    void abrirNuevo();

    AppScope& scope_;
    Callback callback_;
    QLineEdit* search_;
    ProgressRing* spinner_;
    QListView* lista_;
    QStandardItemModel* modelo_;
    QLabel* vacio_;
    QLabel* nota_;
    BusquedaRemota* busqueda_;
    QList<ClienteModel> resultados_;
    bool elegido_ = false;
    QPointer<NuevoClienteDialog> nuevo_;
};
