// The host's answer to X errors (tests/XErrors.h). The X headers' macros clash with
// GoogleTest's names, so this file includes neither FarrowHost.h nor GoogleTest; it
// defines passOverWindowErrors declared there.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/XErrors.h"

namespace farrow::host
{

void passOverWindowErrors() { test::passOverXErrors(); }

} // namespace farrow::host
