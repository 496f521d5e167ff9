/*
 * Symbolic links cannot be made here, so link cases are left out.
 */
#include "support/Links.h"

namespace tarvex::test {

bool CanMakeLinks() {
    return false;
}

}  // namespace tarvex::test
