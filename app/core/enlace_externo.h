#pragma once
// Addresses the server hands over (a WhatsApp message link, a public
// document link) go to the system only with a scheme that opens a browser or
// WhatsApp: https, http or whatsapp. Anything else (file:, a program path)
// is refused, so server text can never start a program.
//
//   if (!co_await abrirEnlaceExterno(*platform.urls, whatsapp)) avisar(kGenerico);

#include <QString>
#include <QCoroTask>

class UrlLauncher;

// Whether url has one of the allowed schemes (case-insensitive) and a valid form.
bool esEnlaceExternoPermitido(const QString& url);

// Opens url when it is allowed; false when refused or the system could not open it.
QCoro::Task<bool> abrirEnlaceExterno(UrlLauncher& urls, QString url);
