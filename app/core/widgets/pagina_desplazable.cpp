#include "core/widgets/pagina_desplazable.h"

#include "core/theme/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

PaginaDesplazable paginaDesplazable(QWidget* cuerpo, int anchoMaximo)
{
    auto* scroll = new QScrollArea(cuerpo);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    app_theme::rol(scroll, "fondoClaro");
    auto* capa = new QVBoxLayout(cuerpo);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(scroll);
    auto* lienzo = new QWidget;
    scroll->setWidget(lienzo);
    auto* centrado = new QHBoxLayout(lienzo);
    auto* pagina = new QWidget(lienzo);
    pagina->setMaximumWidth(anchoMaximo);
    centrado->addWidget(pagina);
    auto* columna = new QVBoxLayout(pagina);
    columna->setContentsMargins(24, 16, 24, 24);
    return {scroll, pagina, columna};
}
