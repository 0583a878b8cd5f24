// The thresholds are constexpr in the header; this unit keeps the module's pair of files.
#include "core/breakpoints.h"

static_assert(esEscritorio(900) && !esAncho(900) && esAncho(901));
