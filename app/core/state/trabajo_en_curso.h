#pragma once
// Work in flight that coroutines await, which the application scope lets
// end before it destroys anything (AppScope::terminar).

#include <chrono>
#include <functional>
#include <vector>

class TrabajoEnCurso {
public:
    virtual ~TrabajoEnCurso() = default;
    // Whether some caller is still waiting for work of this object.
    virtual bool hayEnCurso() const = 0;
    // Ends the work in flight now (a request is aborted: its caller resumes
    // with "no reply") and refuses work started afterwards. Work that cannot
    // be cancelled (a database batch) is left to finish.
    virtual void cancelarEnCurso() = 0;
};

// Waits up to `gracia` for the work of `trabajos()` (asked again at every turn,
// as a caller may create more) to end by itself, then cancels what is left and
// waits a few seconds more for the callers to resume; the event loop runs
// meanwhile. Returns at once when nothing is in flight or there is no event
// loop to run.
void terminarEnCurso(const std::function<std::vector<TrabajoEnCurso*>()>& trabajos,
                     std::chrono::milliseconds gracia = std::chrono::milliseconds(0));
