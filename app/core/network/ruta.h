#pragma once
// The one piece of path building shared by every API service: an identifier
// percent-encoded as one path segment, so a typed code such as "12/../x"
// cannot change which path is called. Plain identifiers, UUIDs and digit
// barcodes are sent exactly as they are. Each API service writes its own
// routes with it (see the services under services/).

#include <QString>

namespace ruta {

// One path segment: the identifier percent-encoded ("/" becomes "%2F"). An
// identifier the network layer would not send intact (a lone "." or "..", a
// dot and one more character such as ".5") has its dots encoded once more, so
// it never becomes another path.
QString segmento(const QString& id);

}  // namespace ruta
