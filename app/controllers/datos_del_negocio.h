#pragma once
// When another business signs in on this till, what the application holds in
// memory of the earlier one (article and sales lists, the cash shift, members,
// services, own exercises, the cart) is dropped and loaded again for the new one, so
// no screen shows the earlier business's data, not even while it reloads.

class AppScope;

void olvidarDatosDelNegocioAnterior(AppScope& scope);
