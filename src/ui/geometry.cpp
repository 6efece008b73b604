/*
 * Multiplies in 64 bits and rounds the magnitude before restoring the sign, so MulDiv(7, 1, 2)
 * gives 4 and MulDiv(-7, 1, 2) gives -4.
 */
#include "ui/geometry.h"

#include <cstdint>

namespace vx::ui {

int MulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    int64_t p = int64_t(a) * b;
    bool negative = (p < 0) != (c < 0);
    int64_t num = p < 0 ? -p : p;
    int64_t den = c < 0 ? -int64_t(c) : c;
    int64_t q = (num + den / 2) / den;
    return int(negative ? -q : q);
}

}  // namespace vx::ui
