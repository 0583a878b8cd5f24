#include "screens/compartido/cliente_buscador_dialog.h"

#include "core/network/validation_errors.h"
#include "core/tareas/busqueda_remota.h"
#include "core/tareas/lanzar.h"
#include "core/widgets/progress_ring.h"
#include "core/theme/app_theme.h"
#include "providers/clientes_providers.h"
#include "screens/compartido/nuevo_cliente_dialog.h"
#include "services/clientes_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QStandardItemModel>
#include <QVBoxLayout>

ClienteBuscadorDialog::ClienteBuscadorDialog(AppScope& scope, Callback callback, QWidget* parent)
    : QDialog(parent), scope_(scope), callback_(std::move(callback))
{
    setObjectName(QStringLiteral("clienteBuscadorDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Elegir cliente"));
    setAccessibleName(windowTitle());
    setModal(true);
    resize(400, 460);

    auto* titulo = new QLabel(QStringLiteral("Elegir cliente"), this);
    app_theme::rol(titulo, "titulo");

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("clienteBuscadorSearch"));
    search_->setPlaceholderText(QStringLiteral("Buscar por nombre o DNI/CUIT..."));
    search_->setAccessibleName(search_->placeholderText());
    search_->setClearButtonEnabled(true);
    spinner_ = new ProgressRing(16, 2, colores::kAzul, this);
    spinner_->setObjectName(QStringLiteral("clienteBuscadorSpinner"));
    spinner_->hide();
    auto* filaBusqueda = new QHBoxLayout;
    filaBusqueda->addWidget(search_, 1);
    filaBusqueda->addWidget(spinner_);

    modelo_ = new QStandardItemModel(this);
    lista_ = new QListView(this);
    lista_->setObjectName(QStringLiteral("clienteBuscadorLista"));
    lista_->setAccessibleName(QStringLiteral("Clientes"));
    lista_->setModel(modelo_);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setUniformItemSizes(false);
    lista_->setSpacing(2);
    vacio_ = new QLabel(QStringLiteral("Buscá para ver resultados"), this);
    vacio_->setObjectName(QStringLiteral("clienteBuscadorVacio"));
    vacio_->setAlignment(Qt::AlignCenter);
    app_theme::rol(vacio_, "secundario");
    nota_ = new QLabel(this);
    nota_->setObjectName(QStringLiteral("clienteBuscadorNota"));
    nota_->setWordWrap(true);
    nota_->hide();

    auto* nuevo = new QPushButton(QStringLiteral("+ Nuevo cliente"), this);
    nuevo->setObjectName(QStringLiteral("clienteBuscadorNuevo"));
    auto* consumidor = new QPushButton(QStringLiteral("Consumidor final"), this);
    consumidor->setObjectName(QStringLiteral("clienteBuscadorConsumidorFinal"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("clienteBuscadorCancelar"));
    for (QPushButton* b : {nuevo, consumidor, cancelar}) {
        b->setAutoDefault(false);
        b->setAccessibleName(b->text());
    }
    auto* botones = new QHBoxLayout;
    botones->addWidget(nuevo);
    botones->addStretch(1);
    botones->addWidget(consumidor);
    botones->addWidget(cancelar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addLayout(filaBusqueda);
    layout->addWidget(nota_);
    layout->addWidget(lista_, 1);
    layout->addWidget(vacio_, 1);
    layout->addLayout(botones);

    busqueda_ = new BusquedaRemota(this);
    connect(busqueda_, &BusquedaRemota::buscar, this, [this] { lanzar(this, buscar()); });
    connect(search_, &QLineEdit::textChanged, this, &ClienteBuscadorDialog::alCambiarTexto);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        // Enter searches at once; with results already shown it moves to the list.
        if (!resultados_.isEmpty() && !busqueda_->pendiente()) {
            lista_->setFocus();
            lista_->setCurrentIndex(modelo_->index(0, 0));
        } else if (!search_->text().trimmed().isEmpty()) {
            busqueda_->ahora();
        }
    });
    connect(lista_, &QListView::activated, this, [this](const QModelIndex& i) {
        if (i.row() < resultados_.size()) elegir(resultados_.at(i.row()));
    });
    connect(lista_, &QListView::clicked, this, [this](const QModelIndex& i) {
        if (i.row() < resultados_.size()) elegir(resultados_.at(i.row()));
    });
    connect(nuevo, &QPushButton::clicked, this, &ClienteBuscadorDialog::abrirNuevo);
    connect(consumidor, &QPushButton::clicked, this, [this] { elegir(std::nullopt); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(search_, lista_);
    setTabOrder(lista_, nuevo);
    setTabOrder(nuevo, consumidor);
    setTabOrder(consumidor, cancelar);
    search_->setFocus();
    mostrarResultados();
}

void ClienteBuscadorDialog::alCambiarTexto(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        busqueda_->cancelar();  // an answer still on its way is dropped
        spinner_->hide();
        resultados_.clear();
        mostrarNota({}, nullptr);
        mostrarResultados();
        return;
    }
    busqueda_->programar();
}

