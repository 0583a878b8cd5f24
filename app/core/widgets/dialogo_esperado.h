#pragma once
// Awaiting a dialog without a nested event loop: opens it window-modal (unless
// the caller opened it already, to focus a field) and resumes with its result code when it finishes. The dialog is deleted later
// (after the caller has read its answer in the same turn). Screens open every
// dialog this way, never with exec():
//
//   QPointer<Pantalla> self(this);
//   auto* dialogo = new MovimientoDialog(this);
//   const int resultado = co_await esperarDialogo(dialogo);
//   if (!self) co_return;                     // the screen closed meanwhile
//   const auto r = dialogo->resultado();      // still alive until the event loop runs
//
// When the dialog is destroyed before it finishes (its parent closed), the
// awaiting coroutine resumes on a later turn of the event loop with
// DialogoDestruido thrown, so nothing after the await runs on what is gone and
// its frames end; lanzar() drops it silently. It is not a std::exception, so
// handlers that show a failure to the user do not catch it.

#include <QCoroTask>

class QDialog;

struct DialogoDestruido {};

QCoro::Task<int> esperarDialogo(QDialog* dialogo);
