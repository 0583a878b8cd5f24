#include "core/widgets/lista_tarjetas.h"

#include "core/theme/app_theme.h"

#include <QLineEdit>
#include <QListView>
#include <QShortcut>

QListView* listaDeTarjetas(QAbstractItemModel* modelo, const QString& nombre, const QString& nombreAccesible,
                           QWidget* parent)
{
    auto* lista = new QListView(parent);
    lista->setObjectName(nombre);
    lista->setAccessibleName(nombreAccesible);
    lista->setModel(modelo);
    lista->setUniformItemSizes(true);
    lista->setResizeMode(QListView::Adjust);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setMouseTracking(true);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista->setFrameShape(QFrame::NoFrame);
    app_theme::rol(lista, "lista");
    return lista;
}

void bajarALaLista(QLineEdit* buscador, QListView* lista)
{
    auto* bajar = new QShortcut(QKeySequence(Qt::Key_Down), buscador);
    bajar->setContext(Qt::WidgetShortcut);
    QObject::connect(bajar, &QShortcut::activated, lista, [lista] {
        QAbstractItemModel* modelo = lista->model();
        if (!modelo || modelo->rowCount() == 0) return;
        lista->setFocus();
        lista->setCurrentIndex(modelo->index(0, 0));
    });
}