QCoro::Task<> ClienteBuscadorDialog::buscar()
{
    const quint64 turno = busqueda_->turno();
    const QString texto = search_->text();
    spinner_->show();
    QPointer<ClienteBuscadorDialog> self(this);
    try {
        PaginatedResponse<ClienteModel> r = co_await clientesRepositoryProvider(scope_).listar(texto);
        if (!self || !busqueda_->vigente(turno)) co_return;
        resultados_ = r.data;
        mostrarNota(r.sinConexion ? QStringLiteral("Sin conexión: se muestran los clientes guardados en esta "
                                                   "computadora.")
                                  : QString(),
                    "secundario");
        mostrarResultados();
    } catch (const std::exception& e) {
        // A failed search keeps the results shown and says why.
        if (!self || !busqueda_->vigente(turno)) co_return;
        mostrarNota(QStringLiteral("No pudimos buscar clientes: ") + mensajeGeneral(e), "error");
    }
    spinner_->hide();
}

void ClienteBuscadorDialog::mostrarNota(const QString& texto, const char* rol)
{
    nota_->setText(texto);
    nota_->setAccessibleName(texto);
    if (rol) app_theme::rol(nota_, rol);
    // The role is matched when the label is polished: polish again.
    nota_->style()->unpolish(nota_);
    nota_->style()->polish(nota_);
    nota_->setVisible(!texto.isEmpty());
}

void ClienteBuscadorDialog::mostrarResultados()
{
    modelo_->clear();
    for (const ClienteModel& c : resultados_) {
        QString texto = c.nombre;
        if (c.dniCuit && !c.dniCuit->isEmpty()) texto += QLatin1Char('\n') + *c.dniCuit;
        auto* item = new QStandardItem(texto);
        item->setData(c.id, Qt::UserRole);
        item->setData(c.nombre, Qt::AccessibleTextRole);
        modelo_->appendRow(item);
    }
    const bool vacio = resultados_.isEmpty();
    lista_->setVisible(!vacio);
    vacio_->setVisible(vacio);
}

void ClienteBuscadorDialog::elegir(std::optional<ClienteModel> cliente)
{
    if (elegido_) return;
    elegido_ = true;
    Callback callback = callback_;
    accept();
    if (callback) callback(std::move(cliente));
}

void ClienteBuscadorDialog::abrirNuevo()
{
    if (nuevo_) return;
    nuevo_ = new NuevoClienteDialog(scope_, this);
    nuevo_->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<NuevoClienteDialog> dialogo = nuevo_;
    connect(nuevo_, &QDialog::finished, this, [this, dialogo](int result) {
        if (result == QDialog::Accepted && dialogo && dialogo->creado()) elegir(*dialogo->creado());
    });
    nuevo_->open();
}

NuevoClienteDialog* ClienteBuscadorDialog::nuevoAbierto() const
{
    return nuevo_;
}
