// A new master password as the first-use view takes it: typed twice, then
// checked against the first-use rules, so that crear, reforzar --nueva-clave
// and cambiar-clave accept the same passwords with the same messages.
#pragma once

#include <QString>

namespace arcavo::cli {

class FuenteDeSecretos;

// The password of a new vault (crear).
QString leerClaveMaestraDePrimerUso(FuenteDeSecretos& secretos);

// The password that replaces the one in use (reforzar --nueva-clave,
// cambiar-clave).
QString leerNuevaClaveMaestra(FuenteDeSecretos& secretos);

} // namespace arcavo::cli
