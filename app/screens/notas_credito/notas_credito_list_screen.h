#pragma once
// "Notas de crédito": the first page of the business's credit notes, read
// from the server, newest first as it sends them. Loading shows a progress
// indicator, a failure "Error: " + its text, an empty page "Todavía no hay
// notas de crédito". "Actualizar" and F5 reload; the list starts afresh on
// every opening.

#include "core/navigation/app_scaffold.h"

class AppScope;
class QVBoxLayout;

class NotasCreditoListScreen : public AppScaffold {
    Q_OBJECT
public:
    static constexpr const char* kVacio = "Todavía no hay notas de crédito";

    explicit NotasCreditoListScreen(AppScope& scope, QWidget* parent = nullptr);
    void actualizar();

private:
    NotasCreditoListScreen(AppScope& scope, QWidget* cuerpo, QWidget* parent);
    void mostrar();

    AppScope& scope_;
    QVBoxLayout* filas_;
};
