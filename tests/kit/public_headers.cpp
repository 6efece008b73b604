// The public headers compiled as C++ (see public_headers.c).
#include "public_headers.c"
