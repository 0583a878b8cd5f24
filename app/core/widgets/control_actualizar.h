#pragma once
// The one refresh control of list and state screens (the desktop form of
// pulling a list down): a top-bar button "Actualizar" (reload icon; tooltip
// and accessible name "Actualizar", objectName "actualizar") and F5, both
// calling actualizar. A screen without room for the button takes F5 alone.
//
// mantenerAlDia keeps a screen current besides: the same control, plus
// actualizar every time the screen is shown (when it opens, when the screen
// pushed over it closes) and after a synchronisation run that wrote any of
// the given local tables. actualizar should skip a reload already running.

#include <Qt>

#include <QStringList>

#include <functional>

class AppScaffold;
class AppScope;
class QToolButton;
class QWidget;

// F5 on pagina calls actualizar (context: where the key counts).
void atajoActualizar(QWidget* pagina, std::function<void()> actualizar,
                     Qt::ShortcutContext contexto = Qt::WindowShortcut);

// The "Actualizar" button in the scaffold's top bar, plus F5.
QToolButton* controlActualizar(AppScaffold& pagina, std::function<void()> actualizar);

// controlActualizar, plus actualizar when pagina is shown and after a sync
// run that wrote one of tablas (names of local tables, e.g. "local_cajas").
QToolButton* mantenerAlDia(AppScaffold& pagina, AppScope& scope, QStringList tablas, std::function<void()> actualizar);
