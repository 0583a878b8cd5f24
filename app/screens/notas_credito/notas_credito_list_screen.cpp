#include "screens/notas_credito/notas_credito_list_screen.h"

#include "core/state/app_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/vaciar_layout.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/pagina_desplazable.h"
#include "core/widgets/progress_ring.h"
#include "providers/notas_credito_providers.h"
#include "screens/notas_credito/widgets/nota_credito_list_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

NotasCreditoListScreen::NotasCreditoListScreen(AppScope& scope, QWidget* parent)
    : NotasCreditoListScreen(scope, new QWidget, parent)
{
}

NotasCreditoListScreen::NotasCreditoListScreen(AppScope& scope, QWidget* cuerpo, QWidget* parent)
    : AppScaffold(scope, appSectionEntry(AppSection::notasCredito).label, cuerpo, AppSection::notasCredito, parent),
      scope_(scope)
{
    setObjectName(QStringLiteral("notasCreditoListScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(cuerpo, 900);
    auto* lista = new QWidget(pagina.pagina);
    lista->setObjectName(QStringLiteral("listaNotas"));
    lista->setAccessibleName(appSectionEntry(AppSection::notasCredito).label);
    filas_ = new QVBoxLayout(lista);
    filas_->setContentsMargins(0, 0, 0, 0);
    filas_->setSpacing(8);
    pagina.columna->addWidget(lista);
    pagina.columna->addStretch(1);

    NotasCreditoListProvider& notas = notasCreditoListProvider(scope_);
    connect(&notas, &ProviderBase::changed, this, &NotasCreditoListScreen::mostrar);
    controlActualizar(*this, [this] { actualizar(); });
    notas.reiniciar();
}

void NotasCreditoListScreen::actualizar()
{
    notasCreditoListProvider(scope_).invalidate();
}

void NotasCreditoListScreen::mostrar()
{
    const auto& v = notasCreditoListProvider(scope_).value();
    if (v.isLoading() && v.hasData()) return;  // a reload: the rows stay until it answers
    QWidget* lista = filas_->parentWidget();
    vaciarLayout(filas_);
    const auto mensaje = [&](const QString& t, const QString& nombre, const char* rol) {
        auto* l = new QLabel(t, lista);
        l->setObjectName(nombre);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignHCenter);
        app_theme::rol(l, rol);
        filas_->addWidget(l);
    };
    if (v.hasError()) {
        mensaje(QStringLiteral("Error: ") + v.errorText(), QStringLiteral("errorNotas"), "error");
        return;
    }
    if (!v.hasData()) {
        auto* anillo = new ProgressRing(32, 3, colores::kAzul, lista);
        anillo->setObjectName(QStringLiteral("cargandoNotas"));
        anillo->setAccessibleName(QStringLiteral("Cargando"));
        auto* fila = new QWidget(lista);
        auto* h = new QHBoxLayout(fila);
        h->addStretch(1);
        h->addWidget(anillo);
        h->addStretch(1);
        filas_->addWidget(fila);
        return;
    }
    if (v.value().data.isEmpty()) {
        mensaje(QString::fromUtf8(kVacio), QStringLiteral("sinNotas"), "secundario");
        return;
    }
    for (const NotaCreditoModel& nota : v.value().data) filas_->addWidget(new NotaCreditoListItem(nota, lista));
}
