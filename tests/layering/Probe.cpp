// Compiled only by the layering checks: one header, through the include path and the
// compile options that a target gets from what it links.
#include LEXORIA_PROBE_HEADER
