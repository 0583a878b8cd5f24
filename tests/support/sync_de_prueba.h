#pragma once
// For tests that reach the signed-in screens without caring about
// synchronisation: the real SyncController (start-up run, timer, connectivity
// and sign-in rules) over the platform's fake connectivity, whose run only
// counts itself instead of talking to the server and the local database.

#include <memory>

class AppScope;

struct SyncDePrueba {
    int corridas = 0;  // runs started
};

// Puts the controller in the scope; call it before anything builds the real
// one (the first top bar shown). The counter lives as long as the controller.
std::shared_ptr<SyncDePrueba> instalarSyncDePrueba(AppScope& scope);
