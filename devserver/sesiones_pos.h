// Pairing sessions of a point of sale with a phone: "/sesiones-pos",
// "/sesiones-pos/parear", the realtime channel authorisation
// "/broadcasting/auth", and the phone stand-in ("/celular" page and
// "/celular/escanear") that relays a scanned code on the session's channel.
#pragma once

#include "realtime.h"

namespace devserver {

class Db;
class Router;
struct Context;
struct Options;

// The realtime settings from the options; the secret, unless given, is made
// once per data file and kept in it.
RealtimeSettings realtimeSettings(Db& db, const Options& options);

void registerSesionesPosRoutes(Router& router, Context& context, RealtimeServer& realtime);

}  // namespace devserver
