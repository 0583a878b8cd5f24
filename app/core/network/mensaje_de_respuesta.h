#pragma once
// A screen message taken from a failed call's reply (routines and own
// exercises): the reply's "message" when the reply is an object holding a
// text "message"; otherwise siNo (no reply, or any other failure).

#include <QString>

#include <exception>

QString mensajeDeRespuesta(const std::exception& error, const QString& siNo);
