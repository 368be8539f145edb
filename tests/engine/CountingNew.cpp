// The engine tests count heap allocations through this executable's operator new.
#include "CountingNew.h"
