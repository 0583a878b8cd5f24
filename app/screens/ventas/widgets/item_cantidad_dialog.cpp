#include "screens/ventas/widgets/item_cantidad_dialog.h"

#include "core/formato.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <QCoroSignal>

namespace {

// Wakes the waiting frame once the dialog is gone. Awaiting a signal is a
// queued connection, so the frame resumes on a later turn of the event loop,
// never inside the dialog's destructor. The signal carries no private tag: a
// queued private tag (QTimer::timeout's, for one) reaches the awaiter as a
// reference bound to null.
class RelevoDeCierre : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void listo();
};

}  // namespace

ItemCantidadDialog::ItemCantidadDialog(const ArticuloModel& articulo, const std::optional<ItemCantidadDraft>& draft,
                                       QWidget* parent)
    : QDialog(parent), articulo_(articulo)
{
    setObjectName(QStringLiteral("itemCantidadDialog"));
    setWindowTitle(articulo.descripcion);
    setAccessibleName(articulo.descripcion);
    setMinimumWidth(320);

    auto* titulo = new QLabel(articulo.descripcion, this);
    titulo->setObjectName(QStringLiteral("encabezado"));
    titulo->setWordWrap(true);
    auto* precio = new QLabel(QStringLiteral("Precio: ") + pesosPlano(articulo.precioVigente), this);
    precio->setObjectName(QStringLiteral("precio"));

    auto* etiqueta = new QLabel(QStringLiteral("Cantidad"), this);
    cantidad_ = new QLineEdit(this);
    cantidad_->setObjectName(QStringLiteral("cantidad"));
    cantidad_->setAccessibleName(QStringLiteral("Cantidad"));
    cantidad_->setInputMethodHints(Qt::ImhDigitsOnly);
    cantidad_->setText(draft ? QString::number(draft->cantidad) : QStringLiteral("1"));
    cantidad_->selectAll();
    etiqueta->setBuddy(cantidad_);

    auto* botones = new QDialogButtonBox(this);
    auto* cancelar = botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAccessibleName(QStringLiteral("Cancelar"));
    cancelar->setAutoDefault(false);
    auto* agregar = botones->addButton(QStringLiteral("Agregar"), QDialogButtonBox::AcceptRole);
    agregar->setObjectName(QStringLiteral("agregar"));
    agregar->setAccessibleName(QStringLiteral("Agregar"));
    agregar->setDefault(true);
    // Accepting goes through agregar(), which validates first.
    disconnect(botones, &QDialogButtonBox::accepted, this, nullptr);
    connect(botones, &QDialogButtonBox::accepted, this, &ItemCantidadDialog::agregar);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(titulo);
    layout->addWidget(precio);
    layout->addSpacing(4);
    layout->addWidget(etiqueta);
    layout->addWidget(cantidad_);
    layout->addSpacing(6);
    layout->addWidget(botones);

    setTabOrder(cantidad_, cancelar);
    setTabOrder(cancelar, agregar);
    cantidad_->setFocus();
}

std::optional<qint64> ItemCantidadDialog::leerCantidad(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok || n <= 0) return std::nullopt;
    return n;
}

void ItemCantidadDialog::agregar()
{
    const auto n = leerCantidad(cantidad_->text());
    if (!n) {
        cantidad_->setFocus();
        cantidad_->selectAll();
        return;  // stays open
    }
    resultado_ = ItemCantidadDraft{articulo_, *n};
    accept();
}

QCoro::Task<std::optional<ItemCantidadDraft>> ItemCantidadDialog::pedir(QWidget* parent, ArticuloModel articulo,
                                                                        std::optional<ItemCantidadDraft> draft)
{
    QPointer<ItemCantidadDialog> dialogo = new ItemCantidadDialog(articulo, draft, parent);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setWindowModality(Qt::WindowModal);
    dialogo->open();
    dialogo->cantidad_->setFocus();
    // The result is taken at finished(); the wait ends when the dialog is gone
    // (closed, or destroyed with its parent). The relay lives in this frame so
    // the wake-up never depends on the object that is being destroyed.
    auto resultado = std::make_shared<std::optional<ItemCantidadDraft>>();
    QObject::connect(dialogo, &QDialog::finished, dialogo,
                     [resultado, d = dialogo.data()](int) { *resultado = d->resultado(); });
    RelevoDeCierre relevo;
    QObject::connect(dialogo, &QObject::destroyed, &relevo, &RelevoDeCierre::listo);
    co_await qCoro(&relevo, &RelevoDeCierre::listo);
    co_return *resultado;
}

#include "item_cantidad_dialog.moc"
