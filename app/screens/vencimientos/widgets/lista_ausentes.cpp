/*
 * Shows the absentees for a chosen number of days, 7, 14 or 30. The chips form an exclusive group
 * whose ids are the day counts themselves. One AusentesProvider per day count is created on first
 * use and kept in porDias_, and an inner ListaFilas draws the chosen provider's value and re-emits
 * its row signals. A provider's change redraws only while its day count is still the one chosen.
 */
#include "screens/vencimientos/widgets/lista_ausentes.h"

#include "core/theme/app_theme.h"
#include "providers/vencimientos_providers.h"
#include "screens/vencimientos/widgets/fila_vencimiento.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ListaAusentes::ListaAusentes(AppScope& scope, QWidget* parent) : QWidget(parent), scope_(scope)
{
    setObjectName(QStringLiteral("listaAusentes"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    auto* etiqueta = new QLabel(QStringLiteral("Sin venir hace:"), this);
    etiqueta->setObjectName(QStringLiteral("sinVenirHace"));
    app_theme::rol(etiqueta, "secundario");
    fila->addWidget(etiqueta);
    opciones_ = new QButtonGroup(this);
    opciones_->setExclusive(true);
    // Button ids are the day counts, so idClicked hands the days straight to elegir and
    // opcion(dias) finds a chip by days.
    for (const int n : {7, 14, 30}) {
        auto* b = new QPushButton(QStringLiteral("%1 días").arg(n), this);
        b->setObjectName(QStringLiteral("dias%1").arg(n));
        b->setAccessibleName(b->text());
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        app_theme::rol(b, "chip");
        opciones_->addButton(b, n);
        fila->addWidget(b);
    }
    etiqueta->setBuddy(opciones_->button(kDiasIniciales));
    fila->addStretch(1);
    col->addLayout(fila);
    connect(opciones_, &QButtonGroup::idClicked, this, &ListaAusentes::elegir);

    lista_ = new ListaFilas(QStringLiteral("filasAusentes"), this);
    connect(lista_, &ListaFilas::abrir, this, &ListaAusentes::abrir);
    connect(lista_, &ListaFilas::escribir, this, &ListaAusentes::escribir);
    col->addWidget(lista_, 1);
    // Only the chip is checked here; nothing loads until an owner calls elegir.
    opciones_->button(kDiasIniciales)->setChecked(true);
}

QPushButton* ListaAusentes::opcion(int dias) const
{
    return qobject_cast<QPushButton*>(opciones_->button(dias));
}

AusentesProvider& ListaAusentes::provider(int dias)
{
    auto it = porDias_.find(dias);
    if (it == porDias_.end()) {
        // The provider is owned by this widget and reused for every later request with the same
        // days.
        auto* p = new AusentesProvider(scope_, dias, this);
        connect(p, &ProviderBase::changed, this, [this, p] {
            // Example: choose 7, then 30; a late reply for 7 changes its provider, but dias_ is
            // 30, so the list shown stays as it is.
            if (p->dias() == dias_) mostrar();
        });
        it = porDias_.emplace(dias, p).first;
    }
    return *it->second;
}

void ListaAusentes::elegir(int dias)
{
    dias_ = dias;
    if (QAbstractButton* b = opciones_->button(dias); b && !b->isChecked()) b->setChecked(true);
    AusentesProvider& p = provider(dias);
    // A provider already started is invalidated so the list is fetched again; a new one is left as
    // created.
    if (p.started()) p.invalidate();
    mostrar();
}

void ListaAusentes::recargar()
{
    AusentesProvider& p = provider(dias_);
    if (p.started()) p.invalidate();
}

void ListaAusentes::mostrar()
{
    const auto& v = provider(dias_).value();
    // An error shows only when no reload is running; during a retry the list falls through to the
    // old data or the spinner.
    if (v.hasError() && !v.isLoading()) {
        lista_->mensaje(QStringLiteral("No pudimos cargar los socios ausentes."), true);
    } else if (v.hasData()) {
        if (v.value().data.isEmpty()) {
            lista_->mensaje(QStringLiteral("Todos vinieron en los últimos %1 días.").arg(dias_), false);
        } else {
            QList<DatosFila> filas;
            for (const AusenteModel& a : v.value().data) filas.append(DatosFila::de(a));
            lista_->mostrarFilas(filas);
        }
    } else {
        lista_->cargando();
    }
}
